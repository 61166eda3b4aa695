// The loopback login server of the test world: greets, reads the tag, checks the version,
// hands out a key and table, serves the server list, terms, accounts and login, hands a client
// over to itself, and can send bad input on purpose. Every byte a client sends is checked; every
// event is one log line. Runs on a thread of its own; the controls may be called from any thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/testserver/lib/BoardResponder.h"
#include "tools/testserver/lib/ClubResponder.h"
#include "tools/testserver/lib/CommunityArea.h"
#include "tools/testserver/lib/ExchangeArea.h"
#include "tools/testserver/lib/GroupArea.h"
#include "tools/testserver/lib/SwitchArea.h"
#include "tools/testserver/lib/ProtectorArea.h"
#include "tools/testserver/lib/Messages.h"
#include "tools/testserver/lib/NpcArea.h"
#include "tools/testserver/lib/Possessions.h"
#include "tools/testserver/lib/ScriptStore.h"
#include "tools/testserver/lib/ShopArea.h"
#include "tools/testserver/lib/WorldAttacks.h"
#include "tools/testserver/lib/WorldFights.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/testserver/lib/WorldOthers.h"

namespace testserver {

struct Options {
    // 0: any free port.
    uint16_t port = 7000;
    bool armour = false;
    // The language whose message layouts are read (the client's rule); -1: the system's.
    int language = -1;
    // id, password: complete accounts.
    std::vector<std::pair<std::u16string, std::u16string>> accounts;
    // A bad-input mode sent once to every connection after its first answer in the session.
    std::string bad;
    // With both PEM files the club service's HTTPS responder runs on a port of its own;
    // id, password as the client's code-page bytes.
    std::string clubCertificate;
    std::string clubKey;
    std::map<std::string, std::string> clubAccounts;
    // The metadata blob goes out with a checksum that does not match it (the client asks again).
    bool brokenBlob = false;
    // A said line starting with "/" runs as a control line (the rest of it) and is not passed on.
    bool chatControl = false;
    // The client folder whose map archives the map check compares with; empty: the maps as the
    // world generator describes them.
    std::string world;
    // The folder of the dialog scripts (see ScriptStore); empty: the test world's.
    std::string scripts;
    // A script pushed (one run, id 1) right after the first player's entry into the world.
    std::string runScript;
    // account, name: friends from the start (both ways).
    std::vector<std::pair<std::u16string, std::u16string>> friends;
};

// A player's character in the world: made at the account's first login.
struct Character {
    uint32_t id = 0;
    // The account's chosen looks (shape, hair style, red, green, blue), or the test world's
    // default figure.
    std::array<uint8_t, 5> looks{};
    uint16_t map = 0;
    int x = 0;
    int y = 0;
    uint8_t direction = 2;
    // The name the other players see: the account's id.
    std::u16string name;
    // Its items, worn things and actions, sent at each entry into the world.
    Possessions possessions = Possessions::Starting();
    // Abilities 1 to 5 and the points left to raise them.
    std::array<uint8_t, 5> abilities{10, 10, 10, 10, 10};
    uint8_t bonusPoints = 3;
    // Carried in the status message's experience block (its third number).
    uint32_t money = 5000;
};

// The look a character's messages carry.
LookBlock PlayerLook(const Character& who);

// The first metadata element the server announces: its name, and the inflated blob.
const std::u16string& TestMetaDataName();
std::vector<uint8_t> TestMetaDataBlob();
// Every element the server announces, in order: the one above, then the help texts of the
// items, worn things and actions ("HelpString").
struct MetaDataElement {
    std::u16string name;
    std::vector<uint8_t> blob;
};
const std::vector<MetaDataElement>& TestMetaDataElements();
// The element the world's list adds to the front end's: asked for by a client in the world.
const std::u16string& WorldMetaDataName();
std::vector<uint8_t> WorldMetaDataBlob();

// The bad-input modes: each is followed by a good message, SCheckPacket 0 "good".
const std::vector<std::string>& BadModes();

class TestServer {
public:
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Listens on 127.0.0.1 and starts serving; false when the port cannot be had.
    bool Start();
    void Stop();
    uint16_t Port() const { return port_; }

    // Where each log line goes besides the server's own record (the program: a file or
    // standard error).
    void SetLogSink(std::function<void(const std::string&)> sink);
    // A control line for the newest connection: "send NAME [SUB]", "raw HEX", "transfer" (the
    // hand-over to this server; a player in the world enters it again after the ticket),
    // "bad MODE", "close"; for every connection: "hold-account" (the answers to account
    // creation and to the looks are kept back) and "release-account" (the kept answers go out
    // now, late); for the world: "mapcheck bad" (the next map check is refused) and "hour H M"
    // (the world's time, sent to the newest connection in the world), "fieldmap MAP X Y [video
    // N]" (the newest connection in the world moves through an exit to tile (X, Y) of map MAP,
    // with transition video N), "refuse-next" (the next step a player takes is refused where it
    // stands). The world's others (see WorldOthers.h), on the map of the newest
    // connection in the world: "place ID X Y [DIR]", "move ID DIR [KIND]", "walk ID [DIR:COUNT]...",
    // "ack ID X Y", "turn ID DIR", "say ID KIND TEXT", "remove ID", "unknown [ID]", "hostile
    // [SAMPLE]", and "pause" and "resume" for the movers; "level N" (the status level, 0..255,
    // sent to the newest connection in the world). Messages to the newest connection in
    // the world: "message KIND TEXT", "block RELEASE KIND", "backpack open SLOT", "backpack put
    // SLOT CELL ICON COUNT NAME", "backpack take SLOT CELL", "manufacture SUB KIND CELLS",
    // "exitpage URL TEXT", "emit NAME FIELDS..." (see EmitLine.h); the group and the lasting
    // spells: "group NAME...", "leader NAME", "leave NAME", "value NAME V", "spell ID KIND ICON
    // REMAINING DURATION NAME", "unspell ID" (see GroupArea.h); for every connection "board
    // RESULT [BASE PAGE]" (what the next board answers say; by default 0 and the board
    // responder's page). Dialog scripts for the newest
    // connection: "script run NAME ID [crc=HEX] [KEY=VALUE]..." (the includes' records from the
    // store), "script body NAME", "script stop NAME", "script clear", "script prefetch [NAME]..."
    // (none: the announced ones); for every connection "script hold NAME" (its body requests
    // wait) and "script release NAME" (the waiting ones are answered). Exchanges (see
    // ExchangeArea.h): "exchange ID" (the newest player in the world asks), "partner offer",
    // "partner money N", "partner confirm", "partner cancel" (the world character's side). False
    // for a line it does not know.
    bool Control(const std::string& line);
    // The club responder's port; 0 when it does not run.
    uint16_t ClubPort() const { return club_ ? club_->Port() : 0; }
    ClubResponder* Club() const { return club_.get(); }

    // The looks kept with a completed account: shape, hair style, red, green, blue.
    bool AccountLooks(const std::u16string& id, std::array<uint8_t, 5>* out) const;

    // Passwords shorter than this are refused with 17 when an account is made.
    static constexpr size_t kShortestPassword = 4;
    // The text of the club-service authorisation answer.
    void SetBrowserText(const std::u16string& text);

    std::vector<std::string> Log() const;
    // Waits up to timeoutMs for a log line holding the text (counting from the first line);
    // true when one came.
    bool WaitForLog(const std::string& text, uint32_t timeoutMs, size_t from = 0) const;

private:
    struct Connection;
    struct Session;

    // The client messages are answered by areas (connection and login, accounts, metadata and
    // lists, the world), each a table of rows in a source file of its own; a type without a row
    // is read and logged but not answered.
    using Handler = void (TestServer::*)(Connection& c, ClientMessage& m);
    struct HandlerRow {
        uint8_t type;
        Handler handler;
    };
    static std::vector<HandlerRow> LoginArea();
    static std::vector<HandlerRow> AccountArea();
    static std::vector<HandlerRow> ListArea();
    static std::vector<HandlerRow> WorldArea();
    static std::vector<HandlerRow> PossessionArea();
    static std::vector<HandlerRow> ScriptArea();
    static std::vector<HandlerRow> WhisperArea();
    static std::vector<HandlerRow> StatusArea();
    static std::vector<HandlerRow> ObjectInfoArea();
    static std::vector<HandlerRow> MemberListArea();
    // The characters' switches (see SwitchArea.h): the toggle codes flipped and answered.
    static std::vector<HandlerRow> SwitchArea();
    void OnToggleStatus(Connection& c, ClientMessage& m);
    // The community lists (see CommunityArea.h): the guild samples, the friends with their
    // online states, requests, accepts and removals sent on to the player named, the switches
    // sent back, and the players in the world as the user list; the control line
    // "friendrequest NAME" (NAME asks the newest player in the world).
    void OnMemberList(Connection& c, ClientMessage& m);
    void SendFriendList(Connection& c, const std::u16string& name);
    bool RunCommunityControl(const std::string& line);
    static std::vector<HandlerRow> BoardArea();
    // The Grey Wolf's conversation (see NpcArea.h): begun by a click on the wolf or by the
    // control line "npc" (the newest connection in the world), each answer checked and logged.
    static std::vector<HandlerRow> ConversationArea();
    void StartConversation(Connection& c);
    bool TalkerClicked(Connection& c, const ClientMessage& m);
    void OnMerchantAnswer(Connection& c, ClientMessage& m);
    bool RunNpcControl(const std::string& line);
    // Personal shops and the manufacture window (see ShopArea.h): a shop opened, visited, bought
    // from and closed; the record of a player with its shop open or not; items put into the
    // window's cells, a combination finished a second later, a window given up.
    static std::vector<HandlerRow> ShopArea();
    void OnTrade(Connection& c, ClientMessage& m);
    static ServerMessage ShopRecord(const Character& player, bool open);
    void OnManufacture(Connection& c, ClientMessage& m);
    void NoteManufactureWindow(const Connection& c, uint8_t subType, uint8_t kind, uint8_t cells);
    int64_t UntilManufacture() const;
    void FinishManufactures();
    // The protectors (see ProtectorArea.h): the control line and the panel's orders.
    static std::vector<HandlerRow> ProtectorRows();
    bool RunProtectorControl(const std::string& line);
    void OnProtector(Connection& c, ClientMessage& m);
    // The exchanges between characters (see ExchangeArea.h) and their control lines.
    static std::vector<HandlerRow> ExchangeArea();
    void OnExchange(Connection& c, ClientMessage& m);
    void AskExchange(Connection& c, uint32_t target);
    void CancelExchange(Exchange& e, int side);
    void ConfirmExchange(Exchange& e, int side);
    // Sends to each player side the message made for it: side 0 its own, 1 the partner's.
    void TellExchange(const Exchange& exchange, int from, const std::function<ServerMessage(uint8_t)>& make);
    bool RunExchangeControl(const std::string& line);
    // The notice board's request, answered with its page (the responder starts at the first).
    void OnWebBoard(Connection& c, ClientMessage& m);
    bool RunBoardControl(const std::string& line);
    // The player's status: the whole message (level, maxima and abilities, points, experience);
    // a bonus point spent on an ability, answered with the fresh status; the player's own
    // information, which allows the group list.
    ServerMessage StatusMessage(const Character& who) const;
    void OnAddAbility(Connection& c, ClientMessage& m);
    void OnObjectInfoRequest(Connection& c, ClientMessage& m);
    // A character on the player's map (a player or the world's): its id and name; false for
    // anyone else. The information about one with the blocks asked for (see CharacterInfoArea.cpp),
    // and a character invited into the player's group by name.
    static std::vector<HandlerRow> CharacterInfoArea();
    bool CharacterOnMap(uint16_t map, uint32_t id, std::u16string* name);
    void ReplyCharacterInfo(Connection& c, uint32_t id, uint8_t blocks);
    void OnGroupInvite(Connection& c, ClientMessage& m);
    // Connection and login.
    void OnVersion(Connection& c, ClientMessage& m);
    void OnLogin(Connection& c, ClientMessage& m);
    void OnChangePassword(Connection& c, ClientMessage& m);
    void OnBrowser(Connection& c, ClientMessage& m);
    // Accounts.
    void OnNewUser(Connection& c, ClientMessage& m);
    void OnNewUserInfo(Connection& c, ClientMessage& m);
    void OnCancelNewUser(Connection& c, ClientMessage& m);
    // Metadata and lists.
    void OnMetaData(Connection& c, ClientMessage& m);
    void OnMultiServer(Connection& c, ClientMessage& m);
    void OnStipulation(Connection& c, ClientMessage& m);
    // The world: entering it after a login (and again after a hand-over), the map check, and
    // leaving it.
    void EnterWorld(Connection& c);
    void OnMapCRC(Connection& c, ClientMessage& m);
    void OnQuit(Connection& c, ClientMessage& m);
    void ContinueInWorld(Connection& c);
    bool RunWorldControl(const std::string& line);
    // Moves between maps: the exit sent by the control line, and the client's answer to it,
    // after which the map change runs as at the entry (the map, its check, the player's place).
    bool RunFieldMapControl(const std::string& line);
    void OnFieldMap(Connection& c, ClientMessage& m);
    // The world's others: the answer to a request for an object, the control lines, and the
    // movers' messages, which go to every player on the mover's map.
    void OnPutRequest(Connection& c, ClientMessage& m);
    // Talk and the server's system messages: a said line goes to every player on the speaker's
    // map whose view holds the speaker (a shout to the whole map); the world's metadata list
    // once per session in the world; the control lines of messages, blocks, back packs, the
    // manufacture window and the exit page.
    void OnSay(Connection& c, ClientMessage& m);
    // Whispers: to a character in the world by name (any letter case), to the sender's group
    // ("!!"; every member in the world, or the sender alone outside a group) and to the channels "!1" to "!3" (the
    // sender's map); kind 1 (the receiver blocks the sender) is logged.
    void OnWhisper(Connection& c, ClientMessage& m);
    // The short information about an object the player clicked: a monster of the player's map
    // with its life in percent (kind 0), a character (kind 1); an id nobody has is logged.
    void OnShowObjectInfo(Connection& c, ClientMessage& m);
    // The connection in the world whose character bears the name, ignoring letter case.
    Connection* InWorldNamed(const std::u16string& name);
    // The connection in the world whose character has the id.
    Connection* InWorldWithId(uint32_t id);
    // The group and the lasting spells (see GroupArea.h).
    bool RunGroupControl(const std::string& line);
    void SendWorldMetaData(Connection& c);
    bool RunMessageControl(const std::string& line);
    static bool IsMessageVerb(const std::string& verb);
    void RunOthersControl(const std::string& line);
    void AdvanceOthers();
    void SendToMap(uint16_t map, const ServerMessage& m, const Connection* except = nullptr);
    // The player's walk: the announced path (checked, then shown to the others on the map), each
    // step (taken when the tile is free, answered, acknowledged to the others, and through a gate
    // onto the next map), and its turns. The others on a map see a player arrive and leave.
    void OnMovePath(Connection& c, ClientMessage& m);
    void OnMove(Connection& c, ClientMessage& m);
    void OnChangeDir(Connection& c, ClientMessage& m);
    void ArriveOnMap(Connection& c);
    void LeaveMap(Connection& c);
    // The exit to tile (x, y) of the map, with its transition video (-1: none); the client's
    // answer runs the map change.
    void SendExit(Connection& c, uint16_t map, int x, int y, int video);
    // The character of the connection's account; null before the world was entered.
    Character* CharacterOf(const Connection& c);
    // Whether a player other than `except` stands on the tile of the map.
    bool PlayerOn(uint16_t map, int x, int y, const Connection* except) const;
    // What a player does with its character and its possessions: attacks on monsters, items
    // taken from the ground, actions and items used, casts begun, emotions shown to the others.
    void OnAttack(Connection& c, ClientMessage& m);
    void OnGet(Connection& c, ClientMessage& m);
    void OnUseAction(Connection& c, ClientMessage& m);
    void OnUse(Connection& c, ClientMessage& m);
    void OnStartCast(Connection& c, ClientMessage& m);
    void OnEmotion(Connection& c, ClientMessage& m);
    // The inventory's own moves: an item moved or swapped between slots, part of a stack merged
    // into a like stack, items put down on the character's tile (where others see them lie), an
    // item given to another player on the map; a worn item put on (what it replaces goes into
    // its slot), another used up one at a time.
    void OnChangeSlot(Connection& c, ClientMessage& m);
    // Swaps two action slots of a page (the second may be empty) and tells both.
    void MoveAction(Connection& c, Character& player, uint32_t page, uint32_t from, uint32_t to);
    void OnDrop(Connection& c, ClientMessage& m);
    void OnGive(Connection& c, ClientMessage& m);
    void Wear(Connection& c, Character& player, uint8_t slot);
    void UseUp(Connection& c, Character& player, uint8_t slot);
    // Money, worn things and back packs: money dropped or given to another player in the world
    // (the status answers with what is left), a worn thing taken off into a free slot, the moves
    // into, out of and between back packs and the use of what lies in one, and the part update
    // asked by an equipment slot (logged).
    void OnDropGold(Connection& c, ClientMessage& m);
    void OnGiveGold(Connection& c, ClientMessage& m);
    void OnTakeOff(Connection& c, ClientMessage& m);
    void OnBackPack(Connection& c, ClientMessage& m);
    void OnUpdatePart(Connection& c, ClientMessage& m);
    // A back pack used from the inventory opens its window; false for other items.
    bool OpenBackPackOnUse(Connection& c, uint8_t slot);
    // Dialog scripts: the announcement's prefetch, the bodies asked for (unless held or
    // unknown), and the replies and ends, logged when they name a run sent on the session and
    // refused otherwise; the control lines; the run pushed after the first entry into the world.
    void OnScript(Connection& c, ClientMessage& m);
    bool RunScriptControl(const std::string& line);
    void SendScriptRun(Connection& c, const std::u16string& name, uint32_t id, const uint32_t* crc,
                       const ScriptPairs& pairs);
    void PushRunScript(Connection& c);
    // A use is answered with a motion of the character (seen on the whole map) and the end of
    // the use.
    void AnswerUse(Connection& c, const Character& player, const std::string& what);
    // The argument form of an action's use: the kind of the action the message names, -1 when
    // the character has no such action (or the message is not a use of one).
    int UseForm(const Connection& c, const std::vector<uint8_t>& message);
    // The map of the connection's character when it stands in the world (its map check
    // answered); 0 otherwise.
    uint16_t MapInWorld(const Connection& c) const;

    void Run();
    void Accept();
    void ServeReadable(Connection& c);
    void HandlePayload(Connection& c, const uint8_t* raw, size_t n);
    void HandleFirst(Connection& c, const uint8_t* message, size_t n, const uint8_t* raw, size_t rawLength);
    void HandleMessage(Connection& c, ClientMessage& m);
    void AnswerVersion(Connection& c);
    // An answer to account creation or to the looks: sent, or kept back while held.
    void AnswerAccount(Connection& c, const ServerMessage& m);
    // Sends a server message: enciphered unless its type travels clear; held back while the
    // client has not yet answered under a new key.
    void Send(Connection& c, const ServerMessage& m);
    void SendPayload(Connection& c, const std::vector<uint8_t>& payload, const std::string& logLine);
    void WriteWrapped(Connection& c, const uint8_t* payload, size_t n);
    void WriteRaw(Connection& c, const uint8_t* bytes, size_t n);
    void SendBad(Connection& c, const std::string& mode);
    void CloseConnection(Connection& c, const std::string& why);
    void RunControl(const std::string& line);
    void AddLog(const std::string& line);
    Connection* Newest();
    // The newest connection whose player stands in the world; null for none.
    Connection* NewestInWorld();

    Options options_;
    int language_;
    uint16_t port_ = 0;
    int listen_ = -1;
    int wake_ = -1;
    std::thread thread_;
    bool running_ = false;

    mutable std::mutex lock_;
    mutable std::condition_variable logged_;
    std::vector<std::string> log_;
    std::function<void(const std::string&)> sink_;
    std::deque<std::string> controls_;
    std::u16string browserText_ = u"http://127.0.0.1/auth?id=%s&pw=%s";
    std::map<std::u16string, std::array<uint8_t, 5>> looks_;

    // Server thread only.
    std::vector<std::unique_ptr<Connection>> connections_;
    int nextId_ = 1;
    uint32_t sessionCounter_ = 0;
    struct KeyGiven {
        std::vector<uint8_t> key;
        uint8_t mode;
        int connection;
    };
    std::vector<KeyGiven> keysGiven_;
    struct Account {
        std::u16string password;
        bool complete;
        std::array<uint8_t, 5> looks;
    };
    bool holdAccount_ = false;
    std::vector<std::pair<int, ServerMessage>> heldAccount_;
    std::map<std::u16string, Account> accounts_;
    std::map<std::vector<uint8_t>, std::shared_ptr<Session>> tickets_;
    std::unique_ptr<ClubResponder> club_;
    std::array<Handler, 256> handlers_{};
    WorldMaps maps_;
    std::unique_ptr<WorldOthers> others_;
    WorldFights fights_;
    WorldAttacks attacks_;
    GroupArea groups_;
    SwitchBook switchBook_;
    ShopBook shops_;
    ProtectorArea protectors_;
    // The world's clock runs while a player stands in it.
    std::chrono::steady_clock::time_point othersTick_;
    std::map<std::u16string, Character> characters_;
    uint32_t nextCharacter_ = 101;
    bool mapCheckBad_ = false;
    bool refuseNextStep_ = false;
    ScriptStore scripts_;
    // Names whose body requests wait, and the requests waiting: connection id, name.
    std::vector<std::u16string> heldScripts_;
    std::vector<std::pair<int, std::u16string>> heldScriptRequests_;
    bool runScriptPushed_ = false;
    uint8_t hour_ = 10;
    uint8_t minute_ = 0;
    uint8_t level_ = 1;
    CommunityArea community_;
    NpcArea npcs_;
    ExchangeTable exchanges_;
    std::unique_ptr<BoardResponder> board_;
    struct BoardAnswer {
        uint8_t result = 0;
        bool given = false;
        std::u16string base;
        std::u16string page;
    } boardAnswer_;
};

}  // namespace testserver
