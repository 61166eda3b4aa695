// The club-service check: the address builder on its own, then the whole check of the dialog
// against the test server's HTTPS responder with a certificate authority made for the test,
// one row per case, and the dialog's pages, OK rule, keys and answer handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "frontend/ClubUrl.h"
#include "frontend/ZemkoClubAuthDialog.h"
#include "net/NetServices.h"
#include "net/packets/SBrowserPacket.h"
#include "platform/UniAPI.h"
#include "platform/WebRequest.h"
#include "tests/frontend/ClubRig.h"
#include "tests/ui/ControlFixture.h"
#include "tools/testserver/lib/ClubResponder.h"
#include "tools/testserver/lib/TestServer.h"
#include "tests/support/WorldFolder.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace {

// Code page of the club service. A password is percent-encoded from its bytes in this page, so
// U+AC00 goes out as the two bytes B0 A1, written "%B0%A1".
constexpr unsigned kKorean = 949;

TEST(ClubUrlTest, BuildsOnlyAddressesForTheClubHost) {
    struct Row {
        std::u16string format;
        std::u16string id;
        std::u16string password;
        std::string expected;  // empty: refused
    };
    const std::u16string longPath(230, u'a');
    const std::vector<Row> rows = {
        {u"https://club.example/c?i=%s&p=%s", u"abc1", u"pw", "https://club.example/c?i=abc1&p=pw"},
        // Other '%' sequences and a third "%s" stay as they are; the port is free.
        {u"https://CLUB.example:8443/c?i=%s&p=%s&x=%41%s%d", u"a", u"b",
         "https://CLUB.example:8443/c?i=a&p=b&x=%41%s%d"},
        {u"HTTPS://club.example/%s/%s", u"a", u"a-b_c.d~e", "HTTPS://club.example/a/a-b_c.d~e"},
        {u"https://club.example/?%s%s", u"a", u"&/% +?#=\u00e9", "https://club.example/?a%26%2F%25%20%2B%3F%23%3D%3F"},
        {u"https://club.example/c?i=%s&p=%s", u"x", u"\uac00", "https://club.example/c?i=x&p=%B0%A1"},
        {u"https://club.example/c?i=%s", u"a", u"b", ""},
        {u"http://club.example/c?i=%s&p=%s", u"a", u"b", ""},
        {u"ftp://club.example/c?i=%s&p=%s", u"a", u"b", ""},
        {u"https://other.example/c?i=%s&p=%s", u"a", u"b", ""},
        {u"https://club.example.other/c?%s%s", u"a", u"b", ""},
        {u"https://club.example@other.example/c?%s%s", u"a", u"b", ""},
        {u"https://club.example:x/c?%s%s", u"a", u"b", ""},
        {u"https://club.example/c d?%s%s", u"a", u"b", ""},
        {u"https://club.example/\u00e9?%s%s", u"a", u"b", ""},
        {u"https://club.example/" + longPath + u"?%s%s", u"a", u"b", ""},
        // Within the limit before the texts, over it after them.
        {u"https://club.example/" + longPath.substr(0, 220) + u"?%s%s", u"abcdefghij", u"&&&&&&&&", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.empty() ? "refused row" : row.expected);
        // Filled beforehand so that a refused row also proves that Build empties the output; a
        // caller can't pick up an earlier address after a failure.
        std::string url = "left over";
        const bool built = ClubUrl::Build(row.format, row.id, row.password, u"club.example", kKorean, &url);
        EXPECT_EQ(built, !row.expected.empty());
        EXPECT_EQ(url, row.expected);
    }
    std::string url;
    // With no club host set, even a well-formed https address is refused.
    EXPECT_FALSE(ClubUrl::Build(u"https://club.example/?%s%s", u"a", u"b", u"", kKorean, &url));
    // An IPv6 host stands in brackets in the address but without them in the setting, and its port
    // is as free as that of a named host.
    EXPECT_TRUE(ClubUrl::Build(u"https://[::1]:99/?%s%s", u"a", u"b", u"::1", kKorean, &url));
}

// LowerId reports whether the id is made of letters and digits only and rewrites it in place.
// Letters are judged by Unicode, not ASCII, and a surrogate pair counts as the one character it
// encodes, so half a pair is refused.
TEST(ClubUrlTest, TheIdIsLettersAndDigitsInLowerCase) {
    struct Row {
        std::u16string id;
        bool ok;
        std::u16string lowered;
    };
    const std::vector<Row> rows = {
        {u"ZemkoFan42", true, u"zemkofan42"},
        {u"\uac00\ub098\ub2e41", true, u"\uac00\ub098\ub2e41"},  // Hangul syllables are letters
        {u"\u00c9T\u00c9", true, u"\u00e9t\u00e9"},
        {u"\U0001D400x", true, u"\U0001D400x"},  // a letter outside the basic plane, no lower case
        {u"zemko-fan", false, u"zemko-fan"},
        {u"zemko fan", false, u"zemko fan"},
        {u"a_b", false, u"a_b"},
        {u"ab\xd800", false, u"ab\xd800"},  // a lone surrogate
    };
    for (const Row& row : rows) {
        // A copy, because LowerId writes into its argument and the row is constant.
        std::u16string id = row.id;
        EXPECT_EQ(ClubUrl::LowerId(id), row.ok);
        EXPECT_EQ(id, row.lowered);
    }
}

// The club check against the responder: the services of the control tests, the settings store
// with "localhost" as the club host and the test's CA file, the responder with two accounts.
// Alerts the checks left open close through the bin, as the player's answer would close them.
void CloseAlerts(PaneMan& panes, BlackHole& bin) {
    // The top pane is asked for again after each Close, since alerts can lie on top of each other.
    // A null or another kind of pane makes the cast null and ends the loop, so a modal dialog that
    // is not an alert stays open.
    for (auto* alert = dynamic_cast<AlertPane*>(panes.TopModal()); alert;
         alert = dynamic_cast<AlertPane*>(panes.TopModal()))
        alert->Close();
    bin.Flush();
}

// Runs the dialog's check directly, without a skin or an opened dialog. The code page, the trace
// and the pause are set through static functions and outlast a test, so the constructor sets them
// up and the destructor clears the trace switch and the pause again. The responder starts anew for
// each test, so its request count begins at zero there.
class ClubCheckTest : public controltest::ControlFixture {
protected:
    ClubCheckTest() {
        UniAPI::SetCurrentCodePage(kKorean);
        UITrace::Enable(true);
        // Drops lines that an earlier test may have left, so comparisons start from an empty
        // trace.
        UITrace::Take();
        // A pause that does nothing, so that no test waits in real time for the look of a pressed
        // button.
        ModalDialogPane::SetPause([](uint32_t) {});
    }
    ~ClubCheckTest() override {
        ModalDialogPane::SetPause(nullptr);
        UITrace::Enable(false);
    }

    // GoogleTest calls this even after a failed assertion or a skip, and before the fixture's
    // members are destroyed, so open alerts go while the panes and strings they use still exist.
    void TearDown() override { CloseAlerts(panes, bin); }

    void SetUp() override {
        // Skips instead of failing, because missing certificates say nothing about the check
        // itself.
        if (!clubtest::Certificates().Made()) GTEST_SKIP() << clubtest::Certificates().error;
        // Alerts are traced by their string number, which only the string table can tell; the
        // club service takes the Korean code page.
        if (!LanguageMan::Instance()) strings = std::make_unique<LanguageMan>(0);
        // The second password is stored as code page 949 bytes, since the responder compares
        // bytes. It mixes characters that must be escaped in an address with a Hangul syllable, so
        // it matches only if the client both converts and escapes it.
        club = std::make_unique<clubtest::ClubRig>(std::map<std::string, std::string>{
            {"zemkofan1", "pass1"}, {"hangul", UniAPI::ToCodePage(u"a&/% \uac00", kKorean)}});
        ASSERT_TRUE(club->Start()) << club->Error();
        responder = &club->Responder();
        // Taken only after Start, because the format contains the port the responder listens on.
        format = club->Format();
    }

    // Widening char by char is enough, as decimal digits are ASCII.
    static std::u16string Number(uint32_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    // The settings as the client reads them from the user's store.
    void Settings(bool withCa) { ASSERT_TRUE(club->Settings(withCa)); }

    // Stays null when a string table already exists; the fixture owns only the one it made itself.
    std::unique_ptr<LanguageMan> strings;
    std::unique_ptr<clubtest::ClubRig> club;
    // Borrowed from club, which owns the responder and must outlive this pointer.
    testserver::ClubResponder* responder = nullptr;
    std::u16string format;
};

// Each row gets a new dialog and is judged from four sides: the returned result, the alert traced,
// the field marked as failed and what reached the responder. The last one separates a refusal made
// before sending from one that follows a reply.
TEST_F(ClubCheckTest, ChecksThePairWithTheClubService) {
    struct Row {
        const char* name;
        std::u16string format;  // "%P" is replaced by the responder's port
        std::u16string id;
        std::u16string password;
        testserver::ClubResponder::Mode mode;
        bool withCa;
        uint32_t result;
        std::string alert;        // empty: none
        // In these rows the field goes with the alert: 7, the id, with S84; 8, the password, with
        // S85; and 2 with S13, which covers every failure not blamed on the pair.
        int32_t failedField;      // -1: none set
        std::string target;       // the request the responder saw; empty: no request at all
        bool otherName = false;   // served with the CA's certificate for another host name
    };
    using Mode = testserver::ClubResponder::Mode;
    // "%P" is filled in by the test, while the two "%s" are left for the check to fill.
    const std::u16string good = u"https://localhost:%P/check?id=%s&pw=%s";
    // The long mode answers "1" and 200 more bytes whatever the pair, so "nobody1" is accepted
    // there by the leading 1. In the "over 255" row the format is short enough, but eight Hangul
    // syllables grow to 48 characters: with a five-digit port it has 236 characters before the
    // texts and 289 after them.
    const std::vector<Row> rows = {
        {"accepted", good, u"zemkofan1", u"pass1", Mode::Normal, true, 1, "", -1, "/check?id=zemkofan1&pw=pass1"},
        {"capitals sent lower", good, u"ZemkoFAN1", u"pass1", Mode::Normal, true, 1, "", -1,
         "/check?id=zemkofan1&pw=pass1"},
        {"no such id", good, u"nobody1", u"pass1", Mode::Normal, true, 0, "alert S84", 7, "/check?id=nobody1&pw=pass1"},
        {"wrong password", good, u"zemkofan1", u"wrong", Mode::Normal, true, 0, "alert S85", 8,
         "/check?id=zemkofan1&pw=wrong"},
        {"reply 0", u"https://localhost:%P/check?who=%s&what=%s", u"zemkofan1", u"pass1", Mode::Normal, true, 0,
         "alert S13", 2, "/check?who=zemkofan1&what=pass1"},
        {"reply over 128 bytes", good, u"nobody1", u"x", Mode::Long, true, 1, "", -1, "/check?id=nobody1&pw=x"},
        {"special password", good, u"Hangul", u"a&/% \uac00", Mode::Normal, true, 1, "", -1,
         "/check?id=hangul&pw=a%26%2F%25%20%B0%A1"},
        {"other host", u"https://127.0.0.1:%P/check?id=%s&pw=%s", u"zemkofan1", u"pass1", Mode::Normal, true, 0,
         "alert S13", 2, ""},
        {"http", u"http://localhost:%P/check?id=%s&pw=%s", u"zemkofan1", u"pass1", Mode::Normal, true, 0, "alert S13",
         2, ""},
        {"one %s", u"https://localhost:%P/check?id=%s", u"zemkofan1", u"pass1", Mode::Normal, true, 0, "alert S13", 2,
         ""},
        {"over 255", u"https://localhost:%P/" + std::u16string(200, u'p') + u"?id=%s&pw=%s", u"zemkofan1",
         u"\uac00\uac00\uac00\uac00\uac00\uac00\uac00\uac00", Mode::Normal, true, 0, "alert S13", 2, ""},
        {"bad id", good, u"zemko-fan", u"pass1", Mode::Normal, true, 0, "alert S84", 7, ""},
        {"no CA setting", good, u"zemkofan1", u"pass1", Mode::Normal, false, 0, "alert S13", 2, ""},
        // A redirect is not followed: one request, and its body does not count.
        {"redirect", good, u"zemkofan1", u"pass1", Mode::Redirect, true, 0, "alert S13", 2,
         "/check?id=zemkofan1&pw=pass1"},
        {"certificate for another name", good, u"zemkofan1", u"pass1", Mode::Normal, true, 0, "alert S13", 2, "",
         true},
    };
    // A second responder whose certificate comes from the same authority but names another host.
    // Trust in the authority holds, so the host name alone can make this row fail.
    testserver::ClubResponder other(clubtest::Certificates().otherCertificate, clubtest::Certificates().otherKey, {{"zemkofan1", "pass1"}});
    ASSERT_TRUE(other.Start()) << other.Error();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written again for each row, because the store keeps the authority's file until a row
        // without it removes the value.
        Settings(row.withCa);
        responder->SetMode(row.mode);
        // The responder is shared by all rows and its count only grows, so a row is measured
        // against the count before it.
        const size_t before = responder->RequestCount();
        std::u16string f = row.format;
        f.replace(f.find(u"%P"), 2, Number(row.otherName ? other.Port() : responder->Port()));
        // A new dialog starts with no failed field, so the -1 of an accepted row can't be hidden
        // by the row before.
        ZemkoClubAuthDialog dialog(1);
        std::u16string id = row.id;
        std::u16string password = row.password;
        // Drops what building the dialog may have traced; the next Take then holds the lines of
        // the check alone.
        UITrace::Take();
        EXPECT_EQ(dialog.CheckClubAccount(id, password, f), row.result);
        const std::vector<std::string> trace = UITrace::Take();
        if (row.alert.empty())
            EXPECT_EQ(trace, std::vector<std::string>{});
        else
            EXPECT_EQ(trace, std::vector<std::string>{row.alert});
        EXPECT_EQ(dialog.GetFailedField(), row.failedField);
        const std::vector<std::string> targets = responder->Targets();
        if (row.target.empty()) {
            EXPECT_EQ(targets.size(), before);
        } else {
            // Exactly one more request: a followed redirect or a second try at the responder would
            // show up here.
            ASSERT_EQ(targets.size(), before + 1);
            EXPECT_EQ(targets.back(), row.target);
        }
        // The other responder may have noted a connection without a request, so an empty entry
        // passes and any real target fails.
        if (row.otherName) {
            // The name is checked once the handshake is done: the connection ends before a request.
            for (const std::string& seen : other.Targets()) EXPECT_EQ(seen, "");
        }
        // The responder logs on its own time, possibly after the client has given up, so the line
        // is polled for up to five seconds. Only one row leaves out the authority, so the line
        // can't come from an earlier row of that kind.
        if (!row.withCa) {
            // Refused for its certificate: the responder saw the handshake fail.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            auto refused = [&] {
                const auto log = responder->Log();
                return std::find(log.begin(), log.end(), "club handshake refused") != log.end();
            };
            while (!refused() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(refused());
        }
    }
    responder->SetMode(Mode::Normal);
    other.Stop();
    // The log holds every request with the password masked.
    for (const std::string& line : responder->Log()) {
        // The row that names its parameters "who" and "what" sends this password too, so the
        // masking must not depend on the name "pw".
        EXPECT_EQ(line.find("pass1"), std::string::npos) << line;
        // The encoded form has to be masked as well: these are the escaped bytes of the Hangul
        // syllable in the second account's password.
        EXPECT_EQ(line.find("%B0%A1"), std::string::npos) << line;
    }
}

// Calls the request function without the dialog, its host rule or the stored settings; the
// authority's file comes in through the options.
TEST_F(ClubCheckTest, TheRequestKeepsTheFirstBytesAndSpeaksOnlyHttps) {
    const std::string port = std::to_string(responder->Port());
    platform::WebGetOptions options;
    options.caFile = clubtest::Certificates().caFile;
    std::string body = "left over";
    responder->SetMode(testserver::ClubResponder::Mode::Long);
    ASSERT_TRUE(platform::HttpsGetFirstBytes("https://localhost:" + port + "/c?id=a&pw=b", 128, options, &body));
    // Of the 201 bytes sent, 128 are kept: the "1" and 127 of the 200 that follow. Cutting the
    // reply counts as success, not as an error.
    EXPECT_EQ(body, "1" + std::string(127, 'x'));
    ASSERT_TRUE(platform::HttpsGetFirstBytes("https://127.0.0.1:" + port + "/c?id=a&pw=b", 500, options, &body));
    EXPECT_EQ(body.size(), 201u);
    const size_t requests = responder->RequestCount();
    // Other schemes are refused before anything is sent.
    for (const std::string scheme : {"http", "ftp", "file"}) {
        // The failed call must also empty the body, which still holds the 201 bytes of the last
        // success on the first turn.
        EXPECT_FALSE(platform::HttpsGetFirstBytes(scheme + "://localhost:" + port + "/c", 128, options, &body));
        EXPECT_EQ(body, "");
    }
    EXPECT_EQ(responder->RequestCount(), requests);
}

// Covers the way from the server's options and control lines to the responder inside it, which the
// rig leaves out by making a responder directly.
TEST_F(ClubCheckTest, TheTestServerRunsTheResponderWhenGivenACertificate) {
    testserver::Options options;
    // Port 0 lets the system choose a free port, so tests running side by side don't collide.
    options.port = 0;
    options.clubCertificate = clubtest::Certificates().serverCertificate;
    options.clubKey = clubtest::Certificates().serverKey;
    // Given with a capital but asked for as "fan1" below: the responder has to match ids in lower
    // case, as the client sends them.
    options.clubAccounts = {{"Fan1", "pw1"}};
    testserver::TestServer server(options);
    ASSERT_TRUE(server.Start());
    ASSERT_NE(server.ClubPort(), 0);
    platform::WebGetOptions web;
    web.caFile = clubtest::Certificates().caFile;
    const std::string base = "https://localhost:" + std::to_string(server.ClubPort()) + "/check?id=fan1&pw=";
    std::string body;
    ASSERT_TRUE(platform::HttpsGetFirstBytes(base + "pw1", 128, web, &body));
    EXPECT_EQ(body, "1");
    // Switches the running responder to the long reply. The next request then gets its "1" even
    // with the wrong password "pw2".
    EXPECT_TRUE(server.Control("club long"));
    EXPECT_TRUE(server.Control("browser https://localhost/x?%s%s"));
    ASSERT_TRUE(platform::HttpsGetFirstBytes(base + "pw2", 128, web, &body));
    EXPECT_EQ(body.size(), 128u);
    // The request is logged by the server's side, so the test waits for the line instead of
    // reading the log at once. The line shows the full 200 extra bytes although the client kept
    // only 128 in all.
    EXPECT_TRUE(server.WaitForLog("club GET /check?id=fan1&pw=*** -> 1 and 200 bytes", 5000));
    for (const std::string& line : server.Log()) EXPECT_EQ(line.find("pw1"), std::string::npos) << line;
    // Without a certificate there is no responder, and its control lines are unknown.
    testserver::Options plain;
    plain.port = 0;
    testserver::TestServer without(plain);
    ASSERT_TRUE(without.Start());
    EXPECT_EQ(without.ClubPort(), 0);
    // The same line that the first server accepted, so the refusal is due to the absent responder
    // and not to the wording.
    EXPECT_FALSE(without.Control("club long"));
}

// The responder takes the request but sends no reply, so only the client's own time limit can end
// the call.
TEST_F(ClubCheckTest, AResponderThatNeverAnswersFailsWithinTheLimit) {
    Settings(true);
    responder->SetMode(testserver::ClubResponder::Mode::Silent);
    ZemkoClubAuthDialog dialog(1);
    std::u16string id = u"zemkofan1";
    std::u16string password = u"pass1";
    UITrace::Take();
    // The steady clock, so that a change of the system time can't bend the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.CheckClubAccount(id, password, format), 0u);
    const auto took = std::chrono::steady_clock::now() - start;
    // An upper bound only; the test does not pin the exact time limit of the request.
    EXPECT_LT(took, std::chrono::seconds(14));
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"alert S13"});
    // One request in all: running out of time must not lead to a second try.
    EXPECT_EQ(responder->RequestCount(), 1u);
}

}  // namespace

namespace {

// The dialog built from the generated default skin in holder 7, on the fixture's clock.
class ClubDialogTest : public controltest::ControlFixture {
protected:
    // The skin file has to be written before SkinMan is built from it, and the holder is
    // registered before a dialog is opened into it.
    ClubDialogTest() {
        testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
        skins = std::make_unique<SkinMan>(dir.WJoin("Default.skn"), u"");
        if (!LanguageMan::Instance()) strings = std::make_unique<LanguageMan>(1);
        Rect all{0, 0, 600, 800};
        skins->CreateHolder(7, 0)->Register(&all, nullptr, nullptr, 2);
        UITrace::Enable(true);
        UITrace::Take();
        // Adds up the requested pauses instead of waiting, so a test can check how long a button
        // would have looked pressed.
        ModalDialogPane::SetPause([this](uint32_t ms) { paused += ms; });
        // Events hand their packets back as the network layer's do.
        NetLink::Install(&net);
    }
    // Takes the screen down from the top: alerts, then dialogs, then the holders they sit in, with
    // the clock moved on after each of the last two. The pause captures this fixture and the
    // installed link points at its member, so both must be withdrawn before the fixture is gone.
    ~ClubDialogTest() override {
        CloseAlerts(panes, bin);
        skins->CloseAllDialogs();
        Advance(100);
        skins->CloseAllHolders();
        Advance(100);
        ModalDialogPane::SetPause(nullptr);
        NetLink::Uninstall(&net);
        UITrace::Enable(false);
    }

    // Eleven steps: ten bring the frame image from 0 to 10, and one more shows the page. The
    // caller doesn't delete the dialog; it leaves through its closing animation or the fixture's
    // destructor.
    ZemkoClubAuthDialog* Open(uint32_t mode) {
        auto* dialog = new ZemkoClubAuthDialog(mode);
        for (int step = 0; step < 11; ++step) Advance(ZemkoClubAuthDialog::kStepMs);
        return dialog;
    }
    static TextEditControlPane* Edit(ZemkoClubAuthDialog* d, int32_t index) {
        return dynamic_cast<TextEditControlPane*>(d->GetControl(index));
    }
    // Hands the event straight to the dialog, past the panes' own routing, and returns whether the
    // dialog took it.
    static bool Key(ZemkoClubAuthDialog* d, uint8_t key, uint8_t modifiers = 0) {
        Event e(EventKind::KeyDown);
        e.key = key;
        e.modifiers = modifiers;
        return d->OnKeyEvent(&e);
    }
    static uint16_t Frame(ZemkoClubAuthDialog* d) {
        return dynamic_cast<ImageControlPane*>(d->GetControl(ZemkoClubAuthDialog::kFrame))->GetFrame();
    }
    // Steps the closing animation until the dialog has handed back (or a bound of steps).
    int CloseSteps() {
        // Returns the number of the step at which the skin manager no longer knows the dialog, or
        // -1 after 20, so a dialog that hangs fails the test instead of looping for ever.
        for (int step = 1; step <= 20; ++step) {
            Advance(ZemkoClubAuthDialog::kStepMs);
            if (skins->GetDialog(ZemkoClubAuthDialog::kKind) == nullptr) return step;
        }
        return -1;
    }

    std::unique_ptr<SkinMan> skins;
    std::unique_ptr<LanguageMan> strings;
    uint32_t paused = 0;
    NetServices net;
};

// Follows the opening step by step for both modes: frame alone, growing frame, then the page with
// its controls and focus.
TEST_F(ClubDialogTest, OpensThePageOfItsMode) {
    using D = ZemkoClubAuthDialog;
    struct Row {
        uint32_t mode;
        std::vector<int32_t> shown;
        std::vector<int32_t> hidden;
        std::vector<int32_t> enabled;
        int32_t focus;
    };
    const std::vector<Row> rows = {
        {1, {D::kIdCaption, D::kLoginCaption, D::kId, D::kPassword, D::kOK, D::kCancel},
         {D::kRegister, D::kBack, D::kOfferCaption, D::kExplanation}, {D::kCancel, D::kId, D::kPassword}, D::kId},
        // The registration button is not focusable: the focus stays where it was.
        {0, {D::kRegister, D::kBack, D::kOfferCaption, D::kExplanation},
         {D::kIdCaption, D::kLoginCaption, D::kId, D::kPassword, D::kOK, D::kCancel}, {D::kRegister, D::kBack}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        UITrace::Take();
        auto* dialog = new D(row.mode);
        EXPECT_EQ(skins->GetDialog(D::kKind), dialog);
        // Made hidden, the buttons off, the frame image counting up.
        for (int32_t i = 1; i < D::kControlCount; ++i) EXPECT_FALSE(dialog->GetControl(i)->IsShown()) << i;
        // The buttons are off while the frame grows, so a press can't act on a page that isn't
        // there yet.
        for (int32_t i : {D::kOK, D::kCancel, D::kRegister, D::kBack})
            EXPECT_EQ(dialog->GetControl(i)->IsEnabled(), 0u) << i;
        EXPECT_TRUE(dialog->GetControl(D::kFrame)->IsShown());
        EXPECT_NE(dialog->GetDimmer(), nullptr);
        for (uint16_t frame = 1; frame <= D::kOpenFrame; ++frame) {
            Advance(D::kStepMs);
            EXPECT_EQ(Frame(dialog), frame);
        }
        // Even at the last frame the page is still hidden; it takes one step more, which is why
        // Open counts one step beyond the frames.
        EXPECT_FALSE(dialog->GetControl(row.shown.front())->IsShown());
        Advance(D::kStepMs);
        for (int32_t i : row.shown) EXPECT_TRUE(dialog->GetControl(i)->IsShown()) << i;
        for (int32_t i : row.hidden) EXPECT_FALSE(dialog->GetControl(i)->IsShown()) << i;
        for (int32_t i : row.enabled) EXPECT_EQ(dialog->GetControl(i)->IsEnabled(), 1u) << i;
        // Off in both modes: in the login page the fields are still empty, and in the offer the
        // button is hidden.
        EXPECT_EQ(dialog->GetControl(D::kOK)->IsEnabled(), 0u);
        EXPECT_EQ(dialog->GetFocus(), row.focus);
        EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"build 14", "show 14"}));
        // The next row looks its dialog up by kind, so this one has to be gone first.
        skins->CloseAllDialogs();
        Advance(100);
    }
}

TEST_F(ClubDialogTest, OkNeedsAnIdOf4To24AndAPasswordOf4To8) {
    ZemkoClubAuthDialog* dialog = Open(1);
    struct Row {
        size_t id;
        size_t password;
        bool enabled;
    };
    // The pairs sit on the limits: 3 and 4 for the id, 3 and 4 for the password, and both upper
    // limits at once with 24 and 8. The text that isn't being tested is of valid length, so one
    // field alone decides a refusal.
    const std::vector<Row> rows = {{3, 4, false}, {4, 4, true}, {24, 8, true}, {4, 3, false}, {0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + "/" + std::to_string(row.password));
        Edit(dialog, ZemkoClubAuthDialog::kId)->SetText(std::u16string(row.id, u'a').c_str());
        Edit(dialog, ZemkoClubAuthDialog::kPassword)->SetText(std::u16string(row.password, u'b').c_str());
        // Called directly, so the rule is applied now and not left to a later step of the clock.
        dialog->UpdateControls();
        EXPECT_EQ(dialog->GetControl(ZemkoClubAuthDialog::kOK)->IsEnabled(), row.enabled ? 1u : 0u);
    }
    // The fields keep at most 24 and 8 characters.
    Edit(dialog, ZemkoClubAuthDialog::kPassword)->SetText(u"123456789");
    // Nine characters are offered. The check allows for the field cutting the text or refusing it,
    // as long as no more than eight remain.
    EXPECT_LE(Edit(dialog, ZemkoClubAuthDialog::kPassword)->GetText().size(), 8u);
}

TEST_F(ClubDialogTest, KeysMoveTheFocusAndPressTheButtons) {
    using D = ZemkoClubAuthDialog;
    D* dialog = Open(1);
    ASSERT_EQ(dialog->GetFocus(), D::kId);
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kTab));
    EXPECT_EQ(dialog->GetFocus(), D::kPassword);
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kTab));
    EXPECT_EQ(dialog->GetFocus(), D::kId);  // the buttons are not focusable: wraps
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kTab, Modifier::Shift));
    EXPECT_EQ(dialog->GetFocus(), D::kPassword);
    // Key-up and other keys: nothing moves; key-down is always taken.
    Event up(EventKind::KeyUp);
    up.key = ModalDialogPane::kTab;
    EXPECT_FALSE(dialog->OnKeyEvent(&up));
    EXPECT_TRUE(Key(dialog, 'A'));
    EXPECT_EQ(dialog->GetFocus(), D::kPassword);
    // Enter with OK disabled and no registration page: the pressed look only.
    UITrace::Take();
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kReturn));
    // The sum since the dialog opened equals one pressed look, so Enter paused once and none of
    // the keys before it paused at all.
    EXPECT_EQ(paused, ModalDialogPane::kPressedLookMs);
    EXPECT_EQ(panes.TopModal(), nullptr);
    EXPECT_EQ(skins->GetDialog(D::kKind), dialog);
    // Esc cancels: the frames run 10, 5, 4, ..., 0, then the dialog leaves.
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kEscape));
    // Cancel is off before the first closing step, so it can't be pressed twice.
    EXPECT_EQ(dialog->GetControl(D::kCancel)->IsEnabled(), 0u);
    Advance(D::kStepMs);
    EXPECT_EQ(Frame(dialog), 5);
    for (int32_t i = 1; i < D::kControlCount; ++i) EXPECT_FALSE(dialog->GetControl(i)->IsShown()) << i;
    // The first step was taken above, from 10 to 5. Five more lead through 4, 3, 2, 1 and 0, and
    // the sixth removes the dialog.
    EXPECT_EQ(CloseSteps(), 6);
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"close 14"});
}

TEST_F(ClubDialogTest, EscapeInTheOfferGoesBack) {
    ZemkoClubAuthDialog* dialog = Open(0);
    EXPECT_TRUE(Key(dialog, ModalDialogPane::kEscape));
    // One more than after Esc in the login page, because no step was taken beforehand: six for the
    // frames 5 to 0 and one to leave.
    EXPECT_EQ(CloseSteps(), 7);
}

TEST_F(ClubDialogTest, OnlyTheAuthorisationDataIsHandled) {
    using D = ZemkoClubAuthDialog;
    D* dialog = Open(1);
    // Builds a browser packet as the network would deliver it and passes it to the dialog. The
    // event takes ownership of the packet through reset, so it must not be deleted here.
    auto deliver = [&](uint8_t subType, std::u16string first) {
        Event e(EventKind::NetworkData);
        auto* packet = new SBrowserPacket();
        packet->subType = subType;
        packet->first = std::move(first);
        e.packet.reset(packet);
        return dialog->OnPacketEvent(&e);
    };
    // The hyphen makes the id invalid, so the check ends at the id and this test needs no
    // responder.
    Edit(dialog, D::kId)->SetText(u"zemko-fan");
    Edit(dialog, D::kPassword)->SetText(u"pass1");
    UITrace::Take();
    // Another subtype is left alone: the dialog returns false and raises no alert, although the
    // text is a usable address format.
    EXPECT_FALSE(deliver(1, u"https://club.zemko.com/?%s%s"));
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{});
    // An id that is not letters and digits: refused before any request, the id focused after
    // the alert.
    dialog->MoveFocus(D::kPassword);
    // The focus was moved to the password first, so its later return to the id is visible. The
    // packet counts as handled even though the check it starts fails.
    EXPECT_TRUE(deliver(SBrowserPacket::kAuthorisation, u"https://club.zemko.com/?%s%s"));
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"alert S84"});
    EXPECT_EQ(dialog->GetFailedField(), D::kId);
    EXPECT_EQ(dialog->IsAuthorised(), 0u);
    // Called by hand in place of the alert's answer, since the alert itself is still open.
    dialog->FocusFailedField(1);
    EXPECT_EQ(dialog->GetFocus(), D::kId);
    // The cancel button is not focusable: the focus is only taken away.
    dialog->MoveFocus(D::kCancel);
    EXPECT_EQ(Edit(dialog, D::kId)->IsFocused(), 0u);
}

}  // namespace
