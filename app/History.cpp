/*
 * Keeps chat lines in a bounded queue of fixed-size entries, dropping the oldest to make room.
 */
#include "app/History.h"

#include <algorithm>

DEFINE_CLASS_RECORD(History, LObject)

void History::AddLine(uint8_t type, const char16_t* text) {
    while (lines_.size() >= kMaxLines) lines_.pop_front();
    Entry& entry = lines_.emplace_back();
    entry.type = type;
    // Stays 0 for a null text; a 300-unit text stops at 255.
    size_t length = 0;
    if (text) {
        while (length < kTextCapacity - 1 && text[length] != 0) ++length;
        std::copy(text, text + length, entry.text);
    }
    entry.text[length] = 0;
}

bool History::GetLine(int32_t index, uint8_t* type, char16_t* text) const {
    if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return false;
    const Entry& entry = lines_[static_cast<size_t>(index)];
    *type = entry.type;
    // Copies the whole array, not just up to the NUL, so the caller's buffer needs all 256 units.
    std::copy(entry.text, entry.text + kTextCapacity, text);
    return true;
}
