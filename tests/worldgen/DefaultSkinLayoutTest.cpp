// The generated default skin's places: every dialog lies on the 800 x 600 screen, and dialogs
// that are on the screen together never cover each other (a click on the covered part would
// reach the wrong one).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tools/worldgen/lib/DefaultSkin.h"

namespace {

struct Box {
    int top, left, bottom, right;
};

std::string Show(const Box& b) {
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

// The screen rectangle of a dialog's controls, its holder in its in-game place; none for a
// dialog without any.
std::optional<Box> ScreenBox(const worldgen::SkinDesc& skin, size_t kind) {
    const worldgen::SkinDialogDesc& d = skin.dialogs[kind];
    if (d.controls.empty()) return std::nullopt;
    Box b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const worldgen::SkinControlDesc& c : d.controls) {
        b.top = std::min<int>(b.top, c.top);
        b.left = std::min<int>(b.left, c.left);
        b.bottom = std::max<int>(b.bottom, c.bottom);
        b.right = std::max<int>(b.right, c.right);
    }
    const worldgen::SkinScreenPlace at = worldgen::ScreenPlaceOf(skin, static_cast<int>(kind));
    return Box{b.top + at.y, b.left + at.x, b.bottom + at.y, b.right + at.x};
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(DefaultSkinLayout, DialogsLieOnTheScreen) {
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    for (size_t kind = 0; kind < skin.dialogs.size(); ++kind) {
        const std::optional<Box> b = ScreenBox(skin, kind);
        if (!b) continue;
        EXPECT_TRUE(b->left >= 0 && b->top >= 0 && b->right <= static_cast<int>(worldgen::kSkinScreenWidth) &&
                    b->bottom <= static_cast<int>(worldgen::kSkinScreenHeight))
            << "kind " << kind << " at " << Show(*b);
    }
}

TEST(DefaultSkinLayout, DialogsShownTogetherNeverOverlap) {
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    int pairs = 0;
    for (size_t a = 0; a < skin.dialogs.size(); ++a) {
        for (size_t b = a + 1; b < skin.dialogs.size(); ++b) {
            if (!worldgen::ShownTogether(static_cast<int>(a), static_cast<int>(b))) continue;
            const std::optional<Box> boxA = ScreenBox(skin, a);
            const std::optional<Box> boxB = ScreenBox(skin, b);
            if (!boxA || !boxB) continue;
            ++pairs;
            EXPECT_FALSE(Overlap(*boxA, *boxB)) << "holder " << skin.dialogs[a].holder << ": kind " << a << " at "
                                                << Show(*boxA) << " and kind " << b << " at " << Show(*boxB);
        }
    }
    // The account holder's form, hair and figure dialogs at least.
    EXPECT_GE(pairs, 3);
    EXPECT_TRUE(worldgen::ShownTogether(11, 14));
    EXPECT_FALSE(worldgen::ShownTogether(12, 14));
    EXPECT_FALSE(worldgen::ShownTogether(0, 1));
    // The game screen's frame is on the screen together, with one side dialog at a time.
    EXPECT_TRUE(worldgen::ShownTogether(2, 25));
    EXPECT_TRUE(worldgen::ShownTogether(3, 29));
    EXPECT_FALSE(worldgen::ShownTogether(3, 4));
    EXPECT_FALSE(worldgen::ShownTogether(2, 0));
    // The community menu with the frame and one of its lists; no list with another or with a
    // side dialog.
    EXPECT_TRUE(worldgen::ShownTogether(30, 2));
    EXPECT_TRUE(worldgen::ShownTogether(30, 32));
    EXPECT_TRUE(worldgen::ShownTogether(31, 10));
    EXPECT_FALSE(worldgen::ShownTogether(31, 32));
    EXPECT_FALSE(worldgen::ShownTogether(33, 4));
    EXPECT_FALSE(worldgen::ShownTogether(30, 3));
    // A conversation's input under its links or lists, which take turns in one place, all of
    // them beside the frame and a side dialog.
    EXPECT_TRUE(worldgen::ShownTogether(19, 16));
    EXPECT_TRUE(worldgen::ShownTogether(17, 19));
    EXPECT_FALSE(worldgen::ShownTogether(16, 17));
    EXPECT_FALSE(worldgen::ShownTogether(18, 17));
    EXPECT_TRUE(worldgen::ShownTogether(16, 2));
    EXPECT_TRUE(worldgen::ShownTogether(18, 5));
    EXPECT_TRUE(worldgen::ShownTogether(19, 15));
    // The exchange beside the frame and the inventory, never beside another middle dialog.
    EXPECT_TRUE(worldgen::ShownTogether(21, 8));
    EXPECT_TRUE(worldgen::ShownTogether(4, 21));
    EXPECT_FALSE(worldgen::ShownTogether(21, 34));
    EXPECT_FALSE(worldgen::ShownTogether(21, 5));
    // The character information or its legend in the middle, beside the frame and a side dialog.
    EXPECT_TRUE(worldgen::ShownTogether(20, 25));
    EXPECT_TRUE(worldgen::ShownTogether(24, 4));
    EXPECT_FALSE(worldgen::ShownTogether(20, 24));
    EXPECT_FALSE(worldgen::ShownTogether(24, 21));
}

// The frame and the side dialogs keep off the panes the game places by code: the position panel,
// the chat overlay (the chat window's own place) and the group panel.
TEST(DefaultSkinLayout, TheGameScreensDialogsKeepOffThePanesPlacedByCode) {
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    struct Fixed {
        const char* what;
        Box box;
        int except;
    };
    const Fixed fixed[] = {{"position panel", {550, 633, 575, 735}, -1},
                           {"chat overlay", {410, 126, 530, 558}, 8},
                           {"group panel", {400, 617, 573, 777}, -1}};
    int checked = 0;
    for (int kind : {2, 3, 4, 5, 7, 8, 9, 10, 15, 20, 24, 25, 29, 30, 31, 32, 33}) {
        const std::optional<Box> b = ScreenBox(skin, static_cast<size_t>(kind));
        if (!b) continue;
        ++checked;
        for (const Fixed& f : fixed) {
            if (kind == f.except) continue;
            EXPECT_FALSE(Overlap(*b, f.box)) << "kind " << kind << " at " << Show(*b) << " and the " << f.what;
        }
    }
    EXPECT_GE(checked, 4);
}

}  // namespace
