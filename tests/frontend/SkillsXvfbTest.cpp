// The skills and spells and the shortcut bar on a virtual display, in the world: Ctrl+D shows the
// lists, the spells' tab is chosen and one spell row dragged onto another (the server swaps the
// slots and the list shows both again); a skill dragged onto the bar's second cell stays there
// (kept in the character's profile after leaving) and key 2 uses it; Ctrl+Z collapses the chat
// and expands it again. Each step is judged by the server's log and the client's trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Message.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/ProfileFile.h"

namespace skillsxvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

constexpr int kSkillsKind = 5, kBarKind = 9;
// The records of the skills dialog: the spells' list, the two tabs.
constexpr size_t kSpellList = 2, kSkillTab = 3, kSpellTab = 4;
// The list's record in the default skin and its rows; the bar's cells record and its cells.
constexpr int kListHeight = 256, kRowHeight = 43;
constexpr size_t kCells = 8;
constexpr int kCellsWidth = 381, kCellsHeight = 30, kCellPitch = 39;

// The centre of a row (0-based) of the list shown.
std::pair<int, int> Row(int row) {
    const auto [y, x] = testsupport::SkinControlCentre(kSkillsKind, kSpellList);
    return {y - kListHeight / 2 + row * kRowHeight + kRowHeight / 2, x};
}

// The centre of a cell (column) of the bar.
std::pair<int, int> BarCell(int column) {
    const auto [y, x] = testsupport::SkinControlCentre(kBarKind, kCells);
    return {y - kCellsHeight / 2 + 15, x - kCellsWidth / 2 + column * kCellPitch + 15};
}

class SkillsXvfb : public testsupport::WorldScreenTest {
protected:
    // The shortcut of the bar's column in the one profile the client wrote.
    std::string StoredShortcut(int column) {
        const std::filesystem::path folder = std::filesystem::path(world->WorldFolder()) / "Profiles";
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".dat") files.push_back(entry.path());
        if (files.size() != 1) return "profiles: " + std::to_string(files.size());
        const std::string relative = "world/Profiles/" + files[0].filename().string();
        const auto bytes = world->Dir().ReadFile(relative);
        Message message(0);
        if (!bytes || !worldgen::DecodeProfileFile(std::vector<uint8_t>(bytes->begin(), bytes->end()), message))
            return "unreadable";
        const std::u16string key = u"Shortcut.0." + std::u16string(1, static_cast<char16_t>(u'0' + column));
        uint8_t valid = 0, slot = 0;
        int32_t type = -1;
        if (!message.GetUInt8((key + u".IsValid").c_str(), &valid) || !message.GetInt32((key + u".Type").c_str(), &type) ||
            !message.GetUInt8((key + u".Slot").c_str(), &slot))
            return "missing";
        return valid ? std::to_string(type) + " " + std::to_string(slot) : "empty";
    }
};

TEST_F(SkillsXvfb, ReorderAndShortcut) {
    world = std::make_unique<WorldScreenRig>();
    ASSERT_TRUE(world->Start());
    ASSERT_TRUE(Do(world->WaitDialog(kBarKind)));
    // The entry filled the spells' slot 42 (Stone Skin) and 43 (Ward).
    ASSERT_TRUE(Do(world->WaitTrace("^slot action 43 ")));

    world->Display().Key("ctrl+d");
    ASSERT_TRUE(Do(world->WaitDialog(kSkillsKind)));
    ASSERT_TRUE(world->ClickControl(kSkillsKind, kSpellTab));
    ASSERT_TRUE(Do(world->WaitTrace("^page 5 2$")));
    // The spells' second row onto their third: the server swaps slots 2 and 3 of page 1.
    Drag(Row(1), Row(2));
    ASSERT_TRUE(Do(world->WaitLog(" swaps actions 2 and 3 of page 1$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot action 42 ", 2)));
    ASSERT_TRUE(Do(world->WaitTrace("^slot action 43 ", 2)));

    // The skills' first row (Mend, used at once) onto the bar's second cell.
    ASSERT_TRUE(world->ClickControl(kSkillsKind, kSkillTab));
    ASSERT_TRUE(Do(world->WaitTrace("^page 5 1$")));
    Drag(Row(0), BarCell(1));
    ASSERT_TRUE(Do(world->WaitTrace("^drop DraggedActionCell ShortcutList 2 ")));
    ASSERT_TRUE(Do(world->WaitTrace("^shortcut 0 1 1 1$")));
    world->Display().Key("2");
    ASSERT_TRUE(Do(world->WaitLog("C 101 CUseActionPacket 0 1\\b")));
    ASSERT_TRUE(Do(world->WaitLog(" uses action Mend")));

    // Ctrl+Z collapses the chat's history and expands it again.
    const size_t closed = world->CountTrace("^close 8$"), shown = world->CountTrace("^show 8$");
    world->Display().Key("ctrl+z");
    ASSERT_TRUE(Do(world->WaitTrace("^close 8$", closed + 1)));
    world->Display().Key("ctrl+z");
    ASSERT_TRUE(Do(world->WaitTrace("^show 8$", shown + 1)));
    EXPECT_TRUE(world->Running());

    EXPECT_EQ(world->End(), 0) << world->ClientOutput();
    EXPECT_EQ(StoredShortcut(1), "1 1");
    EXPECT_EQ(StoredShortcut(0), "empty");
    world.reset();
}

}  // namespace

}  // namespace skillsxvfbtest
