// The character sheet: level, the five abilities in their grades' digit sets, hit, mana and
// stamina, the status text, the job with its emblem, and while bonus points are left the buttons
// that spend them. Every status message refreshes it (the map screen keeps it for the others);
// the raised ability comes back with the server's next status. Skin kind 3, made on entering the
// world, deleted on leaving.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class ImageControlPane;

class StatusDialog : public ModelessDialogPane, public Singleton<StatusDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 3;
    // Controls of the skin dialog.
    static constexpr int32_t kLevel = 1;
    static constexpr int32_t kSignedGrade = 2;
    static constexpr int32_t kAbilityNumbers = 5;  // 5 to 9
    static constexpr int32_t kValueL = 10;
    static constexpr int32_t kValueF = 11;
    static constexpr int32_t kValueK = 12;
    static constexpr int32_t kHit = 13;
    static constexpr int32_t kMana = 14;
    static constexpr int32_t kStamina = 15;
    static constexpr int32_t kName = 16;
    static constexpr int32_t kFirstAbilityButton = 17;  // 17 to 21
    static constexpr int32_t kAbilityButtons = 5;
    static constexpr int32_t kBonusPoints = 22;
    static constexpr int32_t kJob = 23;
    static constexpr int32_t kStatusText = 24;
    static constexpr int32_t kJobEmblem = 25;
    // The job names: this string is job 0's, the others follow in job order.
    static constexpr int kJobString = 455;
    // Where the animation of the player's state plays, in the dialog.
    static constexpr Rect kStateAnimationRect{10, 30, 80, 100};

    StatusDialog();
    ~StatusDialog() override;

    // Every control from the player's status record and character.
    void Refresh();
    // State 0: no animation.
    void SetStateAnimation(uint8_t state);
    // The dialog's previous state animation (if any) removed and deleted; for a state other than
    // 0 a new one added at the rect and returned (null for state 0). The inventory plays the same.
    static ImageControlPane* ReplaceStateAnimation(DialogPane* dialog, ImageControlPane* previous, uint8_t state,
                                                   const Rect& rect);
    ImageControlPane* GetStateAnimation() const { return stateAnimation_; }

    void OnCommand(int32_t index, int32_t part) override;
    bool OnPacketEvent(Event* event) override;

private:
    void SetNumber(int32_t index, const wchar_t* text, uint8_t digitSet);
    void SetStaticText(int32_t index, const char16_t* text);

    ImageControlPane* stateAnimation_ = nullptr;
};
