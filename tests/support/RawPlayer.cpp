/*
 * Enters a server on the loopback address by speaking its protocol over a plain socket. Enter
 * takes the handshake in a fixed order, waiting for the server's answer before each step that
 * depends on it. Send encodes, enciphers and frames a packet, and ReadFor undoes this for what
 * arrives. Decoded messages gather in kept_ in order of arrival until Wait takes the first of a
 * type or TakeAll takes the lot. Both directions use the same cipher_, so a new key counts for
 * both.
 */
#include "tests/support/RawPlayer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "net/packets/AllPackets.h"

namespace testsupport {

RawPlayer::RawPlayer() { factory_.RegisterAll(); }

RawPlayer::~RawPlayer() { Close(); }

void RawPlayer::Close() {
    if (fd_ >= 0) close(fd_);
    // Marks the socket as closed: a second Close does nothing, Send returns at once and ReadFor
    // reports false.
    fd_ = -1;
}

bool RawPlayer::Enter(uint16_t port, const std::u16string& id, const std::u16string& password, uint16_t map,
                      uint16_t checksum) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    // The greeting of the binary framing.
    uint8_t greeting[3];
    size_t got = 0;
    // TCP may hand over the three bytes in pieces, so this reads until all are there; 0 means the
    // server closed the connection.
    while (got < sizeof greeting) {
        const ssize_t n = recv(fd_, greeting + got, sizeof greeting - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    if (greeting[0] != 27 || greeting[1] != 'C') return false;
    // The tag under the default key: a payload of its own, enciphered as the socket sends it.
    const uint8_t tag[] = {'P', 'e', 'l', 'n', 'o'};
    uint8_t enciphered[sizeof tag + 2];
    const size_t n = cipher_.Encipher(tag, sizeof tag, enciphered);
    uint8_t frame[sizeof enciphered + FrameWriter::kHeaderSize];
    const size_t length = FrameWriter::Write(enciphered, n, frame);
    // MSG_NOSIGNAL turns a broken connection into a failed send instead of a SIGPIPE that would
    // end the test program.
    if (send(fd_, frame, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) return false;
    CVersionPacket version;
    version.SetAutoDelete(false);
    Send(version);
    auto answer = Wait(SVersionCheckPacket::kType);
    if (!answer) return false;
    const auto& key = static_cast<SVersionCheckPacket&>(*answer);
    // The key from the answer has to be in place before the login goes out, since Send enciphers
    // with whatever cipher_ holds at that moment.
    cipher_.BuildTable(key.tableMode);
    cipher_.SetKeyNow(reinterpret_cast<const char*>(key.key));
    CLoginPacket login;
    login.SetAutoDelete(false);
    login.userId = id;
    login.password = password;
    Send(login);
    if (!Wait(SMapCRCPacket::kType)) return false;
    // The look comes before the map check; it stays among the kept messages.
    for (const auto& packet : kept_)
        if (const auto* look = dynamic_cast<const SUserAppearancePacket*>(packet.get())) id_ = look->objectId;
    CMapCRCPacket check;
    check.SetAutoDelete(false);
    check.mapNumber = map;
    check.checksum = checksum;
    Send(check);
    return Wait(SUserPositionPacket::kType) != nullptr;
}

void RawPlayer::Send(CPacket& packet) {
    uint8_t encoded[4096];
    uint32_t length = sizeof encoded;
    // length goes in as the room in the buffer and is then used as the size of the message. A
    // closed socket or a failed Encode sends nothing, and the caller is not told.
    if (fd_ < 0 || !packet.Encode(encoded, &length)) return;
    uint8_t enciphered[sizeof encoded + 2];
    const uint8_t* payload = encoded;
    size_t n = length;
    // The first byte of the encoded message decides whether it travels in the clear; ReadFor makes
    // the matching choice for received ones.
    if (!Cipher::IsClearSent(encoded[0])) {
        n = cipher_.Encipher(encoded, length, enciphered);
        payload = enciphered;
    }
    std::vector<uint8_t> frame(n + FrameWriter::kHeaderSize);
    FrameWriter::Write(payload, n, frame.data());
    [[maybe_unused]] const ssize_t sent = send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
}

// False means that the connection is closed or failed. Silence until the time-out gives true, so
// that Wait can go on trying.
bool RawPlayer::ReadFor(uint32_t timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutMs)) <= 0) return true;
    uint8_t buffer[16384];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    size_t at = 0;
    while (at < static_cast<size_t>(got)) {
        bool done = false;
        // One recv can bring several frames or only part of one. Feed returns how many bytes it
        // took, and an unfinished frame stays in frames_ for the next call.
        at += frames_.Feed(buffer + at, static_cast<size_t>(got) - at, &done);
        if (!done) continue;
        const uint8_t* raw = frames_.Payload();
        std::vector<uint8_t> message(raw, raw + frames_.Length());
        if (!Cipher::IsClearReceived(raw[0])) {
            std::vector<uint8_t> out(message.size() + 1);
            const long length = cipher_.Decipher(raw, message.size(), out.data());
            // At least one byte must remain, because message[0] chooses the packet class below.
            if (length < 1) continue;
            message.assign(out.begin(), out.begin() + length);
        }
        std::unique_ptr<SPacket> packet(factory_.Create(message[0]));
        // A message the factory has no packet for, or one that fails to decode, is dropped without
        // ending the connection.
        if (packet && packet->Decode(message.data(), static_cast<uint32_t>(message.size())))
            kept_.push_back(std::move(packet));
    }
    return true;
}

std::unique_ptr<SPacket> RawPlayer::Wait(uint8_t type, uint32_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if ((*it)->GetType() == type) {
                // Moved out before the erase, which would otherwise destroy the packet.
                std::unique_ptr<SPacket> found = std::move(*it);
                kept_.erase(it);
                return found;
            }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Reads in slices of at most 50 ms: with 120 ms left and a silent server they are about
        // 50, 50 and 20. kept_ is searched before the time is checked, so a message already there
        // is found even with a timeout of 0.
        if (left.count() <= 0 || !ReadFor(static_cast<uint32_t>(std::min<int64_t>(left.count(), 50)))) return nullptr;
    }
}

std::vector<std::unique_ptr<SPacket>> RawPlayer::TakeAll() { return std::exchange(kept_, {}); }

}  // namespace testsupport
