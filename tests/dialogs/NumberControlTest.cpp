// Numbers drawn with digit images: a digit archive whose every frame is a block of its own
// colour and width, drawn into a canvas; the frame table, the alignments with their truncating
// offset, the two blends, the digit set guard, and the occupation icon centred.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/screen/NumberControl.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "platform/Text.h"
#include "tests/support/ServiceRig.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace {

using worldgen::SourceImage;
using worldgen::YPFFileDesc;
using worldgen::YPFFrameDesc;

constexpr int kFrames = 14;
constexpr int32_t kDigitHeight = 6;
// Set s, frame f: its own colour, 2 + f % 4 pixels wide; "/" (frame 12) hangs 4 pixels lower.
constexpr uint16_t DigitColour(int set, int frame) { return static_cast<uint16_t>(0x0800 * (set + 1) + 0x21 * (frame + 1)); }
constexpr int32_t DigitWidth(int frame) { return 2 + frame % 4; }
constexpr int32_t DigitDrop(int frame) { return frame == 12 ? 4 : 0; }
// Occupation f: 4 + 2 f pixels wide, 5 high, 1 pixel above its anchor.
constexpr uint16_t OccupationColour(int frame) { return static_cast<uint16_t>(0xF800 | (frame + 1)); }

class NumberDrawing : public ::testing::Test {
protected:
    NumberDrawing() {
        worldgen::ArchiveWriter basic;
        for (int entry = 0; entry < 18; ++entry) {
            YPFFileDesc file;
            if (entry == 3) {
                for (int set = 0; set < 3; ++set) {
                    auto& object = file.objects.emplace_back();
                    for (int f = 0; f < kFrames; ++f)
                        object.frames.push_back(YPFFrameDesc::FromImage(
                            SourceImage(DigitWidth(f), kDigitHeight, 31, DigitColour(set, f)), 0, -DigitDrop(f)));
                }
            } else if (entry == 17) {
                auto& object = file.objects.emplace_back();
                for (int f = 0; f < 3; ++f)
                    object.frames.push_back(YPFFrameDesc::FromImage(SourceImage(4 + 2 * f, 5, 31, OccupationColour(f)), 0, 1));
            } else {
                file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(SourceImage(1, 1, 31, 1), 0, 0));
            }
            char name[16];
            std::snprintf(name, sizeof name, "E%02d.ypf", entry);
            basic.Add(name, file.Build());
        }
        basic.WriteTo(dir_.Join("Basic.dat"));
        EXPECT_TRUE(services_.Archives().Open(0, platform::FromUtf8(dir_.Join("Basic.dat")), true));
        canvas_ = std::make_unique<Canvas>(kWidth, kHeight);
        canvas_->Create(0);
        previous_ = Canvas::SetCurrent(canvas_.get());
    }
    ~NumberDrawing() override { Canvas::SetCurrent(previous_); }

    // Draws the control with its corner at (kTop, kLeft) into the cleared canvas.
    void Draw(Pane& control) {
        canvas_->ResetDrawState();
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) canvas_->GetPixels()[y * canvas_->GetStride() + x] = 0;
        control.Draw(kTop, kLeft);
    }
    uint16_t Pixel(int32_t y, int32_t x) const { return canvas_->GetPixels()[y * canvas_->GetStride() + x]; }
    // The colours along the row kTop + 3, one entry per run of equal pixels (black left out),
    // with the column where each run starts.
    std::vector<std::pair<int32_t, uint16_t>> Runs(int32_t row = kTop + 3) const {
        std::vector<std::pair<int32_t, uint16_t>> runs;
        uint16_t last = 0;
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint16_t p = Pixel(row, x);
            if (p != 0 && p != last) runs.push_back({x, p});
            last = p;
        }
        return runs;
    }

    static constexpr int32_t kWidth = 160, kHeight = 40, kTop = 10, kLeft = 40;
    testsupport::TempDir dir_;
    testsupport::ServiceRig services_{testsupport::service::kArchives};
    uint32_t now_ = 1000;
    ImagePool pool_{[this] { return now_; }};
    ImageLib images_;
    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};

// Runs of the frames drawn side by side from x, in the set.
std::vector<std::pair<int32_t, uint16_t>> Expected(int32_t x, int set, const std::vector<int>& frames) {
    std::vector<std::pair<int32_t, uint16_t>> runs;
    for (int f : frames) {
        runs.push_back({x, DigitColour(set, f)});
        x += DigitWidth(f);
    }
    return runs;
}

int32_t WidthOf(const std::vector<int>& frames) {
    int32_t w = 0;
    for (int f : frames) w += DigitWidth(f);
    return w;
}

// Each character's frame, side by side with no gap; characters without a frame take no room.
TEST_F(NumberDrawing, EveryCharacterDrawsItsFrameAndOthersAreSkipped) {
    struct Case {
        const wchar_t* text;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {L"0123456789", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {L"12/345", {1, 2, 12, 3, 4, 5}},
        {L"1 2", {1, 2}},
        {L"-5%+", {13, 5, 10, 11}},
        {L"a.b", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(std::u16string(c.text, c.text + std::wcslen(c.text))));
        const Rect r{0, 0, 20, 100};
        NumberControl number(&r);
        number.SetText(c.text, 1);
        Draw(number);
        std::vector<std::pair<int32_t, uint16_t>> want = Expected(kLeft, 1, c.frames);
        // "/" hangs lower: not on the row looked at, though it still takes its room.
        std::erase_if(want, [](const auto& run) { return run.second == DigitColour(1, 12); });
        EXPECT_EQ(Runs(), want);
    }
    // "/" is drawn at the frame box's top.
    const Rect r{0, 0, 20, 100};
    NumberControl slash(&r);
    slash.SetText(L"/", 0);
    Draw(slash);
    EXPECT_EQ(Pixel(kTop + 3, kLeft), 0);
    EXPECT_EQ(Pixel(kTop + 4, kLeft), DigitColour(0, 12));
    EXPECT_EQ(Pixel(kTop + kDigitHeight + 3, kLeft), DigitColour(0, 12));
}

// Left, centred (truncating toward zero, negative for a text wider than the pane) and right.
TEST_F(NumberDrawing, AlignmentsPlaceTheTextInThePaneWidth) {
    const std::vector<int> frames{1, 2, 3};  // 3 + 4 + 5 = 12 pixels
    const int32_t w = WidthOf(frames);
    struct Case {
        uint8_t alignment;
        int32_t paneWidth;
        int32_t offset;
    };
    const Case cases[] = {
        {NumberControl::kLeft, 40, 0},
        {NumberControl::kCentred, 40, (40 - w) / 2},
        {NumberControl::kCentred, 41, (41 - w) / 2},
        {NumberControl::kCentred, 7, -2},  // (7 - 12) / 2 truncates to -2, not -3
        {NumberControl::kRight, 40, 40 - w},
        {NumberControl::kRight, 5, 5 - w},
        {7, 40, 0},  // an alignment past the last draws from the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + " in " + std::to_string(c.paneWidth));
        const Rect r{0, 0, 20, c.paneWidth};
        NumberControl number(&r);
        number.SetAlignment(c.alignment);
        number.SetText(L"123", 0);
        Draw(number);
        EXPECT_EQ(Runs(), Expected(kLeft + c.offset, 0, frames));
    }
}

// Blend 0 draws each image's own alpha, blend 1 the constant level; other values keep the
// canvas's mode.
TEST_F(NumberDrawing, BlendsSetTheCanvasDrawMode) {
    const Rect r{0, 0, 20, 100};
    NumberControl opaque(&r);
    opaque.SetText(L"8", 2);
    canvas_->SetDrawMode(DrawMode::Additive);
    Draw(opaque);
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::Normal);
    EXPECT_EQ(Pixel(kTop, kLeft), DigitColour(2, 8));

    NumberControl faint(&r);
    faint.SetText(L"8", 2);
    faint.blend = NumberControl::kConstantAlpha;
    faint.alpha = 18;
    Draw(faint);
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::Translucent);
    EXPECT_EQ(canvas_->GetAlpha(), 18);
    const uint16_t mixed = Pixel(kTop, kLeft);
    EXPECT_NE(mixed, 0);
    EXPECT_NE(mixed, DigitColour(2, 8));

    NumberControl other(&r);
    other.SetText(L"8", 2);
    other.blend = 2;
    canvas_->ResetDrawState();
    canvas_->SetDrawMode(DrawMode::Shadow);
    other.Draw(kTop, kLeft);
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::Shadow);
}

// The text is kept to 255 characters, read back with its set; a set of 3 or more is set 0.
TEST_F(NumberDrawing, TextAndDigitSetAreKeptWithinTheirLimits) {
    NumberControl number;
    wchar_t out[NumberControl::kTextCapacity];
    uint8_t set = 9;
    number.GetText(out, &set);
    EXPECT_EQ(std::wstring(out), L"0");
    EXPECT_EQ(set, 0);
    for (uint8_t given : {0, 1, 2, 3, 5, 255}) {
        number.SetText(L"7", given);
        number.GetText(out, &set);
        EXPECT_EQ(set, given < 3 ? given : 0) << int(given);
    }
    const std::wstring longText(300, L'9');
    number.SetText(longText.c_str(), 1);
    number.GetText(out, &set);
    EXPECT_EQ(std::wstring(out), std::wstring(255, L'9'));

    // A set of 5 draws with set 0.
    const Rect r{0, 0, 20, 100};
    NumberControl drawn(&r);
    drawn.SetText(L"4", 5);
    Draw(drawn);
    EXPECT_EQ(Runs(), Expected(kLeft, 0, {4}));
}

// The icon of the occupation centred in the pane, at its frame's top; none without a frame.
TEST_F(NumberDrawing, OccupationIconIsCentred) {
    const Rect r{0, 0, 20, 31};
    OccupationControl icon(&r);
    icon.SetOccupation(2);  // 8 x 5, one pixel above its anchor
    Draw(icon);
    const int32_t left = kLeft + (31 - 8) / 2;
    EXPECT_EQ(Pixel(kTop - 1, left), OccupationColour(2));
    EXPECT_EQ(Pixel(kTop - 1, left - 1), 0);
    EXPECT_EQ(Pixel(kTop - 1, left + 7), OccupationColour(2));
    EXPECT_EQ(Pixel(kTop - 1, left + 8), 0);
    EXPECT_EQ(Pixel(kTop + 4, left), 0);

    for (int16_t missing : {3, -1}) {
        OccupationControl none(&r);
        none.SetOccupation(missing);
        Draw(none);
        EXPECT_TRUE(Runs(kTop - 1).empty()) << missing;
    }
}

}  // namespace
