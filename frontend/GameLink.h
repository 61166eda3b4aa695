// Entering and leaving the world is the front end's routine, yet most of what it makes (the map
// screen, the player's state, the in-game dialogs) lives in the layers above it. Those layers
// implement this link and the composition root installs it; without one the front end makes
// only what is its own (the profile, the said-line history, the holders, the loading dialog).
#pragma once

#include <cstdint>

#include "app/Link.h"

class Pane;

// The player-state objects of the world, in the order they are made.
enum class GamePiece : int32_t {
    kMapPane,
    kKeyBindingPane,
    kStatus,
    kInventory,
    kActionInventory,
    kLastingSpellInventory,
    kAbility,
    kEquipment,
};

// The in-game dialogs the entry makes (in the order it makes them) and the two made during play
// that the exit deletes.
enum class GameDialog : int32_t {
    kStatusDialog,
    kInventoryDialog,
    kSkillSpellDialog,
    kCommunityMenuDialog,
    kFriendListDialog,
    kUserListDialog,
    kGuildListDialog,
    kRightIconsDialog,
    kLeftIconsDialog,
    kHitManaStaminaDialog,
    kChatInputDialog,
    kShortcutDialog,
    kExpBarDialog,
    kUserPosDialog,
    kNPCMessageDialog,
    kHumanInfoDialog,
    kExchangeDialog,
    kLegendDialog,
    kOptionDialog,
    kLastingSpellDialog,
    kBackPackManager,
    kGroupMemberDialog,
    kTradeDialog,
    kProtectorDialog,
    kItemEstimateDialog,
    kItemManufactureDialog,
};

struct GameEntryArgs {
    const char16_t* userId = u"";
    // The current connection's peer, which the map screen keeps for the way back.
    uint32_t address = 0;
    uint16_t port = 0;
};

class GameLink : public Link<GameLink> {
public:
    // Skin dialog kinds the front end addresses in the world.
    static constexpr int32_t kShortcutKind = 9;
    static constexpr int32_t kExpBarKind = 10;

    // Makes the piece (a piece whose class does not exist yet is not made).
    virtual void Make(GamePiece /*piece*/, const GameEntryArgs& /*args*/) {}
    // Deletes the piece when it exists.
    virtual void Delete(GamePiece /*piece*/) {}
    // Makes the dialog; its pane for the front end to show or hide, or null (not a pane, or not
    // made yet).
    virtual Pane* MakeDialog(GameDialog /*dialog*/) { return nullptr; }
    // Deletes the dialog when it exists.
    virtual void DeleteDialog(GameDialog /*dialog*/) {}
    // The shortcut bar's control that stands for the chat line now (its index in skin kind 9;
    // -1: none).
    virtual int32_t UpdateChatButtonIndex() { return -1; }
    virtual void SetViewMode(int32_t /*mode*/) {}
    // The chat log pane goes, last of everything.
    virtual void DestroyMessageScroll() {}

protected:
    ~GameLink() = default;
};
