// A character's legend, opened from its information: two pages, the first of icon lines and the
// second of text pairs, each asked of the server when its tab is pressed, stacked in a scrolling
// list of legend lines; the character's posture plays beside them. Back returns to the
// information. Skin kind 24, made on entering the world; it slides in from the left.
#pragma once

#include <cstdint>
#include <string>

#include "app/Color.h"
#include "ui/dialogs/DialogPane.h"

class ImageControlPane;
class PaneScrollerControlPane;
class SObjectInfoReplyPacket;
class StaticTextControlPane;

// One legend line, sized to its content: an icon with its text below in the line's colour, or a
// pair of texts, the second below the first.
class ElemDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    // The legend icons: frames of object 0 in the Basic archive's entry 12.
    static constexpr uint32_t kIconSlot = 0;
    static constexpr uint32_t kIconEntry = 12;
    static constexpr int32_t kGap = 4;
    static constexpr Color kFirstColour{0, 0, 0, 255};
    static constexpr Color kSecondColour{108, 69, 69, 255};

    // An icon line as wide as `width`.
    ElemDialog(int32_t width, uint8_t icon, const std::u16string& text, Color colour);
    // A text pair as wide as `width`.
    ElemDialog(int32_t width, const std::u16string& first, const std::u16string& second);

    // The texts in their order.
    StaticTextControlPane* GetText(int32_t index) const;
    ImageControlPane* GetIcon() const { return icon_; }

private:
    // A static text of the colour at the top, as high as its content; its bottom.
    int32_t AddText(int32_t top, int32_t width, const std::u16string& text, Color colour);

    ImageControlPane* icon_ = nullptr;
};

class LegendDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 24;
    // Controls of the skin dialog.
    static constexpr int32_t kTab = 0;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kBackButton = 2;
    static constexpr int32_t kCloseButton = 3;
    static constexpr int32_t kFirstPageButton = 4;
    static constexpr int32_t kSecondPageButton = 5;
    // What each page asks of the server about the character.
    static constexpr uint8_t kFirstPageBlocks = 4;
    static constexpr uint8_t kSecondPageBlocks = 16;
    static constexpr Rect kStateAnimationRect{18, 30, 88, 100};
    // The line colours by their code; any other code is white.
    static Color LineColour(uint8_t code);

    LegendDialog();
    ~LegendDialog() override;

    // Opens on the first page for the character the information shows, which slides out.
    void ShowFor();
    uint8_t GetPage() const { return page_; }
    uint32_t GetCharacterId() const { return characterId_; }
    PaneScrollerControlPane* GetList() const;
    void SetStateAnimation(uint8_t state);
    ImageControlPane* GetStateAnimation() const { return stateAnimation_; }

    bool OnPacketEvent(Event* event) override;
    void OnCommand(int32_t index, int32_t part) override;

private:
    bool TakeReply(const SObjectInfoReplyPacket& reply);
    // Every line deleted.
    void EmptyList();
    void TurnTo(uint8_t page);
    void SetTabFrame(uint8_t frame);
    void TraceLines() const;

    uint8_t page_ = 0;
    uint32_t characterId_ = 0;
    ImageControlPane* stateAnimation_ = nullptr;
};
