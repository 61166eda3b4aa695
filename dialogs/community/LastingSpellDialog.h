// The lasting spells on the player's character as a column of small icons at the left of the
// screen: one cell per spell, fading as the spell runs out and blinking in its last ten
// seconds. It counts each spell's remaining time down in the lasting spell inventory and shows,
// while the right button is held on an icon, the spell's sheet. The strip lies over the map:
// whatever it does not use goes on to the map screen. Built by code; made when the player enters
// the world and deleted when he leaves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "dialogs/community/LastingSpellEstimateDialog.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class AlphaImageControlPane;
class SAddLastingSpellPacket;
struct LastingSpell;
struct YPFObject;

class LastingSpellDialog : public Singleton<LastingSpellDialog>, public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{158, 0, 430, 800};
    static constexpr int32_t kCells = 24;
    static constexpr int32_t kCellSize = 31;
    static constexpr uint32_t kBlinkTimer = 0;
    static constexpr uint32_t kCountdownTimer = 1;
    static constexpr uint32_t kBlinkMs = 500;
    static constexpr uint32_t kCountdownMs = 1000;
    static constexpr uint8_t kOpaque = 31;
    static constexpr uint8_t kFaded = 10;
    // The last seconds, in which a spell blinks and is no longer counted down.
    static constexpr int64_t kBlinkSeconds = 10;

    LastingSpellDialog();
    ~LastingSpellDialog() override;
    // Gone for everyone at once, deleted at the next frame (at once without a bin).
    void Retire();

    // The move to another server: no sheet, no cells, no timers, no spells.
    void Reset();

    // The icon image of a spell kind (0 spells, 1 skills); false for a kind without one.
    static bool IconImage(uint8_t kind, YPFObject* out);
    // The cell's alpha for the spell: from opaque for a fresh spell down to kFaded at ten
    // seconds left, within 0 to 31.
    static uint8_t AlphaOf(const LastingSpell& spell);
    // "1h 2m 5s " for 3725 seconds, in the units of the language's strings.
    static std::u16string DurationText(int64_t seconds);
    // The sheet's two lines: the remaining time and the duration.
    static std::u16string TimeText(const LastingSpell& spell);

    AlphaImageControlPane* Cell(int32_t cell) const;
    // The spell a cell shows; false for a free cell.
    bool SpellInCell(int32_t cell, uint32_t* id) const;
    bool IsBlinking(int32_t cell) const { return blinking_.count(cell) != 0; }
    LastingSpellEstimateDialog* GetSheet() const { return sheet_.Get(); }

    bool OnPacketEvent(Event* event) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;

private:
    void Layout();
    void RefreshCell(int32_t cell);
    // Says what a cell shows (-1 nothing) when that changed.
    void TraceCell(int32_t cell, int64_t id);
    void Add(const SAddLastingSpellPacket& packet);
    void Remove(uint32_t id);
    void StartBlinking(int32_t cell);
    void ShowSheet(int32_t cell);
    void DeleteSheet();
    // The cell whose rect holds the point, -1 for none.
    int32_t CellAt(int32_t y, int32_t x) const;
    void StartTimer(uint32_t id, uint32_t ms);
    void KillTimer(int32_t id);
    // While the strip holds the mouse for a sheet, the map screen still gets what it does not use.
    bool PassToMap(Event* event, bool mouse);

    PaneRef<LastingSpellEstimateDialog> sheet_;
    std::map<int32_t, uint32_t> cells_;
    std::set<int32_t> blinking_;
    uint32_t blinkPhase_ = 0;
    Point lastRightClick_;
    std::array<int64_t, kCells> traced_;
};
