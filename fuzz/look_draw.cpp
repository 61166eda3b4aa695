// Look records and sprite data from outside: a fuzzed sprite file stands in for a character's
// body, a monster, a map piece file and an item file, a fuzzed block for a draw-order table, and
// fuzzed looks and numbers are drawn and asked about, without a read or write outside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Canvas.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/PixelMode.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/CharacterContent.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    Color Colour() { return Color{Byte(), Byte(), Byte(), Byte()}; }
    std::vector<uint8_t> Rest() { return std::vector<uint8_t>(data_ + at_, data_ + size_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::unique_ptr<YPFImages> Parse(std::vector<uint8_t> bytes) {
    auto images = std::make_unique<YPFImages>();
    images->Parse(std::make_unique<MemorySource>(std::move(bytes)));
    return images;
}

// Made once for the whole run: the image store and its loader thread, and the library with the
// generated head sprite, which is large to parse. Each input replaces the fuzzed files in it.
struct Shared {
    ImagePool store{[] { return 0u; }};
    ImageLib lib;
    Shared() { lib.InstallImages(106, 0, Parse(worldgen::BuildHeadSprite(0, 0))); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    PixelModeScope mode(in.Byte() & 1 ? PixelMode::Rgb555 : PixelMode::Rgb565);
    HumanLook look;
    look.flags = in.Byte() | (in.Byte() & 0x18) << 8;
    look.gender = in.Byte() & 1;
    look.job = in.Byte() % 8;
    look.body = static_cast<uint16_t>(in.Byte() % 4 == 0 ? in.U16() : 1);
    look.hair = in.Byte() % 20;
    look.weapon = in.Byte() % 60;
    look.shield = in.Byte() % 12;
    look.bodyColor = in.Colour();
    look.hairColor = in.Colour();
    look.weaponColor = in.Colour();
    look.outlineColor = in.Colour();
    MonsterLook monster;
    monster.imageCode = static_cast<uint16_t>(16380 + in.Byte() % 30);
    monster.flags = in.Byte();
    monster.bodyColor = in.Colour();
    YPFDrawInfo info;
    info.direct = in.Byte() & 1;
    info.frame = in.U16() % 40;
    info.action = in.U16() % 800;
    info.element = in.Byte() % 6;
    const uint16_t staticId = static_cast<uint16_t>(1000 + in.Byte() % 8);
    const uint16_t icon = static_cast<uint16_t>(0x7FFE + in.Byte() % 8);
    const std::vector<uint8_t> file = in.Rest();

    static Shared* shared = new Shared;
    ImageLib& lib = shared->lib;
    {
        DrawOrderLib orders;
        orders.SetTable(15, DrawOrderLib::ParseTable(file.data(), static_cast<int32_t>(file.size())));
        lib.InstallImages(15, 1, Parse(file));
        lib.InstallImages(61, 1, Parse(file));
        lib.InstallImages(215, 0, Parse(file));
        // Every entry of a slot the libraries reach is installed: there are no archives here.
        for (uint32_t entry = 0; entry < 4; ++entry) lib.InstallImages(201, entry, Parse(file));
        lib.InstallImages(2, 1, Parse(file));
        lib.InstallImages(2, 2, Parse(file));
        HumanImageLib humans;
        MonsterImageLib monsters;
        StaticObjImageLib statics;
        ItemImageLib items;

        Canvas canvas(64, 64);
        canvas.Create(0);
        Canvas* previous = Canvas::SetCurrent(&canvas);
        humans.Draw(look, 40, 32, info, look.job & 1, look.flags & 8, look.flags & 16);
        humans.DrawTranslucent(look, 40, 32, info, 12);
        humans.DrawShadow(look, 40, 32, info);
        Point offset;
        humans.GetActionElemOffset(look, info.action, info.element, offset);
        humans.GetActionElemEvent(look, info.action, info.element);
        humans.GetTop(look);
        humans.GetZHeight(look, info.frame);
        MonsterImageLib::Draw(monster, 40, 32, info, monster.flags & 2, monster.flags & 4);
        MonsterImageLib::DrawTranslucent(monster, 40, 32, info, 9);
        monsters.GetFrameData(monster, info.frame);
        monsters.GetTop(monster);
        MonsterImageLib::GetActionElemEvent(monster, info.action, static_cast<int16_t>(info.element));
        statics.DrawStill(staticId, 40, 32);
        statics.DrawStillShadow(staticId, 40, 32);
        statics.DrawAnimated(staticId, 40, 32, info);
        StaticStillInfo still;
        statics.GetStillInfo(staticId, still);
        statics.GetAnimatedLayer(staticId);
        statics.GetAnimatedElemValue(staticId, info.element);
        InventoryEntry entry(icon, u"", u"", InventoryEntry::kStack, 0, 1, 0, 0, 0, look.weaponColor, 0, u"");
        Rect cell;
        items.DrawInventoryEntry(&entry, MakeRect(cell, 0, 0, 40, 40));
        Canvas::SetCurrent(previous);
        shared->store.Flush();
    }
    return 0;
}
