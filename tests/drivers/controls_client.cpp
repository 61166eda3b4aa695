// The client's start-up and main loop with a pane of controls above the front end: a text button,
// a check box, a radio group of three, a slider (0..10) and a scrollable list of 40 rows. Prints
// "ready" once start-up has ended, then one line for each notification the controls send
// ("ld slider", "cl radio 3 2" with the part and the value after the click, "vc slider 0 1 0"
// with the old and new value and the final flag) and "scroll N" when the list moves to row N.
#include <map>
#include <memory>
#include <string>

#include "app/Event.h"
#include "app/Message.h"
#include "client/ClientMain.h"
#include "graphics/ByteSource.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "tests/drivers/DriverApp.h"
#include "tests/drivers/Panel.h"
#include "tools/worldgen/lib/YPFWriter.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/CheckBoxControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/controls/ScrollPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/controls/ScrollablePane.h"
#include "ui/controls/SliderControlPane.h"

namespace {

using driver::PrintLine;

// Sprites of the driver's own, given to the image library under slot 0, entry 200: object 0 the
// slider (14 frames: track 4 x 16, arrows 16 x 16, thumb 10 x 16), object 1 the boxes (8 frames
// 16 x 16).
constexpr uint32_t kSpriteEntry = 200;

// The sprites' pixels are made in memory as plain rectangles of one colour, so the driver needs no
// image file for them.
worldgen::YPFFrameDesc Block(int32_t w, int32_t h, uint16_t colour) {
    return worldgen::YPFFrameDesc::FromImage(worldgen::SourceImage(w, h, 31, colour), 0, 0);
}

// Frame order is the order of the pushes: in object 0 the track takes frames 0 and 1, the arrows 2
// to 9 and the thumb 10 to 13. The order of the two objects matters as well, since ControlsPane
// picks them by index, 0 for the slider and 1 for the boxes.
void InstallSprites() {
    worldgen::YPFFileDesc file;
    auto& slider = file.objects.emplace_back();
    slider.frames.push_back(Block(4, 16, worldgen::Rgb565(60, 60, 60)));
    slider.frames.push_back(Block(4, 16, worldgen::Rgb565(40, 40, 40)));
    // A different colour for each frame makes a change of frame visible on screen; green runs here
    // from 40 to 180.
    for (int i = 0; i < 8; ++i) slider.frames.push_back(Block(16, 16, worldgen::Rgb565(200, 40 + 20 * i, 40)));
    for (int i = 0; i < 4; ++i) slider.frames.push_back(Block(10, 16, worldgen::Rgb565(40, 200, 40 + 40 * i)));
    auto& boxes = file.objects.emplace_back();
    for (int i = 0; i < 8; ++i) boxes.frames.push_back(Block(16, 16, worldgen::Rgb565(40, 40 + 25 * i, 220)));
    auto images = std::make_unique<YPFImages>();
    images->Parse(std::make_unique<MemorySource>(file.Build()));
    ImageLib::Instance()->InstallImages(0, kSpriteEntry, std::move(images));
}

// Rows of 20 pixels, as a list lays them out.
class Rows : public ScrollablePane {
public:
    static constexpr int32_t kRow = 20;
    static constexpr int32_t kCount = 40;

    Rows() : ScrollablePane(0, 1) {}

    // Counts whole rows only, as the division drops a partly shown one: an area 200 pixels high
    // gives 200 / 20 = 10.
    int32_t Visible() {
        Rect area;
        GetContentArea(&area);
        return area.Height() / kRow;
    }
    // The highest row that can stand at the top: with 10 rows visible, 40 - 10 = 30, which leaves
    // rows 30 to 39 in view.
    int16_t GetScrollRange(uint32_t horizontal) override {
        return static_cast<int16_t>(horizontal ? 0 : kCount - Visible());
    }
    // Derives the row from where the content lies: a view rect whose top is 60 pixels above the
    // area's gives 60 / 20 = row 3.
    int16_t GetScrollPosFromContent(uint32_t horizontal) override {
        Rect area;
        GetContentArea(&area);
        return static_cast<int16_t>(horizontal ? 0 : (area.top - GetViewRect().top) / kRow);
    }
    int16_t PosToPixels(uint32_t horizontal, int16_t position) override {
        return static_cast<int16_t>(horizontal ? 0 : position * kRow);
    }
    void GetContentSize(Extent* out) override { *out = Extent{kCount * kRow, 100}; }
    // The content moves against the scroll position: going from row 2 to row 5 gives (2 - 5) * 20
    // = -60, so it shifts up by 60 pixels. Each vertical request also prints its line, so a call
    // made for any other purpose would show up in the output as a scroll.
    void GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition) override {
        *out = horizontal ? Point{} : Point{(oldPosition - newPosition) * kRow, 0};
        if (!horizontal) PrintLine("scroll " + std::to_string(newPosition));
    }
    int16_t GetPageSize(uint32_t) override { return static_cast<int16_t>(Visible() - 1); }
    bool OnContentMouse(Event* event) override {
        if (event->kind == EventKind::LeftButtonDown) SetFocus(kContentPart);
        if (event->kind == EventKind::LeftButtonUp) SetFocus(-1);
        // Depends on the order of the EventKind values: each kind up to and including LeftButtonUp
        // returns true, not just the two handled above.
        return event->kind <= EventKind::LeftButtonUp;
    }
    void DrawContent(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        for (int32_t i = 0; i < kCount; ++i) {
            // Rows are placed from the view rect's top, which is what makes them follow the
            // scrolling: with a top of -60, row 3 starts at 0. All 40 are drawn, whether in view
            // or not.
            Rect row{GetViewRect().top + i * kRow, 0, GetViewRect().top + (i + 1) * kRow, 100};
            Rect::Offset(row, left, top);
            canvas->SetColor(i % 2 ? Color{90, 90, 120, 255} : Color{60, 60, 90, 255});
            canvas->FillRect(&row);
        }
    }
};

// Names the controls and prints what they tell.
class Printer : public SubjectObserver {
public:
    void Name(ControlPane* control, const char* name) {
        // Stored before Attach, so that a notification arriving from then on already finds its
        // name.
        names_[control] = name;
        control->Attach(this, 0, 1, 1);
    }

    void OnNotify(SubjectObserver*, Message* message) override {
        void* sender = nullptr;
        message->GetPointer(u"Control", &sender);
        // A cast from void* adjusts nothing, so the message must hold a ControlPane pointer and
        // not one to another base of the control.
        auto* control = static_cast<ControlPane*>(sender);
        // The count check keeps operator[] from adding an empty entry for an unknown sender, which
        // is printed as "?".
        const std::string name = names_.count(control) ? names_[control] : "?";
        int32_t a = 0, b = 0, c = 1;
        switch (message->code) {
        case ControlPane::kLeftDown:
            PrintLine("ld " + name);
            break;
        case ControlPane::kClicked:
            message->GetInt32(u"Part", &a);
            // The part comes from the message, but the value is read from the control itself at
            // this moment.
            PrintLine("cl " + name + " " + std::to_string(a) + " " + std::to_string(control->GetValue()));
            break;
        case ControlPane::kValueChanged:
            message->GetInt32(u"OldValue", &a);
            message->GetInt32(u"NewValue", &b);
            message->GetInt32(u"IsFinal", &c);
            PrintLine("vc " + name + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
            break;
        default:
            break;
        }
    }

private:
    std::map<ControlPane*, std::string> names_;
};

// The controls' dialog.
class ControlsPane : public Panel {
public:
    ControlsPane() {
        Rect r;
        const YPFObject sliderSprite{0, kSpriteEntry, 0};
        const YPFObject boxSprite{0, kSpriteEntry, 1};

        // MakeRect takes left, top, right, bottom, unlike a braced Rect, which starts with top.
        // The one r is overwritten for each control, so the pointer is good only for the
        // constructor call it is passed to.
        button_ = std::make_unique<ButtonControlPane>(u"OK", &MakeRect(r, 20, 20, 100, 50));
        check_ = std::make_unique<CheckBoxControlPane>(&boxSprite, &MakeRect(r, 120, 20, 136, 36));
        radio_ = std::make_unique<RadioGroupControlPane>(&MakeRect(r, 200, 20, 300, 36));
        // Items start 30 pixels apart, at 0, 30 and 60; with boxes 16 wide the last ends at 76,
        // inside the group's width of 100.
        for (int32_t i = 0; i < 3; ++i) radio_->AddItem(&boxSprite, 0, 30 * i);
        slider_ = std::make_unique<SliderControlPane>(&sliderSprite, &MakeRect(r, 20, 80, 220, 96));
        slider_->SetMaximum(10);
        const YPFObject barSprite{ScrollPane::kDefaultSpriteSlot, ScrollPane::kDefaultSpriteEntry, 0};
        list_ = std::make_unique<ScrollableControlPane>(&barSprite, &MakeRect(r, 20, 150, 136, 350));
        Adopt({button_.get(), check_.get(), radio_.get(), slider_.get(), list_.get()});
        // The pane goes in before UpdateScrollBars, because the scroll range and page size come
        // from Rows. ControlsPane keeps no pointer to it and does not delete it.
        list_->SetPane(new Rows());
        list_->UpdateScrollBars();
        // The printer is attached last, so it reports nothing that the set-up above, such as
        // SetMaximum, may have sent.
        printer_.Name(button_.get(), "button");
        printer_.Name(check_.get(), "check");
        printer_.Name(radio_.get(), "radio");
        printer_.Name(slider_.get(), "slider");
        printer_.Name(list_.get(), "list");
    }

private:
    // Declared before the controls and therefore destroyed after them: the observer they were
    // given in Name outlives them all.
    Printer printer_;
    std::unique_ptr<ButtonControlPane> button_;
    std::unique_ptr<CheckBoxControlPane> check_;
    std::unique_ptr<RadioGroupControlPane> radio_;
    std::unique_ptr<SliderControlPane> slider_;
    std::unique_ptr<ScrollableControlPane> list_;
};

class DriverApp : public driver::AppWith<ControlsPane> {
public:
    using AppWith::AppWith;

protected:
    // Runs from AppWith::Init, after the client's own start-up and before "ready" is printed. The
    // sprites go in first, so that they are in the image library before any control naming them is
    // built.
    std::unique_ptr<ControlsPane> Make() override {
        InstallSprites();
        return AppWith::Make();
    }
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
