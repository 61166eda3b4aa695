/*
 * Gives control tests a small world of their own: generated sprite and font archives, a clock that
 * moves only on request, a canvas and a dialog to hold controls. The sprites are made of frames in
 * flat colours chosen by entry and frame, so one pixel shows which frame a control drew. A test
 * sends input through Mouse, moves time with Advance, reads the messages that Recorder wrote down
 * as short lines, and calls DrawPane before Pixel. The constructor's order matters, as the
 * archives must be written before they are opened and used.
 */
#include "tests/ui/ControlFixture.h"

#include <cstdio>

#include "platform/Text.h"
#include "tests/support/HandFont.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

namespace controltest {

namespace {

using worldgen::SourceImage;
using worldgen::YPFFileDesc;
using worldgen::YPFFrameDesc;

YPFFrameDesc Solid(int32_t w, int32_t h, uint16_t colour, int32_t anchorX = 0, int32_t anchorY = 0) {
    return YPFFrameDesc::FromImage(SourceImage(w, h, 31, colour), anchorX, anchorY);
}

struct Size {
    int32_t w, h;
};

// Builds one object whose frame numbers follow the order of sizes; the number also picks the
// colour.
std::vector<uint8_t> SpriteFile(uint32_t entry, const std::vector<Size>& sizes) {
    YPFFileDesc file;
    auto& object = file.objects.emplace_back();
    for (size_t f = 0; f < sizes.size(); ++f)
        object.frames.push_back(Solid(sizes[f].w, sizes[f].h, Colour(entry, static_cast<int>(f))));
    return file.Build();
}

std::vector<uint8_t> FourStateSprite() {
    YPFFileDesc file;
    auto& object = file.objects.emplace_back();
    for (uint16_t f = 0; f < 4; ++f) {
        object.frames.push_back(Solid(20, 10, Colour(kFourStates, f)));
        // State f holds a single element that differs from those of the other states only in its
        // frame number, f.
        object.states.emplace_back().elems = {{1, 0, 100, f, 0, {}}};
    }
    return file.Build();
}

std::vector<uint8_t> IconSprite() {
    SourceImage image(20, 20, 31, Colour(kIcon, 0));
    // The left ten columns become transparent, so a test can tell whether the icon's alpha is
    // respected. The anchor (5, 3) likewise shows whether it is applied.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 10; ++x) image.Alpha(x, y) = 0;
    YPFFileDesc file;
    file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(image, 5, 3));
    return file.Build();
}

std::vector<uint8_t> ThinLabelSprite() {
    YPFFileDesc file;
    auto& object = file.objects.emplace_back();
    object.frames.push_back(Solid(5, 12, Colour(kThinLabel, 0)));
    YPFFrameDesc middle = Solid(1, 12, Colour(kThinLabel, 1));
    // Only the box shrinks; the image behind it is still one pixel wide.
    middle.right = middle.left;  // a box 0 pixels wide
    object.frames.push_back(middle);
    object.frames.push_back(Solid(6, 12, Colour(kThinLabel, 2)));
    return file.Build();
}

}  // namespace

std::vector<uint8_t> ScrollSprite() {
    return SpriteFile(kScroll, {{16, 4}, {16, 4}, {12, 8}, {16, 16}, {16, 16}, {16, 16}, {16, 16}, {14, 20}});
}

// Turns known messages into lines such as "vc 0>3 f1" or "sc 0>5 h"; other codes add no line.
// lastControl keeps its old value when a message names no control.
void Recorder::OnNotify(SubjectObserver* subject, Message* message) {
    void* control = nullptr;
    if (message->GetPointer(u"Control", &control)) lastControl = control;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    switch (message->code) {
    case 'DGld':
        heard.push_back("ld");
        break;
    case 'DGcl':
        message->GetInt32(u"Part", &a);
        heard.push_back("cl " + std::to_string(a));
        break;
    case 'DGvc': {
        message->GetInt32(u"OldValue", &a);
        message->GetInt32(u"NewValue", &b);
        std::string line = "vc " + std::to_string(a) + ">" + std::to_string(b);
        if (message->GetInt32(u"IsFinal", &c)) line += " f" + std::to_string(c);
        heard.push_back(line);
        break;
    }
    case 'SPcu':
        heard.push_back("cu");
        // A negative pageStep leaves the message without a result, as if nobody had answered.
        if (pageStep >= 0) message->AddInt32(u"Result", pageStep);
        break;
    case 'SPsc': {
        message->GetInt32(u"OldValue", &a);
        message->GetInt32(u"NewValue", &b);
        message->GetInt32(u"IsHoriz", &c);
        heard.push_back("sc " + std::to_string(a) + ">" + std::to_string(b) + (c ? " h" : ""));
        break;
    }
    default:
        break;
    }
    // Runs last and for every message, so a hook finds the line already recorded.
    if (hook) hook(subject, message);
}

ControlFixture::ControlFixture() {
    // Time is read from now at each call, so nothing expires until a test calls Advance.
    panes.SetClock([this] { return now; });
    worldgen::ArchiveWriter basic;
    // Every number below kEntryCount gets a file, if only of one pixel, so that entry e is always
    // found as, say, "E07.ypf".
    for (uint32_t e = 0; e < kEntryCount; ++e) {
        char name[16];
        std::snprintf(name, sizeof name, "E%02u.ypf", e);
        std::vector<uint8_t> bytes;
        switch (e) {
        case kAlertButtons: {
            YPFFileDesc file;
            // Three objects of four frames each. The colour depends on the frame alone, so the
            // objects differ by size and not by colour.
            for (const Size size : {Size{60, 20}, Size{40, 16}, Size{30, 12}}) {
                auto& object = file.objects.emplace_back();
                for (int f = 0; f < 4; ++f) object.frames.push_back(Solid(size.w, size.h, Colour(e, f)));
            }
            bytes = file.Build();
            break;
        }
        case kButton: bytes = SpriteFile(e, {{20, 10}, {20, 10}, {20, 10}, {20, 10}}); break;
        case kFourStates: bytes = FourStateSprite(); break;
        case kCheck: bytes = SpriteFile(e, std::vector<Size>(8, {12, 12})); break;
        case kRadio: bytes = SpriteFile(e, {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {14, 12}, {10, 10}, {10, 10}}); break;
        case kSlider: {
            // Fourteen frames in three groups: 0 and 1 are 4 x 6, 2 to 9 are 10 x 10, and 10 to 13
            // are 8 x 12.
            std::vector<Size> sizes{{4, 6}, {4, 6}};
            for (int i = 0; i < 8; ++i) sizes.push_back({10, 10});
            for (int i = 0; i < 4; ++i) sizes.push_back({8, 12});
            bytes = SpriteFile(e, sizes);
            break;
        }
        case kBar: bytes = SpriteFile(e, {{100, 20}}); break;
        case kIcon: bytes = IconSprite(); break;
        case kLabel: bytes = SpriteFile(e, {{5, 12}, {10, 12}, {6, 12}}); break;
        case kThinLabel: bytes = ThinLabelSprite(); break;
        case kFrame: bytes = SpriteFile(e, std::vector<Size>(9, {4, 4})); break;
        case kScroll: bytes = ScrollSprite(); break;
        default: bytes = SpriteFile(e, {{1, 1}}); break;
        }
        basic.Add(name, bytes);
    }
    basic.WriteTo(dir.Join("Basic.dat"));
    worldgen::ArchiveWriter font;
    font.Add("Face0.fnt", handfont::Entry());
    font.WriteTo(dir.Join("Font.dat"));
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(archives.Open(0, platform::FromUtf8(dir.Join("Basic.dat")), true));
    EXPECT_TRUE(archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(dir.Join("Font.dat")), true));
    fonts = std::make_unique<FontImageLib>();
    fonts->SetFace(0);

    canvas = std::make_unique<Canvas>(320, 240);
    canvas->Create(0);
    previousCanvas = Canvas::SetCurrent(canvas.get());

    Rect r;
    // MakeRect takes left and top first, whereas a Rect in braces starts with top. The dialog is
    // 600 wide and 500 high.
    dialog.Register(&MakeRect(r, kDialogLeft, kDialogTop, kDialogLeft + 600, kDialogTop + 500), nullptr, nullptr, 2);
}

ControlFixture::~ControlFixture() {
    // The controls go first, while the canvas, the fonts and the archives still exist. The earlier
    // canvas is then put back before the fixture's own is destroyed, so the current pointer never
    // dangles.
    owned.clear();
    Canvas::SetCurrent(previousCanvas);
}

bool ControlFixture::Mouse(uint8_t kind, int32_t y, int32_t x, int32_t wheelSteps) {
    if (kind == EventKind::MouseMove) {
        // Moves go through events, and the answer comes back in link.handled; clearing it first
        // keeps the result of an earlier move from being returned. Other kinds go straight to the
        // panes, and wheelSteps has no effect on a move.
        link.handled = false;
        events.OnMouseMove(y, x, now);
        return link.handled;
    }
    Event event(kind);
    event.y = y;
    event.x = x;
    event.wheelSteps = wheelSteps;
    return panes.Route(&event);
}

void ControlFixture::Advance(uint32_t ms) {
    // The whole step is added before a single Tick: Advance(20) is one tick 20 ms later, not
    // twenty ticks.
    now += ms;
    panes.Tick();
}

void ControlFixture::DrawPane(Pane& pane) {
    canvas->ResetDrawState();
    // Clears the canvas so that a pixel of 0 afterwards means nothing was drawn there.
    for (int32_t y = 0; y < canvas->GetHeight(); ++y)
        for (int32_t x = 0; x < canvas->GetWidth(); ++x) canvas->GetPixels()[y * canvas->GetStride() + x] = 0;
    Point at;
    panes.GetAbsolutePosition(&at, &pane);
    // The canvas stands for the screen moved so that the dialog's corner is at (0, 0).
    pane.Draw(at.y - kDialogTop, at.x - kDialogLeft);
}

// Rows are GetStride() apart, which need not equal the width. There is no range check: y must stay
// below 240 and x below 320.
uint16_t ControlFixture::Pixel(int32_t y, int32_t x) const { return canvas->GetPixels()[y * canvas->GetStride() + x]; }

}  // namespace controltest
