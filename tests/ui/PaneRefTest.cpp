// Weak pane references and the alerts bound to the pane that asked: a reference answers null
// once its pane is deleted, an alert closes unanswered with its owner, and the skin manager's
// registry forgets a dialog deleted behind its back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/ui/ControlFixture.h"
#include "tests/support/WorldFolder.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"

namespace {

using controltest::ControlFixture;

class Asker : public ModalDialogPane {
public:
    explicit Asker(std::vector<uint32_t>* heard) : heard_(heard) {
        const Rect r{100, 100, 300, 400};
        Register(&r, nullptr, nullptr, 1);
    }
    void OnAnswer(uint32_t value) { heard_->push_back(value); }

private:
    std::vector<uint32_t>* heard_;
};

class BoundAlertTest : public ControlFixture {
protected:
    BoundAlertTest() { ModalDialogPane::SetPause([](uint32_t) {}); }
    ~BoundAlertTest() override { ModalDialogPane::SetPause(nullptr); }
    std::vector<uint32_t> heard;
};

TEST_F(BoundAlertTest, AReferenceAnswersNullOnceItsPaneIsDeleted) {
    auto* pane = new Asker(&heard);
    const PaneRef<Asker> ref(pane);
    const PaneRef<Pane> base(pane);
    EXPECT_EQ(ref.Get(), pane);
    EXPECT_TRUE(base);
    // Closed, the pane still lives until the bin empties.
    pane->Close();
    EXPECT_EQ(ref.Get(), pane);
    bin.Flush();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(base);
    EXPECT_EQ(PaneRef<Pane>().Get(), nullptr);
}

// However the owner goes (closed, then answered in the same frame; deleted outright), its alerts
// close with it and their answers are never heard; an owner that stays hears its answer.
TEST_F(BoundAlertTest, AnAlertClosesUnansweredWithItsOwner) {
    enum class Gone { Stays, Closed, Deleted };
    for (const Gone gone : {Gone::Stays, Gone::Closed, Gone::Deleted}) {
        heard.clear();
        auto* owner = new Asker(&heard);
        auto* two = new AlertPane(u"Sure?", nullptr, 0, 1, AnswerTo(owner, &Asker::OnAnswer));
        auto* three = new ThreeItemsAlertPane(u"Which?", nullptr, 0, 1, 2, AnswerTo(owner, &Asker::OnAnswer));
        const PaneRef<AlertPane> twoRef(two);
        const PaneRef<ThreeItemsAlertPane> threeRef(three);
        EXPECT_EQ(panes.TopModal(), three);
        if (gone == Gone::Closed) owner->Close();
        if (gone == Gone::Deleted) delete owner;
        if (gone != Gone::Stays) {
            EXPECT_FALSE(two->IsRegistered());
            EXPECT_FALSE(three->IsRegistered());
        }
        // The player's click was already on its way.
        three->OnCommand(1, 0);
        two->OnCommand(1, 0);
        bin.Flush();
        if (gone == Gone::Stays) {
            EXPECT_EQ(heard, (std::vector<uint32_t>{1, 1}));
            owner->Close();
            bin.Flush();
        } else {
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_FALSE(twoRef);
        EXPECT_FALSE(threeRef);
        EXPECT_EQ(panes.TopModal(), nullptr);
    }
}

class SkinRegistryTest : public ControlFixture {};

TEST_F(SkinRegistryTest, ADialogDeletedInAnyWayLeavesNoEntry) {
    testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
    SkinMan skins(dir.WJoin("Default.skn"), u"");
    const int32_t index = skins.GetDialogEntry(1).holder;
    auto* holder = skins.CreateHolder(index, 0);
    const Rect r{0, 0, 100, 100};
    holder->Register(&r, nullptr, nullptr, 2);
    for (const bool closed : {false, true}) {
        auto* dialog = new ModelessDialogPane();
        skins.BuildDialog(1, dialog, nullptr, nullptr);
        ASSERT_EQ(skins.GetDialog(1), dialog);
        if (closed) {
            dialog->Close();
            bin.Flush();
        } else {
            delete dialog;
        }
        EXPECT_EQ(skins.GetDialog(1), nullptr);
        EXPECT_FALSE(skins.IsDialogVisible(1));
    }
    delete holder;
    EXPECT_EQ(skins.GetHolder(index), nullptr);
}

}  // namespace
