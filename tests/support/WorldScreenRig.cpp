/*
 * Plays a test through the client program on a private X display, with the test server run inside
 * the test process and the client as a child process. Start builds these up in order, and methods
 * that touch the display need it to have run first. Afterwards input goes in through the display
 * and control lines, and results come back through files in the temporary folder, the server's log
 * and screen pictures. The waits poll those sources and simply return false at their limit,
 * whereas helpers that go through Fail also record a test failure.
 */
#include "tests/support/WorldScreenRig.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WorldFolder.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/GameServers.h"
#include "tools/worldgen/lib/ServerListFile.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How often the trace and the log are read while a test waits on them.
constexpr auto kPollInterval = 20ms;
// The code page of the server's language 1, in which it reads and writes texts.
constexpr unsigned kEnglishCodePage = 437;

// A file that does not exist yet gives no lines, so a wait can begin before the client has created
// its trace.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Matching(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    size_t n = 0;
    for (const std::string& line : lines) n += std::regex_search(line, re);
    return n;
}

// Each round reads the whole source again, so count is a total for the run and lines written
// before the call are included. The source is read at least once even with a limit of zero, and
// once more after the last sleep.
template <typename Read>
bool WaitLines(const Read& read, const std::string& pattern, size_t count, std::chrono::milliseconds limit) {
    const std::regex re(pattern);
    const auto end = Clock::now() + limit;
    for (;;) {
        size_t n = 0;
        for (const std::string& line : read()) n += std::regex_search(line, re);
        if (n >= count) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The client program of a client folder: beside the archives, which it opens from its own folder.
bool PlaceClient(const fs::path& world) {
    const fs::path program = fs::path(TestProgramFolder()) / "world_client";
    std::error_code error;
    // A refused link, for example across file systems, is followed by a copy that sets error anew,
    // so the result is that of the last attempt.
    fs::create_hard_link(program, world / "world_client", error);
    if (error) fs::copy_file(program, world / "world_client", error);
    return !error;
}

}  // namespace

std::pair<int, int> SkinControlCentre(int kind, size_t index) {
    const worldgen::SkinScreenPlace at = worldgen::ControlCentreOf(worldgen::DefaultSkinDesc(), kind, index);
    return {at.y, at.x};
}

// The lock guards the file, start and lines, because the server's thread appends while the test's
// thread resets start and reads the times. Lines stored before that reset keep milliseconds
// counted from the rig's construction.
struct WorldScreenRig::TimedLog {
    std::mutex lock;
    std::ofstream file;
    Clock::time_point start = Clock::now();
    std::vector<std::pair<int64_t, std::string>> lines;
};

WorldScreenRig::WorldScreenRig(WorldScreenOptions options)
    : options_(std::move(options)), timedLog_(std::make_shared<TimedLog>()) {}

// An empty status_ means that no exit code was collected, so the client may still be alive; it is
// killed and waited for before the server it talks to is stopped.
WorldScreenRig::~WorldScreenRig() {
    if (client_ && !status_) {
        client_->Signal(SIGKILL);
        client_->Wait(5s);
    }
    second_.Stop();
    if (server_) server_->Stop();
}

// The result is false in every case, so that callers can write it after return or behind ||.
bool WorldScreenRig::Fail(const std::string& why) {
    ADD_FAILURE() << why << "\nclient:\n" << ClientOutput() << "\ntrace:\n" << testing::PrintToString(Trace());
    return false;
}

bool WorldScreenRig::Start() {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xwd"))
        return Fail("Xvfb, xdotool and xwd are needed (tools/install-deps.sh provides them)");
    display_ = std::make_unique<VirtualDisplay>(options_.size);
    if (!display_->Started()) return Fail("no X server");
    const fs::path world = WorldFolder();
    if (!LinkWorld(world.string()) || !PlaceClient(world)) return Fail("no client folder");
    if (options_.prepare) options_.prepare(world.string());

    UniAPI::SetCurrentCodePage(kEnglishCodePage);
    testserver::Options server;
    // The port is read back with Port() once the server has started, which is why the server list,
    // the second player and the client's arguments all come after that.
    server.port = 0;
    server.language = 1;
    server.world = world.string();
    server.accounts = {{options_.id, options_.password}};
    if (options_.secondPlayer) server.accounts.emplace_back(kSecondId, kSecondPassword);
    server_ = std::make_unique<testserver::TestServer>(server);
    // The log also goes to a file, for a test folder kept after a failure (MORVAI_TEST_KEEP).
    timedLog_->file.open(dir_.Join("server.log"));
    // The sink holds its own share of the log and no pointer to the rig, so the log lives as long
    // as the sink does. It is set before the server starts so that the first lines are caught, and
    // std::endl flushes each line so that the file is up to date if the test dies.
    server_->SetLogSink([log = timedLog_](const std::string& line) {
        std::lock_guard<std::mutex> hold(log->lock);
        log->file << line << std::endl;
        log->lines.emplace_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - log->start).count(), line);
    });
    if (!server_->Start()) return Fail("the test server did not start");
    // The world's list names this server, as the world generator writes it for a port: the
    // server list pings it and connects to it, and to no other program on the machine.
    worldgen::WriteServerListFile(world / "Server.dat", worldgen::TestGameServers(server_->Port()));
    if (options_.secondPlayer && !second_.Enter(server_->Port(), kSecondId, kSecondPassword))
        return Fail("the second player did not enter the world");
    // These run with the second player already entered but before the client exists; the first
    // line the server does not know ends the start.
    for (const std::string& line : options_.controls)
        if (!Control(line)) return false;

    auto env = XvfbEnvironment(dir_);
    env["DISPLAY"] = display_->Name();
    env["MORVAI_UITRACE"] = dir_.Join("trace.txt");
    env["MORVAI_OPENER"] = dir_.Join("opened.txt");
    // Taken before the process is made, so that startMs_ and the log's times share one zero.
    const auto started = Clock::now();
    {
        std::lock_guard<std::mutex> hold(timedLog_->lock);
        timedLog_->start = started;
    }
    // The shell takes sh as $0, the world folder as $1 and the log as $2; shift 2 leaves the
    // program and its arguments in $@. The exec replaces the shell, so the pid is the client's
    // own, which AttachWindow and the signals depend on. Passing the paths as arguments keeps
    // spaces in them intact.
    client_ = std::make_unique<ChildProcess>(
        "/bin/sh",
        std::vector<std::string>{"-c", "cd \"$1\" || exit 9; log=$2; shift 2; exec \"$@\" > \"$log\" 2>&1", "sh",
                                 world.string(), dir_.Join("client.log"), (world / "world_client").string(),
                                 "127.0.0.1", std::to_string(server_->Port()), options_.screen,
                                 platform::ToUtf8(options_.id), platform::ToUtf8(options_.password)},
        env);
    if (!client_->Started()) return Fail("the client did not start");
    if (!display_->AttachWindow(client_->Pid(), 20s)) return Fail("no client window");
    // A pattern in options_.ready takes precedence even for the world, and then neither the log
    // wait nor the Ping runs.
    const bool ready = !options_.ready.empty()      ? WaitTrace(options_.ready)
                       // In the world the client has also answered its own character's arrival
                       // (the path end and the facing it sends) and taken in everything the
                       // server sent with it (the town's others): a slow client would otherwise
                       // meet the test's first click before the character it aims at.
                       : options_.screen == "world"
                           ? WaitTrace("^loading cleared$") && WaitLog("C 17 CChangeDirPacket") && Ping()
                                                    : WaitLines([this] { return FileLines(dir_.Join("client.log")); },
                                                                "^ready$", 1, 15s);
    // Measured before the verdict, so a start that timed out leaves its figure as well.
    startMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    testing::Test::RecordProperty("screen_ms", std::to_string(startMs_));
    if (!ready) return Fail("the client did not reach its screen " + options_.screen);
    return true;
}

std::vector<std::string> WorldScreenRig::Trace() const { return FileLines(dir_.Join("trace.txt")); }

std::vector<std::string> WorldScreenRig::Opened() const { return FileLines(dir_.Join("opened.txt")); }

void WorldScreenRig::SignalClient(int signal) {
    if (client_) client_->Signal(signal);
}

std::vector<std::string> WorldScreenRig::Log() const { return server_ ? server_->Log() : std::vector<std::string>{}; }

bool WorldScreenRig::WaitTrace(const std::string& pattern, size_t count, std::chrono::milliseconds limit) const {
    return WaitLines([this] { return Trace(); }, pattern, count, limit);
}

bool WorldScreenRig::WaitLog(const std::string& pattern, size_t count, std::chrono::milliseconds limit) const {
    return WaitLines([this] { return Log(); }, pattern, count, limit);
}

size_t WorldScreenRig::CountTrace(const std::string& pattern) const { return Matching(Trace(), pattern); }

size_t WorldScreenRig::CountLog(const std::string& pattern) const { return Matching(Log(), pattern); }

// Reads the sink's own record under its lock, because the server's thread may be appending at the
// same moment.
std::vector<int64_t> WorldScreenRig::LogTimes(const std::string& pattern) const {
    const std::regex re(pattern);
    std::vector<int64_t> times;
    std::lock_guard<std::mutex> hold(timedLog_->lock);
    for (const auto& [ms, line] : timedLog_->lines)
        if (std::regex_search(line, re)) times.push_back(ms);
    return times;
}

// The prefix is 12 characters long and stoul stops at the first character after the digits, so
// "player made 815 x" gives 815. The first such line in the trace wins.
uint32_t WorldScreenRig::PlayerId() const {
    for (const std::string& line : Trace())
        if (line.rfind("player made ", 0) == 0) return static_cast<uint32_t>(std::stoul(line.substr(12)));
    return 0;
}

bool WorldScreenRig::Control(const std::string& line) {
    return (server_ && server_->Control(line)) || Fail("control line not known: " + line);
}

// A fresh id each time, 60001 and then 60002, keeps the answer to an earlier ping from satisfying
// this wait, which searches the whole log. The group at the pattern's end closes the number, so
// 60001 does not match the start of 600010.
bool WorldScreenRig::Ping() {
    const std::string id = std::to_string(nextPing_++);
    if (!Control("unknown " + id)) return false;
    return WaitLog("C 12 CPutRequestPacket " + id + "( |$)") || Fail("the client did not answer the ping " + id);
}

bool WorldScreenRig::Shot(const std::string& name, Dump* dump) {
    return display_->Shot(dir_.Join(name + ".xwd"), dump);
}

bool WorldScreenRig::ShotUntil(const std::string& name, const std::function<bool(const Dump&)>& check, Dump* dump,
                               std::chrono::milliseconds limit) {
    return display_->ShotUntil(dir_.Join(name + ".xwd"), check, dump, limit);
}

bool WorldScreenRig::ShotAround(const std::string& name, const std::function<bool(const Dump&)>& check,
                                const std::function<void()>& action, Dump* dump, std::chrono::milliseconds limit) {
    // A check the screen passes already says nothing about the action. What passes it may be
    // passing (a busy machine draws a moment late): a few more pictures wait for it to go.
    Dump before;
    bool calm = false;
    for (int tries = 0; !calm && tries < 20; ++tries) {
        if (!Shot(name + "-before", &before)) return Fail("no picture before the action");
        calm = !check(before);
    }
    if (!calm) return Fail("the screen passes the check before the action");
    std::atomic<bool> stop{false};
    // The number of the file that passed, 0 or 1; -1 until there is one.
    std::atomic<int> passed{-1};
    std::thread shooter([&] {
        // Two files in turn: the one being written is never the last one that passed.
        for (int n = 0; !stop && passed < 0; n ^= 1) {
            Dump shot;
            if (display_->Shot(dir_.Join(name + "-" + std::to_string(n) + ".xwd"), &shot) && check(shot)) {
                *dump = std::move(shot);
                // Set only after dump is filled, and it ends the loop before this file could be
                // written again.
                passed = n;
            }
        }
    });
    // Runs on the caller's thread while pictures are already being taken; the limit starts only
    // when it returns.
    action();
    const auto end = Clock::now() + limit;
    while (passed < 0 && Clock::now() < end) std::this_thread::sleep_for(kPollInterval);
    stop = true;
    // The picture in progress is finished first and may still pass, so the verdict and the
    // caller's use of dump have to come after the join.
    shooter.join();
    if (passed < 0) return false;
    std::error_code ignored;
    // dump already holds the picture, so a failed rename costs only the file under its plain name.
    fs::rename(dir_.Join(name + "-" + std::to_string(passed.load()) + ".xwd"), dir_.Join(name + ".xwd"), ignored);
    return true;
}

void WorldScreenRig::KeepShot(const std::string& name, const std::string& saved) const {
    if (const char* keep = std::getenv("MORVAI_SCREENSHOTS"))
        std::system(("convert xwd:" + dir_.Join(name + ".xwd") + " " + keep + "/" + saved + ".png").c_str());
}

// The last line about the kind decides. "dialog 3 at 100 200 300 400" gives those four numbers,
// and a later "dialog 3 " line without them clears the box again. The space that ends the prefix
// keeps kind 1 from matching the lines of kind 12.
std::optional<std::array<int, 4>> WorldScreenRig::DialogBox(int kind) const {
    const std::string said = "dialog " + std::to_string(kind) + " ";
    std::optional<std::array<int, 4>> box;
    for (const std::string& line : FileLines(dir_.Join("client.log"))) {
        if (line.rfind(said, 0) != 0) continue;
        std::array<int, 4> at{};
        box.reset();
        if (std::sscanf(line.c_str() + said.size(), "at %d %d %d %d", &at[0], &at[1], &at[2], &at[3]) == 4) box = at;
    }
    return box;
}

bool WorldScreenRig::WaitDialog(int kind, std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (!DialogBox(kind)) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// A control's edges are relative to its dialog, so the dialog's top left corner is added to the
// control's centre. With the dialog at top 100, left 200 and a control from 10 to 30 down and 40
// to 80 across, the click lands at y 120, x 260. A kind or index outside the skin makes at()
// throw.
bool WorldScreenRig::ClickControl(int kind, size_t index, int button) {
    if (!WaitDialog(kind)) return Fail("dialog " + std::to_string(kind) + " not shown");
    const std::array<int, 4> box = *DialogBox(kind);
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    const worldgen::SkinControlDesc& c = skin.dialogs.at(static_cast<size_t>(kind)).controls.at(index);
    display_->Click(box[0] + (c.top + c.bottom) / 2, box[1] + (c.left + c.right) / 2, button);
    return true;
}

// The trace keeps the lines of earlier logins, so round says how many must be there: the second
// login of a run waits for the second "build 1" and the second "enter-game". LOGIN is clicked at
// most 10 times, with up to 3 seconds for the dialog after each click.
bool WorldScreenRig::LogInFromMenu(const std::u16string& id, const std::u16string& password, int round) {
    // A second click while the first is still being answered would open the dialog twice.
    for (int tries = 0; CountTrace("^build 1$") < static_cast<size_t>(round); ++tries) {
        if (tries == 10 || !ClickControl(0, 1)) return Fail("no login dialog");
        WaitTrace("^build 1$", static_cast<size_t>(round), 3s);
    }
    display_->Type(platform::ToUtf8(id));
    if (!ClickControl(1, 3)) return false;
    display_->Type(platform::ToUtf8(password));
    display_->Key("Return");
    return WaitTrace("^enter-game$", static_cast<size_t>(round)) || Fail("no entry into the game");
}

// A child that has ended but was not yet waited for still answers signal 0, so the Wait of 0 ms is
// what notices its end. The exit code it collects stays in status_ for WaitExit and End.
bool WorldScreenRig::Running() {
    if (!client_ || status_) return false;
    if (kill(client_->Pid(), 0) != 0) return false;
    status_ = client_->Wait(0ms);
    return !status_;
}

// An exit code is collected from the process only once; later calls return the stored one without
// waiting.
std::optional<int> WorldScreenRig::WaitExit(std::chrono::milliseconds limit) {
    if (client_ && !status_) status_ = client_->Wait(limit);
    return status_;
}

std::optional<int> WorldScreenRig::End() {
    if (!client_) return std::nullopt;
    // In the world the first Alt+F4 returns to the main menu ("game left"), the next one there
    // ends the client.
    for (int press = 0; press < 4 && !status_; ++press) {
        // Counted before the key press, so that only a return to the menu caused by this press
        // ends the wait early and leads to the next press.
        const size_t left = CountTrace("^game left$");
        display_->Key("alt+F4");
        const auto end = Clock::now() + 2s;
        while (!status_ && Clock::now() < end && CountTrace("^game left$") == left) status_ = client_->Wait(50ms);
        if (!status_ && CountTrace("^game left$") > left) status_ = client_->Wait(100ms);
    }
    // A client that had to be killed gives nullopt, so its forced end cannot be taken for an exit
    // code of its own.
    if (!status_) {
        ADD_FAILURE() << "the client did not end on Alt+F4\n" << ClientOutput();
        client_->Signal(SIGKILL);
        client_->Wait(5s);
        return std::nullopt;
    }
    // A sanitizer's report need not change the exit code.
    const std::string output = ClientOutput();
    // The failure is recorded, but the exit code is still returned for the test to judge.
    if (output.find("Sanitizer:") != std::string::npos || output.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << "the client's sanitizer reported\n" << output;
    return status_;
}

std::string WorldScreenRig::ClientOutput() const { return dir_.ReadFile("client.log").value_or(""); }

std::string WorldScreenRig::Tails(size_t lines) const {
    const auto tail = [lines](const std::vector<std::string>& all) {
        std::string out;
        // With 10 lines and a tail of 4 the loop starts at index 6. The comparison comes first
        // because the unsigned difference would wrap round when there are fewer lines than asked
        // for.
        for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "  " + all[i] + "\n";
        return out;
    };
    // The world's own bustle (frames, objects stepping, monsters walking) fills a tail within
    // seconds: the trace keeps the steps of the player and the dialogs, the log the client's side.
    const auto kept = [](const std::vector<std::string>& all, const std::vector<std::string>& noise, bool atStart) {
        std::vector<std::string> out;
        for (const std::string& line : all) {
            bool drop = false;
            // Trace words must begin the line, while log words may stand anywhere in it, since the
            // packet name follows other text there.
            for (const std::string& word : noise) drop = drop || (atStart ? line.rfind(word, 0) == 0 : line.find(word) != std::string::npos);
            if (!drop) out.push_back(line);
        }
        return out;
    };
    // The noise is dropped before the tail is cut, so the limit counts only lines worth reading.
    return "trace:\n" + tail(kept(Trace(), {"loop ", "same ", "tile ", "balloon ", "log history "}, true)) + "log:\n" +
           tail(kept(Log(), {" SMoveObjectPacket ", " SSayPacket ", " SChangeDirectionPacket "}, false));
}

}  // namespace testsupport
