/*
 * Checks how programs are started, how web and local page addresses are handed to the desktop, and
 * how the command line is rebuilt from argv. Refusals are told apart by the last error code:
 * EINVAL for input of the wrong form, ENOENT for a well-formed request whose target is not there.
 * Local pages take two steps, first building the address from a folder and a name, then opening
 * it, and both steps look at the file.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

namespace {

TEST(StartProcess, StartsAnAbsolutePathWithItsArgumentsAsGiven) {
    EXPECT_TRUE(platform::StartProcess(u"/bin/true", {u"true"}));
    // Backslashes in the program's path are taken as slashes, and an empty argument list is
    // allowed.
    EXPECT_TRUE(platform::StartProcess(u"\\bin\\true", {}));

    testsupport::TempDir dir;
    const std::string out = dir.Join("out");
    // The argument reaches the program as one word, never through a shell's parsing.
    const std::u16string tricky = u"two words; $(touch injected) \uAC00";
    // After the script, "sh" becomes $0, so the awkward text arrives as $1 and the output path as
    // $2.
    ASSERT_TRUE(platform::StartProcess(
        u"/bin/sh", {u"sh", u"-c", u"printf %s \"$1\" > \"$2\"", u"sh", tricky, platform::FromUtf8(out)}));
    std::optional<std::string> text;
    // The program runs on its own after the start, so the file is polled up to 200 times, 10 ms
    // apart, about two seconds, until it has content.
    for (int k = 0; k < 200 && !(text = dir.ReadFile("out")).value_or("").size(); ++k) platform::Sleep(10);
    EXPECT_EQ(text, platform::ToUtf8(tricky));
    EXPECT_FALSE(dir.ReadFile("injected").has_value());
}

TEST(StartProcess, RefusesRelativeAndMissingPrograms) {
    EXPECT_FALSE(platform::StartProcess(u"true", {u"true"}));
    // A bare name is refused for its form and not looked up in PATH.
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    EXPECT_FALSE(platform::StartProcess(u"bin\\true", {}));
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    EXPECT_FALSE(platform::StartProcess(u"/nonexistent/Patcher.exe", {}));
    // An absolute path passes that check, and the failure to find the program still reaches the
    // caller.
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

TEST(OpenAddress, RefusesOtherSchemes) {
    // Besides foreign schemes, the list has web addresses with no host, with a space, a control
    // character or a non-ASCII letter; these are refused as well.
    for (const char16_t* address :
         {u"javascript:alert(1)", u"C:\\game\\x.html", u"ftp://host/x", u"-http://x", u"http:", u"http://",
          u"https://x\n--flag", u"", u"https://x y", u"https://caf\u00e9.example/", u"https://x\u007f",
          u"file:///etc/passwd", u"FILE:///etc/passwd", u"data:text/html,x", u"about:blank"}) {
        EXPECT_FALSE(platform::OpenAddress(address)) << platform::ToUtf8(address);
        EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    }
}

// A local page is an existing file under the given folder, its address built and encoded here:
// a folder with a space, a '#' and a non-ASCII letter stays one path, found ignoring case.
TEST(OpenAddress, LocalPagesAreBuiltForExistingFilesOnly) {
    testsupport::TempDir dir;
    const std::string folder = dir.Join("my game #1 \xc3\xa9t\xc3\xa9");
    ASSERT_TRUE(platform::CreatePrivateDirectories(platform::FromUtf8(folder)));
    ASSERT_TRUE(platform::CreatePrivateDirectories(platform::FromUtf8(folder + "/Help")));
    dir.WriteFile("my game #1 \xc3\xa9t\xc3\xa9/Help/index.html", "<p>help</p>");
    std::u16string programFolder = platform::FromUtf8(folder);
    // The folder is given with backslashes, so the address must come out with slashes again.
    for (char16_t& c : programFolder)
        if (c == u'/') c = u'\\';

    std::u16string address = platform::LocalPageAddress(programFolder, u"help\\INDEX.html");
    // The space becomes %20, the '#' %23 and each é its two UTF-8 bytes, %C3%A9. Help/index.html
    // has the spelling on disk, not the one asked for.
    std::string expected = "file://" + dir.Path() + "/my%20game%20%231%20%C3%A9t%C3%A9/Help/index.html";
    EXPECT_EQ(platform::ToUtf8(address), expected);
    EXPECT_TRUE(platform::IsWebAddress(u"http://x") && !platform::IsWebAddress(address));

    // A folder is not a page, and ".." is refused even where the path leads back to an existing
    // file.
    for (const char16_t* name : {u"Help\\missing.html", u"Help", u"..\\x", u"Help\\..\\Help\\index.html", u""})
        EXPECT_EQ(platform::LocalPageAddress(programFolder, name), u"") << platform::ToUtf8(name);

    std::vector<std::string> opened;
    // The recording opener takes the desktop's place. It refers to a local list, so it is removed
    // before the test returns.
    platform::SetAddressOpener([&](std::u16string_view a) {
        opened.push_back(platform::ToUtf8(a));
        return true;
    });
    EXPECT_TRUE(platform::OpenAddress(address));
    // Only what the platform would build passes: no other spelling, no file that went.
    const std::string plain = "file://" + dir.Path() + "/my game #1/Help/index.html";
    EXPECT_FALSE(platform::OpenAddress(platform::FromUtf8(plain)));
    EXPECT_FALSE(platform::OpenAddress(platform::FromUtf8(expected + "%")));
    const std::string climbing = "file://" + dir.Path() + "/x/../my%20game%20%231%20%C3%A9t%C3%A9/Help/index.html";
    // This path leads to the same page by way of "..", yet is refused because its spelling
    // differs.
    EXPECT_FALSE(platform::OpenAddress(platform::FromUtf8(climbing)));
    ASSERT_EQ(::unlink((folder + "/Help/index.html").c_str()), 0);
    EXPECT_FALSE(platform::OpenAddress(address));
    // The file is looked for again at opening, so a page deleted since its address was built gives
    // ENOENT.
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    platform::SetAddressOpener(nullptr);
    // One entry means that the refused addresses never reached the opener.
    EXPECT_EQ(opened, std::vector<std::string>{expected});
}

// Test programs see each hand-off as a line of a file.
TEST(OpenAddress, TheOpenerFileGetsALinePerAddress) {
    testsupport::TempDir dir;
    ASSERT_EQ(::setenv("MORVAI_OPENER", dir.Join("opened").c_str(), 1), 0);
    EXPECT_TRUE(platform::OpenAddress(u"https://example.invalid/a?b=1"));
    EXPECT_FALSE(platform::OpenAddress(u"https://example.invalid/a b"));
    EXPECT_TRUE(platform::OpenAddress(u"HTTP://example.invalid/"));
    ::unsetenv("MORVAI_OPENER");
    // The refused address leaves no line, and the upper-case scheme is accepted and passed on as
    // written.
    EXPECT_EQ(dir.ReadFile("opened"), "https://example.invalid/a?b=1\nHTTP://example.invalid/\n");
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
    // Only the argument with a space gets quotes.
    EXPECT_EQ(platform::GetCommandLine(), u"\"/opt/my game/morvai\" HWAccel 10.0.0.1 5000");
    char b0[] = "/opt/game/morvai";
    char* plain[] = {b0, nullptr};
    // A second call replaces the earlier command line instead of adding to it.
    platform::SetCommandLine(1, plain);
    EXPECT_EQ(platform::GetCommandLine(), u"/opt/game/morvai");
}

}  // namespace
