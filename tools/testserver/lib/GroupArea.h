// The group of the test world and the lasting spells, made by control lines: a group of the
// newest client's character and named players (players in the world by name, the others made
// up), its leader, its leavers and the members' values; every member in the world hears each
// change as a group message, and a group line ("!!") reaches every member in the world. Lasting
// spells start and end on the newest client's character.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class GroupArea {
public:
    // Made-up members are numbered from here.
    static constexpr uint32_t kFirstMadeUpId = 9001;
    // Sub-types of the group message.
    static constexpr uint8_t kJoin = 0;
    static constexpr uint8_t kLeave = 1;
    static constexpr uint8_t kLeader = 2;
    static constexpr uint8_t kValue = 3;

    struct Member {
        uint32_t id = 0;
        std::u16string name;
        uint8_t value = 100;
    };
    // A message for the member of that id.
    struct Addressed {
        uint32_t to = 0;
        ServerMessage message;
    };
    // A character in the world: its id and name; id 0 for nobody.
    using Player = Member;
    using FindPlayer = std::function<Player(const std::u16string& name)>;

    static bool IsVerb(const std::string& verb);

    // Runs a control line; the newest client's character is `newest` (id 0: none in the world):
    //   group NAME...   a new group of the newest character and the named players
    //   leader NAME     names the leader
    //   leave NAME      the member leaves (the newest character: the group ends for it)
    //   value NAME V    the member's value, 0 to 100
    //   spell ID KIND ICON REMAINING DURATION NAME   a lasting spell starts on the newest
    //   unspell ID      it ends
    // Messages to send, each to the member (or, for spells, the newest character) whose id it
    // carries in `to`, and lines to log. False for a verb that is not one of these.
    bool Control(const std::string& line, const Player& newest, const FindPlayer& find, std::vector<Addressed>* out,
                 std::vector<std::string>* log);

    // The invited character joins the inviter's group (a new one of the two when the inviter has
    // none); every member hears the whole group again. False, with the reason logged, for an
    // invitation of oneself or of a member.
    bool Invite(const Player& inviter, const Player& invited, std::vector<Addressed>* out, std::vector<std::string>* log);

    const std::vector<Member>& Members() const { return members_; }
    bool IsMember(uint32_t id) const;

private:
    // The member of that name, ignoring letter case; null for none.
    const Member* Named(const std::u16string& name) const;
    // The message to every member.
    void ToAll(const ServerMessage& message, std::vector<Addressed>* out) const;
    // Every member told of every member; the old group first ends for each of its members.
    void EndGroup(std::vector<Addressed>* out) const;
    void AnnounceAll(std::vector<Addressed>* out) const;

    std::vector<Member> members_;
    uint32_t nextMadeUp_ = kFirstMadeUpId;
};

// The messages, also for tests.
ServerMessage GroupChange(uint8_t subType, uint32_t id, uint8_t value = 0, const std::u16string& name = u"",
                          uint16_t number = 0);
ServerMessage AddLastingSpell(uint32_t id, uint8_t kind, uint16_t icon, uint32_t remaining, uint32_t duration,
                              const std::u16string& name);
ServerMessage RemoveLastingSpell(uint32_t id);

}  // namespace testserver
