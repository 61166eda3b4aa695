// The connect pane's road against the in-process test server, in both framings: greeting,
// version, metadata (missing, cached, failing), the server list (requested, current, replaced),
// the terms (requested, cached) and the logo pane at the end; and the version answers that end
// the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ConnectPane.h"
#include "frontend/LogoPane.h"
#include "frontend/ServerSession.h"
#include "net/MultiServerInfo.h"
#include "net/Socket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "tests/frontend/FrontRig.h"
#include "tests/support/SilentListener.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/worldgen/lib/GameServers.h"

namespace {

using fronttest::FrontRig;

// Text that CountLogged looks for in the rig's log. The failing-blob test also counts it with " 1"
// added, so it must stay a leading part of the whole logged line.
constexpr const char* kBlobRequest = "C 15 CMetaDataPacket 2";
using fronttest::kListRequest;
// Counted to tell a fetch of the terms from the use of cached ones: 1 when they come from the
// server, 0 when the folder already holds them.
constexpr const char* kTermsRequest = "C 75 CStipulationPacket";

// Runs the pane until the logo pane is made.
void RunRoad(FrontRig& rig) {
    // The pointer is not kept, because the pane closes on the road and the bin deletes it. A
    // failed ASSERT below returns from this helper only, so the calling test still runs its own
    // counts.
    new ConnectPane(rig.Folder());
    ASSERT_TRUE(rig.PumpUntil([] { return LogoPane::Instance() != nullptr; })) << rig.LogText();
    EXPECT_FALSE(rig.App().IsQuitting());
    // The next run makes its own.
    delete LogoPane::Instance();
}

// The bool parameter picks the framing, false for binary and true for armour. The folder belongs
// to the fixture, so the rigs made within one test share what is cached on disk, while each test
// starts with a fresh one.
class ConnectRoad : public ::testing::TestWithParam<bool> {
protected:
    // Port 0 lets the system pick a free port, which the rig's server then reports. A test that
    // needs the same port for a second rig passes the number in.
    testserver::Options Options(bool brokenBlob = false, uint16_t port = 0) const {
        testserver::Options options;
        options.port = port;
        options.armour = GetParam();
        options.language = 1;
        options.brokenBlob = brokenBlob;
        return options;
    }
    testsupport::TempDir folder;
};

TEST_P(ConnectRoad, FirstRunFetchesEverythingThenTheCacheAnswers) {
    // Only the port number and the folder outlive the inner block. The first rig is destroyed
    // there, before the second one is built on the same port.
    uint16_t port = 0;
    {
        FrontRig rig(Options(), &folder);
        port = rig.Server().Port();
        RunRoad(rig);
        EXPECT_EQ(rig.CountLogged("tag under the default key"), 1u) << rig.LogText();
        // One request for each metadata element, so the expected count follows the test data and
        // not a fixed number.
        EXPECT_EQ(rig.CountLogged(kBlobRequest), testserver::TestMetaDataElements().size()) << rig.LogText();
        EXPECT_EQ(rig.CountLogged(kListRequest), 1u) << rig.LogText();
        EXPECT_EQ(rig.CountLogged(kTermsRequest), 1u) << rig.LogText();
    }
    // Read back from disk after the rig is gone, so the checks see what the run saved and not what
    // the client held in memory.
    MultiServerInfo list(platform::FromUtf8(folder.Path()));
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 2u);
    ASSERT_NE(list.Find(0), nullptr);
    // The single terms request filled entry 0 alone; entry 1 is listed but has no terms.
    EXPECT_EQ(list.Find(0)->terms, worldgen::TestGameServers(0).terms);
    EXPECT_TRUE(list.Find(1)->terms.empty());

    // The second run, against the same server, finds the blob, the list and the terms cached.
    FrontRig again(Options(false, port), &folder);
    RunRoad(again);
    EXPECT_EQ(again.CountLogged(kBlobRequest), 0u) << again.LogText();
    EXPECT_EQ(again.CountLogged(kListRequest), 0u) << again.LogText();
    EXPECT_EQ(again.CountLogged(kTermsRequest), 0u) << again.LogText();
    // A cached list is still checked with the server: this one message goes out, while the full
    // list request counted above stays at zero.
    EXPECT_EQ(again.CountLogged("C 87 CMultiServerPacket 0 0"), 1u) << again.LogText();
}

TEST_P(ConnectRoad, FailingBlobIsAskedForOnceMoreAndTheRoadGoesOn) {
    FrontRig rig(Options(true), &folder);
    RunRoad(rig);
    // Each element twice.
    EXPECT_EQ(rig.CountLogged(kBlobRequest), 2 * testserver::TestMetaDataElements().size()) << rig.LogText();
    // The longer text narrows the count before it. Equal totals mean that no counted request lacks
    // the " 1" at its end: with 3 elements, both counts would be 6.
    EXPECT_EQ(rig.CountLogged(std::string(kBlobRequest) + " 1"), 2 * testserver::TestMetaDataElements().size())
        << rig.LogText();
    // The end step ran once: one list request.
    EXPECT_EQ(rig.CountLogged(kListRequest), 1u) << rig.LogText();
}

TEST_P(ConnectRoad, StaleListIsReplacedAndItsCachedTermsGo) {
    {
        // The stale list is written and its object destroyed before the rig exists, so the client
        // finds it on disk as if an earlier run had left it. It differs from the server's list in
        // count, port and name.
        MultiServerInfo stale(platform::FromUtf8(folder.Path()));
        ServerInfo info;
        info.address = fronttest::kLoopback;
        info.port = 1;
        info.name = u"Old";
        // Entry 0 already has terms here. The one terms request expected below therefore shows
        // that they were dropped with the old list and not reused.
        info.terms = u"old terms";
        stale.Add(0, info);
        ASSERT_TRUE(stale.Save());
    }
    FrontRig rig(Options(), &folder);
    RunRoad(rig);
    EXPECT_EQ(rig.CountLogged(kListRequest), 1u) << rig.LogText();
    EXPECT_EQ(rig.CountLogged(kTermsRequest), 1u) << rig.LogText();
    MultiServerInfo list(platform::FromUtf8(folder.Path()));
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Find(0)->name, u"Morvai Test");
    EXPECT_EQ(list.Find(0)->terms, worldgen::TestGameServers(0).terms);
}

// The lambda supplies the last part of the test names, as in
// Framing/ConnectRoad.StaleListIsReplacedAndItsCachedTermsGo/Armour.
INSTANTIATE_TEST_SUITE_P(Framing, ConnectRoad, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Armour" : "Binary"; });

TEST(ConnectPane, NoServerShowsTheFailureAndQuits) {
    std::vector<std::u16string> boxes;
    platform::SetMessageBoxHook([&](std::u16string_view, std::u16string_view text, platform::MessageBoxButtons) {
        boxes.emplace_back(text);
        return platform::MessageBoxResult::Ok;
    });
    testserver::Options options;
    options.port = 0;
    FrontRig rig(options);
    // Emptied after the rig is built and before the pane is made, so the pane finds no address to
    // try.
    rig.Settings().SetServers({});
    auto* pane = new ConnectPane(rig.Folder());
    // Nothing is pumped between the constructor and this line, so the box and the quit must come
    // from within the constructor itself. No bin flush is asked for either, and the pane can still
    // be read below.
    platform::SetMessageBoxHook({});
    EXPECT_TRUE(rig.App().IsQuitting());
    ASSERT_EQ(boxes.size(), 1u);
    // Closed: the bin deletes it.
    EXPECT_FALSE(pane->IsRegistered());
}

// The road breaks before the terms: a bad key or table mode, a close mid-message, a server that
// never speaks. Each ends in the failure box and a quit, with no window.
TEST(ConnectPane, ARoadThatBreaksBeforeTheTermsShowsTheFailureAndQuits) {
    // Lives through the whole loop, though only the "silent" case connects to it; the other cases
    // use the rig's own server with the fault named in options.bad.
    testsupport::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    for (const std::string mode : {"truncated", "key0", "key200", "mode12", "silent"}) {
        testserver::Options options;
        options.port = 0;
        options.language = 1;
        if (mode != "silent") options.bad = mode;
        FrontRig rig(options);
        // The connect succeeds and the client hears nothing.
        if (mode == "silent") rig.Settings().SetServers({ServerEntry{{127, 0, 0, 1}, silent.Port()}});
        // Changes the answer wait alone and keeps the other timings as they are. It must be set
        // before the pane is made; 300 ms keeps the case with no answer short.
        Socket::Timing timing = Socket::GetTiming();
        timing.answerMs = 300;
        Socket::SetTiming(timing);
        int boxes = 0;
        platform::SetMessageBoxHook([&](std::u16string_view, std::u16string_view, platform::MessageBoxButtons) {
            ++boxes;
            return platform::MessageBoxResult::Ok;
        });
        new ConnectPane(rig.Folder());
        EXPECT_TRUE(rig.PumpUntil([&] { return boxes > 0; })) << mode << "\n" << rig.LogText();
        // The condition is never true, so this pumps until its limit and the result is ignored. It
        // gives a second box or a logo pane time to appear, and the closed pane time to be
        // deleted, before the checks below.
        rig.PumpUntil([] { return false; }, 50);  // nothing more comes
        // The hook refers to this pass's counter, so it is removed before the counter goes out of
        // scope.
        platform::SetMessageBoxHook({});
        EXPECT_EQ(boxes, 1) << mode;
        EXPECT_TRUE(rig.App().IsQuitting()) << mode;
        EXPECT_EQ(LogoPane::Instance(), nullptr) << mode;
        EXPECT_EQ(ConnectPane::Current(), nullptr) << mode << ": closed, and the bin deleted it";
    }
}

// Version answer 1: every button ends the program; a link opens only when it is a web address.
TEST(ConnectPane, UpdateOfferOpensOnlyWebLinks) {
    // The index of the pressed button, the two links of the answer, and the addresses expected to
    // be opened.
    struct Case {
        int pressed;
        std::u16string first;
        std::u16string second;
        std::vector<std::u16string> opened;
    };
    // Button 0 stands for the first link, 1 for the second and 2 for neither. The scheme may be in
    // capitals; a file address or a bare path opens nothing, and the other link is not tried in
    // its place.
    const std::vector<Case> cases = {
        {0, u"https://example.invalid/full", u"http://example.invalid/page", {u"https://example.invalid/full"}},
        {1, u"https://example.invalid/full", u"HTTP://example.invalid/page", {u"HTTP://example.invalid/page"}},
        {2, u"https://example.invalid/full", u"http://example.invalid/page", {}},
        {0, u"file:///etc/passwd", u"http://example.invalid/page", {}},
        {1, u"https://example.invalid/full", u"/usr/bin/xterm", {}},
        {0, u"", u"", {}},
    };
    for (const Case& c : cases) {
        testserver::Options options;
        options.port = 0;
        FrontRig rig(options);
        std::vector<std::u16string> buttons;
        std::vector<std::u16string> opened;
        // Answers with the case's index instead of showing a box, and keeps the labels so that
        // their order can be checked against what each index means.
        platform::SetChoiceBoxHook([&](std::u16string_view, std::u16string_view, const std::vector<std::u16string>& b) {
            buttons = b;
            return c.pressed;
        });
        // Records the address and reports success, so no browser is started.
        platform::SetAddressOpener([&](std::u16string_view address) {
            opened.emplace_back(address);
            return true;
        });
        SVersionCheckPacket answer;
        answer.result = SVersionCheckPacket::kNewVersion;
        answer.message = u"A new version exists.";
        // An empty string leaves the link list itself empty, so the last case covers an answer
        // without links.
        if (!c.first.empty()) answer.firstLinks = {c.first};
        if (!c.second.empty()) answer.secondLinks = {c.second};
        ConnectPane::ShowUpdateOffer(answer);
        platform::SetChoiceBoxHook({});
        platform::SetAddressOpener({});
        EXPECT_EQ(buttons, (std::vector<std::u16string>{u"Full Version", u"Download Page", u"Cancel"}));
        EXPECT_EQ(opened, c.opened) << "pressed " << c.pressed;
        EXPECT_TRUE(rig.App().IsQuitting());
    }
}

// Version answer 2 with No: no patcher, the program ends.
TEST(ConnectPane, PatchRefusedOnlyQuits) {
    testserver::Options options;
    options.port = 0;
    FrontRig rig(options);
    // Starts as a value other than the expected one, so finding YesNo later proves that the
    // question was asked.
    platform::MessageBoxButtons asked = platform::MessageBoxButtons::Ok;
    platform::SetMessageBoxHook([&](std::u16string_view, std::u16string_view, platform::MessageBoxButtons buttons) {
        asked = buttons;
        return platform::MessageBoxResult::No;
    });
    SVersionCheckPacket answer;
    answer.result = SVersionCheckPacket::kPatch;
    answer.patchVersion = 103;
    answer.patchFiles = {u"p1.zip"};
    ConnectPane::AskForPatch(answer);
    platform::SetMessageBoxHook({});
    EXPECT_EQ(asked, platform::MessageBoxButtons::YesNo);
    EXPECT_TRUE(rig.App().IsQuitting());
    // Tells a plain quit from one that leaves to patch, since the quitting flag alone would not
    // show the difference.
    EXPECT_FALSE(rig.App().IsPatching());
}

}  // namespace
