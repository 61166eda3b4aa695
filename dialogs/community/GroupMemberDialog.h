// The panel of the player's group: up to twelve members, each a bar with the member's name that
// shows the value the server sends for it. It follows the server's group messages (joins,
// leaves, the leader, values) and the values that come with hits and characters put on the map,
// and empties on a move to another server. A click on a member while the map waits for the
// target of an action uses the action on that member. The panel grows at seven members and can
// be dragged. Built by code; made hidden when the player enters the world and deleted when he
// leaves.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "dialogs/community/HitbarButton.h"
#include "ui/dialogs/DialogPane.h"

class SUpdateGroupMembersPacket;

class GroupMemberDialog : public Singleton<GroupMemberDialog>, public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{400, 617, 573, 777};
    // Refreshes the bars of changed values.
    static constexpr uint32_t kValueTimer = 'GMat';
    static constexpr uint32_t kValueTickMs = 1000;
    static constexpr uint32_t kBackgroundEntry = 8;
    static constexpr size_t kMaxMembers = 12;
    // From this count on the panel is the tall one.
    static constexpr size_t kTallCount = 7;
    enum LeaderState : uint8_t { kPlayerLeads = 0, kOtherLeads = 1, kNoLeader = 255 };
    // Background frames.
    enum Frame : uint16_t { kTallOtherFrame = 1, kTallPlayerFrame = 2, kNoGroupFrame = 3, kOtherFrame = 4, kPlayerFrame = 5 };

    GroupMemberDialog();
    ~GroupMemberDialog() override;
    // Gone for everyone at once, deleted at the next frame (at once without a bin).
    void Retire();

    uint32_t GetMemberCount() const { return static_cast<uint32_t>(members_.size()); }
    const std::vector<GroupMember>& GetMembers() const { return members_; }
    uint8_t GetLeaderState() const { return leader_; }
    // The button of the index-th member (control index + 1), in use or not.
    HitbarButton* Button(int32_t index) const;
    // Hides the panel when shown, shows it when hidden.
    void ToggleShown();

    // Handled for every sub-type but the value change, which others read too.
    bool OnGroupPacket(const SUpdateGroupMembersPacket& packet);
    void GetButtonRect(int32_t index, Rect* out) const;

    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    bool OnPacketEvent(Event* event) override;

private:
    bool IsTall() const { return members_.size() >= kTallCount; }
    void SetBackground(const Rect& rect, uint16_t frame);
    // The panel's rect moved by the change between the short and the tall form.
    void Resize(bool tall);
    // The player left the group or the server changed: no members, the short empty panel.
    void Empty();
    void Join(const SUpdateGroupMembersPacket& packet);
    // False when the id is no member.
    bool Leave(uint32_t id);
    void NameLeader(uint32_t id);
    void TakeValue(uint32_t id, uint8_t value);
    void PlaceButtons();
    void RestartValueTimer();
    void TraceCount() const;

    Point pressed_;
    std::vector<HitbarButton*> buttons_;
    std::vector<GroupMember> members_;
    uint8_t leader_ = kNoLeader;
    bool changed_ = false;
};
