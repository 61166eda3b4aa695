/*
 * Keeps the one group of the test world and turns control lines and invitations into messages for
 * its members. Control and Invite change the member list and only collect addressed messages and
 * log lines; RunGroupControl then logs and sends them to whoever is in the world. Messages that
 * tell of a departure are collected before the list changes, since the list decides who receives
 * them. A player id of 0 stands for nobody throughout.
 */
#include "tools/testserver/lib/GroupArea.h"

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"

namespace testserver {

namespace {

constexpr uint8_t kGroupUpdateType = 58;
constexpr uint8_t kAddSpellType = 44;
constexpr uint8_t kRemoveSpellType = 45;

std::u16string GroupWide(const std::string& text) { return platform::FromUtf8(text); }

}  // namespace

// What follows the id depends on the sub-type: a join carries number, value and name, a value
// change the value alone, and the others, such as kLeave and kLeader, nothing more. Arguments the
// sub-type does not use are dropped.
ServerMessage GroupChange(uint8_t subType, uint32_t id, uint8_t value, const std::u16string& name, uint16_t number) {
    WireOut o(kGroupUpdateType);
    o.U8(subType);
    o.U32(id);
    if (subType == GroupArea::kJoin) {
        o.U16(number);
        o.U8(value);
        o.Str8(name);
    } else if (subType == GroupArea::kValue) {
        o.U8(value);
    }
    return Finish(o, "SUpdateGroupMembersPacket", subType);
}

ServerMessage AddLastingSpell(uint32_t id, uint8_t kind, uint16_t icon, uint32_t remaining, uint32_t duration,
                              const std::u16string& name) {
    WireOut o(kAddSpellType);
    o.U32(id);
    o.U8(kind);
    o.U16(icon);
    o.U8(0);
    o.Str8(name);
    o.U8(0);
    o.U32(remaining);
    o.U32(duration);
    return Finish(o, "SAddLastingSpellPacket");
}

ServerMessage RemoveLastingSpell(uint32_t id) {
    WireOut o(kRemoveSpellType);
    o.U32(id);
    return Finish(o, "SRemoveLastingSpellPacket");
}

bool GroupArea::IsVerb(const std::string& verb) {
    return verb == "group" || verb == "leader" || verb == "leave" || verb == "value" || verb == "spell" ||
           verb == "unspell";
}

bool GroupArea::IsMember(uint32_t id) const {
    for (const Member& member : members_)
        if (member.id == id) return true;
    return false;
}

// Ignores case, so "group Bob bob" adds one member. The pointer goes into members_ and is lost
// when the list changes.
const GroupArea::Member* GroupArea::Named(const std::u16string& name) const {
    for (const Member& member : members_)
        if (platform::CompareNoCase(member.name, name) == 0) return &member;
    return nullptr;
}

void GroupArea::ToAll(const ServerMessage& message, std::vector<Addressed>* out) const {
    for (const Member& member : members_) out->push_back({member.id, message});
}

// False means the verb belongs to someone else; a refused line gives true and a reason in `log`.
// The spell verbs concern the newest player alone and need no group, "group" builds a new one, and
// the other verbs first look up a member by name.
bool GroupArea::Control(const std::string& line, const Player& newest, const FindPlayer& find,
                        std::vector<Addressed>* out, std::vector<std::string>* log) {
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (!IsVerb(verb)) return false;
    const auto refuse = [&](const std::string& why) {
        log->push_back("control: refused " + line + ": " + why);
        return true;
    };
    if (verb == "spell") {
        uint32_t id = 0, remaining = 0, duration = 0;
        uint8_t kind = 0;
        uint16_t icon = 0;
        if (!words.Number(&id) || !words.Number(&kind) || !words.Number(&icon) || !words.Number(&remaining) ||
            !words.Number(&duration))
            return refuse("ID KIND ICON REMAINING DURATION NAME");
        if (newest.id == 0) return refuse("nobody in the world");
        // The name is the rest of the line, so it may hold spaces, which is why it comes last.
        out->push_back({newest.id, AddLastingSpell(id, kind, icon, remaining, duration, GroupWide(words.Rest()))});
        return true;
    }
    if (verb == "unspell") {
        uint32_t id = 0;
        if (!words.Number(&id) || !words.AtEnd()) return refuse("unspell ID");
        if (newest.id == 0) return refuse("nobody in the world");
        out->push_back({newest.id, RemoveLastingSpell(id)});
        return true;
    }
    if (verb == "group") {
        if (newest.id == 0) return refuse("nobody in the world");
        // The old members must be told before the list is replaced, because EndGroup reads its
        // receivers from it.
        EndGroup(out);
        members_ = {newest};
        std::string word;
        while (words.Word(&word)) {
            const std::u16string name = GroupWide(word);
            if (Named(name)) continue;
            Member member = find(name);
            // A name nobody in the world bears becomes a member with a made-up id. The others see
            // it in their list, while messages addressed to it find no connection and are dropped
            // in RunGroupControl.
            if (member.id == 0) member = Member{nextMadeUp_++, name};
            members_.push_back(member);
        }
        AnnounceAll(out);
        log->push_back("control: a group of " + std::to_string(members_.size()));
        return true;
    }
    std::string word;
    if (!words.Word(&word)) return refuse("no member named");
    const Member* named = Named(GroupWide(word));
    if (!named) return refuse("no member " + word);
    // The id is copied because `named` points into members_, which "leave" erases from below.
    const uint32_t id = named->id;
    if (verb == "leader") {
        if (!words.AtEnd()) return refuse("leader NAME");
        ToAll(GroupChange(kLeader, id), out);
    } else if (verb == "leave") {
        if (!words.AtEnd()) return refuse("leave NAME");
        // Sent before the member is erased, so the one who leaves is told as well.
        ToAll(GroupChange(kLeave, id), out);
        std::erase_if(members_, [id](const Member& m) { return m.id == id; });
        // The group of the one who left is over for it; the others keep theirs.
        if (id == newest.id) members_.clear();
    } else {
        uint8_t value = 0;
        if (!words.Number(&value, 0, 100) || !words.AtEnd()) return refuse("value NAME 0..100");
        // The value is stored as well as sent, so that a later AnnounceAll repeats it with the
        // member's join message.
        for (Member& member : members_)
            if (member.id == id) member.value = value;
        ToAll(GroupChange(kValue, id, value), out);
    }
    return true;
}

// Tells each member of its own leaving only, unlike "leave", which tells the whole group of one
// departure. The list is left as it is; the caller replaces it.
void GroupArea::EndGroup(std::vector<Addressed>* out) const {
    for (const Member& member : members_) out->push_back({member.id, GroupChange(kLeave, member.id)});
}

// Sends each member the whole list, itself included, numbered from 0 in list order. A group of 3
// gives 9 messages.
void GroupArea::AnnounceAll(std::vector<Addressed>* out) const {
    for (const Member& to : members_)
        for (size_t i = 0; i < members_.size(); ++i) {
            const Member& m = members_[i];
            out->push_back({to.id, GroupChange(kJoin, m.id, m.value, m.name, static_cast<uint16_t>(i))});
        }
}

bool GroupArea::Invite(const Player& inviter, const Player& invited, std::vector<Addressed>* out,
                       std::vector<std::string>* log) {
    if (invited.id == 0 || invited.id == inviter.id) {
        log->push_back("refused: a group invitation of nobody or of oneself");
        return false;
    }
    if (IsMember(invited.id) && IsMember(inviter.id)) {
        log->push_back("refused: the invited character is in the group already");
        return false;
    }
    // An inviter outside the group starts a new one and the old group ends, even if the invited
    // was in it. After this step the inviter is a member and the invited is not, so the push_back
    // below adds no duplicate.
    if (!IsMember(inviter.id)) {
        EndGroup(out);
        members_ = {inviter};
    }
    members_.push_back(invited);
    AnnounceAll(out);
    log->push_back("a group of " + std::to_string(members_.size()));
    return true;
}

bool TestServer::RunGroupControl(const std::string& line) {
    ControlLine words(line);
    if (!GroupArea::IsVerb(words.Verb())) return false;
    GroupArea::Player newest;
    if (Connection* c = NewestInWorld())
        if (const Character* player = CharacterOf(*c)) newest = GroupArea::Player{player->id, player->name};
    // A name not found in the world gives an empty Player, whose id Control tests for 0.
    const auto find = [this](const std::u16string& name) {
        Connection* c = InWorldNamed(name);
        const Character* player = c ? CharacterOf(*c) : nullptr;
        return player ? GroupArea::Player{player->id, player->name} : GroupArea::Player{};
    };
    std::vector<GroupArea::Addressed> out;
    std::vector<std::string> log;
    groups_.Control(line, newest, find, &out, &log);
    for (const std::string& each : log) AddLog(each);
    for (const GroupArea::Addressed& message : out)
        if (Connection* c = InWorldWithId(message.to)) Send(*c, message.message);
    return true;
}

// The map test leaves out a connection that has a character but is not on a map. The exchange code
// uses this lookup too, so null there means the player has left the world.
TestServer::Connection* TestServer::InWorldWithId(uint32_t id) {
    for (auto& other : connections_) {
        const Character* character = CharacterOf(*other);
        if (character && character->id == id && MapInWorld(*other) != 0) return other.get();
    }
    return nullptr;
}

}  // namespace testserver
