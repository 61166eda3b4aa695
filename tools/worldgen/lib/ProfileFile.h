// The user profile file: a message record whose encoded bytes are each raised by their position
// modulo 256. Tests write profiles with altered keys through these.
#pragma once

#include <cstdint>
#include <vector>

class Message;

namespace worldgen {

std::vector<uint8_t> EncodeProfileFile(const Message& message);
// False when the bytes do not hold a whole record.
bool DecodeProfileFile(const std::vector<uint8_t>& bytes, Message& message);

}  // namespace worldgen
