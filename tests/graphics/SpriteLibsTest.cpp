// The monster, item, map piece, tile, effect and draw-order libraries on the generated world.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/UserProfile.h"
#include "graphics/ByteSource.h"
#include "graphics/DataBlock.h"
#include "graphics/FontImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterLook.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "tests/graphics/SpriteFixtures.h"
#include "tests/graphics/WorldSprites.h"
#include "tools/worldgen/lib/CharacterContent.h"

namespace {

// Only the frame is set; the other drawing fields keep their defaults.
YPFDrawInfo FrameInfo(uint16_t frame) {
    YPFDrawInfo info;
    info.frame = frame;
    return info;
}

// Gives these tests a suite name of their own; the generated world, the canvas and the pixel
// helpers come from WorldSprites.
class SpriteLibs : public WorldSprites {};

TEST_F(SpriteLibs, MonsterTintOverlayAndEdge) {
    MonsterLook look;
    look.imageCode = 16386;  // the beetle: a white shell layer on a brown body
    look.bodyColor = kNoTint;
    // The canvas is cleared for each drawing, so one result never builds on the last. Drawing
    // calls take the row before the column, while At takes x first: the anchor here is x 50, y 80.
    auto draw = [&](const MonsterLook& l, int highlight, int second) {
        MakeCanvas(100, 100, 0);
        MonsterImageLib::Draw(l, 80, 50, FrameInfo(4), highlight, second);
    };
    draw(look, 0, 0);
    // The two samples lie on the same row, one on the shell and one 14 pixels to its left on bare
    // body.
    const uint16_t shell = At(50, 70), rim = At(50 - 14, 70);
    EXPECT_EQ(shell, PixelPack(240, 240, 240));
    look.bodyColor = Color{0, 255, 0, 255};
    draw(look, 0, 0);
    // The tint scales each channel: 240 * 0 / 255 is 0 for red and blue, 240 * 255 / 255 is 240
    // for green.
    EXPECT_EQ(At(50, 70), PixelPack(0, 240, 0)) << "the colour layer takes the tint";
    EXPECT_EQ(At(50 - 14, 70), rim) << "the body outside the layer does not";
    // A body colour with alpha 0 counts as no tint, whatever its other channels hold.
    look.bodyColor.a = 0;
    draw(look, 0, 0);
    EXPECT_EQ(At(50, 70), shell);

    // The second colour takes effect through this flag; setting the colour alone is not enough.
    look.flags = MonsterLook::kSecondColour;
    look.secondColor = Color{255, 255, 255, 255};
    draw(look, 0, 0);
    EXPECT_GT(At(50 - 14, 70), rim) << "the overlay brightens the whole body";
    look.flags = 0;
    draw(look, 1, 0);
    // One pixel further out than the body sample above, where the highlighted edge lies.
    const uint16_t once = At(50 - 15, 70);
    draw(look, 1, 1);
    // Masking with 0x07E0 keeps the green bits of an RGB565 pixel, so red cannot decide the
    // comparison.
    EXPECT_GT(At(50 - 15, 70) & 0x07E0, once & 0x07E0) << "both highlights brighten the edge twice";
    EXPECT_EQ(At(50, 70), shell) << "the inside is no edge";
}

TEST_F(SpriteLibs, MonsterShadowTranslucencyAndQueries) {
    MonsterLook look;
    // 16395 - 16384 is 11, and with ten codes to a slot that gives slot 214 + 1 and entry 1.
    look.imageCode = 16395;  // the golem: slot 215, entry 1
    look.bodyColor = Color{255, 0, 0, 255};
    // The white ground lets the shadow show as a lower value.
    MakeCanvas(100, 100, 0xFFFF);
    MonsterImageLib::DrawShadow(look, 80, 50, FrameInfo(4));
    EXPECT_LT(At(50, 80), 0xFFFF);
    // With no profile alive, the translucent drawing must leave this setting as it found it.
    SetTranslucency(0);
    MonsterImageLib::DrawTranslucent(look, 80, 50, FrameInfo(4), 10);
    EXPECT_EQ(GetTranslucency(), 0u);
    {
        // In the world the player's option comes back, whatever was set before.
        UserProfile profile(u"in/memory");
        profile.alphaBlending = 1;
        MonsterImageLib::DrawTranslucent(look, 80, 50, FrameInfo(4), 10);
        EXPECT_EQ(GetTranslucency(), 1u);
    }
    SetTranslucency(1);
    EXPECT_NE(At(50, 55), 0xFFFF);

    MonsterImageLib& lib = *world_->monsters;
    const MonsterFrameData* data = lib.GetFrameData(look, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->first, 3);
    EXPECT_EQ(data->firstCount, 1);
    EXPECT_EQ(data->firstList[5], 6);
    // The same pointer comes back, so callers share one record and it is not parsed again.
    EXPECT_EQ(lib.GetFrameData(look, 3), data) << "cached";
    EXPECT_EQ(lib.GetFrameData(look, 24), nullptr);
    // Negative because it is measured upwards from the anchor.
    EXPECT_EQ(lib.GetTop(look), -58);
    Point offset;
    MonsterImageLib::GetActionElemOffset(look, 57, 1, offset);
    EXPECT_EQ(offset, (Point{-24, 1}));
    EXPECT_EQ(MonsterImageLib::GetActionElemEvent(look, 57, 1), worldgen::kAttackEvent);
    // 0xFFFF stands for an element without an event.
    EXPECT_EQ(MonsterImageLib::GetActionElemEvent(look, 57, 3), 0xFFFF);
    // CreateState returns a raw pointer that the caller owns, hence the wrapping.
    std::unique_ptr<YPFState> player(MonsterImageLib::CreateState(look, 3, nullptr));
    EXPECT_EQ(player->GetState(), 11);

    MonsterLook bad;
    // One past the last valid code, 16643. Drawing with it must do nothing, and the queries must
    // give their empty answers.
    bad.imageCode = 16644;
    MakeCanvas(20, 20, 0);
    MonsterImageLib::Draw(bad, 10, 10, FrameInfo(0), 1, 1);
    EXPECT_EQ(lib.GetFrameData(bad, 0), nullptr);
    EXPECT_EQ(MonsterImageLib::GetFrameImage(bad, 0), nullptr);
    EXPECT_EQ(lib.GetTop(bad), INT32_MAX);
}

TEST_F(SpriteLibs, ItemIconsBakePerColourAndShowCounts) {
    ItemImageLib& items = *world_->items;
    // Icon ids start at 0x8000, so this is icon 1.
    const uint16_t potion = 0x8001;
    Image* plain = items.GetIconImage(potion, kNoTint);
    Image* red = items.GetIconImage(potion, Color{255, 0, 0, 255});
    Image* clear = items.GetIconImage(potion, Color{255, 0, 0, 0});
    ASSERT_EQ(plain->GetWidth(), 32);
    // Row 20, column 16 of the icon, with the pitch counted in pixels.
    const int at = 20 * plain->GetPitch() + 16;
    EXPECT_EQ(plain->GetPixels()[at], PixelPack(230, 230, 240));
    // The pale 230, 230, 240 keeps its red and loses green and blue under a pure red tint.
    EXPECT_EQ(red->GetPixels()[at], PixelPack(230, 0, 0));
    EXPECT_EQ(clear->GetPixels()[at], plain->GetPixels()[at]);
    EXPECT_TRUE(items.IsIconCached(potion, Color{255, 0, 0, 0})) << "a clear colour has its own entry";
    EXPECT_EQ(items.GetIconImage(potion, kNoTint), plain);
    // A bad id gives an empty image of width 0 and not null, so the result can be used without a
    // check.
    EXPECT_EQ(items.GetIconImage(0x7FFF, kNoTint)->GetWidth(), 0) << "below the first icon";
    EXPECT_EQ(items.GetIconImage(0x8000 + worldgen::kIconCount, kNoTint)->GetWidth(), 0);
    EXPECT_EQ(items.GetEquipImage(0x8002, kNoTint)->GetWidth(), 40);

    auto cell = [&](uint16_t count) {
        MakeCanvas(40, 40, 0);
        InventoryEntry entry(0x8000, u"", u"", InventoryEntry::kStack, 0, count, 0, 0, 0, kNoTint, 0, u"");
        Rect r;
        MakeRect(r, 0, 0, 40, 40);
        items.DrawInventoryEntry(&entry, r);
        // Counts pure white pixels in the lower right of the cell, where the count is written.
        int lit = 0;
        for (int y = 26; y < 38; ++y)
            for (int x = 28; x < 38; ++x) lit += At(x, y) == 0xFFFF;
        return lit;
    };
    // Counts of 0 and 1 look alike, since neither is written out.
    EXPECT_EQ(cell(1), cell(0));
    EXPECT_GT(cell(2), cell(1)) << "a white 2 in the corner";
}

// A count shows as the font's text of its decimal digits, right-aligned two pixels inside the
// cell's bottom-right corner, over the icon.
TEST_F(SpriteLibs, ItemCountsShowTheirDigits) {
    ItemImageLib& items = *world_->items;
    FontImageLib& fonts = *world_->fonts;
    // Width and height differ so that swapping them would show, and the cell is wide enough for
    // five digits.
    constexpr int32_t kCellW = 70, kCellH = 40;
    Rect cell;
    MakeRect(cell, 0, 0, kCellW, kCellH);
    auto pixels = [&] {
        std::vector<uint16_t> out;
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x) out.push_back(At(x, y));
        return out;
    };
    const std::pair<uint16_t, const char16_t*> cases[] = {{2, u"2"}, {10, u"10"}, {305, u"305"}, {1000, u"1000"},
                                                          {65535, u"65535"}};
    for (const auto& [count, digits] : cases) {
        MakeCanvas(kCellW, kCellH, 0);
        items.DrawIcon(0x8000, cell, 0, count, kNoTint);
        const std::vector<uint16_t> drawn = pixels();
        MakeCanvas(kCellW, kCellH, 0);
        // The expected picture starts from a count of 1, which draws the icon without digits; the
        // text is then added by the font library itself.
        items.DrawIcon(0x8000, cell, 0, 1, kNoTint);
        canvas_->SetColor(Color{255, 255, 255, 255});
        // The point takes the vertical value first: 40 - 2 is 38. The left edge is 68 less the
        // text width, so a text 10 wide would start at 58.
        fonts.DrawText(digits, Point{kCellH - 2, kCellW - 2 - fonts.GetTextWidth(digits, -1)}, -1);
        EXPECT_EQ(drawn, pixels()) << count;
    }
}

TEST_F(SpriteLibs, ItemCacheKeepsTheMostRecent63) {
    // A library of its own starts with an empty cache, so the count below is not affected by other
    // drawing.
    ItemImageLib fresh;
    // One icon in colours that differ in red alone: each colour makes its own cache entry.
    auto colour = [](int i) { return Color{static_cast<uint8_t>(i), 1, 1, 255}; };
    for (int i = 0; i < 63; ++i) fresh.GetIconImage(0x8003, colour(i));
    // Asking again for colour 0 makes it the most recent, which leaves colour 1 as the oldest.
    // Colour 63 is then the 64th distinct entry and pushes colour 1 out.
    fresh.GetIconImage(0x8003, colour(0));
    fresh.GetIconImage(0x8003, colour(63));
    EXPECT_EQ(fresh.GetIconCacheCount(), 63u);
    EXPECT_TRUE(fresh.IsIconCached(0x8003, colour(0)));
    EXPECT_FALSE(fresh.IsIconCached(0x8003, colour(1)));
}

TEST_F(SpriteLibs, MapPiecesAdditiveAndShadowed) {
    StaticObjImageLib& lib = *world_->statics;
    // A mid grey leaves room to brighten and darken: the additive sum below is 124, 154, 224, so
    // no channel is clipped.
    MakeCanvas(100, 100, PixelPack(64, 64, 64));
    lib.DrawStill(1, 80, 50);  // the crystal
    EXPECT_EQ(At(50, 64), PixelPack(64 + 60, 64 + 90, 64 + 160)) << "added to the ground";
    EXPECT_EQ(lib.GetStillLayer(1), 1u);
    EXPECT_EQ(lib.GetStillLayer(0), 0u);
    lib.DrawStillShadow(0, 80, 20);  // the tree's
    EXPECT_LT(At(20, 80), PixelPack(64, 64, 64));
    // The pixel is compared with its own earlier value, because the canvas already carries the
    // crystal and the tree's shadow.
    const uint16_t before = At(80, 80);
    lib.DrawStillShadow(2, 80, 80);  // the rock has none
    EXPECT_EQ(At(80, 80), before);
    StaticStillInfo info;
    lib.GetStillInfo(0, info);
    EXPECT_EQ(info.hasShadow, 1);

    Rect bounds;
    lib.GetAnimatedRect(0, bounds);
    EXPECT_EQ(bounds.top, -59);
    EXPECT_EQ(lib.GetAnimatedZHeight(0), 43);
    EXPECT_EQ(lib.GetAnimatedLayer(0), 0);
    EXPECT_EQ(lib.GetAnimatedLayer(1), 1);
    EXPECT_EQ(lib.GetAnimatedElemValue(0, 2), 2);
    // -1 is the answer for an element that has no value; the same comes back for an unknown object
    // below.
    EXPECT_EQ(lib.GetAnimatedElemValue(0, 4), -1);
    std::unique_ptr<YPFState> player(lib.CreateState(1, 1, nullptr));
    ASSERT_NE(player, nullptr);
    // Null is a regular answer here: object 0 yields no state player, while object 1 does.
    EXPECT_EQ(lib.CreateState(0, 1, nullptr), nullptr);
    YPFDrawInfo frame0 = FrameInfo(0);
    MakeCanvas(100, 100, PixelPack(64, 64, 64));
    lib.DrawAnimated(0, 80, 50, frame0);
    // x is 50 + 10 and y is 80 - 50, so the sample lies well above the anchor.
    EXPECT_EQ(At(50 + 10, 80 - 50), PixelPack(200, 40, 40)) << "the banner";

    // Ids past the archives: nothing drawn, empty answers.
    MakeCanvas(10, 10, 0);
    // These calls must neither fail nor touch the black canvas.
    lib.DrawStill(14000, 5, 5);
    lib.DrawAnimated(65535, 5, 5, frame0);
    EXPECT_EQ(At(5, 5), 0);
    EXPECT_EQ(lib.GetStillImage(14000), nullptr);
    EXPECT_EQ(lib.GetAnimatedElemValue(14000, 0), -1);
    lib.GetAnimatedRect(14000, bounds);
    EXPECT_TRUE(Rect::IsEmpty(bounds));
}

// An animated object's record is measured once per image content: a file given in place of its
// own, and the archive's own again, are measured anew.
TEST_F(SpriteLibs, AnimatedObjectsAreMeasuredAgainWhenTheirFileChanges) {
    StaticObjImageLib& lib = *world_->statics;
    Rect bounds;
    lib.GetAnimatedRect(0, bounds);
    // Records the archive's own measurement first, so that a stale cached result would be noticed
    // after the swap.
    ASSERT_EQ(bounds.top, -59);
    worldgen::YPFFileDesc file;
    auto& banner = file.objects.emplace_back();
    // Six wide and four high with its anchor at the top left, which gives the rectangle 0, 0, 4, 6
    // in the order top, left, bottom, right.
    banner.frames.push_back(spritetest::Frame(6, 4, 0x1234));
    banner.actions.push_back(spritetest::Action({0}, {100}));
    // The new content takes the place of entry 0 in slot 200 after the object has already been
    // measured.
    world_->lib->InstallImages(200, 0, spritetest::Parse(file));
    lib.GetAnimatedRect(0, bounds);
    EXPECT_EQ(bounds, (Rect{0, 0, 4, 6}));
    EXPECT_EQ(lib.GetAnimatedZHeight(0), 0);
    // Dropping the slot discards the installed file, and the next query reads the archive again.
    world_->lib->ForgetSlot(200);
    lib.GetAnimatedRect(0, bounds);
    EXPECT_EQ(bounds.top, -59);
    EXPECT_EQ(lib.GetAnimatedZHeight(0), 43);
}

TEST_F(SpriteLibs, TilesBySlot) {
    TileImageLib tiles;
    // The odd ground value tells untouched pixels from black ones.
    MakeCanvas(100, 40, 0x1234);
    tiles.DrawTile(0, 1, 0, 0);
    EXPECT_EQ(At(5, 5), 0x1234) << "a slot never set draws nothing";
    // Tile 0 is drawn black even though no set was chosen. The two samples below mark its right
    // edge: x 47 is the last covered column, 48 is still ground.
    tiles.DrawTile(0, 0, 0, 0);
    EXPECT_EQ(At(47, 31), 0x0000);
    EXPECT_EQ(At(48, 31), 0x1234);
    tiles.SetTileSet(0, 0);
    // Row first again: the tile starts at y 0, x 48.
    tiles.DrawTile(0, 1, 0, 48);
    EXPECT_EQ(At(48, 0), PixelPack(70, 150, 60)) << "grass";
    tiles.SetTileSet(0, -1);
    EXPECT_NE(tiles.GetTileImage(0, 3), nullptr) << "-1 leaves the set";
    tiles.SetTileSet(3, 0);
    // 14 is refused as a tile set, so slot 1 stays at -1 and has no images.
    tiles.SetTileSet(1, 14);
    EXPECT_EQ(tiles.GetWorld(1), -1);
    EXPECT_EQ(tiles.GetTileImage(1, 1), nullptr);
}

TEST_F(SpriteLibs, EffectsByTheirFlags) {
    EffectImageLib& fx = *world_->effects;
    EXPECT_EQ(fx.GetLayer(0), 1u);
    EXPECT_EQ(fx.GetLayer(1), 0u);
    EXPECT_EQ(fx.GetLayer(2), 1u);
    EXPECT_TRUE(fx.IsDirectional(3));
    EXPECT_FALSE(fx.IsDirectional(2));
    EXPECT_FALSE(fx.IsDirectional(1004));
    EXPECT_EQ(fx.GetAction0Duration(0), 540u);
    // Effects that cannot be found report a duration of 0 and not an error.
    EXPECT_EQ(fx.GetAction0Duration(1025), 0u);
    EXPECT_EQ(fx.GetAction0Duration(3000), 0u);
    EXPECT_EQ(fx.GetFrameImage(-1, 0), nullptr);
    EXPECT_EQ(fx.CreateState(3000, 0), nullptr);
    MakeCanvas(60, 60, PixelPack(64, 64, 64));
    fx.DrawState(0, 30, 30, FrameInfo(0));
    // The draw mode stays on the canvas after the call, so each effect has to set its own; effect
    // 1 below turns it back to normal.
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::Additive);
    EXPECT_GT(At(30, 30), PixelPack(64, 64, 64));
    fx.DrawState(1, 30, 30, FrameInfo(0));
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::Normal);
}

TEST_F(SpriteLibs, DrawOrdersFromTheBodyArchives) {
    uint8_t order[4];
    // The return value is the number of layers written. It is 0 when there is no order, so callers
    // must check it before using the buffer.
    ASSERT_EQ(world_->orders->GetOrder(14, 8, order), 4u);  // south
    EXPECT_EQ(std::vector<uint8_t>(order, order + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    ASSERT_EQ(world_->orders->GetOrder(62, 0, order), 4u);  // north
    EXPECT_EQ(std::vector<uint8_t>(order, order + 4), (std::vector<uint8_t>{3, 2, 0, 1}));
    EXPECT_EQ(world_->orders->GetOrder(14, 32, order), 0u) << "past the table";
    EXPECT_EQ(world_->orders->GetOrder(14, 0xFFFF, order), 0u) << "a negative frame";
    EXPECT_EQ(world_->orders->GetOrder(20, 0, order), 0u) << "an empty table";
    EXPECT_EQ(world_->orders->GetOrder(106, 0, order), 0u) << "not a body archive";
}

// Short blocks and names, without sprites.
TEST(SpriteTables, OrdersNamesAndShortBlocks) {
    uint8_t order[4];
    // Each byte packs four two-bit numbers, highest bits first: 0x1B is 00 01 10 11, which gives
    // 0, 1, 2, 3.
    DrawOrderLib::SplitOrder(0x1B, order);
    EXPECT_EQ(std::vector<uint8_t>(order, order + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    DrawOrderLib::SplitOrder(0xE4, order);
    EXPECT_EQ(std::vector<uint8_t>(order, order + 4), (std::vector<uint8_t>{3, 2, 1, 0}));
    // Bytes 2 and 3 hold the count, low byte first. It says 5, but only two bytes follow the
    // four-byte head, so two orders are kept.
    const uint8_t table[] = {0, 0, 5, 0, 1, 2};
    EXPECT_EQ(DrawOrderLib::ParseTable(table, 6).size(), 2u) << "as many as the entry holds";
    // The count bytes 0xFF 0xFF read as -1, which yields an empty table.
    const uint8_t negative[] = {0, 0, 0xFF, 0xFF, 1};
    EXPECT_TRUE(DrawOrderLib::ParseTable(negative, 5).empty());
    EXPECT_TRUE(DrawOrderLib::ParseTable(table, 3).empty());

    // Ten codes share a slot: 16643 - 16384 is 259, giving slot 214 + 25 and index 9. Code 16383
    // gives -1, where division rounds to 0 and the remainder stays -1.
    for (auto [code, group, index] : {std::tuple{16384, 214, 0}, {16399, 215, 5}, {16643, 239, 9}, {16383, 214, -1}}) {
        EXPECT_EQ(MonsterSprite::ImageGroup(static_cast<uint16_t>(code)), group) << code;
        EXPECT_EQ(MonsterSprite::ImageIndex(static_cast<uint16_t>(code)), index) << code;
    }
    EXPECT_FALSE(MonsterSprite::IsValid(16383));
    EXPECT_FALSE(MonsterSprite::IsValid(16644));

    // Each action is a multiple of eight plus 3: motion 10 gives 9 * 8 + 3 = 75, and motion 79
    // gives 78 * 8 + 3 = 627. Motions 7 and 80 give the same 35 as motion 0.
    for (auto [motion, action] : {std::pair{0, 35}, {3, 67}, {4, 59}, {10, 75}, {79, 627}, {7, 35}, {80, 35}})
        EXPECT_EQ(MonsterImageLib::GetMotionAction(0, 3, static_cast<uint8_t>(motion)), static_cast<uint32_t>(action)) << motion;

    // The head is 11 bytes, with two 16-bit counts at offsets 7 and 9. A first-list item takes six
    // bytes and a second-list item one, so a count of one each needs 11 + 6 + 1 = 18 bytes.
    struct Block {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } blocks[] = {
        {"head only", std::vector<uint8_t>(11, 0), true},
        {"ten bytes", std::vector<uint8_t>(10, 0), false},
        {"first list cut", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5}, false},
        {"negative count", {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, false},
        {"second list cut", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 9}, false},
        {"both lists", {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7}, true},
    };
    for (const Block& b : blocks) {
        MonsterFrameData data;
        EXPECT_EQ(MonsterFrameData::Parse(b.bytes.data(), static_cast<int32_t>(b.bytes.size()), data), b.ok) << b.what;
    }
    MonsterFrameData data;
    EXPECT_FALSE(MonsterFrameData::Parse(nullptr, 0, data));

    const uint8_t three[] = {0xFE, 3, 0x20};
    const DataBlock elem{three, 3};
    // 0xFE is 254 unsigned and 254 - 256 = -2 as a signed byte.
    EXPECT_EQ(elem.Signed(0), -2);
    EXPECT_EQ(elem.U16(2, 0xFFFF), 0xFFFF) << "an event needs bytes 2 and 3";
    // Reading past the end gives 0.
    EXPECT_EQ(elem.Byte(4), 0);
    EXPECT_FALSE(DataBlock{}.Has(1));
}

TEST(LookRecords, MonsterLookEquality) {
    MonsterLook a;
    a.imageCode = 16384;
    a.bodyColor = Color{1, 2, 3, 255};
    MonsterLook b = a;
    // Three fields are made to differ while the flags are still 0, so none of them may affect
    // equality yet.
    b.visibility = 7;
    b.secondColor = Color{9, 9, 9, 255};
    b.lastingEffect = 12;
    EXPECT_TRUE(a == b) << "second colour and effect count only when their flags are on";
    a.flags = b.flags = MonsterLook::kSecondColour;
    EXPECT_FALSE(a == b);
    // The colours differ but both have alpha 0, so neither would be seen.
    a.secondColor = Color{5, 5, 5, 0};
    b.secondColor = Color{6, 6, 6, 0};
    EXPECT_TRUE(a == b) << "both second colours clear";
    // Now the effect counts, and a still holds its default against b's 12.
    a.flags = b.flags = MonsterLook::kLastingEffect;
    EXPECT_FALSE(a == b);
    // The effects are made equal next, which leaves the body colour's alpha as the difference that
    // matters.
    b.bodyColor.a = 0;
    a.lastingEffect = 12;
    EXPECT_FALSE(a == b);
}

}  // namespace

namespace {

TEST(PreviewSprites, BaseFrameStatesAndHairShapes) {
    // The second number is the index of the base frame, which is also the last one: 15 means
    // sixteen frames.
    for (auto [sex, base] : {std::pair{0, 15}, {1, 13}}) {
        YPFImages images;
        ASSERT_TRUE(images.Parse(std::make_unique<MemorySource>(worldgen::BuildPreviewSprite(sex))));
        EXPECT_EQ(images.GetFrameCount(0), base + 1);
        EXPECT_EQ(images.GetStateCount(0), 2);
        uint16_t frame = 0;
        // State 1 leads straight to the base frame through its first element.
        images.GetStateElem(0, 1, 0, &frame, nullptr, nullptr, nullptr);
        EXPECT_EQ(frame, base);
        EXPECT_GT(images.GetActionElemCount(0, 1), 1);
        // Objects 1 and 2 have four frames each, whichever sex the sprite was built for.
        EXPECT_EQ(images.GetFrameCount(1), 4);
        EXPECT_EQ(images.GetFrameCount(2), 4);
    }
}

}  // namespace
