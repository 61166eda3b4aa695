// The archives of a generated world opened into a pool, with the image store, the image library
// and the sprite libraries over them, made as the client makes them. Free of any test framework:
// tests, fuzz targets and benchmarks share it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/DATFilePool.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/EffectImageLib.h"
#include "graphics/FontImageLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/PixelMode.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/TileImageLib.h"
#include "platform/Text.h"
#include "world/ObjectList.h"

// How many objects a map's drawing order holds.
inline size_t CountDrawingOrder(ObjectList& objects) {
    struct Count : DrawingOrderIterFunc {
        size_t n = 0;
        uint32_t Visit() override {
            ++n;
            return 0;
        }
    } count;
    objects.IterateDrawingOrder(count);
    return count.n;
}

struct WorldServices {
    std::unique_ptr<PixelModeScope> mode = std::make_unique<PixelModeScope>(PixelMode::Rgb565);
    std::unique_ptr<DATFilePool> pool = std::make_unique<DATFilePool>();
    std::unique_ptr<ImagePool> store;
    std::unique_ptr<ImageLib> lib;
    std::unique_ptr<FontImageLib> fonts;
    std::unique_ptr<DrawOrderLib> orders;
    std::unique_ptr<TileImageLib> tiles;
    std::unique_ptr<StaticObjImageLib> statics;
    std::unique_ptr<HumanImageLib> humans;
    std::unique_ptr<MonsterImageLib> monsters;
    std::unique_ptr<EffectImageLib> effects;
    std::unique_ptr<ItemImageLib> items;

    // Opens every archive of the slot table that the folder holds (the table's names, with '/'
    // for the separator); the missing ones stay closed.
    explicit WorldServices(const std::filesystem::path& folder) {
        for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable()) {
            const std::filesystem::path path = folder / RelativePath(file);
            if (std::filesystem::exists(path)) pool->Open(file.slot, platform::FromUtf8(path.string()), file.mapped);
        }
        store = std::make_unique<ImagePool>([] { return 0u; });
        lib = std::make_unique<ImageLib>();
        fonts = std::make_unique<FontImageLib>();
        fonts->SetFace(0);
        orders = std::make_unique<DrawOrderLib>();
        tiles = std::make_unique<TileImageLib>();
        statics = std::make_unique<StaticObjImageLib>();
        humans = std::make_unique<HumanImageLib>();
        monsters = std::make_unique<MonsterImageLib>();
        effects = std::make_unique<EffectImageLib>();
        items = std::make_unique<ItemImageLib>();
    }
    ~WorldServices() {
        items.reset();
        effects.reset();
        monsters.reset();
        humans.reset();
        statics.reset();
        tiles.reset();
        orders.reset();
        fonts.reset();
        lib.reset();
        store.reset();
        pool.reset();
    }
    WorldServices(const WorldServices&) = delete;
    WorldServices& operator=(const WorldServices&) = delete;

    // Where an archive of the slot table lies under a world's folder.
    static std::filesystem::path RelativePath(const DATFilePool::SlotFile& file) {
        std::string name = platform::ToUtf8(file.name);
        for (char& c : name)
            if (c == '\\') c = '/';
        return name;
    }

    // The folder of the running program, where the build writes the test world.
    static std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
};
