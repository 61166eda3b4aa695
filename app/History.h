// The log of the chat lines said in the world while the player is in it, oldest first. It keeps
// the most recent 500 lines of at most 255 characters each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "app/LObject.h"
#include "app/Singleton.h"

class History : public Singleton<History>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxLines = 500;
    // Units of a line's text, its terminating NUL included.
    static constexpr size_t kTextCapacity = 256;

    History() = default;
    ~History() override = default;

    // A null text is kept as an empty line.
    void AddLine(uint8_t type, const char16_t* text);
    int32_t GetCount() const { return static_cast<int32_t>(lines_.size()); }
    // Copies line index (0 = the oldest held) into the caller's type and a buffer of
    // kTextCapacity units. An index outside the lines held copies nothing and returns false.
    bool GetLine(int32_t index, uint8_t* type, char16_t* text) const;

private:
    struct Entry {
        uint8_t type;
        char16_t text[kTextCapacity];
    };
    std::deque<Entry> lines_;
};
