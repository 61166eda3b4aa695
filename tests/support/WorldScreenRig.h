// A screen test that starts in the world: an X server of its own, the test server (with its
// control lines) reading the maps of a client folder made for the test, a second player standing
// on map 1 when asked for, and the client (tests/drivers/world_client: the shipped client's panes
// and composition root, entered past the front end's road) logged in and shown the market town,
// with its map screen, its in-game dialogs and their holders from the default skin. The test then
// acts as the player (keys, clicks, typing), as the server (control lines) and as the second
// player, and judges by the client's trace (MORVAI_UITRACE), the server's log and the screen.
//
//   testsupport::WorldScreenRig world;
//   ASSERT_TRUE(world.Start());
//   world.Display().Key("F5");
//   EXPECT_TRUE(world.WaitLog("C 56 CRefreshPacket"));
//   world.Second().Say(u"hello");
//   EXPECT_TRUE(world.WaitTrace("^balloon [0-9]+ 0 hello$"));
//   ASSERT_TRUE(world.ClickControl(kind, index));  // a control of a shown dialog
//
// The client says where each skin dialog is on the screen as it comes and goes, so a click on a
// dialog's control lands where the player sees it, wherever its holder placed it.
// Waits take regular expressions (ECMAScript) over single lines. A check that something did not
// happen comes after Ping (or another answer of the client to something later), never after a
// pause. A suite named ...Xvfb runs each of its tests in a process of its own, with one of the
// X server slots of tests/resources.json (tests/CMakeLists.txt).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SecondPlayer.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

namespace testserver {
class TestServer;
}

namespace testsupport {

class ChildProcess;

struct WorldScreenOptions {
    // The screen the client starts in front of: "world" (logged in, the map shown), "login",
    // "menu" or "servers" (see tests/drivers/world_client.cpp).
    std::string screen = "world";
    // The X screen; on a larger one the client's frame is scaled to it.
    std::string size = "800x600";
    // The client's account, which the server knows.
    std::u16string id = u"tester";
    std::u16string password = u"hunter2";
    // A second player, account "watcher", enters map 1 before the client: the server's control
    // lines for the newest player in the world then reach the client.
    bool secondPlayer = false;
    // Control lines the server runs before the client starts (e.g. "pause", "mapcheck bad").
    std::vector<std::string> controls;
    // The trace line (a pattern) that says the screen is up; empty: "loading cleared" in the
    // world, else the client's "ready".
    std::string ready;
    // Runs with the client folder's path once the folder is laid out, before the client starts
    // (e.g. to write a character's profile there).
    std::function<void(const std::string& folder)> prepare;
};

class WorldScreenRig {
public:
    static constexpr const char16_t* kSecondId = u"watcher";
    static constexpr const char16_t* kSecondPassword = u"secret1";

    explicit WorldScreenRig(WorldScreenOptions options = {});
    ~WorldScreenRig();
    WorldScreenRig(const WorldScreenRig&) = delete;
    WorldScreenRig& operator=(const WorldScreenRig&) = delete;

    // Starts everything and waits for the screen (the world: until the map is shown); a failure
    // is also reported as a test failure with what the client printed.
    bool Start();
    // Milliseconds from the client's start to its screen.
    int64_t StartMs() const { return startMs_; }

    std::vector<std::string> Trace() const;
    // The addresses the client handed to the desktop's browser, a line each (MORVAI_OPENER).
    std::vector<std::string> Opened() const;
    // SIGINT ends the client in order, as a terminal's Ctrl+C does.
    void SignalClient(int signal);
    std::vector<std::string> Log() const;
    // Waits until count lines match (counting every line so far).
    bool WaitTrace(const std::string& pattern, size_t count = 1,
                   std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    bool WaitLog(const std::string& pattern, size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    size_t CountTrace(const std::string& pattern) const;
    size_t CountLog(const std::string& pattern) const;
    // When the server logged each matching line, in milliseconds since the client started.
    std::vector<int64_t> LogTimes(const std::string& pattern) const;
    // The player's character id from the trace (0 before it was made).
    uint32_t PlayerId() const;

    // A control line of the test server, run on its thread in the order given; false (and a test
    // failure) for a line it does not know. A refused line is logged ("control: refused").
    bool Control(const std::string& line);
    // Sends a step of an object nobody has and waits until the client asks the server for it:
    // every message sent before has been handled then. In the world only.
    bool Ping();

    VirtualDisplay& Display() { return *display_; }
    SecondPlayer& Second() { return second_; }
    testserver::TestServer& Server() { return *server_; }
    TempDir& Dir() { return dir_; }
    // The client folder (the world's archives, the client program).
    std::string WorldFolder() const { return dir_.Join("world"); }

    // A picture of the screen kept as NAME.xwd in the test's folder.
    bool Shot(const std::string& name, Dump* dump);
    bool ShotUntil(const std::string& name, const std::function<bool(const Dump&)>& check, Dump* dump,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));
    // For what shows only briefly (a burst, a number that rises and fades in a third of a
    // second): pictures are taken from before the action on, on a thread of their own, until one
    // passes the check or the limit after the action has passed; the one that passed is NAME.
    // The screen before the action must not pass the check.
    bool ShotAround(const std::string& name, const std::function<bool(const Dump&)>& check,
                    const std::function<void()>& action, Dump* dump,
                    std::chrono::milliseconds limit = std::chrono::seconds(2));
    // With MORVAI_SCREENSHOTS naming a folder, the picture NAME is kept there as SAVED.png.
    void KeepShot(const std::string& name, const std::string& saved) const;

    // Where the client last said the skin dialog of the kind is on the screen (top, left,
    // bottom, right in the 800 x 600 picture); nullopt while it is not shown.
    std::optional<std::array<int, 4>> DialogBox(int kind) const;
    // Waits until the client says the dialog is shown.
    bool WaitDialog(int kind, std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    // Clicks the centre of the dialog's control (index counts the dialog's records in the
    // default skin, radio items included) where the shown dialog has it; false when the dialog
    // was not shown within the wait.
    bool ClickControl(int kind, size_t index, int button = 1);

    // On the shown main menu: LOGIN until the login dialog is built (the round-th time in the
    // run), the id, the password, Enter, and the wait for the entry into the game.
    bool LogInFromMenu(const std::u16string& id, const std::u16string& password, int round);

    bool Running();
    // Waits for the client to end by itself; its exit code.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    // Ends the client as a player does, with Alt+F4 (again after each return to the menu, and
    // killed when it has not ended after a few); its exit code.
    std::optional<int> End();
    // What the client printed.
    std::string ClientOutput() const;
    // The last lines of the trace and of the server's log, for a failure's message.
    std::string Tails() const;

private:
    bool Fail(const std::string& why);

    WorldScreenOptions options_;
    TempDir dir_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<testserver::TestServer> server_;
    // Every log line with the time it came, written by the server's thread.
    struct TimedLog;
    std::shared_ptr<TimedLog> timedLog_;
    SecondPlayer second_;
    std::unique_ptr<ChildProcess> client_;
    std::optional<int> status_;
    int64_t startMs_ = 0;
    uint32_t nextPing_ = 60001;
};

// "Y X" of the centre of the default skin's record of the dialog kind on the 800 x 600 screen
// (its holder placed as in the game); index counts the dialog's records, radio items included.
std::pair<int, int> SkinControlCentre(int kind, size_t index);

}  // namespace testsupport
