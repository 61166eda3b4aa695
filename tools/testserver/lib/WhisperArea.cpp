// Whispers: a line to one character by name, to the sender's group or to a channel, each as a
// system message carrying the sender's name, a double quote and the text (a group line to every
// member in the world); and the receiver's answer that it blocks the sender.
#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"

namespace testserver {

namespace {

constexpr uint8_t kWhisperTo = 0;
constexpr uint8_t kWhisperBlocked = 1;
constexpr uint8_t kWhisperType = 0;
constexpr uint8_t kGroupType = 11;
constexpr uint8_t kChannelType = 12;

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::WhisperArea() { return {{kWhisper, &TestServer::OnWhisper}}; }

TestServer::Connection* TestServer::InWorldNamed(const std::u16string& name) {
    for (auto& other : connections_) {
        const Character* character = CharacterOf(*other);
        if (character && MapInWorld(*other) != 0 && platform::CompareNoCase(character->name, name) == 0) return other.get();
    }
    return nullptr;
}

void TestServer::OnWhisper(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* sender = CharacterOf(c);
    if (map == 0 || !sender || m.texts.size() < 2) {
        AddLog(who + " refused: a whisper outside the world");
        return;
    }
    const uint8_t kind = static_cast<uint8_t>(m.numbers[0]);
    const std::u16string& target = m.texts[0];
    const std::u16string& text = m.texts[1];
    const std::string targetUtf8 = platform::ToUtf8(target);
    if (kind == kWhisperBlocked) {
        AddLog(who + (text.empty() ? " blocks the whisper of " + targetUtf8
                                   : " refused: a blocked notice with a text (to " + targetUtf8 + ")"));
        return;
    }
    if (kind != kWhisperTo) {
        AddLog(who + " refused: whisper kind " + std::to_string(kind));
        return;
    }
    const std::u16string said = sender->name + u"\"" + text;
    if (target == u"!!") {
        if (!groups_.IsMember(sender->id)) {
            Send(c, SystemMessage(kGroupType, said));
            return;
        }
        for (const GroupArea::Member& member : groups_.Members())
            if (Connection* receiver = InWorldWithId(member.id)) Send(*receiver, SystemMessage(kGroupType, said));
    } else if (target == u"!1" || target == u"!2" || target == u"!3") {
        SendToMap(map, SystemMessage(kChannelType, said));
    } else if (!target.empty() && target[0] == u'!') {
        AddLog(who + " refused: a whisper to " + targetUtf8);
    } else if (Connection* receiver = InWorldNamed(target)) {
        Send(*receiver, SystemMessage(kWhisperType, said));
    } else {
        Send(c, SystemMessage(kChannelType, target + u" is not in the world."));
    }
}

}  // namespace testserver
