/*
 * Builds modal message boxes whose constructors do all the work: they measure the text and button
 * images, derive the dialog size, add the controls, register the pane centred and take over the
 * answer object. A press arrives later as a command with the control's index, so the order in
 * which controls are added decides what each button means. The command goes to the answer object
 * if there is one, else to a virtual handler, and then the box closes. If the pane that the answer
 * is bound to goes first, the answer is dropped and the box closes without calling either.
 */
#include "ui/dialogs/AlertPane.h"

#include <algorithm>
#include <string>

#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/Screen.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"

DEFINE_CLASS_RECORD(AlertPane, ModalDialogPane)
DEFINE_CLASS_RECORD(ThreeItemsAlertPane, ModalDialogPane)

namespace {

// The trace names an alert by its string number when the text is one of the language table's,
// else by the text itself (a server's, or a formatted one).
void TraceAlert(const char16_t* text) {
    if (!UITrace::IsOn()) return;
    const LanguageMan* strings = LanguageMan::Instance();
    const int number = strings ? strings->FindString(text) : -1;
    if (number >= 0)
        UITrace::AlertString(number);
    else
        UITrace::AlertText(text ? text : u"");
}

constexpr int32_t kMaxTextWidth = 350;
constexpr int32_t kMaxTextHeight = 360;
constexpr int32_t kSideMargin = 35;

int32_t TextWidth(const char16_t* text, size_t length) {
    FontImageLib* fonts = FontImageLib::Instance();
    return fonts ? fonts->GetTextWidth(text, static_cast<int32_t>(length)) : 0;
}

// The dialog is 70 wider than the text and the right edge passed in is 35 short of the dialog's,
// so the message gets exactly the width its height was measured for.
void AddMessage(DialogPane& dialog, const char16_t* text, int32_t right, int32_t bottom) {
    const Rect r{30, kSideMargin, bottom, right};
    dialog.AddControl(new StaticTextControlPane(text, 1, AlertPane::kTextColor, AlertPane::kBackColor, &r, 0, 1, 0, 1));
}

void AddButton(DialogPane& dialog, uint32_t entry, int32_t image, int32_t left, int32_t top, int32_t right,
               int32_t bottom) {
    const YPFObject object(0, entry, static_cast<uint16_t>(image));
    const Rect r{top, left, bottom, right};
    dialog.AddControl(new ButtonControlPane(&object, &r));
}

// Centred on (cy, cx), top-level in layer 2.
void RegisterCentred(ModalDialogPane& dialog, const Pane* parent, int32_t height, int32_t width) {
    const Point c = alertlayout::Centre(parent);
    // The far edges are the near ones plus the full size, so odd sizes lose nothing to the
    // halving: height 101 around y 300 gives 250 to 351.
    const Rect r{c.y - height / 2, c.x - width / 2, c.y - height / 2 + height, c.x - width / 2 + width};
    dialog.Register(&r, nullptr, nullptr, AlertPane::kLayer);
}

void DrawAlertFrame(const Pane& pane, int32_t top, int32_t left) {
    const YPFObject frame(0, AlertPane::kFrameEntry, 0);
    Rect r = pane.GetRect();
    Rect::Offset(r, left, top);
    Pane::DrawFrame(&frame, &r);
}

}  // namespace

namespace alertlayout {

Point Centre(const Pane* parent) {
    PaneMan* panes = PaneMan::Instance();
    if (parent && panes) {
        Point at;
        panes->GetAbsolutePosition(&at, parent);
        const Rect& r = parent->GetRect();
        // The rectangle supplies only the size here; the position has to be the absolute one,
        // because the alert is registered without a parent.
        return Point{at.y + (r.bottom - r.top) / 2, at.x + (r.right - r.left) / 2};
    }
    const Screen* screen = Screen::Instance();
    const int32_t h = screen ? screen->GetHeight() : 600;
    const int32_t w = screen ? screen->GetWidth() : 800;
    return Point{h / 2, w / 2};
}

int32_t LinesWidth(const char16_t* text) {
    if (!text) return 0;
    const std::u16string all(text);
    int32_t widest = -1;
    size_t start = 0;
    // The bound includes the end of the text, where a trailing newline leaves one last empty line
    // that is skipped. For lines measuring 80, none and 120 the result is 138.
    while (start <= all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) end = all.size();
        if (end > start) widest = std::max(widest, TextWidth(all.data() + start, end - start));
        start = end + 1;
    }
    return widest < 0 ? 0 : widest + 18;
}

Point ButtonSize(uint32_t entry, int32_t image) {
    ImageLib* images = ImageLib::Instance();
    Rect box;
    // The sign is tested before the cast, which would turn -1 into image 65535.
    if (image < 0 || !images || !images->GetFrameRect(YPFObject(0, entry, static_cast<uint16_t>(image)), 0, box))
        return Point{0, 0};
    return Point{box.bottom, box.right};
}

}  // namespace alertlayout

AlertAnswer::~AlertAnswer() { delete answer_; }

void AlertAnswer::Take(Pane* alert, FunctionObject* answer) {
    // Ownership passes here. An answer that is not bound to a pane, or whose owner is null, leaves
    // the alert without a dependency, so no owner can close it.
    answer_ = answer;
    const auto* bound = dynamic_cast<const PaneBoundAnswer*>(answer);
    if (Pane* owner = bound ? bound->GetOwner() : nullptr) owner->BindDependent(alert);
}

bool AlertAnswer::Call(uint32_t value) {
    if (!answer_) return false;
    // The object is kept after the call and deleted with the alert, so hearing it once depends on
    // the alert closing after the first command.
    answer_->Call(value);
    return true;
}

void AlertAnswer::Drop() {
    // The flag is needed besides the null pointer: a null answer alone means that the alert's own
    // handlers run, whereas a dropped one must make the alert ignore commands.
    dropped_ = true;
    delete answer_;
    answer_ = nullptr;
}

AlertPane::AlertPane(const char16_t* text, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer) {
    const Point b1 = alertlayout::ButtonSize(kButtonEntry, image1);
    const Point b2 = alertlayout::ButtonSize(kButtonEntry, image2);
    const bool has1 = image1 >= 0;
    const bool has2 = image2 >= 0;
    // Example: a text width of 200 and two buttons 60 wide and 20 high give a row of 136, so the
    // width stays 200 and the dialog is 270 wide. With a text height of 48 it is 144 high, the
    // message spans 30 to 78 and the buttons 109 to 129.
    const int32_t row = has1 && has2 ? b1.x + b2.x + 16 : has1 ? b1.x : has2 ? b2.x : 0;
    const int32_t width = std::max(120, std::max(std::min(alertlayout::LinesWidth(text), kMaxTextWidth), row));
    // Measured at the final width, since wider buttons give the text more room and so may need
    // fewer lines.
    const int32_t textHeight = std::min(TextEditPane::MeasureTextHeight(text, width), kMaxTextHeight);
    const int32_t hb = has1 ? b1.y : has2 ? b2.y : 0;
    const int32_t dw = width + 70;
    const int32_t dh = textHeight + hb + 76;

    // The message must be added first: it becomes control 0 and the buttons start at 1, which the
    // default and cancel indices and the command handler rely on.
    AddMessage(*this, text, dw - kSideMargin, has1 || has2 ? dh - hb - 46 : dh - 30);
    if (has1 && has2) {
        // In the example above the first button spans 99 to 159 and the second 175 to 235, a gap
        // of 16 with 35 left at the right edge.
        AddButton(*this, kButtonEntry, image1, dw - b2.x - b1.x - 51, dh - b1.y - 15, dw - b2.x - 51, dh - 15);
        AddButton(*this, kButtonEntry, image2, dw - b2.x - 35, dh - b2.y - 15, dw - 35, dh - 15);
    } else if (has1 || has2) {
        const Point b = has1 ? b1 : b2;
        AddButton(*this, kButtonEntry, has1 ? image1 : image2, dw - b.x - 35, dh - b.y - 15, dw - 35, dh - 15);
    }
    // A lone first button becomes both default and cancel button, so Return and Esc both press it.
    if (has1) SetDefaultButton(1);
    if (has1 && has2)
        SetCancelButton(2);
    else if (has1 || has2)
        SetCancelButton(1);
    RegisterCentred(*this, parent, dh, dw);
    parent_ = parent;
    answer_.Take(this, answer);
    TraceAlert(text);
}

AlertPane::~AlertPane() = default;

void AlertPane::OnCommand(int32_t index, int32_t) {
    if (answer_.IsDropped() || (index != GetDefaultButton() && index != GetCancelButton())) return;
    if (!answer_.Call(index == 1 ? 1 : 0)) {
        // The default is tested first, so a lone first button counts as OK even when Esc pressed
        // it.
        if (index == GetDefaultButton())
            OnOK();
        else
            OnCancel();
    }
    Close();
}

void AlertPane::OnOwnerGone() {
    answer_.Drop();
    Close();
}

void AlertPane::OnOK() {}
void AlertPane::OnCancel() {}

void AlertPane::Draw(int32_t top, int32_t left) { DrawAlertFrame(*this, top, left); }

ThreeItemsAlertPane::ThreeItemsAlertPane(const char16_t* text, Pane* parent, int32_t image0, int32_t image1,
                                         int32_t image2, FunctionObject* answer) {
    const Point b0 = alertlayout::ButtonSize(kButtonEntry, image0);
    const Point b1 = alertlayout::ButtonSize(kButtonEntry, image1);
    const Point b2 = alertlayout::ButtonSize(kButtonEntry, image2);
    // Unlike the two-button alert, the text is measured as one run, without splitting it at
    // newlines.
    const int32_t textWidth = text ? TextWidth(text, std::char_traits<char16_t>::length(text)) + 18 : 18;
    const int32_t width = std::max(std::min(textWidth, kMaxTextWidth), b0.x + b1.x + b2.x + 16);
    const int32_t textHeight = std::min(TextEditPane::MeasureTextHeight(text, width), kMaxTextHeight);
    const int32_t dw = width + 70;
    const int32_t dh = textHeight + b0.y + 76;

    // The buttons go in before the message, so their control indices 0 to 2 are also the answer
    // values and the message is control 3. Neighbouring buttons are 23 apart, and the last ends 46
    // before the right edge.
    AddButton(*this, kButtonEntry, image0, dw - b0.x - b1.x - b2.x - 92, dh - b0.y - 15, dw - b1.x - b2.x - 92,
              dh - 15);
    AddButton(*this, kButtonEntry, image1, dw - b1.x - b2.x - 69, dh - b0.y - 15, dw - b2.x - 69, dh - 15);
    AddButton(*this, kButtonEntry, image2, dw - b2.x - 46, dh - b2.y - 15, dw - 46, dh - 15);
    AddMessage(*this, text, dw - kSideMargin, dh - b0.y - 46);
    SetCancelButton(2);
    RegisterCentred(*this, parent, dh, dw);
    answer_.Take(this, answer);
    TraceAlert(text);
}

ThreeItemsAlertPane::~ThreeItemsAlertPane() = default;

void ThreeItemsAlertPane::OnCommand(int32_t index, int32_t) {
    // The upper bound keeps out the message, which is control 3.
    if (answer_.IsDropped() || index < 0 || index > 2) return;
    if (!answer_.Call(static_cast<uint32_t>(index))) OnAnswer(static_cast<uint32_t>(index));
    Close();
}

void ThreeItemsAlertPane::OnOwnerGone() {
    answer_.Drop();
    Close();
}

void ThreeItemsAlertPane::OnAnswer(uint32_t) {}

void ThreeItemsAlertPane::Draw(int32_t top, int32_t left) { DrawAlertFrame(*this, top, left); }
