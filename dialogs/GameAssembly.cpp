#include "dialogs/GameAssembly.h"

#include "dialogs/DialogShell.h"
#include "dialogs/KeyBindingPane.h"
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

}  // namespace

void GameAssembly::Make(GamePiece piece, const GameEntryArgs& args) {
    switch (piece) {
    case GamePiece::kMapPane: new MapPane(args.address, args.port); break;
    case GamePiece::kStatus: new Status(args.userId); break;
    case GamePiece::kLastingSpellInventory: new LastingSpellInventory(); break;
    case GamePiece::kEquipment: Equipment::SetCurrent(new Equipment()); break;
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
    case GamePiece::kEquipment: delete Equipment::GetCurrent(); break;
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
    switch (dialog) {
    case GameDialog::kStatusDialog: return 3;
    case GameDialog::kInventoryDialog: return 4;
    case GameDialog::kSkillSpellDialog: return 5;
    case GameDialog::kCommunityMenuDialog: return 30;
    case GameDialog::kFriendListDialog: return 32;
    case GameDialog::kUserListDialog: return 31;
    case GameDialog::kGuildListDialog: return 33;
    case GameDialog::kRightIconsDialog: return 2;
    case GameDialog::kLeftIconsDialog: return 15;
    case GameDialog::kHitManaStaminaDialog: return 7;
    case GameDialog::kChatInputDialog: return 8;
    case GameDialog::kShortcutDialog: return GameLink::kShortcutKind;
    case GameDialog::kExpBarDialog: return GameLink::kExpBarKind;
    case GameDialog::kHumanInfoDialog: return 20;
    case GameDialog::kExchangeDialog: return 21;
    case GameDialog::kLegendDialog: return 24;
    case GameDialog::kOptionDialog: return 23;
    case GameDialog::kTradeDialog: return 34;
    case GameDialog::kProtectorDialog: return 35;
    default: return -1;
    }
}

// Every dialog with a skin kind is a shell until its own class is built; the position panel,
// the NPC holder, the lasting-spell overlay, the back-pack manager and the group panel have no
// skin kind and wait for their issues.
Pane* GameAssembly::MakeDialog(GameDialog dialog) {
    const int32_t kind = SkinKindOf(dialog);
    return kind < 0 ? nullptr : new DialogShell(kind);
}

// Of the dialogs the exit deletes, none is built yet; the shells are skin dialogs, which the
// leaving of the world (or the shutdown) closes with all the others.
void GameAssembly::DeleteDialog(GameDialog) {}

// Without the chat dialog's modes the chat line is in its say mode.
int32_t GameAssembly::UpdateChatButtonIndex() { return kSayChatButton; }

void GameAssembly::SetViewMode(int32_t mode) {
    if (MapPane* map = MapPane::Instance()) map->SetViewMode(mode);
}

void GameAssembly::DestroyMessageScroll() { ChatLink::Get().DestroyMessageScroll(); }
