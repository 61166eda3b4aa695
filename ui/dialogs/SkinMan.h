// The skins: the default skin and an optional user skin, each an archive whose entry 37 lays out
// the holder panes and the dialogs of every kind. The manager answers which entry applies (the
// user skin's, else the default's), builds dialogs from their layouts into their holders, keeps
// the one pane built for each dialog kind and the one holder made for each holder index, and
// shows, hides and slides dialogs together with their holders.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinLayout.h"

// Handed to a dialog's custom-control callback for records of types 13 and 14.
struct SkinCustomControl {
    int32_t index = 0;
    Rect rect;
    const YPFObject* image = nullptr;
    ControlPane* control = nullptr;  // written by the callback
};

class SkinMan : public Singleton<SkinMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kDefaultSkin = 0;
    static constexpr int kUserSkin = 1;
    static constexpr const char16_t* kDefaultPath = u"Skins\\Default.skn";
    // The default skin keeps the skin slot for the whole run; a user skin has a slot of its own.
    static constexpr uint32_t kDefaultArchiveSlot = 241;
    static constexpr uint32_t kUserArchiveSlot = 242;
    // Dialog kinds 0 to 28 keep a shared holder shown.
    static constexpr int32_t kHolderSharingKinds = 29;

    using CustomControlMaker = std::function<void(SkinCustomControl*)>;
    using Completion = std::function<void()>;
    // Type 5 records make equipment slots and the community menu's lists are hidden through
    // the installed SkinLink.

    // The default skin, then the configured user skin when it names another file.
    SkinMan();
    // The given skins (an empty user path: none).
    SkinMan(std::u16string_view defaultPath, std::u16string_view userPath);
    ~SkinMan() override;

    // Slot 0: a missing or damaged default skin stops start-up (thrown as a Win32Error). Slot 1:
    // a missing file is silent; a damaged one is reported on standard error and not used. False
    // when nothing was read.
    bool LoadSkin(int slot, std::u16string_view path);
    void ClearSkin(int slot);
    // Drops the user skin and reads the given one (none for the default skin's path).
    void SetUserSkin(std::u16string_view path);
    const SkinLayout& GetLayout(int slot) const { return layouts_[static_cast<size_t>(slot)]; }

    // The entries that apply: the user skin's when valid, else the default's.
    const SkinHolderEntry& GetHolderEntry(int32_t index) const;
    const SkinDialogEntry& GetDialogEntry(int32_t kind) const;

    DialogPane* GetDialog(int32_t kind) const;
    void DetachDialog(int32_t kind, bool close);
    void CloseAllDialogs();
    Holder* GetHolder(int32_t index) const;
    Holder* GetDialogHolder(int32_t kind) const;
    bool IsHolderVisible(int32_t index) const;
    void ShowDialog(int32_t kind, bool show);
    // Direction 0 bottom, 1 top, 2 right, 3 left; fewer than one step acts as one.
    void SlideDialog(int32_t kind, int32_t direction, bool show, int32_t steps);
    bool IsDialogVisible(int32_t kind) const;
    void SetControlsDisabled(uint32_t disabled);
    // Slides out the legend (or else the character information) and closes the first shown of
    // the inventory, the status sheet, the skill lists, the community menu's lists (or the menu)
    // and, with the shop, the personal shop; whether anything slid or closed.
    bool CloseSideDialogs(bool withShop = true);

    // Not registered: the caller registers it in layer 2 and places it.
    Holder* CreateHolder(int32_t index, uint32_t modal);
    void CloseHolder(int32_t index);
    void CloseAllHolders();
    // One control per record (a radio run makes one), an inert placeholder where a record makes
    // none; the dialog goes into its holder at the entry's place and is recorded for its kind.
    void BuildDialog(int32_t kind, DialogPane* dialog, const CustomControlMaker* custom, const Completion* done);

    // For tests: how a slide is seen after each step.
    using Redraw = std::function<void()>;
    void SetRedraw(Redraw redraw) { redraw_ = std::move(redraw); }

private:
    static bool ValidKind(int32_t kind) { return kind >= 0 && kind < SkinLayout::kDialogCount; }
    static bool ValidHolder(int32_t index) { return index >= 0 && index < SkinLayout::kHolderCount; }
    bool HolderKeptShown(const Holder* holder) const;
    void HideHolderUnlessKept(Holder* holder);
    void RedrawNow();
    bool ReadLayout(uint32_t archiveSlot, SkinLayout* out, std::string* why);

    std::array<SkinLayout, 2> layouts_;
    // Weak: a dialog or holder deleted in any way leaves no dangling entry.
    std::array<PaneRef<DialogPane>, SkinLayout::kDialogCount> dialogs_{};
    std::array<PaneRef<Holder>, SkinLayout::kHolderCount> holders_{};
    Redraw redraw_;
};

// Stands at the index of a layout record that makes no control, so later controls keep their
// indexes: hidden, takes no input, draws nothing.
class SkinPlaceholderControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    explicit SkinPlaceholderControlPane(const Rect* rect);
    int32_t GetLastPart() const override;
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Draw(int32_t top, int32_t left) override;
};
