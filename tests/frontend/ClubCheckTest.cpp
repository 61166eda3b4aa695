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
#include "app/RegistryConfig.h"
#include "app/UITrace.h"
#include "frontend/ClubUrl.h"
#include "frontend/ZemkoClubAuthDialog.h"
#include "net/packets/SBrowserPacket.h"
#include "platform/Registry.h"
#include "platform/UniAPI.h"
#include "tests/support/TestCertificates.h"
#include "tests/ui/ControlFixture.h"
#include "tools/testserver/lib/ClubResponder.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "ui/ImageControlPane.h"
#include "ui/SkinMan.h"
#include "ui/TextEditControlPane.h"

namespace {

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
        std::string url = "left over";
        const bool built = ClubUrl::Build(row.format, row.id, row.password, u"club.example", kKorean, &url);
        EXPECT_EQ(built, !row.expected.empty());
        EXPECT_EQ(url, row.expected);
    }
    std::string url;
    EXPECT_FALSE(ClubUrl::Build(u"https://club.example/?%s%s", u"a", u"b", u"", kKorean, &url));
    EXPECT_TRUE(ClubUrl::Build(u"https://[::1]:99/?%s%s", u"a", u"b", u"::1", kKorean, &url));
}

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
        std::u16string id = row.id;
        EXPECT_EQ(ClubUrl::LowerId(id), row.ok);
        EXPECT_EQ(id, row.lowered);
    }
}

// The club check against the responder: the services of the control tests, the settings store
// with "localhost" as the club host and the test's CA file, the responder with two accounts.
class ClubCheckTest : public controltest::ControlFixture {
protected:
    static void SetUpTestSuite() {
        folder = new testsupport::TempDir();
        certificates = new testsupport::TestCertificates(testsupport::MakeTestCertificates(folder->Path()));
    }
    static void TearDownTestSuite() {
        delete certificates;
        delete folder;
    }

    ClubCheckTest() {
        UniAPI::SetCurrentCodePage(kKorean);
        UITrace::Enable(true);
        UITrace::Take();
        ModalDialogPane::SetPause([](uint32_t) {});
    }
    ~ClubCheckTest() override {
        ModalDialogPane::SetPause(nullptr);
        UITrace::Enable(false);
        if (responder) responder->Stop();
    }

    void SetUp() override {
        if (!certificates->Made()) GTEST_SKIP() << certificates->error;
        responder = std::make_unique<testserver::ClubResponder>(
            certificates->serverCertificate, certificates->serverKey,
            std::map<std::string, std::string>{{"zemkofan1", "pass1"},
                                               {"hangul", UniAPI::ToCodePage(u"a&/% \uac00", kKorean)}});
        ASSERT_TRUE(responder->Start()) << responder->Error();
        format = u"https://localhost:" + Number(responder->Port()) + u"/check?id=%s&pw=%s";
    }

    static std::u16string Number(uint32_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    // The settings as the client reads them from the user's store.
    void Settings(bool withCa) {
        auto key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                               platform::RegistryKey::Access::ReadWrite, true);
        ASSERT_TRUE(key);
        key->SetString(u"ClubHost", u"localhost");
        if (withCa)
            key->SetString(u"ClubCAFile", std::u16string(certificates->caFile.begin(), certificates->caFile.end()));
        else
            key->DeleteValue(u"ClubCAFile");
        config = std::make_unique<RegistryConfig>(u"Zemko", u"Morvai");
        ASSERT_TRUE(config->LoadStore());
    }

    static testsupport::TempDir* folder;
    static testsupport::TestCertificates* certificates;
    std::unique_ptr<testserver::ClubResponder> responder;
    std::unique_ptr<RegistryConfig> config;
    std::u16string format;
};

testsupport::TempDir* ClubCheckTest::folder = nullptr;
testsupport::TestCertificates* ClubCheckTest::certificates = nullptr;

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
        int32_t failedField;      // -1: none set
        std::string target;       // the request the responder saw; empty: no request at all
    };
    using Mode = testserver::ClubResponder::Mode;
    const std::u16string good = u"https://localhost:%P/check?id=%s&pw=%s";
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings(row.withCa);
        responder->SetMode(row.mode);
        const size_t before = responder->RequestCount();
        std::u16string f = row.format;
        f.replace(f.find(u"%P"), 2, Number(responder->Port()));
        ZemkoClubAuthDialog dialog(1);
        std::u16string id = row.id;
        std::u16string password = row.password;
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
            ASSERT_EQ(targets.size(), before + 1);
            EXPECT_EQ(targets.back(), row.target);
        }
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
    // The log holds every request with the password masked.
    for (const std::string& line : responder->Log()) {
        EXPECT_EQ(line.find("pass1"), std::string::npos) << line;
        EXPECT_EQ(line.find("%B0%A1"), std::string::npos) << line;
    }
}

TEST_F(ClubCheckTest, AResponderThatNeverAnswersFailsWithinTheLimit) {
    Settings(true);
    responder->SetMode(testserver::ClubResponder::Mode::Silent);
    ZemkoClubAuthDialog dialog(1);
    std::u16string id = u"zemkofan1";
    std::u16string password = u"pass1";
    UITrace::Take();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.CheckClubAccount(id, password, format), 0u);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(14));
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"alert S13"});
    EXPECT_EQ(responder->RequestCount(), 1u);
}

}  // namespace
