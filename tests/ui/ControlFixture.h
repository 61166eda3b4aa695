// The world of the control tests: the services a control talks to (pane manager on a test
// clock, change manager, event manager for the mouse position, image library over an archive
// of test sprites written into a temporary folder, a font with a known face), a dialog pane in
// layer 2 to put controls in, a canvas to draw into, and an observer that writes every
// notification it hears as a short line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "app/PaneManLink.h"
#include "app/SubjectObserver.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "tests/support/ServiceRig.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/YPFWriter.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneMan.h"

namespace controltest {

using Log = std::vector<std::string>;

constexpr uint8_t kMove = EventKind::MouseMove;
constexpr uint8_t kDown = EventKind::LeftButtonDown;
constexpr uint8_t kDouble = EventKind::LeftButtonDoubleClick;
constexpr uint8_t kUp = EventKind::LeftButtonUp;
constexpr uint8_t kRightDown = EventKind::RightButtonDown;
constexpr uint8_t kRightUp = EventKind::RightButtonUp;
constexpr uint8_t kWheel = EventKind::Wheel;

// The sprites, by entry of the test archive in slot 0.
enum Sprite : uint32_t {
    kAlertButtons = 0, // objects 60 x 20, 40 x 16, 30 x 12, 4 frames each
    kButton = 1,     // 4 frames 20 x 10
    kFourStates = 2, // frames as kButton, states 0..3 each showing its frame
    kCheck = 3,      // 8 frames 12 x 12
    kRadio = 4,      // 8 frames 10 x 10, frame 5 14 x 12
    kSlider = 5,     // 0, 1 track 4 x 6; 2..9 arrows 10 x 10; 10..13 thumb 8 x 12
    kBar = 6,        // frame 0 100 x 20
    kIcon = 7,       // frame 0 20 x 20, left half transparent, anchored at (5, 3)
    kLabel = 8,      // 0 left cap 5 x 12, 1 middle 10 x 12, 2 right cap 6 x 12
    kThinLabel = 9,  // as kLabel with a middle piece 0 pixels wide
    kFrame = 10,     // nine 4 x 4 pieces
    kScroll = 22,    // the scroll-bar sprite entry: see ScrollColour
};
constexpr uint32_t kEntryCount = 23;

// Distinct colours: entry e, frame f.
constexpr uint16_t Colour(uint32_t entry, int frame) { return static_cast<uint16_t>(0x0800 * entry + 0x21 * (frame + 1)); }

// Scroll-bar test sprite: 0 top cap 16 x 4, 1 bottom cap 16 x 4, 2 track 12 x 8, 3..6 arrows
// 16 x 16, 7 thumb 14 x 20.
std::vector<uint8_t> ScrollSprite();

// A recording observer: "ld", "cl <part>", "vc <old>><new>[ f<final>]", "sc <old>><new>[ h]",
// "cu". It answers 'SPcu' with pageStep unless that is negative; the hook runs after each
// message is recorded (an observer that applies scroll requests, reads the control, ...).
class Recorder : public SubjectObserver {
public:
    void OnNotify(SubjectObserver* subject, Message* message) override;

    Log heard;
    void* lastControl = nullptr;
    int32_t pageStep = -1;
    std::function<void(SubjectObserver*, Message*)> hook;
};

// Stands in front of the pane manager so that the result of routing an event the event manager
// made can be read.
class ResultLink : public PaneManLink {
public:
    explicit ResultLink(PaneMan& panes) : panes_(panes) {}
    void Tick() override { panes_.Tick(); }
    void HandleEvent(Event* event) override { handled = panes_.Route(event); }
    bool handled = false;

private:
    PaneMan& panes_;
};

class ControlFixture : public ::testing::Test {
protected:
    ControlFixture();
    ~ControlFixture() override;

    // Routes a mouse event at (y, x) in screen pixels; moves go through the event manager so
    // that it knows where the mouse is.
    bool Mouse(uint8_t kind, int32_t y, int32_t x, int32_t wheelSteps = 0);
    // Advances the clock and runs the tick (timers).
    void Advance(uint32_t ms);
    // Draws the pane at its place in the dialog into the cleared canvas.
    void DrawPane(Pane& pane);
    uint16_t Pixel(int32_t y, int32_t x) const;

    // Registers a control in the dialog at (top, left) with its own rect, and keeps it for the
    // test's lifetime.
    template <typename T>
    T* Add(std::unique_ptr<T> control) {
        T* raw = control.get();
        Rect r;
        raw->GetParentRect(&r);
        raw->Register(&r, nullptr, &dialog, 2);
        owned.push_back(std::move(control));
        return raw;
    }

    static constexpr int32_t kDialogTop = 100;
    static constexpr int32_t kDialogLeft = 100;

    testsupport::IsolatedXdg xdg;
    testsupport::TempDir dir;
    testsupport::ServiceRig services{testsupport::service::kBin | testsupport::service::kChanges | testsupport::service::kEvents |
                                     testsupport::service::kPanes | testsupport::service::kArchives};
    Application& app = services.App();
    BlackHole& bin = services.Bin();
    ChangeMan& changes = services.Changes();
    EventMan& events = services.Events();
    PaneMan& panes = services.Panes();
    DATFilePool& archives = services.Archives();
    ResultLink link{panes};
    uint32_t now = 1000;
    ImagePool pool{[this] { return now; }};
    ImageLib images;
    std::unique_ptr<FontImageLib> fonts;
    std::unique_ptr<Canvas> canvas;
    Canvas* previousCanvas = nullptr;
    Pane dialog;
    Recorder recorder;
    std::vector<std::unique_ptr<Pane>> owned;
};

}  // namespace controltest
