// The community lists of the test world: friends per account (made by accepted requests and by
// the program's --friend option), the friend requests waiting for an answer, the option switches
// each account last sent, and a sample guild list per kind. Its messages are the member list
// messages; the server sends them where the names say (see TestServer::OnMemberList).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class CommunityArea {
public:
    static constexpr uint8_t kGuildList = 0;
    static constexpr uint8_t kFriendList = 1;
    static constexpr uint8_t kUserList = 2;

    struct Member {
        std::u16string name;
        uint8_t online = 0;
    };
    struct User {
        std::u16string name;
        uint8_t number = 0;
        uint8_t job = 0;
    };

    // Both become each other's friends (once).
    void MakeFriends(const std::u16string& a, const std::u16string& b);
    // Both stop being friends; false when they were not.
    bool Unfriend(const std::u16string& a, const std::u16string& b);
    std::vector<std::u16string> FriendsOf(const std::u16string& name) const;

    // `from` asked `to` for friendship; the answer names `from` again.
    void Ask(const std::u16string& from, const std::u16string& to);
    // Takes the request of `from` to `to` out; false when there was none.
    bool TakeRequest(const std::u16string& from, const std::u16string& to);

    // The switch values: 0 the friend list's, 1 the user list's.
    void SetSwitch(const std::u16string& name, int which, uint8_t value);
    uint8_t Switch(const std::u16string& name, int which) const;

    // A few members of the guild list of the kind (0 to 3); none for another kind.
    static std::vector<Member> GuildSample(uint8_t kind);

    // The messages.
    static ServerMessage GuildList(uint8_t kind, const std::vector<Member>& members);
    static ServerMessage FriendList(const std::vector<Member>& members);
    // Sub 1 a request from the name, 2 a friend to add as online, 3 a friend to remove.
    static ServerMessage FriendName(uint8_t sub, const std::u16string& name);
    static ServerMessage FriendSwitch(uint8_t value);
    static ServerMessage UserSwitch(uint8_t value);
    static ServerMessage UserList(const std::vector<User>& users);

private:
    std::map<std::u16string, std::set<std::u16string>> friends_;
    std::set<std::pair<std::u16string, std::u16string>> requests_;
    std::map<std::u16string, std::array<uint8_t, 2>> switches_;
};

}  // namespace testserver
