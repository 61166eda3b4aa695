// What the community lists ask of the server (the member list message): one sender per list,
// so that each dialog fills in only the fields its list reads.
#pragma once

#include <cstdint>
#include <string_view>

namespace memberrequests {

constexpr uint8_t kGuildList = 0;
constexpr uint8_t kFriendList = 1;
constexpr uint8_t kUserList = 2;

// The guild member list of the kind.
void SendGuild(uint8_t kind);
// A friend list operation: 0 the list; 1 to 3 ask, accept or refuse the named player (the own
// character's name goes first); 4 remove the named friend; 5 the option switch's value.
void SendFriend(uint8_t sub, std::u16string_view name = {}, uint8_t value = 0);
// A user list operation: 0 the option switch's value, 1 the list.
void SendUser(uint8_t sub, uint8_t value = 0);

}  // namespace memberrequests
