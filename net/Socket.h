// The socket thread: owns the one connection to a login or game server. The main thread posts
// numbered commands (connect, close, read, send, modes, key and table); on its own thread the
// socket encodes, enciphers and frames what goes out. What comes in is read by the connection's
// watcher thread as soon as it arrives: it reassembles, deciphers, creates and decodes each
// server message and posts it to the main window itself, so a message crosses threads once.
// The receive side (modes, reassembly, the cipher's key and table) is shared by the two threads
// under one lock, and bytes are read only once every change of it posted before has been made.
// In raw mode (the greeting) the main window is told that bytes wait and asks for them: the
// socket thread reads and posts one chunk at a time, since a chunk can switch the mode.
// Made, started and ended by the event manager through SocketLink.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/Singleton.h"
#include "app/SocketLink.h"
#include "app/Thread.h"
#include "net/Armour.h"
#include "net/Cipher.h"
#include "net/DroppedMessages.h"
#include "net/Frame.h"
#include "platform/TcpConnection.h"

class CPacket;

class Socket : public Singleton<Socket>, public Thread, public SocketLink {
public:
    static constexpr int32_t kQueueCapacity = 256;
    static constexpr size_t kRawBufferSize = 1000;
    static constexpr size_t kBufferSize = 16384;
    // Reads of the buffer's size before the receive lock is let go for the socket thread's
    // commands (a close, a key) and the reader watches again.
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
        // The reader could not go on with the connection (its number in the first value): the
        // peer closed it, a read failed, or the main window took no more messages.
        kNoticeLost = 15,
        // The reader waits for the receive changes queued before: watch again after them.
        kWatchAgain = 16,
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
    // What a turn of the reader left to do next.
    enum class ReadOutcome { WatchAgain, AskMainWindow, AskSocketThread, Lost };
    // On the watcher thread of connection `id`, whenever it is readable.
    void ReadTurn(uint32_t id);
    // Under the receive lock.
    ReadOutcome Receive();
    ReadOutcome ReceiveRaw();
    // Posts a command that changes the receive side, counted until it is made.
    void PostReceiveChange(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release = nullptr);
    // Feeds the bytes to the frame or armour reader; false when a message could not be posted.
    bool Consume(const uint8_t* data, size_t n);
    bool HandlePayload(const uint8_t* payload, size_t n);
    void SendFrame(const uint8_t* bytes, size_t count);
    bool Write(const uint8_t* bytes, size_t count);
    void SetKeyNow(const char* key);
    void SetTableModeNow(uint32_t mode);

    platform::StopSignal stop_;
    // The socket thread sets the connection, its number and the receive side's state under
    // this lock; the reader reads them under it.
    std::mutex receiveLock_;
    std::unique_ptr<platform::TcpConnection> connection_;
    uint32_t connectionId_ = 0;
    // Receive changes (modes, key, table) posted and not yet made.
    std::atomic<int32_t> receiveChanges_{0};
    std::atomic<bool> connected_{false};
    std::atomic<uint32_t> peerAddress_{0};
    std::atomic<uint16_t> peerPort_{0};
    bool rawMode_ = true;
    bool textMode_ = false;
    std::array<uint8_t, kRawBufferSize> rawBuffer_{};
    std::array<uint8_t, kBufferSize> receiveBuffer_{};
    FrameReader frames_;
    std::unique_ptr<ArmourReader> armourIn_;
    ArmourWriter armourOut_;
    // Enciphering (socket thread) moves only the send sequence; deciphering (reader) reads the
    // key and table, which change under the receive lock.
    Cipher cipher_;
    std::array<uint8_t, kBufferSize + 2> cipherBuffer_{};
    std::array<uint8_t, kBufferSize + 2> decipherBuffer_{};
    // What the reader could not use, reported when the connection ends.
    DroppedMessages dropped_;
    std::array<uint8_t, kEncodeAreaSize> encodeArea_{};
    std::array<uint8_t, kBufferSize + FrameWriter::kHeaderSize> sendBuffer_{};
};
