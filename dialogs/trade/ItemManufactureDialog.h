// The window in which the player combines items, opened by the server with a kind (0 to 3) and a
// number of cells. Items dragged out of the inventory (which is brought in and stays usable
// beneath the window) go into the cells through the server, which fills them; the manufacture
// button plays an eight-frame animation with the kind's sound and asks the server to combine.
// The server ends the window (sub-type 1) or empties it for another try (sub-type 4). Built by
// code, modal, centred on the screen, and movable by its frame.
#pragma once

#include <cstdint>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class ItemManufactureDialog : public ModalDialogPane, public Singleton<ItemManufactureDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr uint32_t kImageEntry = 16;
    enum Control : int32_t { kFrame = 0, kTitle = 1, kManufacture = 2, kCancel = 3, kList = 4, kPicture = 5 };
    // The animation's timers, one per frame, 120 ms apart; the sound plays at the fourth.
    static constexpr uint32_t kFirstFrameTimer = 'ITas';
    static constexpr uint32_t kFrames = 8;
    static constexpr uint32_t kFrameMs = 120;
    static constexpr uint32_t kSoundFrame = 3;
    static constexpr int32_t kFirstSound = 199;
    static constexpr int32_t kInventoryKind = 4;

    ItemManufactureDialog(uint8_t cells, uint8_t kind);
    ~ItemManufactureDialog() override;
    // Gone for everyone at once, deleted from the bin (its own handlers may still run).
    void Retire();

    bool AcceptsCommands() const { return enabled_; }
    bool IsAnimating() const { return animating_; }
    uint8_t GetKind() const { return kind_; }
    // The window's rect on the screen for n cells of a kind picture of `picture`'s size.
    static Rect Place(int32_t cells, const Rect& picture, int32_t screenWidth, int32_t screenHeight);

    void OnCommand(int32_t index, int32_t part) override;
    bool OnPacketEvent(Event* event) override;
    bool OnMouseEvent(Event* event) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    void GetPartRect(int32_t part, Rect* out) const override;

private:
    // Hands a mouse event over the inventory to it, as if it were the front modal pane.
    bool ServeInventory(Event* event);
    void Finish();

    bool groupWasShown_ = false;
    bool inventoryWasShown_ = false;
    bool enabled_ = true;
    bool animating_ = false;
    bool serving_ = false;
    Point pressed_;
    uint8_t kind_;
    Rect area_;
};
