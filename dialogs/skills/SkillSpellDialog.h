// The player's skills and spells: one list per page, one page at a time, switched by the tabs.
// Built from the skin when the world is entered; the server's status message passes it on the way
// to the other panes, and the character's state shows as a small animated picture.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class ActionListPane;
class ImageControlPane;

class SkillSpellDialog : public ModelessDialogPane, public Singleton<SkillSpellDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 5;
    // Controls of the skin dialog.
    static constexpr int32_t kSkillList = 1;
    static constexpr int32_t kSpellList = 2;
    static constexpr int32_t kTabs = 3;
    // Pages shown, as the tabs' parts.
    static constexpr uint32_t kSkillPage = 1;
    static constexpr uint32_t kSpellPage = 2;
    static constexpr int16_t kScrollMaximum = 33;
    static constexpr Rect kStateAnimationRect{10, 30, 80, 100};

    SkillSpellDialog();

    uint32_t GetPage() const { return page_; }
    // Null when the skin has no place for the list.
    ActionListPane* GetList(uint32_t page) const { return page == kSpellPage ? spells_ : skills_; }
    // State 0: no picture.
    void SetStateAnimation(uint8_t state);
    ImageControlPane* GetStateAnimation() const { return stateAnimation_; }

    void OnCommand(int32_t index, int32_t part) override;
    bool OnPacketEvent(Event* event) override;

private:
    ActionListPane* MakeList(int32_t control, uint8_t kind, uint8_t first);

    uint32_t page_ = kSkillPage;
    ActionListPane* skills_ = nullptr;
    ActionListPane* spells_ = nullptr;
    ImageControlPane* stateAnimation_ = nullptr;
};
