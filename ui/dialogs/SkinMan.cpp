/*
 * Loads a default and an optional user layout, builds holders and dialogs from them, and shows,
 * slides and closes the results. Lookups prefer a valid user entry and fall back to the default
 * one by one, so a partial user skin works. A holder should be created before the dialogs it
 * carries, because BuildDialog registers a dialog only under a holder that exists. Dialogs and
 * holders are kept in weak references, so each lookup can return null after a pane is deleted.
 * Several dialogs can share a holder, which is why hiding one first checks the others.
 */
#include "ui/dialogs/SkinMan.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "app/Error.h"
#include "app/LanguageMan.h"
#include "app/RegistryConfig.h"
#include "app/UITrace.h"
#include "graphics/ImageLib.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "ui/controls/BarGraphControlPane.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/CheckBoxControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/controls/SliderControlPane.h"
#include "ui/controls/VariableWidthControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinLink.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(SkinMan, LObject)
DEFINE_CLASS_RECORD(SkinPlaceholderControlPane, ControlPane)

namespace {

constexpr int kBadSkin = 74;  // EBADMSG

const char16_t* ToolTipText(uint32_t number) {
    LanguageMan* strings = LanguageMan::Instance();
    return strings ? strings->GetString(static_cast<int>(number)) : u"";
}

void Report(std::u16string_view path, const std::string& why) {
    std::fprintf(stderr, "skin %s: %s\n", platform::ToUtf8(path).c_str(), why.c_str());
}

// The caller owns the new control until it is added to a dialog. Null, for an unknown type or when
// no equipment slot was made, leads BuildDialog to put a placeholder there.
ControlPane* MakeControl(const SkinControlEntry& r) {
    const Color white{255, 255, 255, 255};
    const Color key{255, 0, 255, 255};
    switch (r.type) {
    case 0: return new ButtonControlPane(&r.image, &r.rect);
    case 1: return new TextEditControlPane(u"", 1, white, key, &r.rect, 0, 0, 0, 1);
    case 2: return new StaticTextControlPane(u"", 1, white, key, &r.rect, 0, 0, 0, 1);
    case 3: return new CheckBoxControlPane(&r.image, &r.rect);
    case 4: return new ImageControlPane(&r.image, &r.rect, 1);
    case 5: return SkinLink::Get().MakeEquipSlot(r.rect);
    case 6: return new BarGraphControlPane(&r.image, &r.rect);
    case 7: return new SliderControlPane(&r.image, &r.rect);
    case 8: return new ScrollableControlPane(&r.image, &r.rect);
    case 12: return new PaneScrollerControlPane(&r.image, &r.rect);
    case 16: return new VariableWidthControlPane(&r.image, &r.rect);
    default: return nullptr;
    }
}

void Merge(Rect& into, const Rect& r) {
    into.top = std::min(into.top, r.top);
    into.left = std::min(into.left, r.left);
    into.bottom = std::max(into.bottom, r.bottom);
    into.right = std::max(into.right, r.right);
}

}  // namespace

// Holds an index in the control list without being seen or used: disabled, hidden, with no parts,
// and with its input flags cleared once it is registered.
SkinPlaceholderControlPane::SkinPlaceholderControlPane(const Rect* rect) : ControlPane(rect) {
    enabled_ = 0;
    Show(false);
}

int32_t SkinPlaceholderControlPane::GetLastPart() const { return -1; }

void SkinPlaceholderControlPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    ControlPane::Register(rectInParent, sibling, parent, layer);
    SetInputFlags(InputClass::All, 0);
}

void SkinPlaceholderControlPane::Draw(int32_t, int32_t) {}

namespace {

// An empty result means no user skin: there is no configuration, no path is set, or the path is
// the default skin's in any letter case.
std::u16string ConfiguredUserSkin() {
    Config* config = Config::Instance();
    if (!config) return {};
    const std::u16string& path = config->GetSkinPath();
    if (path.empty() || platform::CompareNoCase(path, SkinMan::kDefaultPath) == 0) return {};
    return path;
}

}  // namespace

SkinMan::SkinMan() : SkinMan(kDefaultPath, ConfiguredUserSkin()) {}

SkinMan::SkinMan(std::u16string_view defaultPath, std::u16string_view userPath) {
    // The default goes first, since loading the user skin conforms it to the default layout.
    LoadSkin(kDefaultSkin, defaultPath);
    if (!userPath.empty() && platform::CompareNoCase(userPath, kDefaultPath) != 0) LoadSkin(kUserSkin, userPath);
}

SkinMan::~SkinMan() {
    ClearSkin(kDefaultSkin);
    ClearSkin(kUserSkin);
}

// The reason pointer must not be null here, unlike in ReadSkinLayout.
bool SkinMan::ReadLayout(uint32_t archiveSlot, SkinLayout* out, std::string* why) {
    DATFile entry;
    entry.OpenByIndex(static_cast<int>(archiveSlot), SkinLayout::kLayoutEntry);
    if (!entry.IsOpen()) {
        *why = "no layout entry";
        return false;
    }
    entry.Lock();
    // A negative size becomes 0. An empty entry skips the read and is then rejected by the parser
    // as ending early.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(entry.GetSize(), 0)));
    const bool read = bytes.empty() || entry.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    entry.Unlock();
    entry.Close();
    if (!read) {
        *why = "the layout cannot be read";
        return false;
    }
    return ReadSkinLayout(bytes.data(), bytes.size(), archiveSlot, out, why);
}

// The two slots fail differently: without a default layout there is nothing to fall back on, so
// that case throws, while a bad user skin is reported or ignored and gives false.
bool SkinMan::LoadSkin(int slot, std::u16string_view path) {
    if (slot != kDefaultSkin && slot != kUserSkin) return false;
    DATFilePool* pool = DATFilePool::Instance();
    const uint32_t archiveSlot = slot == kDefaultSkin ? kDefaultArchiveSlot : kUserArchiveSlot;
    SkinLayout& layout = layouts_[static_cast<size_t>(slot)];
    std::string why;
    if (slot == kDefaultSkin) {
        if (pool && !pool->Get(static_cast<int>(archiveSlot))) pool->Open(static_cast<int>(archiveSlot), path, true);
        if (!ReadLayout(archiveSlot, &layout, &why)) {
            Report(path, why);
            // Errors are thrown as pointers, so whoever catches one must delete it, as the user
            // branch below does.
            throw new Win32Error(kBadSkin);
        }
        return true;
    }
    if (!pool || !platform::FileExists(path, platform::PathLookup::GameData)) return false;
    try {
        // An archive already in the slot is used without comparing its path, so changing skins
        // requires closing the slot first, as SetUserSkin does.
        if (!pool->Get(static_cast<int>(archiveSlot))) pool->Open(static_cast<int>(archiveSlot), path, true);
    } catch (Error* error) {
        delete error;
        Report(path, "not an archive");
        return false;
    }
    if (!ReadLayout(archiveSlot, &layout, &why)) {
        Report(path, why);
        // ReadLayout can fail before it touches the layout, so this makes sure no earlier user
        // entries stay in use.
        ClearSkin(kUserSkin);
        return false;
    }
    ConformToDefault(layout, layouts_[kDefaultSkin]);
    return true;
}

void SkinMan::ClearSkin(int slot) {
    if (slot == kDefaultSkin || slot == kUserSkin) layouts_[static_cast<size_t>(slot)].Clear();
}

void SkinMan::SetUserSkin(std::u16string_view path) {
    Config* config = Config::Instance();
    const std::u16string current = config ? config->GetSkinPath() : std::u16string();
    // The current path is compared without regard to letter case; the same skin is not loaded
    // again.
    if (platform::CompareNoCase(path, current) == 0) return;
    ClearSkin(kUserSkin);
    // The image library drops the slot before its archive closes, and both happen before the load,
    // which would otherwise find the old archive still open.
    if (ImageLib* images = ImageLib::Instance()) images->ForgetSlot(kUserArchiveSlot);
    if (DATFilePool* pool = DATFilePool::Instance()) pool->Close(static_cast<int>(kUserArchiveSlot));
    if (platform::CompareNoCase(path, kDefaultPath) != 0) LoadSkin(kUserSkin, path);
    // Stored whatever the load returned; after a failed load the user layout is empty and lookups
    // give the default skin.
    if (config) config->SetSkinPath(path);
}

const SkinHolderEntry& SkinMan::GetHolderEntry(int32_t index) const {
    // Out-of-range indices are clamped, not refused: -5 reads entry 0 and 40 reads entry 22.
    // Callers that need a refusal test the index first.
    const size_t i = static_cast<size_t>(std::clamp(index, 0, SkinLayout::kHolderCount - 1));
    const SkinHolderEntry& user = layouts_[kUserSkin].holders[i];
    return user.valid ? user : layouts_[kDefaultSkin].holders[i];
}

const SkinDialogEntry& SkinMan::GetDialogEntry(int32_t kind) const {
    const size_t i = static_cast<size_t>(std::clamp(kind, 0, SkinLayout::kDialogCount - 1));
    const SkinDialogEntry& user = layouts_[kUserSkin].dialogs[i];
    return user.valid ? user : layouts_[kDefaultSkin].dialogs[i];
}

DialogPane* SkinMan::GetDialog(int32_t kind) const {
    return ValidKind(kind) ? dialogs_[static_cast<size_t>(kind)].Get() : nullptr;
}

void SkinMan::DetachDialog(int32_t kind, bool close) {
    if (!ValidKind(kind)) return;
    PaneRef<DialogPane>& entry = dialogs_[static_cast<size_t>(kind)];
    DialogPane* pane = entry.Get();
    // Forgotten before it is closed, so code that runs during Close and asks for this kind gets
    // null. Without close the pane lives on and is merely no longer found here.
    entry.Reset();
    if (close && pane) {
        UITrace::DialogClosed(kind);
        pane->Close();
    }
}

void SkinMan::CloseAllDialogs() {
    for (int32_t kind = 0; kind < SkinLayout::kDialogCount; ++kind) DetachDialog(kind, true);
}

Holder* SkinMan::GetHolder(int32_t index) const {
    return ValidHolder(index) ? holders_[static_cast<size_t>(index)].Get() : nullptr;
}

Holder* SkinMan::GetDialogHolder(int32_t kind) const {
    // The kind is tested first because GetDialogEntry would clamp a bad one and return some other
    // dialog's holder.
    return ValidKind(kind) ? GetHolder(GetDialogEntry(kind).holder) : nullptr;
}

bool SkinMan::IsHolderVisible(int32_t index) const {
    const Holder* holder = GetHolder(index);
    return holder && holder->IsShown();
}

// Only kinds below kHolderSharingKinds can keep a holder shown. A dialog being hidden must already
// be hidden when this is asked, or it would count as a reason to keep its own holder.
bool SkinMan::HolderKeptShown(const Holder* holder) const {
    if (!holder || !holder->IsShown()) return false;
    for (int32_t kind = 0; kind < kHolderSharingKinds; ++kind) {
        const DialogPane* pane = dialogs_[static_cast<size_t>(kind)].Get();
        if (pane && GetDialogHolder(kind) == holder && pane->IsShown()) return true;
    }
    return false;
}

void SkinMan::HideHolderUnlessKept(Holder* holder) {
    if (holder && !HolderKeptShown(holder)) holder->Show(false);
}

void SkinMan::ShowDialog(int32_t kind, bool show) {
    DialogPane* pane = GetDialog(kind);
    if (!pane) return;
    // The pane changes before the holder, so that on hiding the check below sees only the other
    // dialogs.
    pane->Show(show);
    if (show)
        UITrace::DialogShown(kind);
    else
        UITrace::DialogClosed(kind);
    Holder* holder = GetDialogHolder(kind);
    if (show) {
        if (holder) holder->Show(true);
    } else {
        HideHolderUnlessKept(holder);
    }
}

void SkinMan::RedrawNow() {
    if (redraw_) {
        redraw_();
    } else if (PaneMan* panes = PaneMan::Instance()) {
        panes->RedrawAll();
    }
}

// Runs the whole slide before returning, one redraw per step. The holder moves, not the pane, so
// other dialogs in the same holder travel with it.
void SkinMan::SlideDialog(int32_t kind, int32_t direction, bool show, int32_t steps) {
    DialogPane* pane = GetDialog(kind);
    Holder* holder = GetDialogHolder(kind);
    if (!pane || !holder) return;
    // At least one step, so the end position is reached even for 0 or a negative count.
    steps = std::max(steps, 1);
    // Each frame is offset from this one starting rectangle, so rounding does not add up from step
    // to step.
    Rect start;
    holder->GetParentRect(&start);
    // Directions 0 and 1 travel the holder's height, 2 and 3 its width.
    const int32_t extent = direction <= 1 ? start.Height() : start.Width();
    auto place = [&](int32_t d) {
        Rect r = start;
        switch (direction) {
        case 0: Rect::Offset(r, 0, d); break;
        case 1: Rect::Offset(r, 0, -d); break;
        case 2: Rect::Offset(r, d, 0); break;
        case 3: Rect::Offset(r, -d, 0); break;
        default: break;
        }
        holder->SetPosition(&r);
    };
    if (show) {
        UITrace::DialogShown(kind);
        pane->Show(false);
        HideHolderUnlessKept(holder);
        holder->Show(true);
        pane->Show(true);
        holder->Show(true);
        for (int32_t i = 1; i <= steps; ++i) {
            // Counts down to 0, ending exactly at the start place: an extent of 100 in 3 steps
            // gives 67, 34, 0. The 64-bit product keeps a large extent times i from overflowing.
            place(extent - static_cast<int32_t>(static_cast<int64_t>(extent) * i / steps));
            RedrawNow();
        }
        return;
    }
    for (int32_t i = 1; i <= steps; ++i) {
        // The mirror of showing: 100 in 3 steps gives 33, 66, 100.
        place(static_cast<int32_t>(static_cast<int64_t>(extent) * i / steps));
        RedrawNow();
    }
    pane->Show(false);
    UITrace::DialogClosed(kind);
    HideHolderUnlessKept(holder);
    // Puts the holder back once the dialog is hidden. A later slide takes its start from the
    // holder's position, so leaving it moved would shift every following slide.
    place(0);
}

bool SkinMan::IsDialogVisible(int32_t kind) const {
    const DialogPane* pane = GetDialog(kind);
    const Holder* holder = GetDialogHolder(kind);
    return pane && holder && holder->IsShown() && pane->IsShown();
}

// Exactly 1 disables; every other value enables. Pairs whose dialog or control does not exist at
// the moment are skipped.
void SkinMan::SetControlsDisabled(uint32_t disabled) {
    struct Target {
        int32_t kind;
        int32_t control;
    };
    static constexpr Target kTargets[] = {{2, 6}, {2, 2},  {2, 3}, {2, 4}, {2, 5}, {15, 1}, {10, 1},
                                          {9, 2}, {9, 5},  {9, 3}, {9, 4}, {9, 6}, {8, 2}};
    for (const Target& t : kTargets) {
        DialogPane* pane = GetDialog(t.kind);
        ControlPane* control = pane ? pane->GetControl(t.control) : nullptr;
        if (!control) continue;
        if (disabled == 1)
            control->Disable();
        else
            control->Enable();
    }
}

// Works in two stages: first one of dialogs 24 and 20 slides out, then at most one of the dialogs
// tested below is handled. The result is true when either stage found something.
bool SkinMan::CloseSideDialogs(bool withShop) {
    bool closed = true;
    if (GetDialog(24) && IsHolderVisible(GetDialogEntry(24).holder) && IsDialogVisible(24))
        SlideDialog(24, 3, false, 3);
    else if (IsDialogVisible(20))
        SlideDialog(20, 3, false, 3);
    else
        closed = false;
    // Goes through the dialog's own command handler, so the visible dialog is closed by the same
    // path as a click. It reports true even when the dialog receiving the command is absent.
    auto command = [this](int32_t kind, int32_t control) {
        if (DialogPane* pane = GetDialog(kind)) pane->OnCommand(control, 0);
        return true;
    };
    if (IsDialogVisible(4)) {
        return command(2, 3);
    } else if (IsDialogVisible(3)) {
        return command(2, 2);
    } else if (IsDialogVisible(5)) {
        return command(2, 4);
    } else if (IsDialogVisible(30)) {
        // A shown list is hidden on its own first; the dialog itself goes only on a call that
        // finds no list open.
        const bool listShown = SkinLink::Get().HideCommunityLists();
        if (!listShown) ShowDialog(30, false);
        return true;
    } else if (withShop && IsDialogVisible(34)) {
        return command(34, 2);
    }
    return closed;
}

Holder* SkinMan::CreateHolder(int32_t index, uint32_t modal) {
    if (!ValidHolder(index)) return nullptr;
    const SkinHolderEntry& entry = GetHolderEntry(index);
    // A holder made again replaces the old one, which would otherwise stay registered and leak.
    if (Holder* old = holders_[static_cast<size_t>(index)].Get()) old->Close();
    auto* holder = new Holder(modal);
    holder->SetImage(entry.image);
    // Starts at the origin with the skin's size. The holder is not registered here, so the caller
    // must place and register it.
    const Rect r{0, 0, entry.height, entry.width};
    holder->SetRect(&r);
    holders_[static_cast<size_t>(index)] = holder;
    return holder;
}

void SkinMan::CloseHolder(int32_t index) {
    Holder* holder = GetHolder(index);
    if (!holder) return;
    holder->Close();
    holders_[static_cast<size_t>(index)].Reset();
}

void SkinMan::CloseAllHolders() {
    for (int32_t index = 0; index < SkinLayout::kHolderCount; ++index) CloseHolder(index);
}

// Turns layout records into controls in order, adds them to the dialog, lets the caller finish
// them, then places the dialog in its holder. Code that addresses controls by index relies on each
// record, or each radio group, yielding exactly one control.
void SkinMan::BuildDialog(int32_t kind, DialogPane* dialog, const CustomControlMaker* custom, const Completion* done) {
    if (!ValidKind(kind) || !dialog) return;
    const SkinDialogEntry& entry = GetDialogEntry(kind);
    const SkinDialogEntry& standard = layouts_[kDefaultSkin].dialogs[static_cast<size_t>(kind)];
    // An invalid record is replaced by the default skin's record at the same position, if there is
    // one.
    auto record = [&](size_t i) -> const SkinControlEntry& {
        const SkinControlEntry& r = entry.controls[i];
        return r.valid || i >= standard.controls.size() ? r : standard.controls[i];
    };
    // Starts inside out, so the first merge simply takes over the first control's rectangle.
    Rect all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const size_t count = entry.controls.size();
    for (size_t i = 0; i < count;) {
        const SkinControlEntry& r = record(i);
        Merge(all, r.rect);
        const int32_t index = dialog->GetControlCount();
        ControlPane* control = nullptr;
        size_t next = i + 1;
        // A type 10 record and the type 11 records right after it become one radio group. Types 0,
        // 10, 11, 11, 4 therefore give three controls, with the last at index 2, not 4.
        if (r.type == 10) {
            while (next < count && record(next).type == 11) ++next;
            Rect group = r.rect;
            for (size_t j = i + 1; j < next; ++j) Merge(group, record(j).rect);
            Merge(all, group);
            auto* radio = new RadioGroupControlPane(&group);
            for (size_t j = i; j < next; ++j) {
                const SkinControlEntry& item = record(j);
                // Items are placed relative to the group, whose rectangle is the union of all its
                // records.
                radio->AddItem(&item.image, item.rect.top - group.top, item.rect.left - group.left);
                radio->SetItemToolTip(static_cast<int32_t>(j - i), ToolTipText(item.toolTip));
            }
            control = radio;
        } else {
            if (r.type == 13 || r.type == 14) {
                if (custom && *custom) {
                    // The maker gets the index the control will have in the dialog and answers
                    // through the control field; leaving it null results in a placeholder.
                    SkinCustomControl made{index, r.rect, &r.image, nullptr};
                    (*custom)(&made);
                    control = made.control;
                }
            } else {
                control = MakeControl(r);
            }
            if (control) control->SetToolTip(ToolTipText(r.toolTip));
        }
        if (!control) control = new SkinPlaceholderControlPane(&r.rect);
        dialog->AddControl(control);
        i = next;
    }
    // Runs after all controls exist but before registration, because Register refreshes the
    // controls and may depend on what is set up here.
    if (done && *done) (*done)();
    // With no records the inside-out start values remain, and subtracting them below would
    // overflow.
    if (count == 0) all = Rect{0, 0, 0, 0};
    // Only the size comes from the controls; the place is the entry's. With x 10, y 20 and
    // controls spanning 100 by 40 the rectangle is top 20, left 10, bottom 60, right 110.
    const Rect placed{entry.y, entry.x, entry.y + (all.bottom - all.top), entry.x + (all.right - all.left)};
    // Without a holder the dialog is only positioned, and registering it is left to the caller.
    if (Holder* holder = GetHolder(entry.holder))
        dialog->Register(&placed, nullptr, holder, holder->GetLayer());
    else
        dialog->SetPosition(&placed);
    dialogs_[static_cast<size_t>(kind)] = dialog;
    UITrace::DialogBuilt(kind);
}
