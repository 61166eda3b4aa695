// The script functions that act on the game: sliding the inventory in and out through the right
// icon strip, and the map-name banner for a script's time; outside the game they do nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/UITrace.h"
#include "dialogs/DialogShell.h"
#include "dialogs/screen/MapNameDialog.h"
#include "dialogs/screen/RightIconsDialog.h"
#include "script/ScriptDrawGuard.h"
#include "script/ScriptGlobals.h"
#include "tests/script/DialogRig.h"
#include "tests/support/WorldFolder.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/MapPane.h"

namespace scripttest {
namespace {

using Lines = std::vector<std::string>;

// Runs short scripts against as much of the game as a test sets up, and reads the outcome from
// trace lines and from the state of the skin manager and the map pane. MakeGameDialogs loads a
// skin, makes the holders and leaves the inventory hidden; RunMain runs one script body, then
// takes the trace and keeps the script errors and shown banners. Setting up empties the trace
// first, so the lines RunMain returns belong to its own script. A test that skips MakeGameDialogs
// has no skin manager at all, which is itself a case under test.
class GameGlobals : public DialogRig {
protected:
    GameGlobals() { UITrace::Enable(true); }
    ~GameGlobals() override {
        // Null in tests that did not call MakeGameDialogs. Dialogs and holders are closed here,
        // while the SkinMan member still exists.
        if (skins) {
            skins->CloseAllDialogs();
            skins->CloseAllHolders();
        }
        host.Empty();
        bin.Flush();
        bin.Flush();
        UITrace::Enable(false);
    }
    // The skin with the strip (kind 2) and the inventory (kind 4) in their holders.
    void MakeGameDialogs(bool withStrip) {
        testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
        skins = std::make_unique<SkinMan>(dir.WJoin("Default.skn"), u"");
        for (int32_t kind : {RightIconsDialog::kKind, 4}) {
            const int32_t index = skins->GetDialogEntry(kind).holder;
            // The skin may put both kinds in one holder; the index then comes up twice and must be
            // created once.
            if (skins->GetHolder(index)) continue;
            Holder* holder = skins->CreateHolder(index, 0);
            holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        }
        inventory = new DialogShell(4);
        inventory->Show(false);
        // No pointer is kept: the tests find the strip through the skin manager by its kind.
        if (withStrip) new RightIconsDialog();
        (void)UITrace::Take();
    }
    // Runs the script's Main; the errors it reported and the banners shown.
    Lines RunMain(const std::u16string& body) {
        // CDATA lets a body hold quotes, ampersands and angle brackets unescaped.
        ScriptRunner* runner =
            MakeRunner(u"<script><function name='Main' params='p'><![CDATA[" + body + u"]]></function></script>");
        runner->CallMain(nullptr);
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind("script error ", 0) == 0 || line.rfind("banner shown", 0) == 0) out.push_back(line);
        return out;
    }

    testsupport::TempDir dir;
    std::unique_ptr<SkinMan> skins;
    PaneRef<DialogPane> inventory;
};

TEST_F(GameGlobals, ShowInventorySlidesOnlyWhenTheStateDiffers) {
    MakeGameDialogs(true);
    const struct Step {
        const char16_t* call;
        bool shown;
    } steps[] = {{u"ShowInventory(false);", false},
                 {u"ShowInventory(true);", true},
                 {u"ShowInventory(true);", true},
                 {u"ShowInventory(false);", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(skToUtf8(step.call));
        EXPECT_EQ(RunMain(step.call), Lines{});
        EXPECT_EQ(skins->IsDialogVisible(4), step.shown);
        EXPECT_EQ(skins->GetDialog(RightIconsDialog::kKind)->GetControl(RightIconsDialog::kInventoryButton)->GetValue(),
                  step.shown ? 1 : 0);
    }
}

TEST_F(GameGlobals, ShowInventoryWithoutTheStripOrTheGameDoesNothing) {
    // Neither a skin manager nor a map pane exists yet, so both calls must return without an error
    // or a banner.
    EXPECT_EQ(RunMain(u"ShowInventory(true); ShowMapName(5);"), Lines{});
    MakeGameDialogs(false);
    EXPECT_EQ(RunMain(u"ShowInventory(true);"), Lines{});
    EXPECT_FALSE(skins->IsDialogVisible(4));
}

TEST_F(GameGlobals, ShowMapNameKeepsTheTimeWithinWhatTheBannerCounts) {
    struct Case {
        int32_t seconds;
        uint16_t ms;
    };
    // The time is seconds times 1000, held between 0 and 65534: 65 gives 65000, while 66 would
    // give 66000, past 16 bits, and becomes 65534. 2147483647 times 1000 does not fit 32 bits
    // either and must still end at 65534.
    for (const Case c : {Case{5, 5000}, Case{40, 40000}, Case{65, 65000}, Case{66, 65534}, Case{100, 65534},
                         Case{-3, 0}, Case{2147483647, 65534}, Case{-2147483647 - 1, 0}})
        EXPECT_EQ(ScriptGlobals::MapNameMs(c.seconds), c.ms) << c.seconds;

    MapPane map(0x0100007F, 7000);
    EXPECT_EQ(RunMain(u"ShowMapName(5);"), Lines{"banner shown "});
    EXPECT_NE(map.GetMapNameDialog(), nullptr);
    // Closed and flushed while map still exists; the fixture's destructor flushes after this local
    // has gone.
    map.GetMapNameDialog()->CloseOrDelete();
    bin.Flush();
}

// While a list's cell is drawn, neither slides nor banners: they would change the panes drawn.
TEST_F(GameGlobals, RefusedWhileACellIsDrawn) {
    MakeGameDialogs(true);
    MapPane map(0x0100007F, 7000);
    // Declared outside the guard's block, so the checks below run after drawing has ended.
    Lines errors;
    {
        ScriptDrawGuard drawing;
        errors = RunMain(u"ShowMapName(5);");
        const Lines more = RunMain(u"ShowInventory(true);");
        errors.insert(errors.end(), more.begin(), more.end());
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("ShowMapName: not while a cell is drawn"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("ShowInventory: not while a cell is drawn"), std::string::npos) << errors[1];
    EXPECT_EQ(map.GetMapNameDialog(), nullptr);
    EXPECT_FALSE(skins->IsDialogVisible(4));
}

}  // namespace
}  // namespace scripttest
