// The 243 archive slots. Image, sound and video numbers elsewhere name a slot and an entry,
// so the table of which file lives in which slot is fixed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

class DATFileContainer;

class DATFilePool : public Singleton<DATFilePool>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kSlots = 243;
    static constexpr size_t kMaxNameLength = 31;
    // Opened later by the skin manager, not at start-up.
    static constexpr int kSkinSlot = 241;

    struct SlotFile {
        int slot;
        std::u16string name;  // relative to the program folder
        bool mapped;
    };
    // Every archive opened at start-up, in opening order.
    static const std::vector<SlotFile>& SlotTable();

    DATFilePool();
    ~DATFilePool() override;

    // False when the slot already holds an archive (or is not a slot); may throw.
    bool Open(int slot, std::u16string_view name, bool mapped);
    DATFileContainer* Get(int slot) const;
    // The lowest slot whose name equals the name ignoring ASCII case; -1 when none.
    int Find(std::u16string_view name) const;
    void CloseAll();
    // Closes one slot; whoever reads from it must have let go first.
    void Close(int slot);

    // The start-up size check against the size list (entry 6 of slot 0): the message naming
    // every listed file that is missing or of another size, followed by a line feed and the
    // footer; empty when every file matches. The message holds at most 2047 units.
    static std::u16string CheckSizes(std::u16string_view footer);
    static constexpr int kSizeListEntry = 6;
    static constexpr size_t kMaxSizeMessage = 2047;
    static constexpr size_t kMaxListedName = 259;

private:
    struct Slot {
        std::unique_ptr<DATFileContainer> archive;
        std::u16string name;
    };
    Slot slots_[kSlots];
};
