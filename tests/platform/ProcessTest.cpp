#include "platform/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

namespace {

TEST(StartProcess, StartsAnAbsolutePathWithItsArgumentsAsGiven) {
    EXPECT_TRUE(platform::StartProcess(u"/bin/true", {u"true"}));
    EXPECT_TRUE(platform::StartProcess(u"\\bin\\true", {}));

    testsupport::TempDir dir;
    const std::string out = dir.Join("out");
    // The argument reaches the program as one word, never through a shell's parsing.
    const std::u16string tricky = u"two words; $(touch injected) \uAC00";
    ASSERT_TRUE(platform::StartProcess(
        u"/bin/sh", {u"sh", u"-c", u"printf %s \"$1\" > \"$2\"", u"sh", tricky, platform::FromUtf8(out)}));
    std::optional<std::string> text;
    for (int k = 0; k < 200 && !(text = dir.ReadFile("out")).value_or("").size(); ++k) platform::Sleep(10);
    EXPECT_EQ(text, platform::ToUtf8(tricky));
    EXPECT_FALSE(dir.ReadFile("injected").has_value());
}

TEST(StartProcess, RefusesRelativeAndMissingPrograms) {
    EXPECT_FALSE(platform::StartProcess(u"true", {u"true"}));
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    EXPECT_FALSE(platform::StartProcess(u"bin\\true", {}));
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    EXPECT_FALSE(platform::StartProcess(u"/nonexistent/Patcher.exe", {}));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

TEST(OpenAddress, RefusesOtherSchemes) {
    for (const char16_t* address : {u"javascript:alert(1)", u"C:\\game\\x.html", u"ftp://host/x",
                                    u"-http://x", u"http:", u"https://x\n--flag", u""}) {
        EXPECT_FALSE(platform::OpenAddress(address)) << platform::ToUtf8(address);
        EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    }
}

TEST(OpenAddress, MissingOpenerIsAFailure) {
    if (::access("/usr/bin/xdg-open", X_OK) == 0 || ::access("/bin/xdg-open", X_OK) == 0) {
        GTEST_SKIP() << "a desktop opener is installed; opening a page is not a test";
    }
    EXPECT_FALSE(platform::OpenAddress(u"https://example.invalid/"));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

TEST(CommandLine, BuiltFromArgv) {
    char a0[] = "/opt/my game/morvai";
    char a1[] = "HWAccel";
    char a2[] = "10.0.0.1";
    char a3[] = "5000";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    platform::SetCommandLine(4, argv);
    EXPECT_EQ(platform::GetCommandLine(), u"\"/opt/my game/morvai\" HWAccel 10.0.0.1 5000");
    char b0[] = "/opt/game/morvai";
    char* plain[] = {b0, nullptr};
    platform::SetCommandLine(1, plain);
    EXPECT_EQ(platform::GetCommandLine(), u"/opt/game/morvai");
}

}  // namespace
