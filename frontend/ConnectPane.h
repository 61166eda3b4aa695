// The first connection of a language-3 run, made before the main window is shown: it connects
// to the first configured login server, answers the greeting, passes the version check,
// refreshes the metadata cache and the server list, fetches the terms text of the start-up
// server, then opens the window and hands the text to the logo pane. It draws nothing and takes
// only network events. On the way it may hand the client over to a game server, offer a new
// version or start the patcher.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/ServerSession.h"
#include "net/GreetingScanner.h"
#include "ui/Pane.h"

class SMultiServerPacket;
class SVersionCheckPacket;

class ConnectPane : public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    // No start-up server is given on this system: the list entry and terms of server 0.
    static constexpr uint8_t kStartupServerId = 0;

    // Connects at once; on failure the failure box is shown and the program quits. So it
    // does when the connection closes or fails before the terms have come, or the server
    // stays silent for the socket's answer time.
    ConnectPane();
    // listFolder: where "Server.dat" lies (tests); the program's data folder when empty.
    explicit ConnectPane(std::u16string listFolder);
    ~ConnectPane() override;
    // The pane while it exists, for the composition root to close at shutdown.
    static ConnectPane* Current() { return current_; }

    bool OnPacketEvent(Event* event) override;
    bool OnSystemEvent(Event* event) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    int GetGreetingState() const { return scanner_.GetState(); }
    const ServerSession& GetSession() const { return session_; }

    // The update offer: the text and the buttons "Full Version", "Download Page", "Cancel".
    // The first two open a link of their list; every button ends the program.
    static void ShowUpdateOffer(const SVersionCheckPacket& answer);
    // The patch question (string 8, Yes and No); Yes starts the patcher. Both end the program.
    static void AskForPatch(const SVersionCheckPacket& answer);

private:
    static constexpr uint32_t kSilenceTimer = 'CPsl';

    void Connect();
    // The failure box, the quit, the pane closed.
    void GiveUp();
    // A close or a silence: GiveUp unless the road is over.
    void OnRoadBroken();
    // (Re)starts the wait for the server's next message; StopWaiting ends it.
    void WaitForServer();
    void StopWaiting();
    void OnVersionCheck(const SVersionCheckPacket& answer);
    void OnMultiServer(const SMultiServerPacket& packet);
    void RequestServerList();
    void ShowStipulation(const std::u16string& text);
    void OpenMainWindow(const char16_t* terms);

    GreetingScanner scanner_;
    ServerSession session_;
    bool done_ = false;
    static inline ConnectPane* current_ = nullptr;
};
