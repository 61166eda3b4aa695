#include "dialogs/GameAssembly.h"

#include "dialogs/KeyBindingPane.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/community/CommunityMenuDialog.h"
#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "dialogs/info/OptionDialog.h"
#include "dialogs/info/ProtectorDialog.h"
#include "dialogs/info/HumanInfoDialog.h"
#include "dialogs/info/LegendDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/skills/NPCMessageDialog.h"
#include "dialogs/skills/ShortcutDialog.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/trade/ExchangeDialog.h"
#include "dialogs/trade/ItemManufactureDialog.h"
#include "dialogs/trade/TradeDialog.h"
#include "dialogs/screen/ExpBarDialog.h"
#include "dialogs/screen/HitManaStaminaDialog.h"
#include "dialogs/screen/LeftIconsDialog.h"
#include "dialogs/screen/RightIconsDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "dialogs/screen/UserPosDialog.h"
#include "world/Ability.h"
#include "world/ActionInventory.h"
#include "world/ChatLink.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/LastingSpellInventory.h"
#include "world/MapPane.h"
#include "world/Status.h"

namespace {

// The say mode's chat button.
constexpr int32_t kSayChatButton = 2;

// A dialog of its own class, which knows its skin kind.
template <typename T>
Pane* MakeOwn(int32_t) {
    return new T();
}

// The back packs' windows have a keeper, not a pane of their own.
Pane* MakeBackPackManager(int32_t) {
    new BackPackManager();
    return nullptr;
}

constexpr int32_t kNone = GameAssembly::kNoSkinKind;

// Every dialog of the game, with the skin kind it is built from (none for those built by code)
// and its maker. The item estimate and the manufacture window are made when they are needed, so
// the entry makes nothing for them; the exit still deletes them by their rows.
constexpr GameAssembly::DialogRow kDialogRows[] = {
    {GameDialog::kStatusDialog, StatusDialog::kKind, MakeOwn<StatusDialog>},
    {GameDialog::kInventoryDialog, InventoryDialog::kKind, MakeOwn<InventoryDialog>},
    {GameDialog::kSkillSpellDialog, SkillSpellDialog::kKind, MakeOwn<SkillSpellDialog>},
    {GameDialog::kCommunityMenuDialog, CommunityMenuDialog::kKind, MakeOwn<CommunityMenuDialog>},
    {GameDialog::kFriendListDialog, FriendListDialog::kKind, MakeOwn<FriendListDialog>},
    {GameDialog::kUserListDialog, UserListDialog::kKind, MakeOwn<UserListDialog>},
    {GameDialog::kGuildListDialog, GuildListDialog::kKind, MakeOwn<GuildListDialog>},
    {GameDialog::kRightIconsDialog, RightIconsDialog::kKind, MakeOwn<RightIconsDialog>},
    {GameDialog::kLeftIconsDialog, LeftIconsDialog::kKind, MakeOwn<LeftIconsDialog>},
    {GameDialog::kHitManaStaminaDialog, HitManaStaminaDialog::kKind, MakeOwn<HitManaStaminaDialog>},
    {GameDialog::kChatInputDialog, ChatInputDialog::kKind, MakeOwn<ChatInputDialog>},
    {GameDialog::kShortcutDialog, ShortcutDialog::kKind, MakeOwn<ShortcutDialog>},
    {GameDialog::kExpBarDialog, ExpBarDialog::kKind, MakeOwn<ExpBarDialog>},
    {GameDialog::kUserPosDialog, kNone, MakeOwn<UserPosDialog>},
    {GameDialog::kNPCMessageDialog, kNone, MakeOwn<NPCMessageDialog>},
    {GameDialog::kHumanInfoDialog, HumanInfoDialog::kKind, MakeOwn<HumanInfoDialog>},
    {GameDialog::kExchangeDialog, ExchangeDialog::kKind, MakeOwn<ExchangeDialog>},
    {GameDialog::kLegendDialog, LegendDialog::kKind, MakeOwn<LegendDialog>},
    {GameDialog::kOptionDialog, OptionDialog::kKind, MakeOwn<OptionDialog>},
    {GameDialog::kLastingSpellDialog, kNone, MakeOwn<LastingSpellDialog>},
    {GameDialog::kBackPackManager, kNone, MakeBackPackManager},
    {GameDialog::kGroupMemberDialog, kNone, MakeOwn<GroupMemberDialog>},
    {GameDialog::kTradeDialog, TradeDialog::kKind, MakeOwn<TradeDialog>},
    {GameDialog::kProtectorDialog, ProtectorDialog::kKind, MakeOwn<ProtectorDialog>},
    {GameDialog::kItemEstimateDialog, kNone, nullptr},
    {GameDialog::kItemManufactureDialog, kNone, nullptr},
};

const GameAssembly::DialogRow* FindDialogRow(GameDialog dialog) {
    for (const GameAssembly::DialogRow& row : kDialogRows)
        if (row.dialog == dialog) return &row;
    return nullptr;
}

}  // namespace

std::span<const GameAssembly::DialogRow> GameAssembly::DialogRows() { return kDialogRows; }

GameAssembly::GameAssembly() = default;

GameAssembly::~GameAssembly() = default;

void GameAssembly::Make(GamePiece piece, const GameEntryArgs& args) {
    switch (piece) {
    case GamePiece::kMapPane: new MapPane(args.address, args.port); break;
    case GamePiece::kStatus: new Status(args.userId); break;
    case GamePiece::kLastingSpellInventory: new LastingSpellInventory(); break;
    case GamePiece::kEquipment:
        equipment_ = std::make_unique<Equipment>();
        Equipment::SetCurrent(equipment_.get());
        break;
    // Made after the map screen, it still goes below it in their layer: the map screen sees
    // each key first (Esc ends its target picking) and the bindings get what it leaves.
    case GamePiece::kKeyBindingPane: new KeyBindingPane(); break;
    case GamePiece::kInventory: new Inventory(); break;
    case GamePiece::kActionInventory: new ActionInventory(); break;
    case GamePiece::kAbility: new Ability(); break;
    }
}

void GameAssembly::Delete(GamePiece piece) {
    switch (piece) {
    // The exit may run inside the map screen's own handlers (leaving the world): the pane goes
    // through the bin, gone for everyone else at once.
    case GamePiece::kMapPane:
        if (MapPane* map = MapPane::Instance()) map->Retire();
        break;
    case GamePiece::kStatus: delete Status::Instance(); break;
    case GamePiece::kLastingSpellInventory: delete LastingSpellInventory::Instance(); break;
    // Its destructor clears the current instance.
    case GamePiece::kEquipment: equipment_.reset(); break;
    // The game may be left from the quit question's answer to this pane.
    case GamePiece::kKeyBindingPane:
        if (KeyBindingPane* keys = KeyBindingPane::Instance()) keys->Retire();
        break;
    case GamePiece::kInventory: delete Inventory::Instance(); break;
    case GamePiece::kActionInventory: delete ActionInventory::Instance(); break;
    case GamePiece::kAbility: delete Ability::Instance(); break;
    }
}

int32_t GameAssembly::SkinKindOf(GameDialog dialog) {
    const DialogRow* row = FindDialogRow(dialog);
    return row ? row->skinKind : kNoSkinKind;
}

Pane* GameAssembly::MakeDialog(GameDialog dialog) {
    const DialogRow* row = FindDialogRow(dialog);
    return row && row->make ? row->make(row->skinKind) : nullptr;
}

// The skin dialogs go when the leaving of the world (or the shutdown) closes them all; the
// position panel, the lasting spells, the group panel, the conversations' catcher, the back
// packs' keeper and the item estimate, built by code, go here. The exit may run inside a pane's handler: the panels go
// through the bin, and so do the keeper's windows.
void GameAssembly::DeleteDialog(GameDialog dialog) {
    switch (dialog) {
    case GameDialog::kUserPosDialog:
        if (UserPosDialog* panel = UserPosDialog::Instance()) panel->Retire();
        break;
    case GameDialog::kLastingSpellDialog:
        if (LastingSpellDialog* spells = LastingSpellDialog::Instance()) spells->Retire();
        break;
    case GameDialog::kGroupMemberDialog:
        if (GroupMemberDialog* group = GroupMemberDialog::Instance()) group->Retire();
        break;
    case GameDialog::kNPCMessageDialog:
        if (NPCMessageDialog* conversations = NPCMessageDialog::Instance()) conversations->Retire();
        break;
    case GameDialog::kBackPackManager: delete BackPackManager::Instance(); break;
    case GameDialog::kItemEstimateDialog: ItemEstimateDialog::DeleteCurrent(); break;
    case GameDialog::kItemManufactureDialog:
        if (ItemManufactureDialog* window = ItemManufactureDialog::Instance()) window->Retire();
        break;
    default: break;
    }
}

// Without the bar the chat line is in its say mode.
int32_t GameAssembly::UpdateChatButtonIndex() {
    ShortcutDialog* bar = ShortcutDialog::Instance();
    return bar ? bar->UpdateChatButtonIndex() : kSayChatButton;
}

void GameAssembly::SetViewMode(int32_t mode) {
    if (MapPane* map = MapPane::Instance()) map->SetViewMode(mode);
}

void GameAssembly::DestroyMessageScroll() { ChatLink::Get().DestroyMessageScroll(); }
