// Crash reports through a crashing child process (the crash driver), and the upload of the
// logs of earlier runs. The sanitizer build owns the fault signals: the crash tests skip there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CrashLogSender.h"
#include "app/ExceptionHandler.h"
#include "platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets a state folder of its own, which the crashing child writes to and the test reads
// from. It lives as long as the fixture, so several crashes in one test add to the same set of
// numbered files.
class CrashReports : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef MORVAI_SANITIZE
        GTEST_SKIP() << "the sanitizer owns the fault signals";
#endif
    }

    // Built from the same path that Crash passes as XDG_STATE_HOME, so parent and child agree on
    // where the reports are.
    fs::path Folder() const { return fs::path(xdg_.Dir().Join("state")) / "Zemko"; }

    struct Run {
        std::optional<int> status;
        std::string output;
        std::string errors;
    };
    // Runs the driver to its end with the fault name as its one argument. The tests compare the
    // status with 128 plus the signal number, so a death by SIGSEGV (11) is expected as 139.
    Run Crash(const std::string& fault) {
        testsupport::ChildProcess child(testsupport::TestProgramFolder() + "/crash_driver", {fault},
                                        {{"XDG_STATE_HOME", xdg_.Dir().Join("state")}});
        Run run;
        run.status = child.Wait(60s);
        run.output = child.Output();
        run.errors = child.Errors();
        return run;
    }
    // Returns just the lines that end in a newline: "a\nb" gives only "a". A missing file gives an
    // empty list, so callers check the size before they index.
    std::vector<std::string> Lines(const std::string& name) const {
        const auto text = Read(name);
        std::vector<std::string> lines;
        if (!text) return lines;
        size_t start = 0;
        for (size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text->substr(start, end - start));
        return lines;
    }
    // Tells a missing file (nullopt) from an empty one (an empty string). Binary mode keeps the
    // bytes as the child wrote them.
    std::optional<std::string> Read(const std::string& name) const {
        std::ifstream in(Folder() / name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string VersionLine() const {
        return std::to_string(Application::GetVersion()) + "." + std::to_string(Application::GetBuildNumber()) + ".R";
    }

    testsupport::IsolatedXdg xdg_;
};

// Used with regex_match, so the whole line must fit: four upper-case hex digits, a colon, then at
// least eight more. Group 1 is the offset, which the null test compares with the function's
// address.
const std::regex kAddressLine("[0-9A-F]{4}:([0-9A-F]{8,})");

}  // namespace

TEST_F(CrashReports, NullDereferenceWritesTheStackAndDiesBySignal) {
    const Run run = Crash("null");
    EXPECT_EQ(run.status, 128 + SIGSEGV) << run.errors;
    const std::optional<std::string> text = Read("Crash_mv000.log");
    ASSERT_TRUE(text) << run.output << run.errors;
    // The report ends in exactly one newline, without a blank line after the last frame.
    EXPECT_TRUE(text->ends_with("\n") && !text->ends_with("\n\n"));
    struct stat st{};
    ASSERT_EQ(stat((Folder() / "Crash_mv000.log").c_str(), &st), 0);
    // Only the owner may read or write the report.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::vector<std::string> lines = Lines("Crash_mv000.log");
    // The version line and at least two frames, so the walk must get beyond the faulting function.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], VersionLine());
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], kAddressLine)) << lines[i];
    // The first frame is the faulting instruction inside CrashNullDereference.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, kAddressLine));
    // The driver prints the function's address in hex after the first space of its output. Parsing
    // stops at the first character that is not a hex digit, so later output does no harm.
    const uintptr_t start = std::stoull(run.output.substr(run.output.find(' ') + 1), nullptr, 16);
    const uintptr_t offset = std::stoull(m[1], nullptr, 16);
    EXPECT_GE(offset, start);
    // The fault lies a few instructions into the function, so any offset in the 64 bytes from its
    // start is accepted instead of one exact address.
    EXPECT_LT(offset, start + 64);

    // The next crash takes the next number.
    Crash("null");
    EXPECT_TRUE(fs::exists(Folder() / "Crash_mv001.log"));
}

TEST_F(CrashReports, OtherFaultsWriteReportsToo) {
    struct Case {
        const char* fault;
        int signal;
    } cases[] = {{"divide", SIGFPE}, {"thread-overflow", SIGSEGV}, {"abort", SIGABRT}};
    // The three faults share one folder, so their reports must be numbered 000, 001 and 002 in the
    // order of the cases.
    int number = 0;
    for (const Case& c : cases) {
        const Run run = Crash(c.fault);
        EXPECT_EQ(run.status, 128 + c.signal) << c.fault << run.errors;
        const std::string name = "Crash_mv00" + std::to_string(number++) + ".log";
        const std::vector<std::string> lines = Lines(name);
        ASSERT_GE(lines.size(), 2u) << c.fault;
        EXPECT_EQ(lines[0], VersionLine());
        EXPECT_TRUE(std::regex_match(lines[1], kAddressLine)) << c.fault << lines[1];
    }
}

// In mail mode the driver exits with 0 instead of dying by the signal, and the report goes to a
// MailReport file with its own numbering from 000.
TEST_F(CrashReports, MailModeKeepsAFullReportAndEndsWithZero) {
    // A stack overflow leaves no readable bytes below its first frame, which ends its walk.
    struct Case {
        const char* fault;
        const char* exception;
        std::vector<std::string> parts;
    } cases[] = {
        {"mail-null", "Exception code: C0000005 ACCESS_VIOLATION",
         {" crash_driver CrashNullDereference\n\tLocal Variables\n\t-0400: ", " main()+"}},
        {"mail-divide", "Exception code: C0000094 INT_DIVIDE_BY_ZERO", {" crash_driver CrashDivide()+"}},
        {"mail-thread-overflow", "Exception code: C00000FD STACK_OVERFLOW", {}},
        {"mail-abort", "Exception code: 00000006 SIGABRT", {" libc.so.6", " abort()+"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const Run run = Crash(c.fault);
        EXPECT_EQ(run.status, 0) << c.fault << run.errors;
        const std::string name = "MailReport00" + std::to_string(number++) + ".log";
        // The child also names the report file on its error stream.
        EXPECT_NE(run.errors.find(name), std::string::npos) << run.errors;
        const std::optional<std::string> text = Read(name);
        ASSERT_TRUE(text) << c.fault;
        EXPECT_TRUE(text->starts_with(VersionLine() + "\n" + c.exception + "\nFault address:  ")) << *text;
        // Sections that each report must hold whatever the fault; those of the single case are
        // added below. Each part is searched from the start of the text, so their order is not
        // checked.
        std::vector<std::string> parts = {"\n\nRegisters:\nRAX:", "\nR15:", "\nCS:RIP:0033:", "\nSS:RSP:", "  RBP:",
                                          "\nDS:", "\nFlags:"};
        parts.insert(parts.end(), c.parts.begin(), c.parts.end());
        for (const std::string& part : parts) EXPECT_NE(text->find(part), std::string::npos) << c.fault << " " << part;
    }
    // The two kinds of report exclude each other: after four mail-mode crashes there is still no
    // plain crash log.
    EXPECT_FALSE(fs::exists(Folder() / "Crash_mv000.log"));
}

namespace {

// Stands in for the network side and keeps what it is given. The text arrives as a view, which
// owns nothing, so it is copied into a string.
class RecordingSender : public CrashLogSender {
public:
    void SendCrashLog(uint8_t flag, std::u16string_view text) override {
        sent.push_back({flag, std::u16string(text)});
    }
    std::vector<std::pair<uint8_t, std::u16string>> sent;
};

}  // namespace

TEST(CrashLogUpload, OldLogsAreSentAndDeleted) {
    testsupport::IsolatedXdg xdg;
    testsupport::TempDir& dir = const_cast<testsupport::TempDir&>(xdg.Dir());
    // Longer than the 3000 units expected below, so that the cut shows.
    const std::string big(5000, 'x');
    dir.WriteFile("state/Zemko/Crash_mv000.log", big);
    dir.WriteFile("state/Zemko/Crash_mv001.log", "102.0.R\n0033:00001234\n");
    dir.WriteFile("state/Zemko/MailReport000.log", "secret stack bytes\n");
    dir.WriteFile("state/Zemko/notes.txt", "keep");

    ExceptionHandler handler;
    handler.SendOldLogs();  // no sender: nothing goes, nothing is deleted
    EXPECT_TRUE(dir.ReadFile("state/Zemko/Crash_mv000.log"));

    RecordingSender sender;
    CrashLogSender::Set(&sender);
    handler.SendOldLogs();
    // The sender is a local object behind a global pointer, so it is taken out before it goes out
    // of scope.
    CrashLogSender::Set(nullptr);
    ASSERT_EQ(sender.sent.size(), 2u);
    // Sorting by length, longest first, makes the checks independent of the order in which the
    // folder was read.
    std::sort(sender.sent.begin(), sender.sent.end(),
              [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    // Of the 5000 bytes 3000 units are sent, with flag 1, and yet the whole file is deleted
    // afterwards.
    EXPECT_EQ(sender.sent[0], (std::pair<uint8_t, std::u16string>{1, std::u16string(3000, u'x')}));
    EXPECT_EQ(sender.sent[1].second, u"102.0.R\n0033:00001234\n");
    EXPECT_FALSE(dir.ReadFile("state/Zemko/Crash_mv000.log"));
    EXPECT_FALSE(dir.ReadFile("state/Zemko/Crash_mv001.log"));
    // Mail reports hold stack contents and are neither sent nor deleted, and the same goes for
    // files with other names.
    EXPECT_TRUE(dir.ReadFile("state/Zemko/MailReport000.log"));
    EXPECT_TRUE(dir.ReadFile("state/Zemko/notes.txt"));
}

TEST(CrashLogUpload, LinksAndPipesAreNeverReadAndEachGreetingSendsABoundedNumber) {
    testsupport::IsolatedXdg xdg;
    testsupport::TempDir& dir = const_cast<testsupport::TempDir&>(xdg.Dir());
    const std::string secret = dir.WriteFile("secret.txt", "private bytes");
    dir.WriteFile("state/Zemko/Crash_mv000.log", "real log");
    fs::create_symlink(secret, dir.Join("state/Zemko/Crash_mv001.log"));
    ASSERT_EQ(mkfifo(dir.Join("state/Zemko/Crash_mv002.log").c_str(), 0600), 0);
    // Names run from Crash_mv110 to Crash_mv129. With the one real log that makes 21 files to
    // send, next to a link and a pipe that must not be.
    for (int i = 0; i < 20; ++i) dir.WriteFile("state/Zemko/Crash_mv1" + std::to_string(10 + i) + ".log", "x");

    ExceptionHandler handler;
    RecordingSender sender;
    CrashLogSender::Set(&sender);
    handler.SendOldLogs();
    // The link and the pipe are removed without being read (a pipe would block a read).
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Join("state/Zemko/Crash_mv001.log"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Join("state/Zemko/Crash_mv002.log"))));
    // Removing the link must leave the file it points to as it was.
    EXPECT_EQ(dir.ReadFile("secret.txt"), "private bytes");
    ASSERT_FALSE(sender.sent.empty());
    // The log with the lowest number goes first.
    EXPECT_EQ(sender.sent[0].second, u"real log");
    for (const auto& [flag, text] : sender.sent) EXPECT_EQ(text.find(u"private"), std::u16string::npos);
    EXPECT_LE(sender.sent.size(), ExceptionHandler::kMaxLogsPerGreeting);

    // The rest go at later greetings.
    for (int greeting = 0; greeting < 5; ++greeting) handler.SendOldLogs();
    CrashLogSender::Set(nullptr);
    EXPECT_EQ(sender.sent.size(), 21u);
    EXPECT_TRUE(fs::is_empty(dir.Join("state/Zemko")));
}

// A code without a name gives an empty string, not a null pointer. Small numbers are taken as
// signals, as with 6 for SIGABRT.
TEST(CrashLogUpload, ExceptionNames) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0xC0000005, "ACCESS_VIOLATION"}, {0xC00000FD, "STACK_OVERFLOW"}, {0x80000003, "BREAKPOINT"},
        {6, "SIGABRT"},                   {0xC0001234, ""},               {40, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_STREQ(GetExceptionName(code), name) << code;
}
