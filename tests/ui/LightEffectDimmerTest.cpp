// The light dimmer of the account dialogs: it covers the whole screen in layer 3, yet every event
// reaches the panes below it and the screen looks as it did without it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "graphics/Canvas.h"
#include "graphics/LightMap.h"
#include "graphics/PixelMode.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/PaneMan.h"
#include "ui/media/LightEffectDimmer.h"

namespace {

// A dialog that paints its rect, so the frame has something for a dimmer to change.
class PaintedPane : public uitest::RecordingPane {
public:
    using RecordingPane::RecordingPane;
    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        Rect r = GetRect();
        Rect::Offset(r, left, top);
        canvas->SetColor(Color{40, 160, 220, 255});
        canvas->FillRect(&r);
    }
};

class LightEffectDimmerTest : public ::testing::Test {
protected:
    LightEffectDimmerTest() {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        Rect r;
        dialog_.Register(&MakeRect(r, 100, 50, 300, 250), nullptr, nullptr, 2);
        dialog_.handles = true;
    }
    ~LightEffectDimmerTest() override { Canvas::SetCurrent(previous_); }

    std::vector<uint16_t> Frame() {
        canvas_.ResetDrawState();
        std::fill_n(canvas_.GetPixels(), static_cast<size_t>(canvas_.GetStride()) * canvas_.GetHeight(), uint16_t{0});
        manager_.DrawLayers();
        return {canvas_.GetPixels(), canvas_.GetPixels() + static_cast<size_t>(canvas_.GetStride()) * canvas_.GetHeight()};
    }

    testsupport::IsolatedXdg xdg_;
    PixelModeScope mode_{PixelMode::Rgb565};
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    PaneMan manager_;
    Canvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    uitest::Log log_;
    PaintedPane dialog_{log_, "dialog"};
};

TEST_F(LightEffectDimmerTest, CoversTheScreenInLayerThreeAndHoldsScreenSizedBuffers) {
    LightEffectDimmer dimmer(5);
    EXPECT_EQ(dimmer.GetLayer(), LightEffectDimmer::kLayer);
    Rect r;
    dimmer.GetParentRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 600, 800}));
    EXPECT_EQ(dimmer.GetLevel(), 5u);
    ASSERT_NE(dimmer.GetLightImage(), nullptr);
    EXPECT_EQ(dimmer.GetLightImage()->GetWidth(), 800);
    EXPECT_EQ(dimmer.GetLightImage()->GetHeight(), 600);
    EXPECT_NE(dimmer.GetIntensityMap(), nullptr);
}

TEST_F(LightEffectDimmerTest, EventsReachTheDialogBelowAndTheFrameIsUnchanged) {
    const std::vector<uint16_t> without = Frame();
    auto dimmer = std::make_unique<LightEffectDimmer>(5);
    EXPECT_EQ(Frame(), without);

    for (uint8_t kind : {EventKind::LeftButtonDown, EventKind::LeftButtonUp, EventKind::KeyDown,
                         EventKind::ImeComposition}) {
        log_.clear();
        Event event(kind);
        event.y = 60;
        event.x = 110;
        EXPECT_TRUE(manager_.Route(&event)) << int(kind);
        EXPECT_EQ(log_.size(), 1u) << int(kind);
    }
    // Outside the dialog nobody takes the click: the dimmer does not either.
    Event miss(EventKind::LeftButtonDown);
    miss.y = 500;
    miss.x = 700;
    EXPECT_FALSE(manager_.Route(&miss));

    // Made and deleted repeatedly, it leaves the layer as it was.
    for (int i = 0; i < 5; ++i) dimmer = std::make_unique<LightEffectDimmer>(5);
    dimmer.reset();
    int live = 0;
    manager_.GetLayer(LightEffectDimmer::kLayer).ForEachInDrawOrder([&](Pane*) { ++live; });
    EXPECT_EQ(live, 0);
}

}  // namespace
