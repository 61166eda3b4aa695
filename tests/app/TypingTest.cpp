// The client on a real X display: text typed into its window through the X test extension
// reaches the panes as character events, and Alt+F4 ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

// Types into the focused client window and asks it to close with Alt+F4; every step is bounded.
const std::string kScript = testsupport::XvfbClientScript("^ready$", R"(
timeout 3 xdotool type --delay 40 'Hi there'
timeout 2 xdotool key Return
)");

TEST(Typing, TextTypedIntoTheWindowArrivesAsCharacterEvents) {
    testsupport::TempDir dir;
    const auto run = testsupport::RunClientUnderXvfb(dir, kScript, "input_client");
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(30s), 0) << run->Output() << run->Errors();

    std::u16string typed;
    bool closed = false;
    bool ended = false;
    for (const std::string& line : run->OutputLines()) {
        if (line.rfind("char ", 0) == 0) typed += static_cast<char16_t>(std::stoul(line.substr(5), nullptr, 16));
        if (line == "close") closed = true;
        if (line == "status 0") ended = true;
    }
    EXPECT_EQ(typed, u"Hi there\r") << run->Output();
    EXPECT_TRUE(closed) << run->Output();
    EXPECT_TRUE(ended) << run->Output();
}

}  // namespace
