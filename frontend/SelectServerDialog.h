// The first dialog of languages 0 to 2: it pings the configured login servers, connects to the
// nearest, answers the greeting, passes the version check, refreshes the metadata cache, shows
// the game servers in two columns (from "Server.dat" when it is current, else from the server)
// while pinging each of them, and sends the player's choice. The login server then sends the
// terms of the chosen server (this dialog closes and the terms dialog opens) or hands the client
// over to a game server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/ServerSession.h"
#include "net/GreetingScanner.h"
#include "net/MultiConnector.h"
#include "net/MultiServerInfo.h"
#include "ui/ButtonControlPane.h"
#include "ui/DialogPane.h"
#include "ui/ListPane.h"

class SMultiServerPacket;
class SVersionCheckPacket;
class YPFState;

struct ServerListData {
    uint8_t id = 0;
    // 1 once the game server answered the ping.
    uint32_t reachable = 0;
};

// The game servers in two columns of 20-pixel rows; the selected row carries the marker.
class ServerListPane : public ListPane<ServerListData> {
public:
    static constexpr int32_t kRowHeight = 20;
    static constexpr int32_t kColumns = 2;
    static constexpr uint8_t kLeft = 0x25;
    static constexpr uint8_t kUp = 0x26;
    static constexpr uint8_t kRight = 0x27;
    static constexpr uint8_t kDown = 0x28;

    // width: the hosting control's; the cells are half of it.
    explicit ServerListPane(int32_t width);
    ~ServerListPane() override;

    // The rows of the list (reachable 0); the row of lastId is selected, else none.
    void SetList(const MultiServerInfo* list, uint8_t lastId);
    bool HasList() const { return list_ != nullptr; }

    // Where an arrow key moves the selection s among n rows; -1 for no change. With no row
    // selected, Down, Left and Right go to row 0 and Up to the last row.
    static int32_t ArrowTarget(uint8_t key, int32_t s, int32_t n);

    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    void OnItemActivated() override;
    void DrawCell(int32_t index, const ServerListData& row, const Rect& cell) override;

private:
    const MultiServerInfo* list_ = nullptr;
    std::unique_ptr<YPFState> marker_;
};

// The connect button: moving over it starts the dialog's hover animation.
class CustomButtonControlPane : public ButtonControlPane {
public:
    DECLARE_CLASS_RECORD()

    CustomButtonControlPane(const YPFObject* image, const Rect* rect);
    void SetHoverId(int32_t id) { hoverId_ = id; }
    bool OnMouseEvent(Event* event) override;

private:
    int32_t hoverId_ = -1;
};

class SelectServerDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 27;
    static constexpr int32_t kHolder = 17;
    static constexpr int32_t kConnect = 8;
    static constexpr int32_t kQuit = 1;
    static constexpr int32_t kListHost = 2;
    static constexpr int32_t kBusy = 6;
    static constexpr int32_t kLanguageZeroOnly = 7;

    static constexpr uint32_t kFindTimer = 'SSfs';
    static constexpr uint32_t kGiveUpTimer = 'SSgf';
    static constexpr uint32_t kPingTimer = 'SSps';
    static constexpr uint32_t kFindMs = 100;
    static constexpr uint32_t kGiveUpMs = 20000;
    static constexpr uint32_t kPingMs = 100;

    enum Stage { kIdle = 0, kWaitEscape, kEscapeSeen, kTextGreeting, kBinaryGreeting, kChosen };

    SelectServerDialog();
    // listFolder: where "Server.dat" lies (tests); the program's data folder when empty.
    explicit SelectServerDialog(std::u16string listFolder);
    ~SelectServerDialog() override;

    void OnCommand(int32_t index, int32_t part) override;
    void UpdateControls() override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnMouseEvent(Event* event) override;
    bool OnPacketEvent(Event* event) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;

    void StartHover(int32_t k);

    int32_t GetStage() const { return stage_; }
    ServerListPane* GetListPane() const { return listPane_; }
    bool IsChoiceSent() const { return choiceSent_; }

    // Tests time the servers with their own echo; an empty call restores the platform's.
    static void SetEcho(MultiConnector::EchoCall echo);
    // What follows the terms text; the terms dialog unless a test takes the text itself.
    using TermsStep = std::function<void(const std::u16string& text)>;
    static void SetTermsStep(TermsStep step);

private:
    void Build();
    void StartPinger(const MultiServerInfo* list);
    void FindAndConnect();
    void ShowGiveUp();
    void OnVersionCheck(SVersionCheckPacket* answer, Event* event);
    void OnMetaDataEnd();
    void OnMultiServer(const SMultiServerPacket& packet);
    void ShowList(const MultiServerInfo& list);
    void MarkReachable();
    void SendChoice();
    void ShowStipulation(const std::u16string& text);
    void ShowControl(int32_t index, bool show);
    void OnFatalAnswer(uint32_t answer);
    void OnUpdateAnswer(uint32_t answer);
    void OnPatchAnswer(uint32_t answer);

    ServerSession session_;
    GreetingScanner scanner_;
    int32_t stage_ = kIdle;
    int32_t hoverArmed_[3] = {1, 1, 1};
    int32_t hoverPlaying_[3] = {0, 0, 0};
    bool choiceSent_ = false;
    // Whether CONNECT took input at the last update: the trace tells each time it starts to.
    bool connectReady_ = false;
    // The pinger's targets are the login servers until a list is shown.
    bool pingingLoginServers_ = true;
    std::unique_ptr<MultiConnector> pinger_;
    std::unique_ptr<MultiServerInfo> list_;
    ServerListPane* listPane_ = nullptr;
    // Kept answers of a version check.
    std::u16string updateText_;
    std::vector<std::u16string> firstLinks_;
    std::vector<std::u16string> secondLinks_;
    std::unique_ptr<SVersionCheckPacket> patch_;
};
