/*
 * Shifts a record's encoded bytes by their position and takes the shift back before decoding, so
 * both loops must use the same offset.
 */
#include "tools/worldgen/lib/ProfileFile.h"

#include "app/Message.h"

namespace worldgen {

std::vector<uint8_t> EncodeProfileFile(const Message& message) {
    std::vector<uint8_t> bytes(message.GetEncodedSize());
    if (!message.Encode(bytes.data(), static_cast<uint32_t>(bytes.size()))) return {};
    // The byte at position 258 gains 2; a 0xFF at position 1 wraps to 0x00.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((bytes[i] + (i & 0xFF)) & 0xFF);
    return bytes;
}

bool DecodeProfileFile(const std::vector<uint8_t>& bytes, Message& message) {
    std::vector<uint8_t> plain(bytes);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>((plain[i] - (i & 0xFF)) & 0xFF);
    return message.Decode(plain.data(), static_cast<uint32_t>(plain.size()));
}

}  // namespace worldgen
