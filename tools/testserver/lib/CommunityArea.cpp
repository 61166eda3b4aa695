// The community lists: the member list messages answered from the community record and the
// players in the world, and the control line of a friend request from anyone by name.
#include "tools/testserver/lib/CommunityArea.h"

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"

namespace testserver {

namespace {

constexpr uint8_t kMemberListType = 108;
// Requests of this type reach OnMemberList through the row MemberListArea returns. The type above
// heads the messages built here, whichever of the three lists they are for.
constexpr uint8_t kMemberListRequest = 18;
// These subs belong to requests from the client. The server's own friend messages number
// differently: a client's 4 removes a friend and 5 sets the switch, while the server's 3 tells of
// a removal and its 4 carries the switch.
enum CommunityFriendSub : uint8_t { kFriendsWhole = 0, kFriendAsk = 1, kFriendAccept = 2, kFriendRefuse = 3,
                                    kFriendRemove = 4, kFriendSwitch = 5 };
enum CommunityUserSub : uint8_t { kUsersSwitch = 0, kUsersWhole = 1 };
// The server's friend messages: a request, a friend now online, a friend gone.
constexpr uint8_t kToldAsked = 1, kToldOnline = 2, kToldRemoved = 3;

// The caller has already written the list byte and the kind or sub byte; this adds the count and
// then a name and an online byte per member. The count is one byte, so it can express 255 members
// at most.
ServerMessage CommunityStates(WireOut& o, const std::vector<CommunityArea::Member>& members, int sub) {
    o.U8(static_cast<uint32_t>(members.size()));
    for (const CommunityArea::Member& m : members) {
        o.Str8(m.name);
        o.U8(m.online);
    }
    // The number given to Finish groups the messages by list: 0 for a guild list of any kind, 10
    // plus the sub for friend messages, 20 plus the sub for user messages.
    return Finish(o, "SMemberListPacket", sub);
}

}  // namespace

void CommunityArea::MakeFriends(const std::u16string& a, const std::u16string& b) {
    // Without this a name would end up in its own set and be sent to its player as a friend.
    if (a == b) return;
    // The friendship is stored in both directions, so FriendsOf needs one lookup. Sets make a
    // repeated call change nothing.
    friends_[a].insert(b);
    friends_[b].insert(a);
}

bool CommunityArea::Unfriend(const std::u16string& a, const std::u16string& b) {
    const auto found = friends_.find(a);
    // Only a's side decides the result, because MakeFriends fills both sides together and this
    // method empties both.
    if (found == friends_.end() || found->second.erase(b) == 0) return false;
    friends_[b].erase(a);
    return true;
}

std::vector<std::u16string> CommunityArea::FriendsOf(const std::u16string& name) const {
    const auto found = friends_.find(name);
    if (found == friends_.end()) return {};
    // The names come out in the set's order, not in the order the friendships were made.
    return {found->second.begin(), found->second.end()};
}

// The pair is ordered, asker first. Asking twice leaves one entry, so a single answer uses it up.
void CommunityArea::Ask(const std::u16string& from, const std::u16string& to) { requests_.insert({from, to}); }

bool CommunityArea::TakeRequest(const std::u16string& from, const std::u16string& to) {
    // A request of Ann to Bob is the pair {Ann, Bob}; taking {Bob, Ann} does not find it.
    return requests_.erase({from, to}) != 0;
}

void CommunityArea::SetSwitch(const std::u16string& name, int which, uint8_t value) {
    // The mask keeps the index within the array of two. A name seen for the first time gets both
    // switches as 0 before this one is set.
    switches_[name][static_cast<size_t>(which & 1)] = value;
}

uint8_t CommunityArea::Switch(const std::u16string& name, int which) const {
    const auto found = switches_.find(name);
    // A name that never sent a switch reads as 0, and reading adds no entry for it.
    return found == switches_.end() ? 0 : found->second[static_cast<size_t>(which & 1)];
}

std::vector<CommunityArea::Member> CommunityArea::GuildSample(uint8_t kind) {
    switch (kind) {
    case 0: return {{u"Ann", 0}, {u"Bob", 1}, {u"Cid", 0}, {u"Dora", 1}};
    case 1: return {{u"Edda", 1}, {u"Finn", 0}};
    case 2: return {{u"Gale", 0}, {u"Hugo", 1}, {u"Ivo", 1}};
    case 3: return {{u"Jana", 1}};
    // An unknown kind still gets an answer: OnMemberList sends the list with a count of 0.
    default: return {};
    }
}

// For kind 3 of the sample, the values after the message type are list 0, kind 3, count 1, the
// name "Jana" and online 1.
ServerMessage CommunityArea::GuildList(uint8_t kind, const std::vector<Member>& members) {
    WireOut o(kMemberListType);
    o.U8(kGuildList);
    o.U8(kind);
    return CommunityStates(o, members, 0);
}

ServerMessage CommunityArea::FriendList(const std::vector<Member>& members) {
    WireOut o(kMemberListType);
    o.U8(kFriendList);
    o.U8(kFriendsWhole);
    return CommunityStates(o, members, 10);
}

// The sub goes out in the message and also sets its number for Finish: a request (sub 1) becomes
// 11, a removal (sub 3) becomes 13.
ServerMessage CommunityArea::FriendName(uint8_t sub, const std::u16string& name) {
    WireOut o(kMemberListType);
    o.U8(kFriendList);
    o.U8(sub);
    o.Str8(name);
    return Finish(o, "SMemberListPacket", 10 + sub);
}

ServerMessage CommunityArea::FriendSwitch(uint8_t value) {
    WireOut o(kMemberListType);
    o.U8(kFriendList);
    // This is the server's numbering, one after kToldRemoved; kFriendSwitch is 5 and holds for the
    // client's requests only.
    o.U8(4);
    o.U8(value);
    return Finish(o, "SMemberListPacket", 14);
}

ServerMessage CommunityArea::UserSwitch(uint8_t value) {
    WireOut o(kMemberListType);
    o.U8(kUserList);
    o.U8(kUsersSwitch);
    o.U8(value);
    return Finish(o, "SMemberListPacket", 20);
}

ServerMessage CommunityArea::UserList(const std::vector<User>& users) {
    WireOut o(kMemberListType);
    o.U8(kUserList);
    o.U8(kUsersWhole);
    o.U8(static_cast<uint32_t>(users.size()));
    for (const User& u : users) {
        o.Str8(u.name);
        o.U8(u.number);
        o.U8(u.job);
    }
    return Finish(o, "SMemberListPacket", 21);
}

// ---- The server's side ----------------------------------------------------------------------

std::vector<TestServer::HandlerRow> TestServer::MemberListArea() {
    return {{kMemberListRequest, &TestServer::OnMemberList}};
}

// Whether a friend is online is worked out at each sending from who is in the world now; the
// community record does not keep it.
void TestServer::SendFriendList(Connection& c, const std::u16string& name) {
    std::vector<CommunityArea::Member> members;
    for (const std::u16string& friendName : community_.FriendsOf(name))
        members.push_back({friendName, static_cast<uint8_t>(InWorldNamed(friendName) ? 1 : 0)});
    Send(c, CommunityArea::FriendList(members));
}

void TestServer::OnMemberList(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    // The character must be there before its name is read below, and two numbers must be there
    // because the list and the sub are read without further checks.
    if (MapInWorld(c) == 0 || !player || m.numbers.size() < 2) {
        AddLog(who + " refused: a member list request outside the world");
        return;
    }
    const std::u16string& self = player->name;
    const uint32_t list = m.numbers[0];
    // For the guild list this number is the kind; for the other two lists it is the operation.
    const uint8_t sub = static_cast<uint8_t>(m.numbers[1]);
    if (list == CommunityArea::kGuildList) {
        Send(c, CommunityArea::GuildList(sub, CommunityArea::GuildSample(sub)));
        return;
    }
    if (list == CommunityArea::kUserList) {
        if (sub == kUsersSwitch) {
            // A request without a third number counts as switching to 0.
            const uint8_t value = m.numbers.size() > 2 ? static_cast<uint8_t>(m.numbers[2]) : 0;
            community_.SetSwitch(self, 1, value);
            Send(c, CommunityArea::UserSwitch(value));
        } else if (sub == kUsersWhole) {
            // The list is built from the connections whose character stands in a map, and nothing
            // leaves the asker out. Each user gets the same level, the server's own, and job 0.
            std::vector<CommunityArea::User> users;
            for (auto& other : connections_)
                if (const Character* each = CharacterOf(*other); each && MapInWorld(*other) != 0)
                    users.push_back({each->name, level_, 0});
            Send(c, CommunityArea::UserList(users));
        } else {
            AddLog(who + " refused: user list operation " + std::to_string(sub));
        }
        return;
    }
    if (list != CommunityArea::kFriendList) {
        AddLog(who + " refused: member list " + std::to_string(list));
        return;
    }
    // Sub 1 to 3 name the sender first, then the other; sub 4 names the other alone.
    const std::u16string other = sub >= kFriendAsk && sub <= kFriendRefuse && m.texts.size() >= 2 ? m.texts[1]
                                 : sub == kFriendRemove && !m.texts.empty()                   ? m.texts[0]
                                                                                              : std::u16string();
    // Used for log lines only; lookups and messages keep the UTF-16 name.
    const std::string otherUtf8 = platform::ToUtf8(other);
    // The sender is its connection's character whatever name it gives itself (a client whose
    // character was not yet put by name sends an empty one); another name is logged.
    if (sub >= kFriendAsk && sub <= kFriendRefuse && !m.texts.empty() && !m.texts[0].empty() && m.texts[0] != self)
        AddLog(who + " names itself " + platform::ToUtf8(m.texts[0]) + " in a friend request");
    switch (sub) {
    case kFriendsWhole: SendFriendList(c, self); break;
    case kFriendAsk:
        // Only a player in the world can be asked. Otherwise no request is stored, so a later
        // answer to it would be refused.
        if (Connection* asked = InWorldNamed(other)) {
            const Character* askedCharacter = CharacterOf(*asked);
            // The request is stored under the asked character's own name, since the answer is
            // looked up with exactly that name.
            community_.Ask(self, askedCharacter->name);
            Send(*asked, CommunityArea::FriendName(kToldAsked, self));
            AddLog(who + " asks " + otherUtf8 + " for friendship");
        } else {
            AddLog(who + " friend request refused: " + otherUtf8 + " is not in the world");
        }
        break;
    case kFriendAccept:
    case kFriendRefuse:
        // Accepting and refusing both use the request up, so a second answer is refused. The names
        // swap sides here: after Ann asks Bob, Bob's answer looks for the pair {Ann, Bob}, where
        // Ann is the other and Bob is self.
        if (!community_.TakeRequest(other, self)) {
            AddLog(who + " refused: no friend request of " + otherUtf8);
        } else if (sub == kFriendRefuse) {
            AddLog(who + " refuses the friendship of " + otherUtf8);
        } else {
            // The friendship must be made before the list is sent, or the new friend would be
            // missing from it.
            community_.MakeFriends(self, other);
            AddLog(who + " accepts the friendship of " + otherUtf8);
            SendFriendList(c, self);
            // The asker gets one name to add instead of a whole list. If the asker has left the
            // world, the friendship stands all the same and shows in the next list.
            if (Connection* asker = InWorldNamed(other)) Send(*asker, CommunityArea::FriendName(kToldOnline, self));
        }
        break;
    case kFriendRemove:
        if (!community_.Unfriend(self, other)) {
            AddLog(who + " refused: " + otherUtf8 + " is no friend");
            break;
        }
        AddLog(who + " removes the friend " + otherUtf8);
        // Each side is told the other's name: the remover gets the friend's, and the friend, if in
        // the world, gets the remover's.
        Send(c, CommunityArea::FriendName(kToldRemoved, other));
        if (Connection* gone = InWorldNamed(other)) Send(*gone, CommunityArea::FriendName(kToldRemoved, self));
        break;
    case kFriendSwitch: {
        const uint8_t value = m.numbers.size() > 2 ? static_cast<uint8_t>(m.numbers[2]) : 0;
        community_.SetSwitch(self, 0, value);
        Send(c, CommunityArea::FriendSwitch(value));
        break;
    }
    default: AddLog(who + " refused: friend list operation " + std::to_string(sub)); break;
    }
}

// True means that the line was this command, even when it was refused; false leaves the line to
// another reading.
bool TestServer::RunCommunityControl(const std::string& line) {
    ControlLine words(line);
    if (words.Verb() != "friendrequest") return false;
    Connection* target = NewestInWorld();
    std::string name;
    const Character* player = target ? CharacterOf(*target) : nullptr;
    // Without a player the name is not read at all, and the log gives the missing player as the
    // reason.
    if (!player || !words.Word(&name)) {
        AddLog("control: refused " + line + (player ? ": no name" : ": no player in the world"));
        return true;
    }
    const std::u16string asker = platform::FromUtf8(name);
    // The asker need not be in the world. Storing the request is what lets the player's answer
    // succeed; with the message alone, OnMemberList would refuse it.
    community_.Ask(asker, player->name);
    Send(*target, CommunityArea::FriendName(kToldAsked, asker));
    return true;
}

}  // namespace testserver
