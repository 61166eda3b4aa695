// The game assembly's table of dialogs, and the equipment it owns for the span of a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "dialogs/DialogShell.h"
#include "dialogs/trade/TradeDialog.h"
#include "dialogs/info/HumanInfoDialog.h"
#include "dialogs/info/LegendDialog.h"
#include "dialogs/GameAssembly.h"
#include "dialogs/info/ProtectorDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/skills/NPCMessageDialog.h"
#include "dialogs/trade/ExchangeDialog.h"
#include "dialogs/skills/ShortcutDialog.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/community/CommunityMenuDialog.h"
#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "dialogs/screen/ExpBarDialog.h"
#include "dialogs/screen/HitManaStaminaDialog.h"
#include "dialogs/screen/LeftIconsDialog.h"
#include "dialogs/screen/RightIconsDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "dialogs/screen/UserPosDialog.h"
#include "dialogs/info/OptionDialog.h"
#include "world/Equipment.h"

namespace {

constexpr int32_t kDialogCount = static_cast<int32_t>(GameDialog::kItemManufactureDialog) + 1;

// One row for each dialog, in their order, and no skin kind twice.
TEST(GameAssemblyTable, EveryDialogHasOneRowInItsOrder) {
    const auto rows = GameAssembly::DialogRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kDialogCount));
    std::set<int32_t> kinds;
    for (int32_t i = 0; i < kDialogCount; ++i) {
        const GameAssembly::DialogRow& row = rows[static_cast<size_t>(i)];
        EXPECT_EQ(static_cast<int32_t>(row.dialog), i);
        EXPECT_EQ(GameAssembly::SkinKindOf(row.dialog), row.skinKind);
        if (row.skinKind != GameAssembly::kNoSkinKind) {
            EXPECT_TRUE(kinds.insert(row.skinKind).second) << "kind " << row.skinKind << " twice";
        }
    }
}

// The dialogs built as their own classes.
const ClassRecord* OwnClassOf(GameDialog dialog) {
    struct Own {
        GameDialog dialog;
        const ClassRecord* record;
    };
    static const Own kOwn[] = {
        {GameDialog::kChatInputDialog, &ChatInputDialog::classRecord},
        {GameDialog::kStatusDialog, &StatusDialog::classRecord},
        {GameDialog::kHitManaStaminaDialog, &HitManaStaminaDialog::classRecord},
        {GameDialog::kExpBarDialog, &ExpBarDialog::classRecord},
        {GameDialog::kRightIconsDialog, &RightIconsDialog::classRecord},
        {GameDialog::kLeftIconsDialog, &LeftIconsDialog::classRecord},
        {GameDialog::kUserPosDialog, &UserPosDialog::classRecord},
        {GameDialog::kCommunityMenuDialog, &CommunityMenuDialog::classRecord},
        {GameDialog::kFriendListDialog, &FriendListDialog::classRecord},
        {GameDialog::kUserListDialog, &UserListDialog::classRecord},
        {GameDialog::kGuildListDialog, &GuildListDialog::classRecord},
        {GameDialog::kLastingSpellDialog, &LastingSpellDialog::classRecord},
        {GameDialog::kGroupMemberDialog, &GroupMemberDialog::classRecord},
        {GameDialog::kInventoryDialog, &InventoryDialog::classRecord},
        {GameDialog::kSkillSpellDialog, &SkillSpellDialog::classRecord},
        {GameDialog::kNPCMessageDialog, &NPCMessageDialog::classRecord},
        {GameDialog::kOptionDialog, &OptionDialog::classRecord},
        {GameDialog::kTradeDialog, &TradeDialog::classRecord},
        {GameDialog::kProtectorDialog, &ProtectorDialog::classRecord},
        {GameDialog::kExchangeDialog, &ExchangeDialog::classRecord},
        {GameDialog::kHumanInfoDialog, &HumanInfoDialog::classRecord},
        {GameDialog::kLegendDialog, &LegendDialog::classRecord},
        {GameDialog::kShortcutDialog, &ShortcutDialog::classRecord},
    };
    for (const Own& own : kOwn)
        if (own.dialog == dialog) return own.record;
    return nullptr;
}

// A dialog with a skin kind is its own class where it has one, else a shell of its kind; the
// others are not made until their classes come.
TEST(GameAssemblyTable, EveryDialogWithASkinKindMakesItsPaneAndTheRestNone) {
    GameAssembly assembly;
    for (int32_t i = 0; i < kDialogCount; ++i) {
        const auto dialog = static_cast<GameDialog>(i);
        const int32_t kind = GameAssembly::SkinKindOf(dialog);
        SCOPED_TRACE("dialog " + std::to_string(i) + ", kind " + std::to_string(kind));
        std::unique_ptr<Pane> pane(assembly.MakeDialog(dialog));
        // The position panel, the lasting-spell strip and the group panel are their own classes
        // without a skin kind.
        const ClassRecord* own = OwnClassOf(dialog);
        if (own) {
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->GetClass(), own);
            continue;
        }
        if (kind == GameAssembly::kNoSkinKind) {
            EXPECT_EQ(pane, nullptr);
            continue;
        }
        const auto* shell = dynamic_cast<const DialogShell*>(pane.get());
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->GetKind(), kind);
    }
    // The back packs' keeper has no pane; the exit deletes it and the item estimate.
    ASSERT_NE(BackPackManager::Instance(), nullptr);
    assembly.DeleteDialog(GameDialog::kBackPackManager);
    EXPECT_EQ(BackPackManager::Instance(), nullptr);
    new NPCMessageDialog();
    assembly.DeleteDialog(GameDialog::kNPCMessageDialog);
    EXPECT_EQ(NPCMessageDialog::Instance(), nullptr);
    new ItemEstimateDialog(0, 0, u"1 A", u"a", Color{}, 0, Color{});
    assembly.DeleteDialog(GameDialog::kItemEstimateDialog);
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
}

// The assembly deletes only the equipment it made, and the current one goes with it.
TEST(GameAssemblyTable, TheEquipmentIsTheAssemblysForTheGame) {
    GameAssembly assembly;
    assembly.Make(GamePiece::kEquipment, GameEntryArgs{});
    Equipment* worn = Equipment::GetCurrent();
    ASSERT_NE(worn, nullptr);
    worn->Set(3, 7, u"Cap", u"", 0, 0, Color{});
    assembly.Delete(GamePiece::kEquipment);
    EXPECT_EQ(Equipment::GetCurrent(), nullptr);

    Equipment own;
    Equipment::SetCurrent(&own);
    assembly.Delete(GamePiece::kEquipment);
    EXPECT_EQ(Equipment::GetCurrent(), &own) << "one the assembly did not make stays";
    Equipment::SetCurrent(nullptr);

    // An assembly that goes in a game takes its equipment along.
    {
        GameAssembly leaving;
        leaving.Make(GamePiece::kEquipment, GameEntryArgs{});
        EXPECT_NE(Equipment::GetCurrent(), nullptr);
    }
    EXPECT_EQ(Equipment::GetCurrent(), nullptr);
}

}  // namespace
