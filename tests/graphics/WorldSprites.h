// The generated test world beside the test program, with the image store, the image library and
// the sprite libraries made once per test suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Color.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "tests/support/WorldServices.h"

class WorldSprites : public ::testing::Test {
protected:
    // The colour that leaves a sprite untinted.
    static constexpr Color kNoTint{255, 0, 255, 255};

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
