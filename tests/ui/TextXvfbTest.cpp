// A text edit control in the client's real window under a virtual display: typed Latin text and
// Hangul, BackSpace, Shift+Home, Ctrl+C, End and Ctrl+V through the real X clipboard, while Tab
// and Escape pass the field and reach the pane behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

const std::string kTextScript = testsupport::XvfbClientScript("^ready$", R"(
sleep 0.3
k() { timeout 2 xdotool key --window "$window" "$@"; sleep 0.2; }
timeout 3 xdotool type --delay 80 "abc"; sleep 0.2
timeout 3 xdotool type --delay 80 "한"; sleep 0.3
k BackSpace
k shift+Home
k ctrl+c
k End
k ctrl+v
k Tab
k Escape
)");

TEST(TextOnScreen, TypingSelectingCopyingAndPastingInAField) {
    testsupport::TempDir dir;
    const auto child = testsupport::RunClientUnderXvfb(dir, kTextScript, "text_client");
    testsupport::ChildProcess& run = *child;
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::vector<std::string> lines = run.OutputLines();
    std::vector<std::string> keys;
    std::string text;
    for (const std::string& line : lines) {
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
        if (line.rfind("text ", 0) == 0) text = line;
    }
    // The Hangul syllable arrived: BackSpace took it, not the c.
    EXPECT_EQ(text, "text abcabc") << run.Output();
    // Keys the field leaves to the dialog reach the pane behind it; Home and End, which the field
    // uses, do not.
    const auto seen = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    EXPECT_TRUE(seen("key 9")) << run.Output();
    EXPECT_TRUE(seen("key 27")) << run.Output();
    EXPECT_FALSE(seen("key 35")) << run.Output();
    EXPECT_FALSE(seen("key 36")) << run.Output();
}

}  // namespace
