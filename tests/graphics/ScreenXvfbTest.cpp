// The client's window on a real X server (Xvfb): the frames its main loop presents are what the
// X server shows. The picture is taken at the X level, from the root window, since a screenshot
// of the program would read its canvas rather than the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// An X window dump of a TrueColor screen, 24 or 32 bits per pixel.
struct Dump {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

uint32_t Big32(const std::string& data, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

bool ParseDump(const std::string& data, Dump& dump) {
    if (data.size() < 100) return false;
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = Big32(data, static_cast<size_t>(i) * 4);
    const uint32_t headerSize = h[0], width = h[4], height = h[5], byteOrder = h[7], bitsPerPixel = h[11],
                   bytesPerLine = h[12], redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
    if (h[1] != 7 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || width > 8192 || height > 8192)
        return false;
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
                pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            dump.rgb[y * width + x] = Channel(pixel, redMask) << 16 | Channel(pixel, greenMask) << 8 |
                                      Channel(pixel, blueMask);
        }
    }
    return true;
}

TEST(ScreenOnX, TheWindowShowsTheFramesTheClientDraws) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) FAIL() << "xvfb-run is not installed (tools/install-deps.sh provides it)";
    testsupport::TempDir dir;
    dir.MakeDir("runtime");
    dir.MakeDir("config");
    const std::string client = testsupport::TestProgramFolder() + "/screen_client";
    // Waits (bounded) for the first shown frame, dumps the root window, ends the client. Without a
    // window manager nothing makes the window full screen, so the X screen has the frame's size.
    const std::string script =
        "\"$CLIENT\" > \"$OUT/client.out\" 2> \"$OUT/client.err\" & pid=$!; i=0; "
        "while [ $i -lt 200 ] && ! grep -q '^Drawn$' \"$OUT/client.out\"; do sleep 0.1; i=$((i+1)); done; "
        "xwd -root -silent > \"$OUT/root.xwd\"; kill -INT $pid; wait $pid";
    testsupport::ChildProcess xvfb("/bin/sh",
                                   {"-c", "exec xvfb-run -a -s '-screen 0 800x600x24' /bin/sh -c \"$SCRIPT\""},
                                   {{"SCRIPT", script},
                                    {"CLIENT", client},
                                    {"OUT", dir.Path()},
                                    {"XDG_RUNTIME_DIR", dir.Join("runtime")},
                                    {"XDG_CONFIG_HOME", dir.Join("config")},
                                    {"SDL_VIDEODRIVER", "x11"},
                                    {"MORVAI_MESSAGEBOX", "stderr"},
                                    {"LC_ALL", "C.UTF-8"},
                                    // The desktop bus library SDL loads on a real display keeps
                                    // memory to the end of the process, through stacks the
                                    // sanitizer cannot walk; the client's own memory is checked
                                    // by the headless tests.
                                    {"ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                                         ":detect_leaks=0"}});
    ASSERT_EQ(xvfb.Wait(90s), 0) << xvfb.Output() << xvfb.Errors();
    const std::string out = dir.ReadFile("client.out").value_or("");
    ASSERT_NE(out.find("Drawn\n"), std::string::npos) << out << dir.ReadFile("client.err").value_or("");
    Dump dump;
    ASSERT_TRUE(ParseDump(dir.ReadFile("root.xwd").value_or(""), dump));

    // The frame's edges touch the window's edges: its extent is the non-black bounding box.
    int left = dump.width, top = dump.height, right = -1, bottom = -1;
    for (int y = 0; y < dump.height; ++y) {
        for (int x = 0; x < dump.width; ++x) {
            if (dump.At(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing shown";
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // Scaled or not, the aspect is kept.
    EXPECT_NEAR(width * 3, height * 4, 8) << width << " x " << height;
    EXPECT_GE(width, 800);
    const auto at = [&](int x, int y) {
        return dump.At(left + x * width / 800, top + y * height / 600);
    };
    EXPECT_EQ(at(100, 100), 0xFF0000u);
    EXPECT_EQ(at(700, 100), 0x00FF00u);
    EXPECT_EQ(at(100, 500), 0x0000FFu);
    EXPECT_EQ(at(700, 500), 0xFFFFFFu);
    EXPECT_EQ(at(320, 300), 0x000000u);
    EXPECT_EQ(at(400, 300), 0xFFFF00u);
}

}  // namespace
