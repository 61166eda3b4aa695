// The client's message boxes: a framed text with up to two image buttons (AlertPane) or with
// three (ThreeItemsAlertPane), sized from the text and the buttons, centred on a parent pane or
// on the screen in layer 2, modal. They register themselves when made and close themselves on
// the first answer; the caller makes them with new and never deletes them. An alert whose answer
// is bound to a pane (PaneAnswer) closes unanswered when that pane closes or is deleted: the
// server may close a dialog while its alert is up.
#pragma once

#include <cstdint>

#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class FunctionObject;

// The answer an alert holds (owned): heard once, or dropped unheard when the pane it is bound
// to (a PaneAnswer's owner) closes or is deleted.
class AlertAnswer {
public:
    AlertAnswer() = default;
    AlertAnswer(const AlertAnswer&) = delete;
    AlertAnswer& operator=(const AlertAnswer&) = delete;
    ~AlertAnswer();
    // Takes the answer and binds the alert to its owner, if it has one.
    void Take(Pane* alert, FunctionObject* answer);
    // True when an answer was called; false without one (the alert's own handlers run then).
    bool Call(uint32_t value);
    // The owner went: the answer is deleted unheard and the alert takes no answer any more.
    void Drop();
    bool IsDropped() const { return dropped_; }

private:
    FunctionObject* answer_ = nullptr;
    bool dropped_ = false;
};

class AlertPane : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    // Basic.dat entries of the button images and of the frame (object 0).
    static constexpr uint32_t kButtonEntry = 0;
    static constexpr uint32_t kFrameEntry = 1;
    static constexpr int32_t kLayer = 2;
    static constexpr Color kTextColor{255, 255, 255, 255};
    static constexpr Color kBackColor{0, 0, 0, 255};

    // image1 and image2 are objects of the button entry, -1 for none. The answer (owned) hears
    // 1 for the first button and 0 for the second; without one OnOK and OnCancel run.
    AlertPane(const char16_t* text, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer);
    ~AlertPane() override;

    void OnCommand(int32_t index, int32_t part) override;
    // Closes without the answer, which is deleted unheard.
    void OnOwnerGone() override;
    virtual void OnOK();
    virtual void OnCancel();
    void Draw(int32_t top, int32_t left) override;

    // Null once the parent was deleted.
    Pane* GetParentPane() const { return parent_.Get(); }

private:
    PaneRef<Pane> parent_;
    AlertAnswer answer_;
};

class ThreeItemsAlertPane : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kButtonEntry = 4;

    // Buttons 0, 1, 2 (left to right) answer their index; Esc presses the third.
    ThreeItemsAlertPane(const char16_t* text, Pane* parent, int32_t image0, int32_t image1, int32_t image2,
                        FunctionObject* answer);
    ~ThreeItemsAlertPane() override;

    void OnCommand(int32_t index, int32_t part) override;
    void OnOwnerGone() override;
    virtual void OnAnswer(uint32_t index);
    void Draw(int32_t top, int32_t left) override;

private:
    AlertAnswer answer_;
};

namespace alertlayout {

// The centre of an alert: the parent's middle, else the screen's.
Point Centre(const Pane* parent);
// The width of the widest line (lines split at newlines, empty ones skipped) plus 18; 0 with
// no line.
int32_t LinesWidth(const char16_t* text);
// Height and width of frame 0 of a button image; (0, 0) for image -1.
Point ButtonSize(uint32_t entry, int32_t image);

}  // namespace alertlayout
