// The dialog areas' links: what each call answers while no dialogs are installed, and an area's
// link taking over and handing back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/InventoryEntry.h"
#include "ui/core/Pane.h"
#include "world/DialogLink.h"

namespace {

// Nothing is installed in this program but what a test installs for its span.
TEST(DialogLinks, EveryCallAnswersNoneWhileNothingIsInstalled) {
    // The table below holds only from this state; a link left installed by another test would
    // answer in place of the defaults.
    ASSERT_EQ(ChatLink::Installed(), nullptr);
    Pane dragged;
    const Color white{255, 255, 255, 255};
    // Answers are widened to long long so that flags, numbers and enum values fit one table. A
    // call returning a pointer is turned into a null check first.
    struct Row {
        const char* call;
        std::function<long long()> answer;
        long long none;
    };
    // Most defaults are 0, but a dragged pane has the kind kDraggedOther and the slot -1, since 0
    // could be taken for a real slot. The lambdas that use the pane capture it by reference and
    // run while it is still alive.
    const Row rows[] = {
        {"ChatLink::HasChatOwnLog", [] { return ChatLink::Get().HasChatOwnLog(); }, 0},
        {"CommunityLink::IsGroupShown", [] { return CommunityLink::Get().IsGroupShown(); }, 0},
        {"TradeLink::HasManufactureDialog", [] { return TradeLink::Get().HasManufactureDialog(); }, 0},
        {"InfoLink::IsProtectorVisible", [] { return InfoLink::Get().IsProtectorVisible(); }, 0},
        {"InfoLink::GetProtectorID", [] { return InfoLink::Get().GetProtectorID(); }, 0},
        {"ItemsLink::GetDraggedKind", [&] { return ItemsLink::Get().GetDraggedKind(&dragged); }, ItemsLink::kDraggedOther},
        {"ItemsLink::GetDraggedItemSlot", [&] { return ItemsLink::Get().GetDraggedItemSlot(&dragged); }, -1},
        {"ItemsLink::GetDraggedItemSource", [&] { return ItemsLink::Get().GetDraggedItemSource(&dragged); }, 0},
        {"ItemsLink::FindBackPackDialog", [] { return ItemsLink::Get().FindBackPackDialog(3) != nullptr; }, 0},
        {"ItemsLink::GetBackPackCell",
         [] {
             // Only the returned flag is compared; what the call leaves in these variables is not
             // checked.
             uint8_t kind = 0;
             uint16_t count = 0, icon = 0;
             Color tint;
             return ItemsLink::Get().GetBackPackCell(3, 1, &kind, &count, &icon, &tint) ? 1 : 0;
         },
         0},
    };
    for (const Row& row : rows) EXPECT_EQ(row.answer(), row.none) << row.call;

    // The calls that only do something: they reach no dialog and leave no trace.
    ChatLink& chat = ChatLink::Get();
    // The reference is kept to the end of the test, where its address is compared with a fresh
    // Get().
    chat.DestroyMessageScroll();
    chat.StartChatInput();
    chat.AddChatLine(u"line", white);
    ScreenLink& screen = ScreenLink::Get();
    screen.ShowMapName(u"Town");
    screen.SetStateAnimation(3);
    screen.RefreshStatus();
    screen.ToggleUserPos();
    screen.ShowObjectInfo(7, white, u"Apple");
    ItemsLink& items = ItemsLink::Get();
    items.DeleteItemEstimate();
    items.OpenItemArgDialog(4, 1);
    items.OpenActionArgDialog(4, 1);
    items.OpenMoneyInput(601);
    items.DropDraggedToGround(&dragged);
    items.OpenBackPackDialog(3, 8, {ContainedItem{}});
    items.CloseBackPackDialog(3);
    items.OpenBackPack(3);
    items.RaiseBackPack(3);
    // The entry is handed over in a unique_ptr, so it is freed even though no dialog takes it.
    items.SetBackPackItem(3, 1,
                          std::make_unique<InventoryEntry>(1, u"Apple", u"", InventoryEntry::kSingle, 0, 1, 1, 0, 0,
                                                           white, 0, u""));
    items.RemoveBackPackItem(3, 1);
    SkillsLink::Get().ShowChatButton(2);
    TradeLink& trade = TradeLink::Get();
    trade.SetTradeMode(3);
    trade.OpenManufactureDialog(1, 4);
    trade.CloseManufactureDialog();
    WebLink& web = WebLink::Get();
    web.OpenHelp();
    web.OpenBoard();
    web.OpenWorldMap(1);
    // The do-nothing link is one and the same, and never counts as installed.
    EXPECT_EQ(&ChatLink::Get(), &chat);
    // Get() always gives something callable, while Installed() gives null here. Code that must
    // know whether a dialog area exists has to ask Installed().
    EXPECT_EQ(ChatLink::Installed(), nullptr);
}

// Overrides just the two calls the tests observe; the rest keep the do-nothing behaviour of
// ChatLink. It has no destructor of its own, so being taken out on destruction must come from the
// base.
class RecordingChat final : public ChatLink {
public:
    // Copies the text, so the caller's string need not outlive the call.
    void AddChatLine(const char16_t* text, const Color&) override { lines.emplace_back(text); }
    // The opposite of the default answer, which makes it visible which link replied.
    bool HasChatOwnLog() const override { return true; }
    std::vector<std::u16string> lines;
};

TEST(DialogLinks, AnAreaLinkAnswersWhileItIsInstalled) {
    const Color white{255, 255, 255, 255};
    // Taken before anything is installed, so this is the do-nothing link, and its address can be
    // recognised again at the end.
    ChatLink& none = ChatLink::Get();
    RecordingChat first, second;
    ChatLink::Install(&first);
    EXPECT_EQ(ChatLink::Installed(), &first);
    ChatLink::Get().AddChatLine(u"one", white);
    EXPECT_TRUE(ChatLink::Get().HasChatOwnLog());
    // Another area's link stays as it was.
    EXPECT_EQ(ScreenLink::Installed(), nullptr);

    // A later installation stays when the earlier one is taken out.
    ChatLink::Install(&second);
    // Uninstall acts only when its argument is the link now installed. Clearing the slot
    // regardless would cut off the second link, and the line "two" would be lost.
    ChatLink::Uninstall(&first);
    ChatLink::Get().AddChatLine(u"two", white);
    EXPECT_EQ(first.lines, std::vector<std::u16string>{u"one"});
    EXPECT_EQ(second.lines, std::vector<std::u16string>{u"two"});

    // The way back leads to the do-nothing link, not to the first one, so installations do not
    // stack.
    ChatLink::Uninstall(&second);
    EXPECT_EQ(&ChatLink::Get(), &none);
    EXPECT_FALSE(ChatLink::Get().HasChatOwnLog());
}

TEST(DialogLinks, AnInstalledLinkThatIsDestroyedIsTakenOut) {
    {
        // The inner block destroys the link while it is still installed, with no call to
        // Uninstall. If the slot kept its address, the Get() after the block would call into a
        // dead object.
        RecordingChat chat;
        ChatLink::Install(&chat);
        EXPECT_EQ(ChatLink::Installed(), &chat);
    }
    EXPECT_EQ(ChatLink::Installed(), nullptr);
    EXPECT_FALSE(ChatLink::Get().HasChatOwnLog());
}

}  // namespace
