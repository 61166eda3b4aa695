// The patch hand-off as start-up meets it, through a driver process (a pending patch ends the
// process at once).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/Application.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

using namespace std::chrono_literals;
// Full size of the hand-off record; one byte less counts as no pending patch. The last text in it
// starts at 0x10405 = 66565, which leaves 513 bytes to the end.
constexpr size_t kRecordSize = 67078;

// Each test gets a client folder of its own and runs the driver in it as a separate process, then
// judges by exit code, output and the files left behind.
class Patch : public ::testing::Test {
protected:
    void SetUp() override {
        worldgen::StringTableWriter strings;
        // This is the notice the tests look for in the driver's error output.
        strings.Set(1, 9, u"Updating now.");
        worldgen::ArchiveWriter basic;
        basic.Add(u"Strings.txt", strings.Build());
        basic.WriteTo(dir_.Join("client/Basic.dat"));
    }
    void Record(uint16_t version, size_t size = kRecordSize) {
        std::string record(size, '\0');
        // The version is stored low byte first, so 0x0102 becomes 02 01. The rest of the record
        // stays zero, and a size below 2 has no room for a version.
        if (size >= 2) {
            record[0] = static_cast<char>(version & 0xFF);
            record[1] = static_cast<char>(version >> 8);
        }
        dir_.WriteFile("client/Patch/Info", record);
    }
    void Patcher(const std::string& name) {
        // The script writes its marker to its working directory, so PatcherRan finds it only if
        // the patcher was started inside the client folder.
        const std::string path = dir_.WriteFile("client/" + name, "#!/bin/sh\necho ran > patcher-ran\n");
        ::chmod(path.c_str(), 0755);
    }
    bool PatcherRan() {
        // The patcher is a process of its own and may still be running after the driver has ended,
        // hence up to 100 looks 50 ms apart, about 5 seconds.
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(dir_.Join("client/patcher-ran"))) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(dir_.Join("client/" + name)); }
    std::optional<int> Run(const char* mode) {
        // The child stays in a member so that a test can read its output after the exit code.
        // Message boxes go to the error stream, and the dummy video driver needs no display.
        child_ = std::make_unique<testsupport::ChildProcess>(
            testsupport::TestProgramFolder() + "/patch_driver", std::vector<std::string>{dir_.Join("client"), mode},
            std::map<std::string, std::optional<std::string>>{{"XDG_RUNTIME_DIR", xdg_.RuntimeDir()},
                                                              {"XDG_CONFIG_HOME", xdg_.ConfigDir()},
                                                              {"MORVAI_MESSAGEBOX", "stderr"},
                                                              {"SDL_VIDEODRIVER", "dummy"}});
        return child_->Wait(20s);
    }

    testsupport::IsolatedXdg xdg_;
    testsupport::TempDir dir_;
    // Declared last and so destroyed first, before the temporary folders the process works in.
    std::unique_ptr<testsupport::ChildProcess> child_;
};

}  // namespace

TEST_F(Patch, PendingPatchRunsThePatcherAndEnds) {
    // A patch is pending when three things hold: the record has the current version, it has its
    // full size, and the script file exists.
    Record(Application::GetVersion());
    dir_.WriteFile("client/Patch/Script", "");
    Patcher("Patcher.exe");
    EXPECT_EQ(Run("check"), 0);
    EXPECT_EQ(child_->Output().find("continued"), std::string::npos);
    EXPECT_NE(child_->Errors().find("Message: Updating now."), std::string::npos) << child_->Errors();
    EXPECT_TRUE(PatcherRan());
    EXPECT_TRUE(Exists("Patch/Info")) << "the patcher still needs its hand-off";
}

TEST_F(Patch, MissingPatcherDoesNotLockTheClientOut) {
    Record(Application::GetVersion());
    dir_.WriteFile("client/Patch/Script", "");
    // Exit code 3 is also what a start without a pending patch gives, so here start-up went on
    // after the failed launch.
    EXPECT_EQ(Run("check"), 3);
    EXPECT_NE(child_->Errors().find("Message: Updating now."), std::string::npos) << child_->Errors();
    EXPECT_NE(child_->Errors().find("patcher could not be started"), std::string::npos) << child_->Errors();
    // If the hand-off stayed, the next start would find the same pending patch and fail on it
    // again.
    EXPECT_FALSE(Exists("Patch/Info"));
    EXPECT_FALSE(Exists("Patch/Script"));
}

TEST_F(Patch, NoPendingPatchCleansUpAndContinues) {
    struct Case {
        const char* what;
        int version;  // -1: the current one
        size_t size;
        bool script;
    } cases[] = {
        {"another version", 7, kRecordSize, true},
        {"no script", -1, kRecordSize, false},
        {"short record", -1, kRecordSize - 1, true},
    };
    // The patcher is present in all three cases, so only the hand-off decides whether it runs.
    // Each case breaks one of the conditions for a pending patch.
    Patcher("Patcher.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record(c.version < 0 ? Application::GetVersion() : static_cast<uint16_t>(c.version), c.size);
        if (c.script) dir_.WriteFile("client/Patch/Script", "");
        EXPECT_EQ(Run("check"), 3);
        EXPECT_EQ(child_->Errors().find("Message:"), std::string::npos);
        EXPECT_FALSE(Exists("Patch/Info"));
        EXPECT_FALSE(Exists("Patch/Script"));
        EXPECT_FALSE(Exists("patcher-ran"));
    }
}

TEST_F(Patch, LaunchWritesTheRecordAndStartsThePatcher) {
    // No ending here: the launch has to find the patcher under its bare name as well.
    Patcher("Patcher");
    EXPECT_EQ(Run("launch"), 4) << child_->Errors();
    EXPECT_TRUE(PatcherRan()) << "found without its .exe";
    const auto record = dir_.ReadFile("client/Patch/Info");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), kRecordSize);
    const auto byte = [&record](size_t at) { return static_cast<uint8_t>((*record)[at]); };
    EXPECT_EQ(byte(0) | byte(1) << 8, Application::GetVersion());
    EXPECT_EQ(byte(2) | byte(3) << 8, 0x1234);
    EXPECT_EQ(byte(4), 3);
    // The texts sit in slots of 256 bytes from offset 5: the first at 5, an empty one at 261, the
    // third at 517.
    EXPECT_STREQ(record->data() + 5, "first text");
    EXPECT_EQ(byte(5 + 256), 0);
    // Building the string stops at the first zero byte, so a length of 255 shows that the text
    // fills its slot and still has its terminator.
    EXPECT_EQ(std::string(record->data() + 5 + 512), std::string(255, 'x'));
    // The slot area ends at 5 + 256 * 256 = 65541 = 0x10005. The first byte from slot 3 on that is
    // not zero must therefore be the start of the command line.
    EXPECT_EQ(record->find_first_not_of('\0', 5 + 768), 0x10005u) << "slots from the count on are zero";
    const std::string commandLine = record->data() + 0x10005;
    EXPECT_NE(commandLine.find("patch_driver"), std::string::npos);
    EXPECT_NE(commandLine.find(" launch"), std::string::npos);
    // The program name follows 0x400 = 1024 bytes after the start of the command line, with
    // nothing but zeros behind it.
    EXPECT_STREQ(record->data() + 0x10405, "patch_driver");
    EXPECT_EQ(record->find_first_not_of('\0', 0x10405 + std::strlen("patch_driver")), std::string::npos);
}
