/*
 * Shows lasting spells as a strip of icons that fade as their time runs out and blink near the
 * end. The inventory holds the spells' data, while cells_ says which cell shows which spell id;
 * RefreshCell reads both, so it has to run after either changes. Packets add and remove spells.
 * One timer counts the time down and fades the icons, and a second one blinks the cells in
 * blinking_. A right press on an icon opens a sheet with the spell's times, and the strip then
 * holds the focus until the release closes it.
 */
#include "dialogs/community/LastingSpellDialog.h"

#include <algorithm>
#include <string>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "net/packets/SAddLastingSpellPacket.h"
#include "net/packets/SRemoveLastingSpellPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "world/LastingSpellInventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(LastingSpellDialog, ModelessDialogPane)

namespace {

constexpr uint32_t kIconSlot = 2;
constexpr uint32_t kSpellIconEntry = 5;
constexpr uint32_t kSkillIconEntry = 6;
constexpr int32_t kCellMargin = 5;
constexpr int32_t kColumnStep = 36;
constexpr int64_t kBlinkMsLeft = LastingSpellDialog::kBlinkSeconds * 1000;
enum SpellString : int {
    kHoursString = 471,
    kMinutesString = 472,
    kSecondsString = 473,
    kRemainingString = 474,
    kDurationString = 475,
    kOrLessString = 476,
};

std::u16string SpellString(int number) {
    const LanguageMan* language = LanguageMan::Instance();
    return language ? language->GetString(number) : u"";
}

// Decimal digits and the minus sign are plain ASCII, so each char can be widened as it is.
std::u16string SpellNumber(int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

LastingSpellDialog::LastingSpellDialog() {
    // -1 stands for an empty cell, so the first refresh of an empty strip records nothing.
    traced_.fill(-1);
    YPFObject initial;
    IconImage(1, &initial);
    const Rect none{};
    // The cells are the first controls added, so a cell's number is also its control index, as
    // Cell expects. Layout needs them to exist already.
    for (int32_t i = 0; i < kCells; ++i) AddControl(new AlphaImageControlPane(&initial, &none, 0));
    Layout();
}

LastingSpellDialog::~LastingSpellDialog() {
    DeleteSheet();
    cells_.clear();
    blinking_.clear();
    KillTimer(-1);
}

void LastingSpellDialog::Retire() {
    Unpublish();
    CloseOrDelete();
}

// Kind 0 uses the spell icons and kind 1 the skill icons. For any other kind the result is false
// and out stays untouched.
bool LastingSpellDialog::IconImage(uint8_t kind, YPFObject* out) {
    if (kind > 1) return false;
    *out = YPFObject(kIconSlot, kind == 0 ? kSpellIconEntry : kSkillIconEntry, 0);
    return true;
}

uint8_t LastingSpellDialog::AlphaOf(const LastingSpell& spell) {
    // A spell that lasts no longer than its blinking has nothing to fade through.
    const int64_t span = static_cast<int64_t>(spell.duration) - kBlinkMsLeft;
    // This return has to come before the division, as span is zero or negative here.
    if (spell.duration <= static_cast<uint64_t>(kBlinkMsLeft)) return kOpaque;
    // A straight line from kOpaque, when all of the duration remains, down to kFaded at the moment
    // blinking begins. The clamp keeps the result within a byte when the remaining time lies
    // outside that range.
    const int64_t alpha = kFaded + (spell.remaining - kBlinkMsLeft) * (kOpaque - kFaded) / span;
    return static_cast<uint8_t>(std::clamp<int64_t>(alpha, 0, kOpaque));
}

// Parts that are zero are left out, unless all are: 3725 seconds give 1 hour, 2 minutes and 5
// seconds, 3600 give the hour alone, and 0 gives 0 seconds. Each part ends in a space.
std::u16string LastingSpellDialog::DurationText(int64_t seconds) {
    const int64_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    std::u16string text;
    if (h != 0) text += SpellNumber(h) + SpellString(kHoursString) + u" ";
    if (m != 0) text += SpellNumber(m) + SpellString(kMinutesString) + u" ";
    if (s != 0 || (h == 0 && m == 0)) text += SpellNumber(s) + SpellString(kSecondsString) + u" ";
    return text;
}

std::u16string LastingSpellDialog::TimeText(const LastingSpell& spell) {
    const int64_t remaining = spell.remaining / 1000;
    std::u16string text = SpellString(kRemainingString) + u": ";
    // The same whole-second test starts the blinking in OnTimer, where the countdown of a blinking
    // cell stops; from then on the exact time is not known, hence "or less". The 10 is written out
    // in the text, so it has to be kept in line with kBlinkSeconds.
    if (remaining <= kBlinkSeconds)
        text += u"10" + SpellString(kSecondsString) + u" " + SpellString(kOrLessString) + u"!";
    else
        text += DurationText(remaining);
    return text + u"\n" + SpellString(kDurationString) + u": " + DurationText(static_cast<int64_t>(spell.duration / 1000));
}

AlphaImageControlPane* LastingSpellDialog::Cell(int32_t cell) const {
    return dynamic_cast<AlphaImageControlPane*>(GetControl(cell));
}

bool LastingSpellDialog::SpellInCell(int32_t cell, uint32_t* id) const {
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return false;
    *id = found->second;
    return true;
}

// Fills the strip column by column from the top: a cell that would pass the bottom edge starts the
// next column, 36 pixels to the right. It may run again later, as a registered strip is only moved
// to its place.
void LastingSpellDialog::Layout() {
    Rect place = kPlace;
    if (IsRegistered())
        SetPosition(&place);
    else
        Register(&place, nullptr, nullptr, kLayer);
    int32_t x = kCellMargin, y = kCellMargin;
    for (int32_t i = 0; i < kCells; ++i) {
        if (y + kCellSize > place.Height()) {
            x += kColumnStep;
            y = kCellMargin;
        }
        if (AlphaImageControlPane* cell = Cell(i)) {
            const Rect r{y, x, y + kCellSize, x + kCellSize};
            cell->SetPosition(&r);
            // The cells take no mouse at all: a press on an icon must not hold the mouse from the
            // map, and the strip finds the cell under a right press by itself.
            cell->SetInputFlags(InputClass::Mouse, 0);
        }
        y += kCellSize;
    }
    for (int32_t i = 0; i < kCells; ++i) RefreshCell(i);
}

void LastingSpellDialog::RefreshCell(int32_t cell) {
    AlphaImageControlPane* pane = Cell(cell);
    if (!pane) return;
    uint32_t id = 0;
    LastingSpell spell;
    const LastingSpellInventory* spells = LastingSpellInventory::Instance();
    // A cell is hidden when it has no spell, when its id is 0, or when the inventory no longer
    // knows the spell.
    if (!SpellInCell(cell, &id) || id == 0 || !spells || !spells->Get(id, spell)) {
        pane->SetLayerVisible(false);
        TraceCell(cell, -1);
        return;
    }
    YPFObject icon;
    // A kind without icons keeps its cell, empty.
    if (IconImage(spell.firstValue, &icon))
        pane->SetImage(&icon, spell.icon);
    else
        pane->SetImage(nullptr, 0);
    pane->SetLayerVisible(true);
    TraceCell(cell, id);
}

// Records changes only, so refreshing a cell that still shows the same spell adds no line. The id
// is 64 bits wide so that -1 differs from every 32-bit spell id.
void LastingSpellDialog::TraceCell(int32_t cell, int64_t id) {
    int64_t& traced = traced_[static_cast<size_t>(cell)];
    if (traced == id) return;
    traced = id;
    if (UITrace::IsOn()) UITrace::Record("spell cell " + std::to_string(cell) + (id < 0 ? " empty" : " " + std::to_string(id)));
}

void LastingSpellDialog::StartTimer(uint32_t id, uint32_t ms) {
    PaneMan* panes = PaneMan::Instance();
    if (!panes) return;
    panes->KillTimer(this, static_cast<int32_t>(id), false, 0, false, 0);
    panes->SetTimer(this, id, ms, 0, 0);
}

void LastingSpellDialog::KillTimer(int32_t id) {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, id, false, 0, false, 0);
}

void LastingSpellDialog::StartBlinking(int32_t cell) {
    // The test must come before the insert: only the first blinking cell starts the timer, and
    // later ones join its rhythm.
    if (blinking_.empty()) StartTimer(kBlinkTimer, kBlinkMs);
    blinking_.insert(cell);
}

// Stores the spell, then finds it a cell. A spell that is already shown keeps its cell; a new one
// takes the lowest free number.
void LastingSpellDialog::Add(const SAddLastingSpellPacket& packet) {
    LastingSpellInventory* spells = LastingSpellInventory::Instance();
    if (!spells) return;
    LastingSpell spell;
    spell.firstValue = packet.kind;
    spell.icon = packet.icon;
    spell.secondValue = packet.value;
    const std::u16string name = packet.name.substr(0, LastingSpell::kMaxName);
    std::copy(name.begin(), name.end(), spell.name);
    spell.thirdValue = packet.extra;
    // The packet counts in seconds and the inventory in milliseconds. The factor is widened first:
    // 5,000,000 seconds make 5,000,000,000 milliseconds, which is more than 32 bits hold.
    spell.duration = uint64_t{packet.duration} * 1000;
    spell.remaining = int64_t{packet.remaining} * 1000;
    if (!spells->Add(packet.id, spell)) return;
    // An empty cells_ means that no countdown is running, so this test has to come before the
    // spell gets its cell.
    if (cells_.empty()) StartTimer(kCountdownTimer, kCountdownMs);
    int32_t cell = -1;
    for (const auto& [number, id] : cells_)
        if (id == packet.id) cell = number;
    if (cell < 0) {
        for (int32_t free = 0; free < kCells && cell < 0; ++free)
            if (cells_.count(free) == 0) cell = free;
        // All taken: the spell is kept and counted by the server alone; a later add fills a cell.
        if (cell < 0) return;
        cells_[cell] = packet.id;
    }
    // A spell this close to its end starts out blinking; the others get the alpha for their
    // remaining time at once instead of at the next tick.
    if (packet.remaining <= kBlinkSeconds)
        StartBlinking(cell);
    else if (AlphaImageControlPane* pane = Cell(cell))
        pane->SetAlpha(AlphaOf(spell));
    RefreshCell(cell);
}

void LastingSpellDialog::Remove(uint32_t id) {
    LastingSpellInventory* spells = LastingSpellInventory::Instance();
    if (!spells || !spells->Remove(id)) return;
    int32_t cell = -1;
    for (const auto& [number, shown] : cells_)
        if (shown == id) cell = number;
    if (cell < 0) return;
    // The cell is freed before RefreshCell, which then finds no spell and hides it. The other
    // cells keep their places, and the gap is filled by a later add.
    cells_.erase(cell);
    if (cells_.empty()) KillTimer(static_cast<int32_t>(kCountdownTimer));
    RefreshCell(cell);
    if (AlphaImageControlPane* pane = Cell(cell)) {
        // Back to opaque, so that the next spell in this cell does not inherit the faded look.
        pane->SetAlpha(kOpaque);
        Rect r;
        pane->GetParentRect(&r);
        // The sheet closes only if it was opened from this cell, which the place of the last right
        // press tells.
        if (GetSheet() && Rect::Contains(lastRightClick_.y, lastRightClick_.x, r)) DeleteSheet();
    }
    // The blink timer stops with the last blinking cell, so that StartBlinking can start it
    // afresh.
    if (blinking_.erase(cell) != 0 && blinking_.empty()) KillTimer(static_cast<int32_t>(kBlinkTimer));
}

// The cell sets are emptied together with killing the timers, because Add and StartBlinking start
// a timer only when their set is empty. The cells are refreshed after cells_ is cleared, so that
// all of them are hidden.
void LastingSpellDialog::Reset() {
    DeleteSheet();
    blinking_.clear();
    cells_.clear();
    KillTimer(-1);
    for (int32_t i = 0; i < kCells; ++i) RefreshCell(i);
    if (LastingSpellInventory* spells = LastingSpellInventory::Instance()) spells->Clear();
}

bool LastingSpellDialog::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* add = dynamic_cast<const SAddLastingSpellPacket*>(packet)) {
        Add(*add);
        return true;
    }
    if (const auto* remove = dynamic_cast<const SRemoveLastingSpellPacket*>(packet)) {
        Remove(remove->id);
        return true;
    }
    // The move to another server is left unhandled, so that others see it too.
    if (dynamic_cast<const STransferServerPacket*>(packet)) Reset();
    return false;
}

void LastingSpellDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kCountdownTimer) {
        LastingSpellInventory* spells = LastingSpellInventory::Instance();
        for (int32_t cell = 0; cell < kCells && spells; ++cell) {
            uint32_t spellId = 0;
            LastingSpell spell;
            // Blinking cells are skipped: their alpha belongs to the blink timer, and their
            // remaining time is no longer counted down.
            if (IsBlinking(cell) || !SpellInCell(cell, &spellId) || spellId == 0 || !spells->Get(spellId, spell)) continue;
            if (AlphaImageControlPane* pane = Cell(cell)) pane->SetAlpha(AlphaOf(spell));
            spells->SubtractTime(spellId, kCountdownMs);
            int64_t left = 0;
            // The time is read again because spell is a copy from before the subtraction.
            if (spells->GetRemainingTime(spellId, left) && left / 1000 <= kBlinkSeconds) StartBlinking(cell);
        }
        StartTimer(kCountdownTimer, kCountdownMs);
    } else if (id == kBlinkTimer) {
        for (int32_t cell : blinking_)
            if (AlphaImageControlPane* pane = Cell(cell)) pane->SetAlpha(blinkPhase_ == 1 ? kOpaque : kFaded);
        // The phase switches between 0 and 1, and all blinking cells share it, so they turn opaque
        // and faded together.
        blinkPhase_ ^= 1;
        StartTimer(kBlinkTimer, kBlinkMs);
    } else {
        ModelessDialogPane::OnTimer(id, a, b);
    }
}

// Takes a point in the strip's own coordinates and gives -1 when no cell lies under it. Hidden
// cells count as well, so callers still have to check for a spell.
int32_t LastingSpellDialog::CellAt(int32_t y, int32_t x) const {
    for (int32_t i = 0; i < kCells; ++i) {
        const AlphaImageControlPane* pane = Cell(i);
        Rect r;
        if (pane) pane->GetParentRect(&r);
        if (pane && Rect::Contains(y, x, r)) return i;
    }
    return -1;
}

// Needs lastRightClick_ set beforehand, as the sheet opens at that point, moved from the strip's
// coordinates by its origin. A sheet already open is replaced.
void LastingSpellDialog::ShowSheet(int32_t cell) {
    uint32_t id = 0;
    LastingSpell spell;
    const LastingSpellInventory* spells = LastingSpellInventory::Instance();
    if (!SpellInCell(cell, &id) || !spells || !spells->Get(id, spell)) return;
    const std::u16string text = TimeText(spell);
    DeleteSheet();
    const Point origin = GetOrigin();
    sheet_ = new LastingSpellEstimateDialog(origin.y + lastRightClick_.y, origin.x + lastRightClick_.x, text.c_str(),
                                            spell.name, spell.firstValue, spell.icon);
    // The release comes back here, wherever the mouse is then.
    SetFocus(0);
}

void LastingSpellDialog::DeleteSheet() {
    LastingSpellEstimateDialog* sheet = sheet_.Get();
    if (!sheet) return;
    // The reference is emptied before the delete, so that nothing run by the destructor can reach
    // the sheet through it.
    sheet_.Reset();
    delete sheet;
    // Only the strip's own hold goes: a remove message must not take the chat line's focus.
    if (GetFocusPart() != -1) SetFocus(-1);
}

// Hands input to the map only while the strip holds the focus, as it would otherwise be kept from
// the map. Without the focus the result is false and the event goes on its usual way.
bool LastingSpellDialog::PassToMap(Event* event, bool mouse) {
    MapPane* map = MapPane::Instance();
    if (GetFocusPart() != 0 || !map) return false;
    if (!mouse) return map->OnKeyEvent(event);
    // From the strip's coordinates to the map screen's.
    const Point mine = GetOrigin(), its = map->GetOrigin();
    const int32_t dy = mine.y - its.y, dx = mine.x - its.x;
    // With the strip at y 100, x 300 and the map at y 0, x 20, the point 5, 10 becomes 105, 290.
    // The event is shared, so the shift is undone after the call for whoever reads it next.
    event->y += dy;
    event->x += dx;
    const bool handled = map->OnMouseEvent(event);
    event->y -= dy;
    event->x -= dx;
    return handled;
}

bool LastingSpellDialog::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::RightButtonDown) {
        // Stored before ShowSheet, which places the sheet by it; Remove uses it later to tell
        // which cell the sheet belongs to.
        lastRightClick_ = Point{event->y, event->x};
        const int32_t cell = CellAt(event->y, event->x);
        uint32_t id = 0;
        LastingSpell spell;
        const LastingSpellInventory* spells = LastingSpellInventory::Instance();
        if (cell >= 0 && SpellInCell(cell, &id) && id != 0 && spells && spells->Get(id, spell)) {
            ShowSheet(cell);
            return true;
        }
        return PassToMap(event, true);
    }
    // The release closes the sheet wherever the mouse is, as ShowSheet took the focus. Without a
    // sheet it is treated like any other mouse event.
    if (event->kind == EventKind::RightButtonUp && GetSheet()) {
        DeleteSheet();
        return true;
    }
    // Not even the hover is taken: the strip covers the middle of the map.
    return PassToMap(event, true);
}

// Keys reach the map through here while an open sheet keeps the focus on the strip.
bool LastingSpellDialog::OnKeyEvent(Event* event) { return PassToMap(event, false); }
