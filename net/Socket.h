// The socket thread: owns the one connection to a login or game server. The main thread posts
// numbered commands (connect, close, read, send, modes, key and table); on its own thread the
// socket encodes, enciphers and frames what goes out, and reassembles, deciphers, creates and
// decodes what comes in, posting each server message (or, in raw mode, each chunk of bytes) to
// the main window. Made, started and ended by the event manager through SocketLink.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/Singleton.h"
#include "app/SocketLink.h"
#include "app/Thread.h"
#include "net/Armour.h"
#include "net/Cipher.h"
#include "net/Frame.h"
#include "platform/TcpConnection.h"

class CPacket;

class Socket : public Singleton<Socket>, public Thread, public SocketLink {
public:
    static constexpr int32_t kQueueCapacity = 256;
    static constexpr size_t kRawBufferSize = 1000;
    static constexpr size_t kBufferSize = 16384;
    // Reads of the buffer's size before the queued commands are served again.
    static constexpr int kReadsPerTurn = 16;
    static constexpr size_t kEncodeAreaSize = 10000;
    // A payload the sender may hand over: the encode area's worth.
    static constexpr size_t kMaxSendBytes = 10000;

    enum Command : uint32_t {
        kConnect = 3,
        kClose = 4,
        kReadable = 5,
        kSendBytes = 6,
        kSendPacket = 7,
        kSetRawMode = 8,
        kSendString = 9,
        kSendByte = 10,
        kQueryConnected = 11,
        kSetTextMode = 12,
        kSetKey = 13,
        kSetTableMode = 14,
        // The watcher could not tell the main window: the connection cannot go on.
        kNoticeLost = 15,
    };

    // The waits of the socket thread; tests shorten them.
    struct Timing {
        uint32_t connectMs = 10000;
        uint32_t sendBlockMs = 5000;
        uint32_t pauseAfterConnectMs = 1000;
        // How long a road that waits for the server's next message waits before it gives up.
        uint32_t answerMs = 20000;
    };
    static void SetTiming(const Timing& timing);
    static Timing GetTiming();

    // The maker the event manager uses (installed by the composition root).
    static SocketLink* Create() { return new Socket(); }

    Socket();
    ~Socket() override;

    // SocketLink.
    void Start() override { Thread::Start(); }
    bool IsConnected() const override { return connected_.load(); }
    void Close() override;
    void Flush() override { Thread::Flush(); }
    void OnReadable() override;

    // Commands, from the main thread; each returns at once. Bytes and keys are copied.
    void Connect(uint32_t address, uint16_t port);
    void SendBytes(const uint8_t* bytes, size_t count);
    void SendPacket(CPacket* packet);
    void SetRawMode(bool on);
    void SendString(const char* text);
    void SendByte(uint8_t byte);
    void SetTextMode(bool on);
    void SetKey(const char* key);
    void SetTableMode(uint32_t mode);
    // Waits, without a limit, until every earlier command is done; whether a connection is open.
    bool QueryConnected();

    // The address and port of the last connect; whether a connection is open.
    bool GetPeer(uint32_t* address, uint16_t* port) const;

    // The same-thread forms: they do the work at once on the calling thread.
    void ConnectNow(uint32_t address, uint16_t port);
    void CloseNow();
    void SendPacketNow(CPacket* packet);
    void SendStringNow(const char* text);
    void SendByteNow(uint8_t byte);
    void SetTextModeNow(bool on);

protected:
    void OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) override;
    uint32_t OnCall(uint32_t code, uintptr_t p3, uintptr_t p4, uintptr_t p1, uintptr_t p2) override;

private:
    void CloseAndReset();
    // The connection broke (the peer closed it, an error, a write that could not finish, a
    // message the main window could not take): close it and tell the panes, once.
    void Fail();
    void Receive();
    void ReceiveRaw();
    // Feeds the bytes to the frame or armour reader; false once the connection failed.
    bool Consume(const uint8_t* data, size_t n);
    bool HandlePayload(const uint8_t* payload, size_t n);
    void SendFrame(const uint8_t* bytes, size_t count);
    bool Write(const uint8_t* bytes, size_t count);
    void SetKeyNow(const char* key);
    void SetTableModeNow(uint32_t mode);

    platform::StopSignal stop_;
    std::unique_ptr<platform::TcpConnection> connection_;
    std::atomic<bool> connected_{false};
    std::atomic<uint32_t> peerAddress_{0};
    std::atomic<uint16_t> peerPort_{0};
    bool rawMode_ = true;
    bool textMode_ = false;
    std::array<uint8_t, kRawBufferSize> rawBuffer_{};
    std::array<uint8_t, kBufferSize> receiveBuffer_{};
    size_t receiveIndex_ = 0;
    size_t receiveCount_ = 0;
    FrameReader frames_;
    std::unique_ptr<ArmourReader> armourIn_;
    ArmourWriter armourOut_;
    Cipher cipher_;
    std::array<uint8_t, kBufferSize + 2> cipherBuffer_{};
    std::array<uint8_t, kEncodeAreaSize> encodeArea_{};
    std::array<uint8_t, kBufferSize + FrameWriter::kHeaderSize> sendBuffer_{};
};
