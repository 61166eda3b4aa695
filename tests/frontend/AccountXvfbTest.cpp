// Account creation on a virtual display: from the menu's new-account command through the figure,
// hair and form dialogs to the server, with a login afterwards; and the club question of
// language 0 with the check over HTTPS against the test server's responder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frontend/CharSelectDialog.h"
#include "platform/Registry.h"
#include "tests/frontend/XvfbRoad.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/Xvfb.h"

namespace accountxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;

class AccountXvfb : public RoadTest {
protected:
    // The club responder's port from the server's start-up lines.
    std::string ClubPort() const {
        for (const std::string& line : Lines(dir.Join("server.out")))
            if (line.rfind("club 127.0.0.1 ", 0) == 0) return line.substr(15);
        return "?";
    }
};

// Skin records of the account form (kind 12); the club question's two items are records 4 and 5.
constexpr size_t kFormId = 1;
constexpr size_t kClubItem = 4;

// The second figure, the next hair style and the third colour, once the figure dialog has
// opened.
std::string ChooseLooks() {
    return "waitfor \"$trace\" '^opened 13$' || return 1\n"
           "click " + Centre(13, 1) + "\n"
           "click " + Centre(11, 2) + "\n"
           "click " + Centre(11, 4) + "\n"
           "click " + Centre(11, 4) + "\n";
}

// The id and the password twice, from the id field on; Enter asks for the summary, which Enter
// confirms.
std::string FillAndConfirm(const std::string& id, const std::string& password, const std::string& more) {
    return "click " + Centre(12, kFormId) + "\n"
           "typeit " + id + "\n"
           "key Tab; typeit " + password + "\n"
           "key Tab; typeit " + password + "\n" + more +
           "key Return\n"
           "waitfor \"$trace\" '^alert T' || return 1\n"
           "key Return\n";
}

// "colour R G B" of the hair colour table's third entry, as the server logs the looks.
std::string ThirdColour() {
    const Color c = CharSelectDialog::kHairColors[2];
    return "colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

TEST_F(AccountXvfb, CreateAndLogIn) {
    const std::string actions = "waitfor \"$out\" '^seen 0' || return 1\n"
                                "clickuntil " + Centre(0, 0) + " \"$trace\" '^epilogue 0$' || return 1\n"
                                "waitfor \"$trace\" '^opened 12 page 3$' || return 1\n" +
                                ChooseLooks() +
                                FillAndConfirm("newbie", "secret9", "key Tab; typeit 'Morvai Road 1'\n") +
                                "waitfor \"$slog\" 'account \"newbie\" looks' || return 1\n"
                                "waitfor \"$trace\" '^close 12$' || return 1\n" +
                                LogInFromMenu("newbie", "secret9");
    Drive({"--language 1 --account tester:hunter2", MenuDriver(), "", "^ready", actions, ""}, 110s);
    const std::vector<std::string> trace = Trace();
    // The summary shows the form, the wait alert follows its confirmation, the dialogs close
    // together once the looks are accepted, and the new id logs in.
    EXPECT_TRUE(testsupport::InOrder(trace, {"epilogue 0", "opened 12 page 3", "alert TUser ID \t: newbie",
                                             "Real name : Morvai Road 1", "alert S82", "close 12", "build 1",
                                             "enter-game"}))
        << testing::PrintToString(trace);
    for (const char* kind : {"close 11", "close 13"}) EXPECT_EQ(Count(trace, kind), 1u) << kind;
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 C 2 CNewUserPacket \"newbie\" *** \"\"",
                                           "#1 account \"newbie\" looks shape 1 hair 1 " + ThirdColour(),
                                           "#1 C 3 CLoginPacket \"newbie\" ***"}))
        << testing::PrintToString(log);
}

// Language 0: the form's club question, the club dialog, the check over HTTPS with the test's
// CA against the server's responder, the form's page 1 with the club name, and the account sent
// with that name.
TEST_F(AccountXvfb, ClubAccount) {
    const testsupport::TestCertificates certificates = testsupport::MakeTestCertificates(dir.Path());
    ASSERT_TRUE(certificates.Made()) << certificates.error;
    {
        // The client's settings: the club host and the one trust anchor of its requests.
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.Join("config"));
        auto key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                               platform::RegistryKey::Access::ReadWrite, true);
        ASSERT_TRUE(key);
        key->SetString(u"ClubHost", u"localhost");
        key->SetString(u"ClubCAFile", std::u16string(certificates.caFile.begin(), certificates.caFile.end()));
    }
    const std::string clubItem = Centre(12, kClubItem);
    const std::string actions =
        "waitfor \"$out\" '^seen 0' || return 1\n"
        "clubport=$(sed -n 's/^club 127.0.0.1 //p' \"$dir/server.out\")\n"
        "control \"browser https://localhost:$clubport/check?id=%s&pw=%s\"\n"
        "clickuntil " + Centre(0, 0) + " \"$trace\" '^epilogue 0$' || return 1\n"
        "waitfor \"$trace\" '^opened 12 page 0$' || return 1\n" +
        ChooseLooks() +
        "click " + clubItem + "\n"
        "waitfor \"$trace\" '^show 14$' || return 1\n"
        "typeit ZemkoFan1\n"
        "key Tab; typeit pass1\n"
        "key Return\n"
        "waitfor \"$trace\" '^opened 12 page 1$' || return 1\n" +
        FillAndConfirm("newbie", "secret9", "") +
        "waitfor \"$slog\" 'account \"newbie\" looks' || return 1\n"
        "waitfor \"$trace\" '^close 12$' || return 1\n";
    Drive({"--language 0 --account tester:hunter2 --club-account zemkofan1:pass1"
                                     " --club-cert " + Quoted(certificates.serverCertificate) +
                                         " --club-key " + Quoted(certificates.serverKey),
                                     MenuDriver(), "LC_ALL=ko_KR.UTF-8 LANG=ko_KR.UTF-8", "^ready", actions, ""}, 110s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"opened 12 page 0", "show 14", "close 14", "opened 12 page 1", "close 12"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    // The format came over the socket; the id went to the club service lower-cased (the
    // responder's log masks the password), and the account carries that club name.
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 C 104 CBrowserPacket 1",
                                           "#1 S 104 SBrowserPacket 3 \"https://localhost:" + ClubPort() + "/check?id=%s&pw=%s\"",
                                           "club GET /check?id=zemkofan1&pw=*** -> 1",
                                           "#1 C 2 CNewUserPacket \"newbie\" *** \"zemkofan1\"",
                                           "#1 account \"newbie\" looks shape 1 hair 1 " + ThirdColour()}))
        << testing::PrintToString(log);
    for (const std::string& line : log) EXPECT_EQ(line.find("pass1"), std::string::npos) << line;
}

}  // namespace

}  // namespace accountxvfbtest
