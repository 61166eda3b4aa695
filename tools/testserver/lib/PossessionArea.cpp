// What a player does with its character and what it carries: attacks on the monsters next to it,
// ground items taken from its tile or a neighbour, actions, items and casts answered with a
// motion and the end of the use, and emotions shown to the others on the map. Everything is
// checked against the server's own record first; a refusal is one log line and sends nothing.
#include <cstdlib>
#include <string>

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/WorldMotion.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// The motion a use plays: the cast whose action point starts the hit spark.
constexpr uint8_t kUseMotion = 50;
// An emotion travels as 'P' + its number.
constexpr uint32_t kFirstEmotion = 80;

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::PossessionArea() {
    return {{kAttack, &TestServer::OnAttack},         {kGet, &TestServer::OnGet},
            {kUseAction, &TestServer::OnUseAction},   {kUse, &TestServer::OnUse},
            {kStartCastSpell, &TestServer::OnStartCast}, {kEmotion, &TestServer::OnEmotion},
            {kDropGold, &TestServer::OnDropGold},     {kGiveGold, &TestServer::OnGiveGold},
            {kTakeOff, &TestServer::OnTakeOff},       {kBackPack, &TestServer::OnBackPack},
            {kUpdatePart, &TestServer::OnUpdatePart}};
}

int TestServer::UseForm(const Connection& c, const std::vector<uint8_t>& message) {
    if (message.size() < 3 || message[0] != kUseAction) return -1;
    const auto found = characters_.find(c.session->account);
    if (c.session->account.empty() || found == characters_.end()) return -1;
    const ServerAction* action = found->second.possessions.FindAction(message[1], message[2]);
    return action ? action->targetKind : -1;
}

void TestServer::OnAttack(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: an attack outside the world");
        return;
    }
    std::vector<ServerMessage> out;
    std::string why;
    if (!attacks_.Attack(*others_, map, player->id, player->x, player->y, m.numbers[0], &out, &why)) {
        AddLog(who + " attack refused: " + why);
        return;
    }
    for (const ServerMessage& each : out) SendToMap(map, each);
}

void TestServer::OnGet(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a pick-up outside the world");
        return;
    }
    const uint32_t id = m.numbers[0];
    const worldgen::WorldItem* item = others_->ItemOf(map, id);
    int x = 0, y = 0;
    uint8_t direction = 0;
    if (!item || !others_->Where(map, id, &x, &y, &direction)) {
        AddLog(who + " pick-up refused: no item " + std::to_string(id) + " lies on map " + std::to_string(map));
        return;
    }
    if (std::abs(x - player->x) > 1 || std::abs(y - player->y) > 1) {
        AddLog(who + " pick-up refused: item " + std::to_string(id) + " lies on " + std::to_string(x) + " " +
               std::to_string(y) + ", not on or next to the character");
        return;
    }
    const std::optional<uint8_t> slot = player->possessions.FreeSlot();
    if (!slot) {
        AddLog(who + " pick-up refused: the inventory is full");
        return;
    }
    const ServerItem taken = TakenItem(*item);
    player->possessions.inventory[*slot] = taken;
    others_->Vanish(map, id);
    AddLog(who + " takes item " + std::to_string(id) + " into slot " + std::to_string(*slot));
    SendToMap(map, RemoveObject(id));
    Send(c, AddInventory(*slot, taken));
}

void TestServer::AnswerUse(Connection& c, const Character& player, const std::string& what) {
    AddLog("#" + std::to_string(c.id) + " " + what);
    SendToMap(MapInWorld(c), Motion(player.id, kUseMotion, kMotionSpeed, 0));
    Send(c, UseActionEnd());
}

void TestServer::OnUseAction(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: an action outside the world");
        return;
    }
    const ServerAction* action =
        player->possessions.FindAction(static_cast<uint8_t>(m.numbers[0]), static_cast<uint8_t>(m.numbers[1]));
    if (!action) {
        AddLog(who + " use refused: no action on page " + std::to_string(m.numbers[0]) + " at " +
               std::to_string(m.numbers[1]));
        return;
    }
    std::string argument;
    for (size_t i = 2; i < m.numbers.size(); ++i) argument += " " + std::to_string(m.numbers[i]);
    AnswerUse(c, *player, "uses action " + platform::ToUtf8(action->name) + (argument.empty() ? "" : " at" + argument));
}

void TestServer::OnUse(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: an item used outside the world");
        return;
    }
    const auto item = player->possessions.inventory.find(static_cast<uint8_t>(m.numbers[0]));
    if (item == player->possessions.inventory.end()) {
        AddLog(who + " use refused: inventory slot " + std::to_string(m.numbers[0]) + " is empty");
        return;
    }
    if (OpenBackPackOnUse(c, item->first)) return;
    AnswerUse(c, *player, "uses item " + platform::ToUtf8(item->second.name));
}

void TestServer::OnStartCast(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: a cast outside the world");
        return;
    }
    AnswerUse(c, *player, "casts for " + std::to_string(m.numbers[0]) + " ms");
}

// An emotion ('P' + its number) plays as that motion on the others' screens; an emoticon (flag
// set) has no picture in the test world and is only logged.
void TestServer::OnEmotion(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: an emotion outside the world");
        return;
    }
    const uint32_t flag = m.numbers[0], code = m.numbers[1];
    if (flag != 0) {
        AddLog(who + " emoticon " + std::to_string(code));
        return;
    }
    if (code < kFirstEmotion) {
        AddLog(who + " emotion refused: " + std::to_string(code) + " is below 'P'");
        return;
    }
    AddLog(who + " emotion " + std::to_string(code - kFirstEmotion));
    SendToMap(map, Motion(player->id, static_cast<uint8_t>(code), kMotionSpeed, 0), &c);
}

}  // namespace testserver
