// An alert and a skinned dialog in the client's real window under a virtual display: the
// alert's first button and then the dialog's agree button are clicked, and the driver prints the
// alert's answer and the dialog's command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

const std::string kDialogsScript = testsupport::XvfbClientScript("^agree ", R"(
click() {
    set -- $(grep "^$1 " "$out" | head -n 1)
    timeout 2 xdotool mousemove --window "$window" "$3" "$2"; sleep 0.15
    timeout 2 xdotool mousedown 1; sleep 0.1
    timeout 2 xdotool mouseup 1; sleep 0.3
}
click alert
click agree
)");

TEST(DialogsOnScreen, AnAlertAndASkinnedDialogAnswerClicks) {
    testsupport::TempDir dir;
    const auto child = testsupport::RunClientUnderXvfb(dir, kDialogsScript, "dialogs_client");
    testsupport::ChildProcess& run = *child;
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    EXPECT_TRUE(testsupport::InOrder(run.OutputLines(), {"answer 1", "command 1 0", "status 0"})) << run.Output();
}

}  // namespace
