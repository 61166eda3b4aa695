// The game world's messages: entering the world after a login (the map, the player's look and
// the map check), the map check's answer with the player's place, the hour and the status, and
// the world's control lines. Each area of the world adds its rows here (or a table of its own,
// gathered in the server's constructor) and its handlers in a file of its own.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

constexpr uint16_t kStartMap = 1;
constexpr uint8_t kCheckAsk = 1, kCheckAccepted = 2, kCheckRefused = 3;
// The player's tile is drawn at the screen's centre (400, 300) with this place in the view.
constexpr uint16_t kViewColumn = 8, kViewRow = 9;
// The default figure: a man of the first body and hair style, brown hair, a sword in hand.
constexpr std::array<uint8_t, 5> kDefaultLooks{0, 0, 120, 80, 40};
constexpr uint8_t kDefaultWeapon = 1;
constexpr uint8_t kBlade[3] = {200, 200, 215};

ServerMessage MapSize(const worldgen::WorldMap& map) {
    WireOut o(21);
    o.U16(map.number);
    o.U16(map.layout.width);
    o.U16(map.layout.height);
    o.U8(0);  // a day and a night
    o.U8(1);
    o.Str8(map.name);
    return Finish(o, "SMapSizePacket");
}

// The look's fields in the order the client fills its appearance record: sex, job, state, the
// body, the hair with its colour, the weapon with its colour, the shield with its colour, the
// flags and the restricted colour; the facing direction last.
ServerMessage UserAppearance(const Character& who) {
    WireOut o(5);
    o.U32(who.id);
    WriteLook(o, PlayerLook(who));
    o.U8(who.direction);
    return Finish(o, "SUserAppearancePacket");
}

// One exit to tile (x, y) of the map, whose three values the client answers with: the map, the
// column and the row. Named after the map, or "Video" and the video's three digits.
ServerMessage FieldMap(const worldgen::WorldMap& map, uint16_t x, uint16_t y, int video) {
    WireOut o(46);
    char videoName[16];
    std::snprintf(videoName, sizeof videoName, "Video%03d", video);
    o.Str8(video >= 0 ? std::u16string(videoName, videoName + 8) : map.name);
    o.U8(1);
    o.Filler(1);
    o.U16(x);
    o.U16(y);
    o.Str8(map.name);
    o.Filler(2);
    o.U16(map.number);
    o.U16(x);
    o.U16(y);
    return Finish(o, "SFieldMapPacket", 1);
}

ServerMessage MapCheck(uint8_t subType) {
    WireOut o(20);
    o.U8(subType);
    return Finish(o, "SMapCRCPacket", subType);
}

ServerMessage UserPosition(const Character& who) {
    WireOut o(4);
    o.U16(static_cast<uint32_t>(who.x));
    o.U16(static_cast<uint32_t>(who.y));
    o.U16(kViewColumn);
    o.U16(kViewRow);
    return Finish(o, "SUserPositionPacket");
}

ServerMessage Hour(uint8_t hour, uint8_t minute) {
    WireOut o(32);
    o.U8(hour);
    o.U8(minute);
    return Finish(o, "SChangeHourPacket");
}

}  // namespace

// The look's fields in the order the client fills its appearance record: sex, job, state, the
// body, the hair with its colour, the weapon with its colour, the shield with its colour, the
// flags and the restricted colour.
LookBlock PlayerLook(const Character& who) {
    LookBlock look;
    // The world has a figure of each sex with its hair styles.
    look.sex = who.looks[0] != 0 ? 1 : 0;
    look.hair = static_cast<uint8_t>(who.looks[1] % worldgen::kHeadsPerSex);
    std::copy(who.looks.begin() + 2, who.looks.end(), look.hairColour);
    look.weapon = kDefaultWeapon;
    std::copy(std::begin(kBlade), std::end(kBlade), look.weaponColour);
    // No restricted colour.
    std::fill(std::begin(look.bodyColour), std::end(look.bodyColour), 0);
    return look;
}

std::vector<TestServer::HandlerRow> TestServer::WorldArea() {
    return {{kMapCRC, &TestServer::OnMapCRC},       {kFieldMap, &TestServer::OnFieldMap},
            {kQuit, &TestServer::OnQuit},           {kPutRequest, &TestServer::OnPutRequest},
            {kMovePath, &TestServer::OnMovePath},   {kMove, &TestServer::OnMove},
            {kChangeDir, &TestServer::OnChangeDir}, {kSay, &TestServer::OnSay}};
}

void TestServer::EnterWorld(Connection& c) {
    Session& s = *c.session;
    const std::string who = "#" + std::to_string(c.id);
    const worldgen::WorldMap* start = worldgen::FindTestWorldMap(kStartMap);
    if (!start) {
        AddLog(who + " refused: the world has no map " + std::to_string(kStartMap));
        return;
    }
    auto found = characters_.find(s.account);
    if (found == characters_.end()) {
        Character made;
        made.id = nextCharacter_++;
        made.looks = kDefaultLooks;
        // An account made here keeps the looks it was completed with.
        AccountLooks(s.account, &made.looks);
        made.map = start->number;
        made.x = start->spawn.x;
        made.y = start->spawn.y;
        made.name = s.account;
        found = characters_.emplace(s.account, made).first;
    }
    const Character& player = found->second;
    const worldgen::WorldMap* map = worldgen::FindTestWorldMap(player.map);
    if (!map) map = start;
    AddLog(who + " enters the world: character " + std::to_string(player.id) + " on map " +
           std::to_string(map->number) + " at " + std::to_string(player.x) + " " + std::to_string(player.y));
    Send(c, MapSize(*map));
    Send(c, UserAppearance(player));
    s.possessionsDue = true;
    s.mapCheckAsked = true;
    Send(c, MapCheck(kCheckAsk));
}

void TestServer::OnMapCRC(Connection& c, ClientMessage& m) {
    Session& s = *c.session;
    const std::string who = "#" + std::to_string(c.id);
    const auto found = characters_.find(s.account);
    if (!s.mapCheckAsked || found == characters_.end()) {
        AddLog(who + " refused: a map check that was not asked for");
        return;
    }
    s.mapCheckAsked = false;
    const Character& player = found->second;
    const ServerMap* map = maps_.Find(player.map);
    const bool match = map && m.numbers[0] == player.map && m.numbers[1] == map->checksum;
    if (!match || mapCheckBad_) {
        AddLog(who + " map check refused: " +
               (mapCheckBad_ ? std::string("as the control asked")
                             : "the server's map " + std::to_string(player.map) + " has checksum " +
                                   std::to_string(map ? map->checksum : 0)));
        mapCheckBad_ = false;
        Send(c, MapCheck(kCheckRefused));
        return;
    }
    Send(c, MapCheck(kCheckAccepted));
    Send(c, UserPosition(player));
    // The character put once more in full: only this carries its name, which the status sheet shows.
    Send(c, PutHuman(player.x, player.y, player.direction, player.id, PlayerLook(player), player.name, {}));
    Send(c, Hour(hour_, minute_));
    Send(c, StatusMessage(player));
    if (s.possessionsDue) {
        s.possessionsDue = false;
        for (const ServerMessage& each : found->second.possessions.Messages()) Send(c, each);
    }
    s.inWorld = true;
    SendWorldMetaData(c);
    // The others of the map, where the world has them now.
    for (const ServerMessage& other : others_->Arrival(player.map)) Send(c, other);
    ArriveOnMap(c);
    PushRunScript(c);
}

// The character leaves the world; the connection stays and may log in again.
void TestServer::OnQuit(Connection& c, ClientMessage&) {
    Session& s = *c.session;
    const std::string who = "#" + std::to_string(c.id);
    const auto found = characters_.find(s.account);
    if (!s.inWorld && !s.mapCheckAsked) {
        AddLog(who + " refused: a quit outside the world");
        return;
    }
    LeaveMap(c);
    s.inWorld = false;
    s.mapCheckAsked = false;
    AddLog(who + " leaves the world" +
           (found == characters_.end() ? std::string() : ": character " + std::to_string(found->second.id)));
}

// A session handed over while its player was in the world enters it again on the new
// connection, as a game server that takes the player over would.
void TestServer::ContinueInWorld(Connection& c) {
    Session& s = *c.session;
    if (!s.inWorld && !s.mapCheckAsked) return;
    s.inWorld = false;
    EnterWorld(c);
}

bool TestServer::RunWorldControl(const std::string& line) {
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (verb == "mapcheck") {
        std::string how;
        if (!words.Word(&how) || how != "bad") {
            AddLog("control: refused " + line);
            return true;
        }
        mapCheckBad_ = true;
        AddLog("control: the next map check is refused");
        return true;
    }
    if (verb == "refuse-next") {
        refuseNextStep_ = true;
        AddLog("control: the next step is refused");
        return true;
    }
    if (verb == "level") {
        uint8_t level = 0;
        if (!words.Number(&level) || !words.AtEnd()) {
            AddLog("control: refused " + line);
            return true;
        }
        level_ = level;
        AddLog("control: the status level is " + std::to_string(level));
        if (Connection* newest = NewestInWorld())
            if (const Character* player = CharacterOf(*newest)) Send(*newest, StatusMessage(*player));
        return true;
    }
    if (verb == "hour") {
        uint8_t hour = 0, minute = 0;
        if (!words.Number(&hour, 0, 23) || !words.Number(&minute, 0, 59)) {
            AddLog("control: refused " + line);
            return true;
        }
        hour_ = hour;
        minute_ = minute;
        if (Connection* newest = NewestInWorld()) Send(*newest, Hour(hour_, minute_));
        return true;
    }
    return false;
}

// "fieldmap MAP X Y [video N]".
bool TestServer::RunFieldMapControl(const std::string& line) {
    ControlLine words(line);
    if (words.Verb() != "fieldmap") return false;
    uint16_t number = 0, x = 0, y = 0;
    int video = -1;
    std::string videoWord;
    bool good = words.Number(&number) && words.Number(&x) && words.Number(&y);
    if (good && words.Word(&videoWord)) good = videoWord == "video" && words.Number(&video, 0, 999);
    const worldgen::WorldMap* map = good && words.AtEnd() ? worldgen::FindTestWorldMap(number) : nullptr;
    if (!map || !maps_.Find(map->number) || x >= map->layout.width || y >= map->layout.height) {
        AddLog("control: refused " + line);
        return true;
    }
    if (Connection* newest = NewestInWorld())
        SendExit(*newest, map->number, x, y, video);
    else
        AddLog("control without a player in the world: " + line);
    return true;
}

void TestServer::SendExit(Connection& c, uint16_t number, int x, int y, int video) {
    const worldgen::WorldMap* map = worldgen::FindTestWorldMap(number);
    if (!map) return;
    Session& s = *c.session;
    s.fieldMapSent = true;
    s.fieldMap = {map->number, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    Send(c, FieldMap(*map, static_cast<uint16_t>(x), static_cast<uint16_t>(y), video));
}

void TestServer::OnFieldMap(Connection& c, ClientMessage& m) {
    Session& s = *c.session;
    const std::string who = "#" + std::to_string(c.id);
    const auto found = characters_.find(s.account);
    if (!s.fieldMapSent || found == characters_.end()) {
        AddLog(who + " refused: a field map answer without an exit sent");
        return;
    }
    if (m.numbers.size() != 3 || m.numbers[0] != s.fieldMap[0] || m.numbers[1] != s.fieldMap[1] ||
        m.numbers[2] != s.fieldMap[2]) {
        AddLog(who + " refused: a field map answer with other values than the exit's");
        return;
    }
    s.fieldMapSent = false;
    const worldgen::WorldMap* map = worldgen::FindTestWorldMap(s.fieldMap[0]);
    if (!map) return;
    LeaveMap(c);
    Character& player = found->second;
    player.map = map->number;
    player.x = s.fieldMap[1];
    player.y = s.fieldMap[2];
    AddLog(who + " moves to map " + std::to_string(player.map) + " at " + std::to_string(player.x) + " " +
           std::to_string(player.y));
    Send(c, MapSize(*map));
    s.mapCheckAsked = true;
    Send(c, MapCheck(kCheckAsk));
}

TestServer::Connection* TestServer::NewestInWorld() {
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it)
        if ((*it)->session->inWorld) return it->get();
    return nullptr;
}

uint16_t TestServer::MapInWorld(const Connection& c) const {
    // A player between maps hears nothing of the others until its map check is answered.
    if (!c.session->inWorld || c.session->mapCheckAsked) return 0;
    const auto found = characters_.find(c.session->account);
    return found == characters_.end() ? 0 : found->second.map;
}

void TestServer::SendToMap(uint16_t map, const ServerMessage& m, const Connection* except) {
    for (auto& c : connections_)
        if (c.get() != except && MapInWorld(*c) == map) Send(*c, m);
}

void TestServer::OnPutRequest(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    if (map == 0) {
        AddLog(who + " refused: a request for an object outside the world");
        return;
    }
    ServerMessage record = others_->Record(map, m.numbers[0]);
    // Or a player on the map.
    for (const auto& other : connections_) {
        const Character* player = CharacterOf(*other);
        if (record.payload.empty() && player && player->id == m.numbers[0] && MapInWorld(*other) == map)
            record = PutHuman(player->x, player->y, player->direction, player->id, PlayerLook(*player), player->name, {});
    }
    if (record.payload.empty()) {
        AddLog(who + " nobody has object " + std::to_string(m.numbers[0]) + " on map " + std::to_string(map));
        return;
    }
    Send(c, record);
}

void TestServer::RunOthersControl(const std::string& line) {
    uint16_t map = 0;
    for (auto it = connections_.rbegin(); it != connections_.rend() && map == 0; ++it) map = MapInWorld(**it);
    std::vector<ServerMessage> out;
    std::vector<std::string> log;
    ControlLine words(line);
    const std::string verb = words.Verb(), sample = words.Peek();
    const auto& fightSamples = WorldFights::HostileSamples();
    const bool fightSample = std::find(fightSamples.begin(), fightSamples.end(), sample) != fightSamples.end();
    if (WorldFights::IsVerb(verb)) {
        fights_.Control(line, map, &out, &log);
    } else if (verb == "hostile" && fightSample) {
        if (map == 0 || !fights_.Hostile(sample, map, others_->Good(map, sample), &out))
            log.push_back("control: refused " + line + ": no player in the world or the map lacks its object");
    } else {
        others_->Control(line, map, &out, &log);
        // The fights' samples come after the others' when all are asked for.
        if (verb == "hostile" && sample.empty() && map != 0)
            for (const std::string& each : fightSamples)
                if (!fights_.Hostile(each, map, others_->Good(map, each), &out))
                    log.push_back("fights: hostile " + each + " skipped: the map lacks its object");
    }
    for (const std::string& each : log) AddLog(each);
    for (const ServerMessage& m : out) SendToMap(map, m);
}

void TestServer::AdvanceOthers() {
    FinishManufactures();
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - othersTick_);
    othersTick_ += elapsed;
    // The world stands still while nobody is in it.
    if (elapsed.count() <= 0 ||
        std::none_of(connections_.begin(), connections_.end(), [this](const auto& c) { return MapInWorld(*c) != 0; }))
        return;
    for (const WorldOthers::Sent& sent : others_->Advance(static_cast<uint32_t>(elapsed.count())))
        SendToMap(sent.map, sent.message);
    for (const WorldFights::Sent& sent : fights_.Advance(static_cast<uint32_t>(elapsed.count())))
        SendToMap(sent.map, sent.message);
    std::vector<std::string> log;
    const std::vector<WorldAttacks::Sent> due = attacks_.Advance(static_cast<uint32_t>(elapsed.count()), *others_, &log);
    for (const std::string& line : log) AddLog(line);
    for (const WorldAttacks::Sent& sent : due) SendToMap(sent.map, sent.message);
}

}  // namespace testserver
