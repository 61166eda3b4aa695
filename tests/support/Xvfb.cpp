/*
 * Runs a client program on a virtual X server under a generated shell script, and turns raw X
 * window dumps into plain RGB pictures. XvfbClientScript joins the ready pattern, the shared shell
 * functions, the start, the caller's actions and the end into one text, in that order because the
 * start already calls mainwindow and the end calls endclient. RunClientUnderXvfb hands that text
 * to /bin/sh with the log path and the client's path as $1 and $2. ParseDump works apart from
 * this, on bytes already in memory, with Big32 for the header and Channel for the pixels.
 */
#include "tests/support/Xvfb.h"

#include <unistd.h>

#include <cstdlib>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace testsupport {

namespace {

// The caller makes sure that four bytes follow at. Reading through unsigned char keeps bytes of
// 0x80 and above from being sign-extended into the higher ones.
uint32_t Big32(const std::string& data, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Scales the masked bits to 0..255, taking the mask's bits as contiguous. With mask 0xF800 the
// shift is 11 and max 31, so pixel 0x8000 gives 16 * 255 / 31 = 131. A zero mask returns early,
// because __builtin_ctz(0) is undefined and max would be a zero divisor.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

// The wait gives up after 80 tries of 0.1 s, or as soon as kill -0 finds the process gone. Both
// failures print the log and exit with 3 or 4 before the actions run, so their output has no
// "status" line.
constexpr char kScriptStart[] = R"(
out="$1"; client="$2"
"$client" > "$out" 2>&1 &
pid=$!
tries=0
until grep -q "$READY" "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 80 ] || ! kill -0 $pid 2>/dev/null; then echo "no start"; kill $pid; cat "$out"; exit 3; fi
    sleep 0.1
done
window=$(mainwindow $pid)
if [ -z "$window" ]; then echo "no window"; kill $pid; cat "$out"; exit 4; fi
timeout 3 xdotool windowfocus --sync "$window"
)";

// The log is printed after endclient has waited for the process, so it includes what the client
// wrote while closing.
constexpr char kScriptEnd[] = R"(
endclient
cat "$out"
echo "status $status"
)";

}  // namespace

// These functions must run in the shell that started the client: wait can collect the exit code of
// its own child only, and does so even when the client ended before endclient was called.
const char kClientShell[] = R"sh(
mainwindow() {
    tries=0
    screen=$(xdotool getdisplaygeometry 2>/dev/null | tr ' ' x)
    while [ $tries -lt 200 ]; do
        for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            case "$(xdotool getwindowgeometry "$w" 2>/dev/null)" in
            *"Geometry: 800x600"*|*"Geometry: $screen"*) echo "$w"; return 0 ;;
            esac
        done
        kill -0 "$1" 2>/dev/null || return 1
        tries=$((tries + 1))
        sleep 0.1
    done
    return 1
}
endclient() {
    timeout 2 xdotool key alt+F4
    tries=0
    while kill -0 $pid 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 80 ]; then echo "still running"; kill $pid; break; fi
        # In the world Alt+F4 returns to the main menu; the next one there ends the client.
        [ $((tries % 20)) -eq 0 ] && timeout 2 xdotool key alt+F4
        sleep 0.1
    done
    wait $pid
    status=$?
}
)sh";

// The pattern lands between single quotes, so it must not contain one itself. The raw strings
// begin and end with a line break, so actions needs none of its own at either end.
std::string XvfbClientScript(const std::string& readyPattern, const std::string& actions) {
    std::string script = "READY='" + readyPattern + "'\n";
    script += kClientShell;
    script += kScriptStart;
    script += actions;
    script += kScriptEnd;
    return script;
}

std::unique_ptr<ChildProcess> RunClientUnderXvfb(TempDir& dir, const std::string& script, const std::string& client) {
    EXPECT_TRUE(HaveProgram("xvfb-run") && HaveProgram("xdotool"))
        << "xvfb-run or xdotool is not installed (tools/install-deps.sh provides them)";
    // The missing-program check above does not stop the function, so the child is created either
    // way. The "sh" after the script becomes $0, which makes the log path $1 and the client $2.
    return std::make_unique<ChildProcess>(
        "/usr/bin/env",
        std::vector<std::string>{"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", script, "sh",
                                 dir.Join("client.log"), TestProgramFolder() + "/" + client},
        XvfbEnvironment(dir));
}

testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t next = 0;
    // One pass is enough: each line can satisfy one wanted entry at most, so a text wanted twice
    // must appear twice. Lines b, a against wanted a, b fail with b missing. An empty wanted list
    // succeeds.
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    if (next == wanted.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "missing \"" << wanted[next] << "\"";
}

bool HaveProgram(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool ParseDump(const std::string& data, Dump& dump) {
    // The 25 header words read below take exactly 100 bytes.
    if (data.size() < 100) return false;
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = Big32(data, static_cast<size_t>(i) * 4);
    const uint32_t headerSize = h[0], width = h[4], height = h[5], byteOrder = h[7], bitsPerPixel = h[11],
                   bytesPerLine = h[12], redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
    if (h[1] != 7 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || width > 8192 || height > 8192)
        return false;
    // The colour map, 12 bytes an entry, lies between the header and the pixels even on a
    // TrueColor screen, so it has to be skipped.
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (data.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
    dump.width = static_cast<int>(width);
    dump.height = static_cast<int>(height);
    dump.rgb.resize(static_cast<size_t>(width) * height);
    const size_t bytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start + y * bytesPerLine + x * bytes);
            uint32_t pixel = 0;
            for (size_t b = 0; b < bytes; ++b) {
                const uint32_t byte = p[b];
                // Bytes 11 22 33 (hex) of a 24-bit pixel give 0x332211 when byteOrder is 0, the
                // least significant first, and 0x112233 otherwise.
                pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            dump.rgb[y * width + x] = Channel(pixel, redMask) << 16 | Channel(pixel, greenMask) << 8 |
                                      Channel(pixel, blueMask);
        }
    }
    return true;
}

// The sanitizer options already set are kept, and detect_leaks=0 comes after them because the last
// setting of an option wins.
std::map<std::string, std::optional<std::string>> XvfbEnvironment(TempDir& dir) {
    dir.MakeDir("runtime");
    dir.MakeDir("config");
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"XDG_RUNTIME_DIR", dir.Join("runtime")},
            {"XDG_CONFIG_HOME", dir.Join("config")},
            {"XDG_STATE_HOME", dir.Join("state")},
            {"SDL_VIDEODRIVER", "x11"},
            {"MORVAI_MESSAGEBOX", "stderr"},
            {"LC_ALL", "C.UTF-8"},
            // The desktop bus library SDL loads on a real display keeps memory to the end of the
            // process, through stacks the sanitizer cannot walk; the client's own memory is checked
            // by the headless tests.
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
}

}  // namespace testsupport
