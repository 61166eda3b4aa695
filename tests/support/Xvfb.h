// Tests that run a client on a real X server (Xvfb): its environment, and X window dumps (xwd)
// of a TrueColor screen as the tests take them from the root window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Dump {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

class TempDir;

// The client's environment on the X server: private runtime and configuration folders made in
// dir, SDL's X driver, message boxes on standard error.
std::map<std::string, std::optional<std::string>> XvfbEnvironment(TempDir& dir);

// 24 or 32 bits per pixel; false for anything else or a short dump.
bool ParseDump(const std::string& data, Dump& dump);

}  // namespace testsupport
