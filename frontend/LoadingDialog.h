// The small modal box with a moving picture that covers the map screen while a map loads. It is
// made once when the player enters the world, shown at once, hidden when the map check is
// answered and shown again at the next hand-over; it goes when the player leaves the world.
// While shown it is the top modal pane and takes every key: only the chat line's toggle and the
// group key still work.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class LoadingDialog : public Singleton<LoadingDialog>, public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    // The picture: Basic.dat, entry 19, object 0.
    static constexpr uint32_t kPictureSlot = 0;
    static constexpr uint32_t kPictureEntry = 19;
    static constexpr int32_t kWidth = 229;
    static constexpr int32_t kHeight = 171;

    // Registered centred on the 800 x 600 screen, which makes it the top modal pane.
    LoadingDialog();
    ~LoadingDialog() override;

    // Every key is taken; "ChatInput" toggles the chat line, "Group" runs the experience bar's
    // group command.
    bool OnKeyEvent(Event* event) override;
    // Recorded in the UI trace ("loading shown", "loading hidden").
    void Show(bool show) override;

    // The map screen's way to show or hide the one loading dialog; nothing when there is none.
    static void ShowLoading(bool show);
};
