// The appearance dialogs in the client's real window under a virtual display: after the opening
// a click chooses the second shape, the arrows step the hair, and the screen shows that shape
// with its hair in the chosen colour while the other stands without hair.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

const std::string kScript = testsupport::XvfbClientScript("^colour ", R"(
waitfor() {
    tries=0
    until grep -q "^$1\$" "$out"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then echo "no line $1"; break; fi
        sleep 0.05
    done
}
click() {
    set -- $(grep "^$1 " "$out" | head -n 1)
    timeout 2 xdotool mousemove --sync --window "$window" "$3" "$2"
    timeout 2 xdotool mousedown 1; sleep 0.1
    timeout 2 xdotool mouseup 1
}
waitfor opened
click shape1
waitfor "mode 1 1"
click style
waitfor "hair 1 0"
# Two quick presses on one arrow would make a double click: step the colour in between.
click colour
waitfor "hair 1 1"
click style
waitfor "hair 2 1"
xwd -root -silent > "$(dirname "$out")/root.xwd"
)");

struct At {
    int y = 0;
    int x = 0;
};

At Find(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        At at;
        if (in >> word >> at.y >> at.x && word == name) return at;
    }
    return At{-1, -1};
}

// The hair of the second colour of the table (255, 100, 100) over the light grey hair: much red,
// little green and blue.
bool Reddish(uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
    return r > 180 && g < 120 && b < 120 && r - g > 80;
}

int CountReddish(const testsupport::Dump& dump, At figure) {
    int count = 0;
    for (int y = figure.y - 60; y < figure.y + 20; ++y)
        for (int x = figure.x - 30; x < figure.x + 30; ++x)
            if (y >= 0 && x >= 0 && y < dump.height && x < dump.width && Reddish(dump.At(x, y))) ++count;
    return count;
}

TEST(AppearanceOnScreen, AChosenShapeShowsItsHairInTheChosenColour) {
    testsupport::TempDir dir;
    const auto child = testsupport::RunClientUnderXvfb(dir, kScript, "appearance_client");
    testsupport::ChildProcess& run = *child;
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::vector<std::string> lines = run.OutputLines();
    ASSERT_TRUE(testsupport::InOrder(lines, {"opened", "command 1", "mode 1 2", "mode 1 1", "hair 1 0", "hair 1 1",
                                             "hair 2 1", "status 0"}))
        << run.Output();
    testsupport::Dump dump;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("root.xwd").value_or(""), dump));
    EXPECT_GT(CountReddish(dump, Find(lines, "shape1")), 20);
    EXPECT_EQ(CountReddish(dump, Find(lines, "shape0")), 0);
}

}  // namespace
