// What the frame benchmarks share: private folders for the profile, the crowd they put in map 1's
// view (40 characters and 40 monsters, 20 items, 10 lasting runners on characters, 10 balloons
// and a label), and the 5-6-5 pixel arithmetic of their plain-loop peers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/HumanLook.h"
#include "graphics/MonsterLook.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "world/EffectRunner.h"
#include "world/HumanObject.h"
#include "world/InfoStringObject.h"
#include "world/ItemObject.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/SayObject.h"

namespace benchsupport {

// The tile the crowd stands around.
constexpr int32_t kCrowdX = 20, kCrowdY = 16;

// The profile writes nowhere near the user's own folders.
struct PrivateFolders {
    std::filesystem::path dir;
    explicit PrivateFolders(const std::string& name) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "state");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    }
    ~PrivateFolders() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;
};

inline MonsterLook Beetle() {
    MonsterLook look;
    look.imageCode = 16386;
    return look;
}

inline HumanLook CrowdLook(int i) {
    HumanLook look;
    look.weapon = 1;
    look.shield = 1;
    look.bodyColor = Color{static_cast<uint8_t>(i * 5), 80, 40, 255};
    return look;
}

struct Crowd {
    std::vector<HumanObject*> humans;
    std::vector<ItemObject*> items;
    // They end with their owners.
    std::vector<EffectRunner*> runners;
};

// Puts the crowd on the map screen, which owns it from then on.
inline Crowd FillCrowd(MapPane& map) {
    Crowd crowd;
    for (int i = 0; i < 40; ++i) {
        auto* human = new HumanObject(CrowdLook(i), 0, 0, 0, static_cast<uint32_t>(i % 8), 1000u + i, u"walker", 100,
                                      kCrowdX - 8 + (i % 8) * 2, kCrowdY - 7 + (i / 8) * 3);
        map.AddObject(human);
        crowd.humans.push_back(human);
    }
    for (int i = 0; i < 40; ++i)
        map.AddObject(new MonsterObject(1, 255, Beetle(), static_cast<uint32_t>(i % 8), 2000u + i, u"beetle",
                                        kCrowdX - 7 + (i % 8) * 2, kCrowdY - 6 + (i / 8) * 3, 100));
    for (int i = 0; i < 20; ++i) {
        auto* item = new ItemObject(0x8001, 3000u + i, u"potion", kCrowdX - 8 + (i % 10) * 2,
                                    kCrowdY - 8 + (i / 10) * 14, 0, 0);
        map.AddObject(item);
        crowd.items.push_back(item);
    }
    for (int i = 0; i < 10; ++i)
        crowd.runners.push_back(
            new EffectRunner(crowd.humans[static_cast<size_t>(i) * 4], nullptr, worldgen::kAuraEffect, true));
    for (int i = 0; i < 10; ++i)
        map.AddObject(new SayObject(crowd.humans[static_cast<size_t>(i) * 4 + 1], 0, u"Well met, traveller!"));
    map.AddObject(InfoStringObject::ShowFor(crowd.humans[2]));
    return crowd;
}

// s over d with a weight of 0 to 32.
inline uint16_t Blend565(uint16_t s, uint16_t d, uint32_t a) {
    const uint32_t r = ((s >> 11) * a + (d >> 11) * (32 - a)) >> 5;
    const uint32_t g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * (32 - a)) >> 5;
    const uint32_t b = ((s & 31) * a + (d & 31) * (32 - a)) >> 5;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

inline uint16_t Add565(uint16_t s, uint16_t d) {
    const uint32_t r = std::min<uint32_t>((s >> 11) + (d >> 11), 31);
    const uint32_t g = std::min<uint32_t>(((s >> 5) & 63) + ((d >> 5) & 63), 63);
    const uint32_t b = std::min<uint32_t>((s & 31) + (d & 31), 31);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}  // namespace benchsupport
