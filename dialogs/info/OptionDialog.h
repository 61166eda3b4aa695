// The game's options window (skin kind 23, modal, centred): the local settings the profile keeps
// (effects, translucency, the two volumes), the chat channels the server keeps for the character
// and the profile mirrors (whisper, shout and message display), and three switches only the
// server keeps. Local settings take effect on OK (the volumes also while their sliders move);
// changed server switches go out as toggle codes in one message, and their true state comes back
// in the server's information about the player's own character, asked for at each showing.
// Made hidden when the player enters the world; OK and Cancel hide it again.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialogs/DialogPane.h"

class OptionDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 23;
    // Controls of the skin dialog.
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;
    static constexpr int32_t kWhisper = 3;
    static constexpr int32_t kShout = 4;
    static constexpr int32_t kMessage = 5;
    static constexpr int32_t kEffect = 6;
    static constexpr int32_t kSwitchA = 7;
    static constexpr int32_t kSwitchC = 8;
    static constexpr int32_t kSwitchB = 9;
    static constexpr int32_t kTranslucency = 10;
    static constexpr int32_t kEffectVolume = 11;
    static constexpr int32_t kMusicVolume = 12;
    static constexpr int32_t kMaxVolume = 127;
    // Bits of the switches in the first block of the player's own information.
    static constexpr uint32_t kGroupBit = 0;
    static constexpr uint32_t kSwitchABit = 5;
    static constexpr uint32_t kSwitchBBit = 6;
    static constexpr uint32_t kWhisperBit = 7;
    static constexpr uint32_t kShoutBit = 8;
    static constexpr uint32_t kMessageBit = 9;
    static constexpr uint32_t kSwitchCBit = 10;

    OptionDialog();

    // Showing asks the server for the switches of the player's character first.
    void Show(bool show) override;
    void OnCommand(int32_t index, int32_t part) override;
    void OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) override;
    bool OnPacketEvent(Event* event) override;

    // The controls from the profile and the server switches, and the volumes playing with them.
    void LoadControls();
    // OK's work: the local settings, the changed server switches sent, the volumes stored.
    void Apply();

    uint32_t GetSwitchA() const { return switchA_; }
    uint32_t GetSwitchB() const { return switchB_; }
    uint32_t GetSwitchC() const { return switchC_; }

private:
    int32_t ValueOf(int32_t index) const;
    void SetValueOf(int32_t index, int32_t value);
    // Step of Apply: true when translucency changed and the view was rebuilt.
    bool ApplyTranslucency();
    // Step of Apply: the toggle codes sent, in the controls' order (empty: nothing sent).
    std::string SendToggles();

    // The server's own switches; on until its first answer.
    uint32_t switchA_ = 1;
    uint32_t switchB_ = 1;
    uint32_t switchC_ = 1;
};
