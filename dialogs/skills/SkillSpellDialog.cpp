/*
 * Builds the skill and spell lists into the skin's two scrollable controls and shows one of them
 * at a time. Both lists exist from construction on, so a tab click just swaps visibility and page_
 * records which one shows. A status message updates the shared Status record and then travels on
 * to other panes.
 */
#include "dialogs/skills/SkillSpellDialog.h"

#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/screen/StatusDialog.h"
#include "dialogs/skills/ActionListPane.h"
#include "net/packets/SStatusPacket.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ActionInventory.h"
#include "world/Status.h"

DEFINE_CLASS_RECORD(SkillSpellDialog, ModelessDialogPane)

SkillSpellDialog::SkillSpellDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    skills_ = MakeList(kSkillList, ActionListPane::kSkills, 1);
    spells_ = MakeList(kSpellList, ActionListPane::kSpells, ActionInventory::kSlotsPerPage + 1);
    // page_ starts as the skill page, so the spell control has to start hidden to match it.
    if (ControlPane* spells = GetControl(kSpellList)) spells->Show(false);
}

// Slots run from first for one page: the skills take the first page's slots and the spells the
// next page's, with no overlap. A missing or non-scrollable control gives null, and that page then
// has no list.
ActionListPane* SkillSpellDialog::MakeList(int32_t control, uint8_t kind, uint8_t first) {
    auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(control));
    if (!host) return nullptr;
    auto* list = new ActionListPane(kind, static_cast<int16_t>(host->GetRect().Width()));
    list->AddSlots(first, static_cast<uint8_t>(first + ActionInventory::kSlotsPerPage - 1));
    host->SetPane(list);
    host->SetScrollMaximum(kScrollMaximum, 0);
    return list;
}

void SkillSpellDialog::SetStateAnimation(uint8_t state) {
    stateAnimation_ = StatusDialog::ReplaceStateAnimation(this, stateAnimation_, state, kStateAnimationRect);
}

void SkillSpellDialog::OnCommand(int32_t index, int32_t part) {
    // A click on the tab already shown does nothing. The negative check comes before the cast,
    // which would turn -1 into a huge page number.
    if (index != kTabs || part < 0 || static_cast<uint32_t>(part) == page_) return;
    if (part != static_cast<int32_t>(kSkillPage) && part != static_cast<int32_t>(kSpellPage)) return;
    page_ = static_cast<uint32_t>(part);
    ControlPane* shown = GetControl(page_ == kSkillPage ? kSkillList : kSpellList);
    ControlPane* hidden = GetControl(page_ == kSkillPage ? kSpellList : kSkillList);
    if (hidden) hidden->Show(false);
    if (shown) shown->Show(true);
    if (UITrace::IsOn()) UITrace::Record("page " + std::to_string(kKind) + " " + std::to_string(page_));
}

bool SkillSpellDialog::OnPacketEvent(Event* event) {
    if (const auto* status = dynamic_cast<const SStatusPacket*>(event->packet.get()))
        if (Status* record = Status::Instance()) record->Update(*status);
    // False lets the message go on to the panes that draw the new values.
    return false;
}
