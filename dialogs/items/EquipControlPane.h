// An equipment slot of the inventory: the worn item's look (animated when untinted, the baked
// tinted picture otherwise), its estimate on a right press, taking it off by a double-click or by
// dragging it onto the map, wearing an item dropped on it, and answering the map's wait for an
// item target. The skin makes one for each equipment record; the inventory gives each its slot.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/DraggedPane.h"

class EquipControlPane : public ImageControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr Color kUntinted{255, 0, 255, 255};
    // The equipment looks in the Icon archive.
    static constexpr uint32_t kLookSlot = 2;
    static constexpr uint32_t kLookEntry = 3;
    static constexpr int32_t kDragSlack = 5;
    static constexpr uint32_t kResendMs = 300;
    // The server is asked to refresh a worn piece at most this often.
    static constexpr uint32_t kUpdateTimer = 'ECue';
    static constexpr uint32_t kUpdateMs = 5000;
    // While the character information (this skin kind) is shown, the slots under it take nothing.
    static constexpr int32_t kBlockingKind = 20;
    static constexpr int32_t kObjectInfoKind = 25;

    explicit EquipControlPane(const Rect* rect);
    ~EquipControlPane() override;

    // Icon 0 empties the slot.
    void SetEquip(uint32_t slot, uint16_t icon, Color tint);
    uint32_t GetSlot() const { return slot_; }
    uint16_t GetIcon() const { return icon_; }
    Color GetTint() const { return tint_; }
    bool IsUpdateAllowed() const { return updateAllowed_ != 0; }
    DraggedPane* GetDragged() const { return dragged_.Get(); }

    int32_t GetLastPart() const override { return LastPartWhileEnabled(0); }
    bool OnMouseEvent(Event* event) override;
    bool OnDragEvent(Event* event) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

private:
    bool InBlockedArea(const Event* event) const;
    void Press(const Event* event);
    void ShowEstimate(const Event* event) const;
    void StopResend();
    Point ScreenPoint(const Event* event) const;

    uint32_t slot_ = 0;
    uint16_t icon_ = 0;
    Color tint_ = kUntinted;
    Point pressPoint_;
    uint32_t updateAllowed_ = 1;
    DraggedPaneWatch dragged_;
};

// A worn piece dragged off its slot: dropped on the map it is taken off.
class EquipDraggedPane : public YPFFrameDraggedPane {
public:
    DECLARE_CLASS_RECORD()

    EquipDraggedPane(uint32_t slot, const YPFObject* image, uint16_t frame, const Rect* screenRect, int32_t mouseY,
                     int32_t mouseX, uint16_t icon, Color tint);

    uint32_t GetSlot() const { return slot_; }
    void DropToGround();
    void Draw(int32_t top, int32_t left) override;

private:
    uint32_t slot_;
    uint16_t icon_;
    Color tint_;
};
