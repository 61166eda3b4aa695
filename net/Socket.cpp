/*
 * Runs the game connection with two threads. Public calls only post commands, which the socket
 * thread carries out in OnMessage; it alone opens, writes to and ends the connection. Incoming
 * bytes are read on the connection's watcher thread, which unpacks, deciphers and decodes them and
 * posts the messages to the main window. receiveLock_ guards what both threads use, and a
 * connection id tells messages about an earlier connection from the current one. In raw mode the
 * main window sets the pace, and the socket thread does the reading.
 */
#include "net/Socket.h"

#include <cstring>
#include <mutex>
#include <string>

#include "app/MainWindowProc.h"
#include "app/RegistryConfig.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kStopWaitMs = 1000;

// The timing is shared by all sockets and copied whole under this lock, so a thread cannot see it
// half changed.
std::mutex g_timingLock;
Socket::Timing g_timing;

// These release what a queued command owns when the command is not carried out; OnMessage frees
// the data of those it handles.
void FreeBytes(uintptr_t p1, uintptr_t) { delete[] reinterpret_cast<uint8_t*>(p1); }
void FreeText(uintptr_t p1, uintptr_t) { delete[] reinterpret_cast<char*>(p1); }
void FreePacket(uintptr_t p1, uintptr_t) {
    auto* packet = reinterpret_cast<CPacket*>(p1);
    // With the flag cleared the packet still belongs to whoever cleared it.
    if (packet && packet->IsAutoDelete()) delete packet;
}

char* CopyText(const char* text) {
    const size_t n = std::strlen(text);
    auto* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

void PostClosedNotice() { platform::PostMessage(SocketMessage::Notice, 0, SocketMessage::kClose); }

}  // namespace

void Socket::SetTiming(const Timing& timing) {
    std::lock_guard<std::mutex> hold(g_timingLock);
    g_timing = timing;
}

Socket::Timing Socket::GetTiming() {
    std::lock_guard<std::mutex> hold(g_timingLock);
    return g_timing;
}

Socket::Socket() : Thread(kQueueCapacity) {
    // No lock is needed yet, since a reader exists only after a connect. Without a Config the
    // cipher keeps the state it was built with.
    if (const Config* config = Config::Instance()) cipher_.SetKeyNow(config->GetPacketKey().c_str());
}

Socket::~Socket() {
    // Ends a connect, a write or the pause after a connect that is under way.
    stop_.Set();
    Stop(kStopWaitMs);
    // The reader goes with the connection, before the state it reads.
    CloseAndReset();
    armourIn_.reset();
}

// Commands.

void Socket::Connect(uint32_t address, uint16_t port) { Post(kConnect, address, port); }
void Socket::Close() { Post(kClose, 0, 0); }
void Socket::OnReadable() { Post(kReadable, 0, 0); }

void Socket::SendBytes(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0 || count > kMaxSendBytes) return;
    // The command runs later on another thread, when the caller's bytes may be gone, so it takes a
    // copy of its own.
    auto* copy = new uint8_t[count];
    std::memcpy(copy, bytes, count);
    Post(kSendBytes, reinterpret_cast<uintptr_t>(copy), count, FreeBytes);
}

void Socket::SendPacket(CPacket* packet) {
    if (!packet) return;
    Post(kSendPacket, reinterpret_cast<uintptr_t>(packet), 0, FreePacket);
}

void Socket::PostReceiveChange(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release) {
    // Counted before posting, so that the reader holds back from the moment a change is on its
    // way; counted afterwards, the reader could still decode new bytes under the old mode or key.
    // A post that fails takes its count back, and one that succeeds is counted down in OnMessage.
    receiveChanges_.fetch_add(1);
    if (!Post(code, p1, p2, release)) receiveChanges_.fetch_sub(1);
}

void Socket::SetRawMode(bool on) { PostReceiveChange(kSetRawMode, on, 0); }

void Socket::SendString(const char* text) {
    if (text) Post(kSendString, reinterpret_cast<uintptr_t>(CopyText(text)), 0, FreeText);
}

void Socket::SendByte(uint8_t byte) { Post(kSendByte, byte, 0); }
void Socket::SetTextMode(bool on) { PostReceiveChange(kSetTextMode, on, 0); }

void Socket::SetKey(const char* key) {
    if (key) PostReceiveChange(kSetKey, reinterpret_cast<uintptr_t>(CopyText(key)), 0, FreeText);
}

void Socket::SetTableMode(uint32_t mode) { PostReceiveChange(kSetTableMode, mode, 0); }

bool Socket::QueryConnected() {
    uint32_t answer = 0;
    // The answer comes from the socket thread, and the wait has no time limit. GetPeer answers at
    // once from atomics instead.
    Reply* reply = Call(kQueryConnected, 0, 0, 0, 0);
    if (!WaitReply(reply, platform::kInfinite, &answer)) return false;
    return answer != 0;
}

bool Socket::GetPeer(uint32_t* address, uint16_t* port) const {
    // The address and port are those of the last connect attempt, even if it failed or has been
    // closed since; only the return value tells whether the connection is up.
    if (address) *address = peerAddress_.load();
    if (port) *port = peerPort_.load();
    return connected_.load();
}

void Socket::OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) {
    switch (code) {
    case kConnect:
        ConnectNow(static_cast<uint32_t>(p1), static_cast<uint16_t>(p2));
        // The server greets right after the connect; give it time before the next command.
        stop_.Wait(GetTiming().pauseAfterConnectMs);
        break;
    case kClose:
        CloseNow();
        break;
    case kReadable: {
        // The main window has seen the last raw chunk and asks for the next.
        bool lost = false;
        {
            std::lock_guard<std::mutex> hold(receiveLock_);
            if (!connection_) break;
            // Bytes are read here only while raw mode is on. If it has been turned off meanwhile,
            // arming the watcher is enough, and ReadTurn takes them.
            lost = rawMode_ && ReceiveRaw() == ReadOutcome::Lost;
            if (!lost) connection_->ArmWatcher();
        }
        // Fail takes receiveLock_ itself and waits for the reader, so it must run after the lock
        // above is released.
        if (lost) Fail();
        break;
    }
    case kWatchAgain: {
        std::lock_guard<std::mutex> hold(receiveLock_);
        // Changes queued ahead of this command are now in force, and the unread bytes wake the
        // reader again. If yet another change is pending, the reader simply asks once more. The id
        // keeps a late command from arming a newer connection.
        if (connection_ && connectionId_ == static_cast<uint32_t>(p1)) connection_->ArmWatcher();
        break;
    }
    case kSendBytes:
        SendFrame(reinterpret_cast<const uint8_t*>(p1), p2);
        FreeBytes(p1, p2);
        break;
    case kSendPacket:
        SendPacketNow(reinterpret_cast<CPacket*>(p1));
        break;
    case kSetRawMode: {
        std::lock_guard<std::mutex> hold(receiveLock_);
        rawMode_ = p1 != 0;
        // Counted down only once the new mode is set, so a reader that finds 0 also finds the
        // mode. The cases below keep the same order.
        receiveChanges_.fetch_sub(1);
        break;
    }
    case kSendString:
        SendStringNow(reinterpret_cast<const char*>(p1));
        FreeText(p1, p2);
        break;
    case kSendByte:
        SendByteNow(static_cast<uint8_t>(p1));
        break;
    case kSetTextMode:
        SetTextModeNow(p1 != 0);
        receiveChanges_.fetch_sub(1);
        break;
    case kSetKey:
        SetKeyNow(reinterpret_cast<const char*>(p1));
        FreeText(p1, p2);
        receiveChanges_.fetch_sub(1);
        break;
    case kSetTableMode:
        SetTableModeNow(static_cast<uint32_t>(p1));
        receiveChanges_.fetch_sub(1);
        break;
    case kNoticeLost:
        // Only for the connection the reader gave up: a later one is not its to end.
        if (connection_ && connectionId_ == static_cast<uint32_t>(p1)) Fail();
        break;
    default:
        Thread::OnMessage(code, p1, p2);
        break;
    }
}

uint32_t Socket::OnCall(uint32_t code, uintptr_t p3, uintptr_t p4, uintptr_t p1, uintptr_t p2) {
    // Runs on the socket thread, the one that sets and clears connection_, so it needs no lock.
    if (code == kQueryConnected) return connection_ ? 1 : 0;
    return Thread::OnCall(code, p3, p4, p1, p2);
}

// The connection.

void Socket::ConnectNow(uint32_t address, uint16_t port) {
    // The old connection ends first, even if the new one then cannot be made.
    CloseAndReset();
    peerAddress_ = address;
    peerPort_ = port;
    std::unique_ptr<platform::TcpConnection> connection =
        platform::TcpConnection::Connect(address, port, GetTiming().connectMs, stop_);
    // A failed connect posts no notice; QueryConnected and GetPeer show it.
    if (!connection) return;
    // Taken before the move, so the watcher can be started outside the lock. It stays valid
    // because only this thread ends the connection.
    platform::TcpConnection* reader = connection.get();
    uint32_t id = 0;
    {
        std::lock_guard<std::mutex> hold(receiveLock_);
        connection_ = std::move(connection);
        // A new id for each connection lets ReadTurn, kWatchAgain and kNoticeLost recognise one
        // that has been replaced.
        id = ++connectionId_;
    }
    connected_ = true;
    reader->StartWatcher([this, id] { ReadTurn(id); });
    reader->ArmWatcher();
}

void Socket::CloseNow() { CloseAndReset(); }

void Socket::CloseAndReset() {
    connected_ = false;
    std::unique_ptr<platform::TcpConnection> closing;
    {
        std::lock_guard<std::mutex> hold(receiveLock_);
        // With connection_ empty, a reader still waiting for the lock returns at its first check,
        // and the reset below can finish waiting for it.
        closing = std::move(connection_);
        // Half a frame left from this connection would otherwise swallow the first bytes of the
        // next.
        frames_.Reset();
        if (armourIn_) armourIn_->Reset();
    }
    armourOut_.Reset();
    // Outside the lock: ending the connection waits for its reader, which may be waiting for it.
    closing.reset();
    std::lock_guard<std::mutex> hold(receiveLock_);
    dropped_.Report();
}

void Socket::Fail() {
    // Ensures a single closed notice per lost connection: a second failure finds nothing to end. A
    // close that was asked for goes through CloseNow and posts none.
    if (!connection_) return;
    CloseAndReset();
    PostClosedNotice();
}

// Receiving, on the connection's watcher thread.

void Socket::ReadTurn(uint32_t id) {
    ReadOutcome outcome;
    {
        std::lock_guard<std::mutex> hold(receiveLock_);
        // Closed or replaced since: the socket thread ends this reader.
        if (!connection_ || connectionId_ != id) return;
        if (rawMode_) {
            // The reader leaves the bytes unread and only notifies the main window. Its OnReadable
            // then brings kReadable, which reads one chunk and arms the watcher again.
            outcome = ReadOutcome::AskMainWindow;
        } else if (receiveChanges_.load() > 0) {
            // A mode, key or table posted before these bytes came applies to them.
            outcome = ReadOutcome::AskSocketThread;
        } else {
            outcome = Receive();
            // Armed while the lock is held, so connection_ is still the one just read.
            if (outcome == ReadOutcome::WatchAgain) connection_->ArmWatcher();
        }
    }
    if (outcome == ReadOutcome::AskMainWindow &&
        !platform::PostMessage(SocketMessage::Notice, 0, SocketMessage::kRead)) {
        // Without the notice nobody would ask for the next chunk, and the connection would stand
        // still.
        outcome = ReadOutcome::Lost;
    }
    if (outcome == ReadOutcome::AskSocketThread) Post(kWatchAgain, id, 0);
    // Only the socket thread may end the connection: it waits for this thread.
    if (outcome == ReadOutcome::Lost) Post(kNoticeLost, id, 0);
}

Socket::ReadOutcome Socket::Receive() {
    // Read until nothing more is there, or until a batch of reads is done: a server that never
    // stops sending must not keep the socket thread's close or key change waiting for the lock.
    // A read that did not fill the buffer took all there was: bytes that come after it wake the
    // watcher again, without a read that finds nothing.
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
        const long got = connection_->Read(receiveBuffer_.data(), receiveBuffer_.size());
        if (got == platform::TcpConnection::kNothingNow) break;
        // kNothingNow has been ruled out above, so 0 or less means that the connection has ended
        // or failed.
        if (got <= 0) return ReadOutcome::Lost;
        if (!Consume(receiveBuffer_.data(), static_cast<size_t>(got))) return ReadOutcome::Lost;
        if (static_cast<size_t>(got) < receiveBuffer_.size()) break;
    }
    return ReadOutcome::WatchAgain;
}

Socket::ReadOutcome Socket::ReceiveRaw() {
    const long got = connection_->Read(rawBuffer_.data(), rawBuffer_.size());
    if (got == platform::TcpConnection::kNothingNow) return ReadOutcome::WatchAgain;
    // The window gets the byte count, 0 for an ended connection or -1 for an error, so the end is
    // posted to it before Lost is returned.
    const bool posted = PostSocketBytes(rawBuffer_.data(), static_cast<int32_t>(got > 0 ? got : got == 0 ? 0 : -1));
    if (got <= 0 || !posted) return ReadOutcome::Lost;
    return ReadOutcome::WatchAgain;
}

bool Socket::Consume(const uint8_t* data, size_t n) {
    size_t at = 0;
    // One read may hold several messages or part of one. Two frames with 5-byte payloads make 16
    // bytes: Feed takes 8 in each of two turns, and a payload is handled after each. A partial
    // frame stays in the reader until the next read.
    while (at < n) {
        bool done = false;
        if (textMode_ && armourIn_) {
            at += armourIn_->Feed(data + at, n - at, &done);
            if (done && !HandlePayload(armourIn_->Payload(), armourIn_->Length())) return false;
        } else {
            at += frames_.Feed(data + at, n - at, &done);
            if (done && !HandlePayload(frames_.Payload(), frames_.Length())) return false;
        }
    }
    return true;
}

bool Socket::HandlePayload(const uint8_t* payload, size_t n) {
    if (n == 0) return true;
    // The type byte is read before deciphering: it decides whether the message is enciphered at
    // all and later picks its class.
    const uint8_t type = payload[0];
    const uint8_t* message = payload;
    size_t length = n;
    if (!Cipher::IsClearReceived(type)) {
        const long deciphered = cipher_.Decipher(payload, n, decipherBuffer_.data());
        if (deciphered < 1) {
            // A message that cannot be read is noted and passed over with true, so the connection
            // goes on; only a failed post to the main window ends it.
            dropped_.Note(type, DroppedMessages::Reason::Undecodable);
            return true;
        }
        message = decipherBuffer_.data();
        length = static_cast<size_t>(deciphered);
    }
    PacketFactory* factory = PacketFactory::Instance();
    if (!factory) return true;
    SPacket* packet = factory->Create(type);
    if (!packet) {
        dropped_.Note(type, DroppedMessages::Reason::UnknownType);
        return true;
    }
    if (!packet->Decode(message, static_cast<uint32_t>(length))) {
        delete packet;
        dropped_.Note(type, DroppedMessages::Reason::Undecodable);
        return true;
    }
    // A message the main window cannot take would put the conversation out of step.
    return PostServerPacket(packet);
}

// Sending.

void Socket::SendPacketNow(CPacket* packet) {
    if (!packet) return;
    // Goes in as the room in the encode area and comes back as the bytes written.
    uint32_t length = kEncodeAreaSize;
    if (packet->Encode(encodeArea_.data(), &length)) SendFrame(encodeArea_.data(), length);
    // The packet is done with whether it was sent, failed to encode or found no connection.
    if (packet->IsAutoDelete()) delete packet;
}

void Socket::SendFrame(const uint8_t* bytes, size_t count) {
    if (!bytes || count < 1 || count > kMaxSendBytes + 1) return;
    const uint8_t* payload = bytes;
    size_t n = count;
    if (!Cipher::IsClearSent(bytes[0])) {
        n = cipher_.Encipher(bytes, count, cipherBuffer_.data());
        payload = cipherBuffer_.data();
    }
    if (!connection_) return;
    if (!textMode_) {
        const size_t size = FrameWriter::Write(payload, n, sendBuffer_.data());
        Write(sendBuffer_.data(), size);
        return;
    }
    size_t offset = 0;
    char line[ArmourWriter::kMaxLine];
    // A payload may need several lines; WriteLine moves offset on past what each one carries.
    while (offset < n && connection_) {
        const size_t size = armourOut_.WriteLine(payload, n, &offset, line);
        if (!Write(reinterpret_cast<const uint8_t*>(line), size)) return;
    }
}

bool Socket::Write(const uint8_t* bytes, size_t count) {
    if (!connection_) return false;
    if (connection_->WriteAll(bytes, count, GetTiming().sendBlockMs, stop_)) return true;
    // Part of the bytes may already have gone out, and the peer could not find the next frame
    // after them, so the connection is ended. Callers must therefore expect connection_ to be null
    // after a failed write.
    Fail();
    return false;
}

void Socket::SendStringNow(const char* text) {
    // Sent as it is, without frame, cipher or closing zero.
    if (text && connection_) Write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void Socket::SendByteNow(uint8_t byte) {
    if (connection_) Write(&byte, 1);
}

// Modes, key and table.

void Socket::SetTextModeNow(bool on) {
    std::lock_guard<std::mutex> hold(receiveLock_);
    // Setting the same mode again must not replace the reader, which may hold half a message.
    if (on == textMode_) return;
    textMode_ = on;
    if (on) {
        armourIn_ = std::make_unique<ArmourReader>();
    } else {
        armourIn_.reset();
    }
}

void Socket::SetKeyNow(const char* key) {
    bool taken = false;
    {
        // The reader deciphers under this lock, so the key cannot change in the middle of a
        // message.
        std::lock_guard<std::mutex> hold(receiveLock_);
        taken = cipher_.SetKeyNow(key);
    }
    // A key the cipher cannot take would leave the two ends with different keys.
    if (!taken) Fail();
}

void Socket::SetTableModeNow(uint32_t mode) {
    bool built = false;
    {
        std::lock_guard<std::mutex> hold(receiveLock_);
        built = cipher_.BuildTable(mode);
    }
    // Handled as a refused key is, and again after the lock is released, because Fail takes it.
    if (!built) Fail();
}
