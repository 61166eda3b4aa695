// The generated test world beside the test program, with the image store, the image library and
// the sprite libraries made once per test suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/EffectImageLib.h"
#include "graphics/FontImageLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/PixelMode.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/TileImageLib.h"
#include "platform/Text.h"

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

    explicit WorldServices(const std::filesystem::path& folder) {
        for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable()) {
            std::string name = platform::ToUtf8(file.name);
            for (char& c : name)
                if (c == '\\') c = '/';
            if (std::filesystem::exists(folder / name))
                pool->Open(file.slot, platform::FromUtf8((folder / name).string()), file.mapped);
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

    // The folder of the running test program, where the build writes the test world.
    static std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
};

class WorldSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(std::filesystem::exists(WorldServices::ProgramFolder() / "Human" / "mb000.dat"))
            << "the test world is written by the build (target test_world)";
        world_ = new WorldServices(WorldServices::ProgramFolder());
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }

    // A canvas of one colour, current while the test runs.
    void MakeCanvas(int32_t w, int32_t h, uint16_t background) {
        canvas_ = std::make_unique<Canvas>(w, h);
        canvas_->Create(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) canvas_->GetPixels()[y * canvas_->GetStride() + x] = background;
        previous_ = Canvas::SetCurrent(canvas_.get());
    }
    void TearDown() override {
        if (canvas_) Canvas::SetCurrent(previous_);
    }
    uint16_t At(int x, int y) const { return canvas_->GetPixels()[y * canvas_->GetStride() + x]; }

    static inline WorldServices* world_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};
