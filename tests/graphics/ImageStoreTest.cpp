#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/PaneManLink.h"
#include "graphics/ByteSource.h"
#include "graphics/DrawnImages.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/YPFFiller.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFObject.h"
#include "tests/graphics/SpriteFixtures.h"

namespace {

using spritetest::Action;
using spritetest::Frame;

// Holds the loader thread until released, so that tests see the queue before it drains.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    void Release() { open = true; }
};

class GateJob : public ImagePool::FillerFunc {
public:
    explicit GateJob(Gate& gate) : gate_(gate) {}
    void Run() override {
        gate_.entered = true;
        while (!gate_.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    Gate& gate_;
};

class ImageStoreTest : public ::testing::Test {
protected:
    // A store that keeps nothing past the age unless a test gives it room.
    explicit ImageStoreTest(size_t keptBytes = 0)
        : pool_(std::make_unique<ImagePool>([this] { return now_.load(); }, keptBytes)) {}
    ~ImageStoreTest() override {
        lib_.reset();
        pool_.reset();
    }

    // Slot 10, entry 0: object 0 with frames 0..4 (frame 4 damaged), action 0 over frames 0..3,
    // action 1 whose element 2 shows the damaged frame, action 2 starting with it.
    ImageLib& Lib() {
        if (!lib_) {
            lib_ = std::make_unique<ImageLib>();
            worldgen::YPFFileDesc file;
            auto& o = file.objects.emplace_back();
            for (uint16_t i = 0; i < 4; ++i) o.frames.push_back(Frame(4 + i, 3, static_cast<uint16_t>(0x1000 * (i + 1))));
            o.frames.push_back(spritetest::BrokenFrame(5, 5));
            o.actions.push_back(Action({0, 1, 2, 3}, {100, 100, 100, 100}));
            o.actions.push_back(Action({0, 1, 4, 3}, {100, 100, 100, 100}));
            o.actions.push_back(Action({4, 1}, {100, 100}));
            lib_->InstallImages(10, 0, spritetest::Parse(file));
        }
        return *lib_;
    }

    // A frame of the sprite drawn after its array went: decoded again from the file, the store
    // then holding `arrays` arrays.
    void ExpectMadeAgain(int32_t frame, uint16_t colour, size_t arrays) {
        Image* again = Lib().GetFrameImage(sprite_, frame);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetPixels()[0], colour);
        EXPECT_EQ(pool_->GetArrayCount(), arrays);
    }

    std::atomic<uint32_t> now_{0};
    std::unique_ptr<ImagePool> pool_;
    std::unique_ptr<ImageLib> lib_;
    const YPFObject sprite_{10, 0, 0};
};

// Also across the clock's passing of 2^31 and 2^32: ages are compared, not times.
TEST_F(ImageStoreTest, ArraysAreEvictedAfterTenSecondsUnused) {
    int32_t w = 2, h = 2;
    uint8_t flags = 0;
    for (const uint32_t start : {0u, 0x80000000u - 5000u, 0u - 5000u}) {
        SCOPED_TRACE(start);
        now_ = start;
        ImagePool::Handle idle, busy;
        pool_->AddArray(1, &w, &h, &flags, idle);
        pool_->AddArray(1, &w, &h, &flags, busy);
        EXPECT_EQ(pool_->Touch(ImagePool::Handle{}), 1u);
        for (uint32_t t = 0; t <= 10100; t += 100) {
            now_ = start + t;
            EXPECT_EQ(pool_->Touch(busy), 0u);
            pool_->EvictStale();
        }
        EXPECT_EQ(pool_->Touch(idle), 1u) << "untouched for more than 10000 ms";
        EXPECT_EQ(pool_->Touch(busy), 0u) << "touched every frame";
        pool_->EvictAll();
    }
}

// A store with room for two 10 x 10 arrays (200 pixel bytes each).
class KeptImageStoreTest : public ImageStoreTest {
protected:
    KeptImageStoreTest() : ImageStoreTest(400) {}
    ImagePool::Handle Add() {
        int32_t w = 10, h = 10;
        uint8_t flags = 0;
        ImagePool::Handle handle;
        pool_->AddArray(1, &w, &h, &flags, handle);
        return handle;
    }
    bool Kept(const ImagePool::Handle& handle) { return pool_->Touch(handle) == 0; }
};

// Age alone drops nothing while the store holds no more than it keeps; beyond that the stale
// arrays go, least recently used first, only until it holds no more, and a fresh one never.
TEST_F(KeptImageStoreTest, StaleArraysGoOldestFirstOnlyBeyondWhatTheStoreKeeps) {
    now_ = 0;
    const ImagePool::Handle oldest = Add();
    now_ = 1000;
    const ImagePool::Handle older = Add();
    now_ = 60000;
    pool_->EvictStale();
    EXPECT_EQ(pool_->GetPixelBytes(), 400u) << "both stale, kept: the store is not over";
    const ImagePool::Handle fresh = Add();
    pool_->EvictStale();
    EXPECT_FALSE(Kept(oldest));
    EXPECT_TRUE(Kept(older));
    EXPECT_TRUE(Kept(fresh));
    EXPECT_EQ(pool_->GetPixelBytes(), 400u);
    // Over the store's room with nothing stale (`older` was touched at 60000): nothing goes.
    now_ = 65000;
    const ImagePool::Handle fresher = Add();
    pool_->EvictStale();
    EXPECT_EQ(pool_->GetPixelBytes(), 600u);
    now_ = 75001;
    Kept(fresh);
    pool_->EvictStale();
    EXPECT_FALSE(Kept(older)) << "stale and the least recently used";
    EXPECT_TRUE(Kept(fresher)) << "stale too, but the store is no longer over";
    EXPECT_TRUE(Kept(fresh));
    EXPECT_EQ(pool_->GetPixelBytes(), 400u);
    pool_->EvictAll();
    EXPECT_EQ(pool_->GetPixelBytes(), 0u);
}

// The characters and monsters on screen play their actions in turn: a picture shown again after
// longer than the age is still decoded, with the store's own room.
class RoomyImageStoreTest : public ImageStoreTest {
protected:
    RoomyImageStoreTest() : ImageStoreTest(ImagePool::kKeptBytes) {}
};

TEST_F(RoomyImageStoreTest, AFrameShownInTurnWithOthersIsNotDecodedAgain) {
    ImageLib& lib = Lib();
    Image* first = lib.GetFrameImage(sprite_, 0);
    ASSERT_NE(first, nullptr);
    for (uint32_t second = 1; second <= 60; ++second) {
        now_ = second * 1000;
        lib.GetFrameImage(sprite_, 1);  // what is shown meanwhile
        pool_->EvictStale();
        if (second % 15 == 0) {
            EXPECT_EQ(lib.GetFrameImage(sprite_, 0), first) << second << " s";
        }
    }
    EXPECT_EQ(pool_->GetArrayCount(), 2u);
}

TEST_F(ImageStoreTest, EvictionWaitsForTheJobFillingTheArray) {
    int32_t w = 2, h = 2;
    uint8_t flags = 0;
    ImagePool::Handle handle;
    pool_->AddArray(1, &w, &h, &flags, handle);
    std::atomic<bool> locked{false}, finished{false}, took{false};
    std::thread job([&] {
        took = pool_->TouchAndLock(handle);
        locked = true;
        if (!took) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        handle.array->Unlock();
    });
    while (!locked) std::this_thread::yield();
    if (!took) {
        job.join();
        FAIL() << "the job could not lock its array";
    }
    pool_->EvictAll();
    EXPECT_TRUE(finished);
    job.join();
    EXPECT_FALSE(pool_->TouchAndLock(handle)) << "a later job finds its array gone";
}

// A sprite file whose reads wait while the test holds them, and which notes being freed in the
// middle of one.
struct HeldReads {
    std::atomic<bool> holding{false}, reading{false}, release{false}, freedWhileReading{false};
};

class HeldSource : public ByteSource {
public:
    HeldSource(std::vector<uint8_t> bytes, HeldReads& held) : bytes_(std::move(bytes)), held_(held) {}
    ~HeldSource() override {
        if (held_.reading) held_.freedWhileReading = true;
    }
    bool ReadAt(int64_t at, void* buffer, uint32_t n) const override {
        HeldReads& held = held_;
        if (!held.holding) return bytes_.ReadAt(at, buffer, n);
        held.reading = true;
        while (!held.release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (held.freedWhileReading) return false;  // `this` is gone
        held.reading = false;
        return bytes_.ReadAt(at, buffer, n);
    }
    int64_t GetSize() const override { return bytes_.GetSize(); }

private:
    MemorySource bytes_;
    HeldReads& held_;
};

TEST_F(ImageStoreTest, AForgottenSlotsFilesAreFreedOnlyAfterTheJobReadingThem) {
    lib_ = std::make_unique<ImageLib>();
    worldgen::YPFFileDesc file;
    file.objects.emplace_back().frames.push_back(Frame(4, 3, 0x1000));
    HeldReads held;
    auto images = std::make_unique<YPFImages>();
    ASSERT_TRUE(images->Parse(std::make_unique<HeldSource>(file.Build(), held)));
    lib_->InstallImages(10, 0, std::move(images));
    held.holding = true;
    lib_->PreloadFrame(sprite_, 0);
    for (int i = 0; i < 5000 && !held.reading; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(held.reading) << "the loader never read the frame";
    std::atomic<bool> forgot{false};
    std::thread forget([&] {
        lib_->ForgetSlot(10);
        forgot = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(forgot) << "forgetting waits for the job reading the file";
    held.release = true;
    forget.join();
    EXPECT_FALSE(held.freedWhileReading);
    EXPECT_EQ(pool_->GetArrayCount(), 0u);
}

TEST_F(ImageStoreTest, ActionFillsInTheBackgroundAndShowsTheLatestCompleteElement) {
    ImageLib& lib = Lib();
    YPFDrawInfo info;
    info.direct = 0;
    info.action = 0;
    info.element = 3;
    EXPECT_FALSE(lib.IsDrawInfoReady(sprite_, info)) << "never requested";

    Gate gate;
    pool_->PostFill(new GateJob(gate));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.Release();
    });
    // Nothing is complete yet: the drawer waits for element 0 and is shown it.
    Image* first = lib.GetActionElemImage(sprite_, 0, 3);
    opener.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 4);

    pool_->Flush();
    Image* fourth = lib.GetActionElemImage(sprite_, 0, 3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetWidth(), 7);
    EXPECT_EQ(fourth->GetPixels()[0], 0x4000);
    EXPECT_TRUE(lib.IsDrawInfoReady(sprite_, info));
    EXPECT_TRUE(lib.IsDrawInfoReady(sprite_, YPFDrawInfo{}));
}

TEST_F(ImageStoreTest, FailedFillsAreSkippedAndNeverHang) {
    ImageLib& lib = Lib();
    ASSERT_NE(lib.GetActionElemImage(sprite_, 1, 0), nullptr);
    pool_->Flush();
    Image* shown = lib.GetActionElemImage(sprite_, 1, 2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), 5) << "element 2 failed: element 1 is the latest complete";
    EXPECT_EQ(lib.GetActionElemImage(sprite_, 2, 0), nullptr) << "element 0 failed: the wait ends";
    EXPECT_EQ(lib.GetFrameImage(sprite_, 4), nullptr);
    ASSERT_NE(lib.GetFrameImage(sprite_, 3), nullptr);
}

TEST_F(ImageStoreTest, NumbersOutsideTheFileDrawNothing) {
    ImageLib& lib = Lib();
    EXPECT_EQ(lib.GetFrameImage(sprite_, -1), nullptr);
    EXPECT_EQ(lib.GetFrameImage(sprite_, 5), nullptr);
    EXPECT_EQ(lib.GetFrameImage(YPFObject(10, 0, 1), 0), nullptr);
    EXPECT_EQ(lib.GetFrameImage(YPFObject(10, 0, 0x8000), 0), nullptr);
    EXPECT_EQ(lib.GetFrameImage(YPFObject(243, 0, 0), 0), nullptr);
    EXPECT_EQ(lib.GetFrameImage(YPFObject(10, 7, 0), 0), nullptr);
    EXPECT_EQ(lib.GetActionElemImage(sprite_, 0, 4), nullptr);
    EXPECT_EQ(lib.GetActionElemImage(sprite_, 3, 0), nullptr);
    YPFDrawInfo info{0, 0, 9, 0};
    EXPECT_FALSE(lib.IsDrawInfoReady(sprite_, info));
    EXPECT_EQ(lib.GetDrawInfoImage(sprite_, info), nullptr);
    Rect box{1, 2, 3, 4};
    EXPECT_FALSE(lib.GetDrawInfoRect(sprite_, info, box));
    EXPECT_EQ(box, Rect{});
    EXPECT_EQ(lib.GetZHeight(sprite_, 99), 0);
    lib.PreloadFrame(sprite_, 77);
    lib.PreloadAction(sprite_, -3);
    pool_->PostLoad(sprite_, 99);
    pool_->Flush();
    EXPECT_EQ(pool_->GetArrayCount(), 0u);
}

TEST_F(ImageStoreTest, EvictedFrameIsMadeAgainOnItsNextDraw) {
    ImageLib& lib = Lib();
    ASSERT_NE(lib.GetFrameImage(sprite_, 0), nullptr);
    EXPECT_EQ(pool_->GetArrayCount(), 1u);
    now_ = 10001;
    pool_->EvictStale();
    EXPECT_EQ(pool_->GetArrayCount(), 0u);
    ExpectMadeAgain(0, 0x1000, 1);
}

TEST_F(ImageStoreTest, PreloadsFillFromTheIdleQueueAndTheLoadMessage) {
    ImageLib& lib = Lib();
    lib.PreloadAction(sprite_, 0);
    pool_->PostLoad(sprite_, 2);
    pool_->Flush();
    for (int i = 0; i < 200 && !lib.IsDrawInfoReady(sprite_, YPFDrawInfo{0, 0, 0, 3}); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(lib.IsDrawInfoReady(sprite_, YPFDrawInfo{0, 0, 0, 3}));
    EXPECT_EQ(pool_->GetArrayCount(), 2u);
}

// The frame requests a pane manager would take.
struct FillFrameRequests : PaneManLink {
    static bool Take() { return TakeFrameRequest(); }
};

// A fill on the loader asks for a frame only when some reading found its image not ready: a
// preload nobody drew yet costs no frame, one a frame went without does.
TEST_F(ImageStoreTest, AFillAsksForAFrameOnlyWhenAFrameWentWithoutItsImage) {
    for (const bool read : {false, true, false}) {
        SCOPED_TRACE(read);
        Gate gate;
        pool_->PostFill(new GateJob(gate));
        while (!gate.entered) std::this_thread::yield();
        Lib().PreloadAction(sprite_, 0);
        if (read) {
            EXPECT_FALSE(Lib().IsDrawInfoReady(sprite_, YPFDrawInfo{0, 0, 0, 3}));
        }
        FillFrameRequests::Take();
        // Idle records are served in order after the others, and a flush does not wait for
        // them: a last idle job tells that the preload's fills have run.
        Gate after;
        after.Release();
        pool_->PostFillIdle(new GateJob(after));
        gate.Release();
        while (!after.entered) std::this_thread::yield();
        EXPECT_EQ(FillFrameRequests::Take(), read);
        lib_.reset();  // its arrays go with it: each round fills afresh
    }
}

TEST_F(ImageStoreTest, ShutdownWithJobsQueued) {
    ImageLib& lib = Lib();
    Gate gate;
    pool_->PostFill(new GateJob(gate));
    while (!gate.entered) std::this_thread::yield();
    for (int a = 0; a < 3; ++a) lib.PreloadAction(sprite_, a);
    for (int f = 0; f < 5; ++f) lib.PreloadFrame(sprite_, f);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Release();
    });
    lib_.reset();  // its files go while their jobs are still queued
    EXPECT_EQ(pool_->GetArrayCount(), 0u);
    pool_.reset();
    opener.join();
}

TEST_F(ImageStoreTest, AcceptingRunsOnlySplitsTheFill) {
    ImageLib& lib = Lib();
    lib.SetAcceptAlphaReady(1);
    Image* frame = lib.GetFrameImage(sprite_, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsTransparentAt(0, 0));
    ASSERT_NE(lib.GetActionElemImage(sprite_, 0, 0), nullptr);
    pool_->Flush();
    lib.SetAcceptAlphaReady(0);
    Image* done = lib.GetFrameImage(sprite_, 1);
    EXPECT_EQ(done->GetPixels()[0], 0x2000);
    EXPECT_EQ(lib.GetActionElemImage(sprite_, 0, 3)->GetPixels()[0], 0x4000);
}

}  // namespace

#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"

namespace {

// Sets a flag when the loader reaches it: jobs queued before it on the same queue have run.
class MarkJob : public ImagePool::FillerFunc {
public:
    explicit MarkJob(std::atomic<bool>& done) : done_(done) {}
    void Run() override { done_.store(true, std::memory_order_release); }

private:
    std::atomic<bool>& done_;
};

// The drawer takes runs-only images while the loader decodes the colours, half of which are
// refused. Whatever it gets must stay as handed out: a runs-only copy without pixels, or the
// complete image with its colour (the race detector build watches the pixel and run reads).
TEST_F(ImageStoreTest, DrawingWhileDamagedElementsFillSeesOnlyPublishedImages) {
    PixelModeScope scope(PixelMode::Rgb565);
    constexpr int kElements = 64;
    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    std::vector<uint16_t> frames;
    for (int i = 0; i < kElements; ++i) {
        o.frames.push_back(i % 2 ? spritetest::BrokenFrame(96, 96) : Frame(96, 96, 0x0841));
        frames.push_back(static_cast<uint16_t>(i));
    }
    o.actions.push_back(Action(frames, std::vector<uint32_t>(kElements, 100)));
    ImageLib lib;
    lib.InstallImages(30, 0, spritetest::Parse(file));
    lib.SetAcceptAlphaReady(1);
    Canvas canvas(64, 64);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const YPFObject sprite(30, 0, 0);

    // Queues the runs passes first and the colour passes behind them, and waits for element 0.
    ASSERT_NE(lib.GetActionElemImage(sprite, 0, 0), nullptr);
    std::atomic<bool> done{false};
    pool_->PostFill(new MarkJob(done));  // after every colour pass of the action

    int bad = 0;
    bool last = false;
    while (!last) {
        last = done.load(std::memory_order_acquire);
        for (int e = 0; e < kElements; ++e) {
            const YPFDrawInfo info{0, 0, 0, static_cast<uint16_t>(e)};
            lib.DrawState(sprite, info, 8, 8);
            Image* image = lib.GetDrawInfoImage(sprite, info);
            if (!image) continue;
            if (!image->HasValidRuns() || (image->GetPixels() && image->GetPixels()[0] != 0x0841)) ++bad;
        }
    }
    EXPECT_EQ(bad, 0);
    lib.SetAcceptAlphaReady(0);
    for (int e = 0; e < kElements; ++e) {
        Image* image = lib.GetActionElemImage(sprite, 0, e);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->GetPixels(), nullptr) << "element " << e << ": a complete element at or before it";
        EXPECT_EQ(image->GetPixels()[0], 0x0841);
    }
    Canvas::SetCurrent(previous);
}

uint16_t At(const Canvas& canvas, int x, int y) { return canvas.GetPixels()[y * canvas.GetStride() + x]; }

TEST_F(ImageStoreTest, DrawsFramesAndActionElementsAtTheirBoxes) {
    PixelModeScope scope(PixelMode::Rgb565);
    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    o.frames.push_back(worldgen::YPFFrameDesc::FromImage(worldgen::SourceImage(2, 2, 31, 0x1111), 1, 1));
    o.frames.push_back(worldgen::YPFFrameDesc::FromImage(worldgen::SourceImage(3, 1, 31, 0x2222), -5, -6));
    o.actions.push_back(Action({0, 1}, {100, 100}));
    ImageLib lib;
    lib.InstallImages(20, 0, spritetest::Parse(file));
    Canvas canvas(32, 32);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
    const YPFObject sprite(20, 0, 0);
    lib.DrawFrame(sprite, 0, 10, 10);  // box (-1, -1)..(1, 1)
    EXPECT_EQ(At(canvas, 9, 9), 0x1111);
    EXPECT_EQ(At(canvas, 10, 10), 0x1111);
    EXPECT_EQ(At(canvas, 11, 10), 0);
    lib.DrawFrame(sprite, 2, 0, 0);
    lib.DrawFrame(sprite, -1, 0, 0);

    // Element 1 before anything is complete: element 0 is shown at element 1's box.
    Gate gate;
    pool_->PostFill(new GateJob(gate));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Release();
    });
    lib.DrawState(sprite, YPFDrawInfo{0, 0, 0, 1}, 20, 0);  // box top 6, left 5
    opener.join();
    EXPECT_EQ(At(canvas, 5, 26), 0x1111);
    EXPECT_EQ(At(canvas, 6, 27), 0x1111);
    pool_->Flush();
    lib.DrawState(sprite, YPFDrawInfo{0, 0, 0, 1}, 0, 20);
    EXPECT_EQ(At(canvas, 25, 6), 0x2222);
    EXPECT_EQ(At(canvas, 27, 6), 0x2222);
    lib.DrawState(sprite, YPFDrawInfo{1, 0, 0, 0}, 30, 30);
    EXPECT_EQ(At(canvas, 29, 29), 0x1111);
    Canvas::SetCurrent(previous);
}

}  // namespace

namespace {

// The drawing thread's table of lately drawn pictures (DrawnImages) must answer as the library's
// locked way does.

// Slot 40, entry 0: object 0 with frames 0..3 of widths 1..4, action 0 over frames 3, 2, 1;
// object 1 with frames of widths 11, 12 and action 0 over frame 1.
std::unique_ptr<YPFImages> TwoObjects() {
    worldgen::YPFFileDesc file;
    auto& first = file.objects.emplace_back();
    for (uint16_t i = 0; i < 4; ++i) first.frames.push_back(Frame(1 + i, 2, 0x0100));
    first.actions.push_back(Action({3, 2, 1}, {100, 100, 100}));
    auto& second = file.objects.emplace_back();
    for (uint16_t i = 0; i < 2; ++i) second.frames.push_back(Frame(11 + i, 2, 0x0200));
    second.actions.push_back(Action({1}, {100}));
    return spritetest::Parse(file);
}

int32_t WidthOf(const Image* image) { return image ? image->GetWidth() : 0; }

// Every picture twice (the second time from the table), then again after the table has filled
// past its half with pictures that are not there: each answers with its own picture and box.
TEST_F(ImageStoreTest, DrawnPartsAnswerWithTheirOwnPictureAndBox) {
    ImageLib& lib = Lib();
    lib.InstallImages(40, 0, TwoObjects());
    struct Case {
        uint16_t object;
        YPFDrawInfo info;
        int32_t width;  // 0: nothing
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0}, 1},       {0, {1, 3, 0, 0}, 4},      {0, {0, 0, 0, 0}, 4},
        {0, {0, 0, 0, 2}, 2},       {0, {0, 3, 0, 2}, 2},      {1, {1, 0, 0, 0}, 11},
        {1, {0, 0, 0, 0}, 12},      {0, {1, 4, 0, 0}, 0},      {0, {0, 0, 0, 3}, 0},
        {0, {0, 0, 1, 0}, 0},       {2, {1, 0, 0, 0}, 0},      {0, {1, 0xFFFF, 0, 0}, 0},
        {0, {0, 0, 0xFFFF, 0}, 0},  {0x8000, {1, 0, 0, 0}, 0},
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << when << ": object " << c.object << " direct " << c.info.direct << " frame "
                                            << c.info.frame << " action " << c.info.action << " element " << c.info.element);
            const YPFObject sprite(40, 0, c.object);
            Rect box{1, 2, 3, 4};
            EXPECT_EQ(lib.GetDrawInfoRect(sprite, c.info, box), c.width != 0);
            EXPECT_EQ(box.right - box.left, c.width);
            EXPECT_EQ(WidthOf(lib.GetDrawInfoImage(sprite, c.info)), c.width);
            EXPECT_EQ(lib.IsDrawInfoReady(sprite, c.info), c.width != 0 || c.info.direct);
            if (c.info.direct) {
                EXPECT_EQ(WidthOf(lib.GetFrameImage(sprite, c.info.frame)), c.width);
            }
        }
        // Numbers past what a key holds are never taken for a picture that is there.
        EXPECT_EQ(lib.GetActionElemImage(YPFObject(40, 0, 0), 0, 0x10000), nullptr);
        EXPECT_EQ(lib.GetActionElemImage(YPFObject(40, 0, 0), 0x10000, 0), nullptr);
        EXPECT_EQ(lib.GetFrameImage(YPFObject(40, 0, 0), -0x10000 + 1), nullptr);
    };
    // The actions' elements fill on the loader meanwhile: their first answers may be stand-ins.
    for (const Case& c : cases) lib.GetDrawInfoImage(YPFObject(40, 0, c.object), c.info);
    pool_->Flush();
    check("first");
    check("again");
    for (int32_t frame = 100; frame < 100 + static_cast<int32_t>(DrawnImages::kCapacity); ++frame)
        lib.DrawFrame(YPFObject(40, 0, 0), frame, 0, 0);
    check("after many others");
}

// While an element fills, an earlier complete one stands in for it; the stand-in must not be kept
// as the element's picture. The many elements before the last keep the loader busy past the
// second draw.
TEST_F(ImageStoreTest, AStandInIsNotKeptForTheElementItStandsFor) {
    ImageLib& lib = Lib();
    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    o.frames.push_back(Frame(2, 2, 0x0100));
    o.frames.push_back(Frame(150, 150, 0x0100));
    o.frames.push_back(Frame(151, 150, 0x0100));
    std::vector<uint16_t> frames(300, 1);
    frames.front() = 0;
    frames.back() = 2;
    o.actions.push_back(Action(frames, std::vector<uint32_t>(frames.size(), 100)));
    lib.InstallImages(41, 0, spritetest::Parse(file));
    const YPFObject sprite(41, 0, 0);
    ASSERT_NE(lib.GetActionElemImage(sprite, 0, 299), nullptr);
    ASSERT_NE(lib.GetActionElemImage(sprite, 0, 299), nullptr);
    pool_->Flush();
    EXPECT_EQ(WidthOf(lib.GetActionElemImage(sprite, 0, 299)), 151);
}

// A store that keeps nothing past the age: the frame drawn every 100 ms stays for a minute as the
// same image (the table touches it in the store often enough), the one drawn once goes, and is
// made again when drawn after that.
TEST_F(ImageStoreTest, AFrameDrawnEveryFrameStaysWhileOneDrawnOnceGoes) {
    ImageLib& lib = Lib();
    Image* kept = lib.GetFrameImage(sprite_, 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(lib.GetFrameImage(sprite_, 1), nullptr);
    for (uint32_t t = 100; t <= 60000; t += 100) {
        now_ = t;
        ASSERT_EQ(lib.GetFrameImage(sprite_, 0), kept) << t << " ms";
        pool_->EvictStale();
    }
    EXPECT_EQ(pool_->GetArrayCount(), 1u);
    ExpectMadeAgain(1, 0x2000, 2);
}

// Whatever drops arrays or changes files other than by age empties the table: the next draw shows
// the new picture, never the one it held.
TEST_F(ImageStoreTest, DrawnPartsFollowReplacedFilesAndDroppedArrays) {
    ImageLib& lib = Lib();
    const YPFObject sprite(40, 0, 0);
    const YPFDrawInfo element{0, 0, 0, 0};
    lib.InstallImages(40, 0, TwoObjects());
    ASSERT_EQ(WidthOf(lib.GetFrameImage(sprite, 0)), 1);
    ASSERT_EQ(WidthOf(lib.GetDrawInfoImage(sprite, element)), 4);

    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    o.frames.push_back(Frame(7, 2, 0x0300));
    o.actions.push_back(Action({0}, {100}));
    lib.InstallImages(40, 0, spritetest::Parse(file));
    Rect box;
    EXPECT_TRUE(lib.GetFrameRect(sprite, 0, box));
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(WidthOf(lib.GetFrameImage(sprite, 0)), 7);
    pool_->Flush();
    EXPECT_EQ(WidthOf(lib.GetDrawInfoImage(sprite, element)), 7);
    EXPECT_FALSE(lib.GetFrameRect(sprite, 3, box)) << "a frame of the old file";

    pool_->EvictAll();
    Image* made = lib.GetFrameImage(sprite, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPixels()[0], 0x0300);
    EXPECT_EQ(pool_->GetArrayCount(), 1u) << "made again, not taken from the table";
}

// The table is the drawing thread's: another thread drawing the same pictures meanwhile takes the
// locked way and gets the same pictures (the race detector build watches the table).
TEST_F(ImageStoreTest, AnotherThreadDrawsTheSamePartsMeanwhile) {
    ImageLib& lib = Lib();
    std::atomic<int> wrong{0};
    auto draw = [&] {
        for (int round = 0; round < 200; ++round) {
            for (uint16_t e = 0; e < 4; ++e) {
                const YPFDrawInfo info{0, 0, 0, e};
                Rect box;
                if (!lib.GetDrawInfoRect(sprite_, info, box) || box.right != 4 + e) ++wrong;
                const Image* image = lib.GetDrawInfoImage(sprite_, info);
                if (!image || image->GetWidth() > 4 + e) ++wrong;
            }
        }
    };
    draw();
    std::thread other(draw);
    draw();
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
