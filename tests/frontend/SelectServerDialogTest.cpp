// The server selection dialog against the in-process test server: the road to the terms with a
// missing, a matching and a damaged "Server.dat"; a hand-over that continues the session under
// the same key, and a refused one that searches anew; the arrow-key table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/Event.h"
#include "frontend/SelectServerDialog.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/Echo.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "tests/frontend/FrontRig.h"
#include "tools/worldgen/lib/GameServers.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"

namespace {

using fronttest::FrontRig;

using fronttest::kListRequest;

class ServerDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Every server answers its ping at once.
        SelectServerDialog::SetEcho([](const platform::EchoTarget*, size_t count, const uint8_t*, size_t, uint32_t,
                                       const platform::StopSignal&, uint32_t* times) {
            std::fill(times, times + count, 5u);
        });
        SelectServerDialog::SetTermsStep([this](const std::u16string& text) { terms.push_back(text); });
    }
    void TearDown() override {
        SelectServerDialog::SetEcho({});
        SelectServerDialog::SetTermsStep({});
    }

    static testserver::Options Options(uint16_t port = 0) {
        testserver::Options options;
        options.port = port;
        options.language = 1;
        return options;
    }

    // Builds the dialog and runs it until the list is shown and the connect button is ready.
    SelectServerDialog* OpenToList(FrontRig& rig) {
        rig.LoadDefaultSkin();
        auto* dialog = new SelectServerDialog(rig.Folder());
        EXPECT_TRUE(rig.PumpUntil([&] {
            return dialog->GetListPane() && dialog->GetListPane()->GetCount() == 2 &&
                   dialog->GetControl(SelectServerDialog::kConnect)->IsEnabled();
        })) << rig.LogText();
        return dialog;
    }

    // Sends the choice and runs until the dialog gave way to the terms.
    void ChooseToTerms(FrontRig& rig, SelectServerDialog* dialog) {
        dialog->OnCommand(SelectServerDialog::kConnect, 0);
        EXPECT_TRUE(dialog->IsChoiceSent());
        EXPECT_FALSE(dialog->GetControl(SelectServerDialog::kConnect)->IsEnabled());
        EXPECT_TRUE(rig.PumpUntil([] { return SkinMan::Instance()->GetDialog(SelectServerDialog::kKind) == nullptr; }))
            << rig.LogText();
        EXPECT_EQ(rig.CountLogged("C 87 CMultiServerPacket 0 0"), 1u) << rig.LogText();
    }
    // The terms as the test world has them, line breaks kept.
    void ExpectTerms(size_t count) {
        ASSERT_EQ(terms.size(), count);
        EXPECT_EQ(terms.back(), worldgen::TestGameServers(0).terms);
    }

    testsupport::TempDir folder;
    std::vector<std::u16string> terms;
};

TEST_F(ServerDialog, MissingMatchingAndDamagedServerList) {
    uint16_t port = 0;
    {
        FrontRig rig(Options(), &folder);
        port = rig.Server().Port();
        SelectServerDialog* dialog = OpenToList(rig);
        EXPECT_EQ(rig.CountLogged(kListRequest), 1u) << rig.LogText();
        EXPECT_EQ(dialog->GetListPane()->GetSelected(), 0);
        ChooseToTerms(rig, dialog);
        EXPECT_EQ(rig.CountLogged("C 75 CStipulationPacket"), 1u) << rig.LogText();
        ExpectTerms(1);
    }
    {
        // The same server again: the list on disk is current and is shown without a request.
        FrontRig rig(Options(port), &folder);
        SelectServerDialog* dialog = OpenToList(rig);
        EXPECT_EQ(rig.CountLogged(kListRequest), 0u) << rig.LogText();
        ChooseToTerms(rig, dialog);
        EXPECT_EQ(rig.CountLogged("C 75 CStipulationPacket"), 0u) << rig.LogText();
        ExpectTerms(2);
    }
    {
        std::ofstream damaged(folder.Join("Server.dat"), std::ios::binary | std::ios::trunc);
        damaged << "\x05\x01garbage";
    }
    FrontRig rig(Options(port), &folder);
    SelectServerDialog* dialog = OpenToList(rig);
    EXPECT_EQ(rig.CountLogged(kListRequest), 1u) << rig.LogText();
    ChooseToTerms(rig, dialog);
    ExpectTerms(3);
}

TEST_F(ServerDialog, HandOverContinuesTheSessionUnderTheSameKey) {
    FrontRig rig(Options(), &folder);
    OpenToList(rig);
    ASSERT_TRUE(rig.Server().Control("transfer"));
    ASSERT_TRUE(rig.PumpUntilLogged("#2 C 0 CVersionPacket")) << rig.LogText();
    EXPECT_EQ(rig.CountLogged("#2 C 16 CTransferServerPacket"), 1u) << rig.LogText();
    EXPECT_EQ(rig.CountLogged("#2 session continued"), 1u) << rig.LogText();
    // The answers of the new connection are read under the key the first one gave.
    ASSERT_TRUE(rig.PumpUntilLogged("#2 C 15 CMetaDataPacket 3")) << rig.LogText();
    EXPECT_EQ(rig.CountLogged("refused"), 0u) << rig.LogText();
}

TEST_F(ServerDialog, RefusedHandOverSearchesTheLoginServersAnew) {
    FrontRig rig(Options(), &folder);
    SelectServerDialog* dialog = OpenToList(rig);
    Event event(EventKind::NetworkData);
    auto* transfer = new STransferServerPacket();
    transfer->address = fronttest::kLoopback;
    // Nobody listens on port 1.
    transfer->port = 1;
    transfer->ticket = {1, 2, 3};
    event.packet.reset(transfer);
    EXPECT_TRUE(dialog->OnPacketEvent(&event));
    EXPECT_EQ(dialog->GetStage(), SelectServerDialog::kIdle);
    // The failure is an alert that leaves the program running.
    auto* alert = dynamic_cast<AlertPane*>(PaneMan::Instance()->TopModal());
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(rig.App().IsQuitting());
    alert->Close();
    // The new search reaches the configured login server and is greeted again.
    ASSERT_TRUE(rig.PumpUntilLogged("#2 tag under the default key")) << rig.LogText();
}

// Version answer 1: the three-button alert; the chosen list's link opens only when it is a web
// address; every answer ends the program. Answer 2 keeps the packet for its alert.
TEST_F(ServerDialog, NewVersionAndPatchAnswers) {
    struct Case {
        uint32_t button;
        std::vector<std::u16string> opened;
    };
    const Case cases[] = {{0, {}}, {1, {u"https://example.invalid/page"}}, {2, {}}};
    for (const Case& c : cases) {
        FrontRig rig(Options(), &folder);
        rig.LoadDefaultSkin();
        auto* dialog = new SelectServerDialog(rig.Folder());
        std::vector<std::u16string> opened;
        platform::SetAddressOpener([&](std::u16string_view address) {
            opened.emplace_back(address);
            return true;
        });
        ThreeItemsAlertPane* alert =
            fronttest::OfferNewVersion(*dialog, u"file:///etc/passwd", u"https://example.invalid/page");
        ASSERT_NE(alert, nullptr);
        alert->OnCommand(static_cast<int32_t>(c.button), 0);
        platform::SetAddressOpener({});
        EXPECT_EQ(opened, c.opened) << c.button;
        EXPECT_TRUE(rig.App().IsQuitting());
    }

    FrontRig rig(Options(), &folder);
    rig.LoadDefaultSkin();
    auto* dialog = new SelectServerDialog(rig.Folder());
    Event event(EventKind::NetworkData);
    auto* answer = new SVersionCheckPacket();
    answer->result = SVersionCheckPacket::kPatch;
    answer->patchVersion = 103;
    event.packet.reset(answer);
    EXPECT_TRUE(dialog->OnPacketEvent(&event));
    // The dialog took the packet over.
    EXPECT_EQ(event.packet.get(), nullptr);
    auto* alert = dynamic_cast<AlertPane*>(PaneMan::Instance()->TopModal());
    ASSERT_NE(alert, nullptr);
    // The second button: no patcher, the program ends.
    alert->OnCommand(alert->GetCancelButton(), 0);
    EXPECT_TRUE(rig.App().IsQuitting());
    EXPECT_FALSE(rig.App().IsPatching());
}

// Double-clicking an unreachable row only selects it; the connect button still sends it.
TEST_F(ServerDialog, UnreachableRowIsNotActivatedByADoubleClick) {
    FrontRig rig(Options(), &folder);
    SelectServerDialog* dialog = OpenToList(rig);
    ServerListPane* list = dialog->GetListPane();
    // Stop the pinger's marking so that the row stays unreachable.
    PaneMan::Instance()->KillTimer(dialog, static_cast<int32_t>(SelectServerDialog::kPingTimer), false, 0, false, 0);
    list->Select(1);
    list->GetRow(1).reachable = 0;
    list->OnItemActivated();
    EXPECT_FALSE(dialog->IsChoiceSent());
    list->GetRow(1).reachable = 1;
    list->OnItemActivated();
    EXPECT_TRUE(dialog->IsChoiceSent());
    EXPECT_TRUE(rig.PumpUntilLogged("C 87 CMultiServerPacket 0 1")) << rig.LogText();
}

// A hover animation runs once; a move over the dialog arms it again.
TEST_F(ServerDialog, HoverAnimationRunsOnceUntilRearmed) {
    FrontRig rig(Options(), &folder);
    rig.LoadDefaultSkin();
    auto* dialog = new SelectServerDialog(rig.Folder());
    ControlPane* image = dialog->GetControl(3);
    EXPECT_FALSE(image->IsShown());
    dialog->StartHover(0);
    EXPECT_TRUE(image->IsShown());
    ASSERT_TRUE(rig.PumpUntil([&] { return !image->IsShown(); }));
    dialog->StartHover(0);
    EXPECT_FALSE(image->IsShown());
    Event move(EventKind::MouseMove);
    dialog->OnMouseEvent(&move);
    dialog->StartHover(0);
    EXPECT_TRUE(image->IsShown());
}

TEST(ServerListArrows, Table) {
    using P = ServerListPane;
    struct Case {
        uint8_t key;
        int32_t s;
        int32_t n;
        int32_t want;
    };
    const Case cases[] = {
        // Down: two on, else the top of the column.
        {P::kDown, 0, 6, 2}, {P::kDown, 4, 6, 0}, {P::kDown, 5, 6, 1}, {P::kDown, 3, 5, 1},
        // Up: two back, else the bottom of the column.
        {P::kUp, 0, 6, 5}, {P::kUp, 1, 6, 4}, {P::kUp, 3, 6, 1},
        // Left and Right: across the row; a lone left cell stays.
        {P::kLeft, 0, 6, 1}, {P::kRight, 1, 6, 0}, {P::kRight, 4, 5, -1},
        // No selection: Down, Left, Right give row 0; Up the last row.
        {P::kDown, -1, 6, 0}, {P::kLeft, -1, 6, 0}, {P::kRight, -1, 6, 0}, {P::kUp, -1, 6, 5},
        // No rows: nothing.
        {P::kDown, -1, 0, -1}, {P::kUp, -1, 0, -1},
        // Other keys: nothing.
        {13, 2, 6, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P::ArrowTarget(c.key, c.s, c.n), c.want) << "key " << int(c.key) << " s " << c.s << " n " << c.n;
    }
}

}  // namespace
