// The player's actions (skills and spells) in 80 slots, numbered page x 40 + index (page 0 or
// 1, index 1..40), and the sending of a use: the spoken incantation, the cast time and the wait
// for the server's answer.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Singleton.h"
#include "app/TimerReceiver.h"
#include "world/SlotBased.h"

class ActionEntry;
class CUseActionPacket;

class ActionInventory : public TimerReceiver, public Singleton<ActionInventory>, public SlotBased {
public:
    static constexpr SlotRange kRange{"actions", 1, 80};
    static constexpr uint8_t kSlotsPerPage = 40;
    static constexpr uint8_t kPages = 2;
    // The cast time of the pending use has run out.
    static constexpr uint32_t kCastTimer = 'SPus';
    // The chat kind of the spoken incantation.
    static constexpr uint8_t kSpokenKind = 2;

    ActionInventory();
    // The pending use goes with it; its timer ends with it.
    ~ActionInventory() override;

    static int32_t MakeSlot(int32_t page, int32_t index) { return page * kSlotsPerPage + index; }
    // Either output may be null.
    static void SplitSlot(int32_t slot, int32_t* page, int32_t* index);
    // Whether page and index name one of the 80 slots (page 0..1, index 1..40).
    static bool IsValidSlot(int32_t page, int32_t index);
    // IsValidSlot, and when not, says so on standard error.
    static bool AdmitsSlot(int32_t page, int32_t index);

    // The action at page and index; null for an empty slot and for page or index out of range.
    ActionEntry* FindAction(int32_t page, int32_t index) const;
    // The action of a slot number (page x 40 + index); null likewise.
    ActionEntry* FindSlot(int32_t slot) const;

    // Takes the packet. Refused (the packet deleted, nothing sent) when the target is dying (it
    // is finished at once), the player's look is restricted, there is no map screen or it waits
    // for an answer, a use is pending, or the slot is empty. Otherwise the map screen waits and
    // the use goes out now (after its incantation) or, with a cast time, a cast start goes out
    // now and the use when the time has run.
    void UseAction(CUseActionPacket* packet);
    // The pending use, if any, is dropped and its timer ends.
    void CancelCast();
    bool HasPendingUse() const { return pending_ != nullptr; }
    // The incantation of the slot's action, unless it is quiet.
    void SayActionText(int32_t slot);

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

private:
    std::unique_ptr<CUseActionPacket> pending_;
};
