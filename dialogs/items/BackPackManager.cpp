/*
 * Pairs an inventory slot with the window made for it and passes calls on to that window. Opening
 * appends an entry, closing takes it out, and the other calls by slot share one search from the
 * front of the list. An entry leaves the list before its window is closed, so a lookup made during
 * the closing does not find it.
 */
#include "dialogs/items/BackPackManager.h"

#include "dialogs/items/BackPackDialog.h"

DEFINE_CLASS_RECORD(BackPackManager, LObject)

BackPackManager::BackPackManager() = default;

BackPackManager::~BackPackManager() {
    // The windows may be in the middle of their own handlers when the world is left: they go
    // through the bin.
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (const Entry& entry : entries) entry.dialog->Close();
}

BackPackDialog* BackPackManager::OpenDialog(uint8_t slot, uint8_t cells) {
    auto* dialog = new BackPackDialog(slot, cells);
    entries_.push_back({slot, dialog});
    return dialog;
}

void BackPackManager::CloseDialog(uint8_t slot) {
    int32_t index = -1;
    BackPackDialog* dialog = FindDialog(slot, &index);
    if (!dialog) return;
    // The search sets the index whenever it returns a window, so the starting -1 cannot reach the
    // erase.
    entries_.erase(entries_.begin() + index);
    dialog->Close();
}

BackPackDialog* BackPackManager::FindDialog(uint8_t slot, int32_t* index) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].slot != slot) continue;
        if (index) *index = static_cast<int32_t>(i);
        return entries_[i].dialog;
    }
    return nullptr;
}

void BackPackManager::SetCurrentAndRaise(uint8_t slot) {
    // The slot becomes current even when it has no window; only the raising depends on one.
    current_ = slot;
    if (BackPackDialog* dialog = FindDialog(slot)) dialog->Raise();
}

void BackPackManager::HideAll() {
    for (const Entry& entry : entries_) entry.dialog->Hide();
}

bool BackPackManager::IsShown(uint8_t slot) const {
    const BackPackDialog* dialog = FindDialog(slot);
    return dialog && dialog->IsShown();
}
