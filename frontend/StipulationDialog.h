// The terms of use of the chosen game server: a read-only text, an agree button (Enter) and a
// refuse button. Agreeing leads on (the second intro video, or in language 3 the main menu);
// refusing ends the program. An image near the agree button plays a short animation every few
// seconds while the dialog is open.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/dialogs/DialogPane.h"

class StipulationDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 28;
    static constexpr int32_t kHolder = 18;
    static constexpr int32_t kLayer = 2;
    // Controls of the skin dialog.
    static constexpr int32_t kTextControl = 0;
    static constexpr int32_t kAgreeButton = 1;
    static constexpr int32_t kRefuseButton = 2;
    static constexpr int32_t kAnimation = 3;
    // At most this many characters of the text are kept.
    static constexpr size_t kMaxText = 65535;
    // The animation: first 500 ms after opening, then 6000 ms after each run; a run shows 27
    // frames 50 ms apart.
    static constexpr uint32_t kPauseTimer = 'SPdp';
    static constexpr uint32_t kStepTimer = 'SPp2';
    static constexpr uint32_t kLastStepTimer = 'SPpL';
    static constexpr int32_t kSteps = 27;
    static constexpr uint32_t kFirstPauseMs = 500;
    static constexpr uint32_t kPauseMs = 6000;
    static constexpr uint32_t kStepMs = 50;

    // Copies the text (null: an empty one); the caller keeps its own. TABs must already be CRs.
    explicit StipulationDialog(const char16_t* text);
    ~StipulationDialog() override;

    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    const char16_t* GetText() const { return text_.get(); }

private:
    void KillTimers();

    std::unique_ptr<char16_t[]> text_;
};
