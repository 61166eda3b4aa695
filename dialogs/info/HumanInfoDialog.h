// What the server tells about a character the player asked after (a Ctrl+click, the player
// himself included): its text, name, job and emblem, its posture and the sixteen worn pieces,
// with buttons to invite it into the group, to ask it for an exchange and to open its legend. On
// the player himself the group and exchange buttons flip his own switches instead. Skin kind 20,
// made on entering the world; it slides in from the left.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/dialogs/DialogPane.h"

class HumanObject;
class ImageControlPane;
class SObjectInfoReplyPacket;

class HumanInfoDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 20;
    // Controls of the skin dialog.
    static constexpr int32_t kFirstCell = 1;  // 1 to 16: the cells of slots 1 to 16
    static constexpr int32_t kCellCount = 16;
    static constexpr int32_t kText = 17;
    static constexpr int32_t kName = 18;
    static constexpr int32_t kGroupButton = 19;
    static constexpr int32_t kJob = 20;
    static constexpr int32_t kLegendButton = 21;
    static constexpr int32_t kExchangeButton = 22;
    static constexpr int32_t kEmblem = 23;
    // The buttons aimed at another character wait this long before they can be pressed again.
    static constexpr uint32_t kGroupTimer = 'HIug';
    static constexpr uint32_t kExchangeTimer = 'HIue';
    static constexpr uint32_t kButtonPauseMs = 500;
    // The player's own switches the two buttons flip.
    static constexpr uint8_t kGroupSwitchCode = 2;
    static constexpr uint8_t kExchangeSwitchCode = 9;
    // The job names: this string is job 0's.
    static constexpr int kJobString = 455;
    // The reply this dialog takes: the name block and the worn pieces, nothing else.
    static constexpr uint8_t kTakenBlocks = 9;
    // Where the posture plays, in the dialog.
    static constexpr Rect kStateAnimationRect{18, 30, 88, 100};
    // Sliding: from the left, in three steps.
    static constexpr int32_t kSlideDirection = 3;
    static constexpr int32_t kSlideSteps = 3;

    HumanInfoDialog();
    ~HumanInfoDialog() override;

    // The character of the id on the map; null for 0, for an id the map does not hold and for
    // what is not a character.
    static HumanObject* FindCharacter(uint32_t id);

    uint32_t GetShownId() const { return shownId_; }
    // State 0: no posture.
    void SetStateAnimation(uint8_t state);
    ImageControlPane* GetStateAnimation() const { return stateAnimation_; }

    bool OnPacketEvent(Event* event) override;
    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

private:
    void TakeReply(const SObjectInfoReplyPacket& reply);
    void ShowEmblem(uint8_t job, int8_t grade);
    void SetLabel(int32_t index, const char16_t* text);
    // The group or exchange button on another character: one request per pause; the button
    // keeps the value the server gave it.
    void PressTowardOther(int32_t index, uint32_t timer, const std::function<void()>& send);
    void PressGroupOnSelf();
    void ShowLegend();

    uint32_t shownId_ = 0;
    ImageControlPane* stateAnimation_ = nullptr;
};
