// The small panel at the top left that shows what the player points at or asks about: a ground
// item, an item of his own (count or wear gauge), or a character or monster the server tells
// about, which it then follows (gauge, look, name) until the object leaves or the map changes.
// Made by the left icon strip in a holder of its own.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "ui/dialogs/DialogPane.h"

class DaBoyoControlPane;
class IDGameObject;
class SShowObjectInfoPacket;
class VariableWidthControlPane;

class ObjectInfoDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 25;
    static constexpr int32_t kHolder = 15;
    // Controls of the skin dialog.
    static constexpr int32_t kPicture = 1;
    static constexpr int32_t kGauge = 2;
    static constexpr int32_t kCover = 3;
    static constexpr int32_t kCount = 4;
    static constexpr int32_t kBackdrop = 5;
    static constexpr int32_t kSecondGauge = 6;
    static constexpr int32_t kWearGauge = 7;
    static constexpr int32_t kName = 8;
    // Timers: the cover opening and closing, a character's and a monster's data changed.
    static constexpr uint32_t kCoverOpenTimer = 'OIcc';
    static constexpr uint32_t kCoverCloseTimer = 'OIoc';
    static constexpr uint32_t kCharacterTimer = 'OIph';
    static constexpr uint32_t kMonsterTimer = 'OIpm';
    static constexpr uint32_t kCoverStartMs = 50;
    static constexpr uint32_t kCoverStepMs = 30;
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    // Portrait.dat: entry code / 10, object code % 10 of the monster code less this base.
    static constexpr uint32_t kPortraitSlot = 240;
    static constexpr uint16_t kMonsterCodeBase = 16384;

    ObjectInfoDialog();
    ~ObjectInfoDialog() override;

    void SetBackdropVisible(bool visible);
    void SetContentVisible(bool on);
    // A ground item: its picture, name and colour.
    void ShowObject(uint32_t code, const char16_t* name, const Color* colour);
    // An item of the player's: kind 1 worn (value the wear), kinds 0 and 2 a stack or a back pack
    // (value the count).
    void ShowItem(uint8_t kind, uint16_t value, uint32_t code, const char16_t* name, const Color* nameColour,
                  const Color* lookColour, uint32_t slot);

    void Show(bool show) override;
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    // Out of the tree after having been in it: closed, the bin's.
    bool WasRegistered() const { return wasRegistered_; }
    bool OnPacketEvent(Event* event) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    uint32_t GetObjectId() const { return objectId_; }
    IDGameObject* GetObserved() const { return observed_; }
    uint8_t GetGaugeByte() const { return gauge_; }
    uint32_t GetItemSlot() const { return itemSlot_; }
    DaBoyoControlPane* Picture() const;
    VariableWidthControlPane* NameLabel() const;

private:
    void ShowControl(int32_t index, bool show);
    bool IsControlShown(int32_t index) const;
    // Shows one of the three gauges and hides the other two.
    void ShowOnlyGauge(int32_t gauge);
    void SetName(const char16_t* name, const Color* colour);
    void OpenCover();
    void Detach();
    // Looks the object up again and shows it as a character (kind 1) or a monster (kind 0);
    // false when it is gone.
    bool Follow(uint8_t kind);
    void OnShowObjectInfo(const SShowObjectInfoPacket& packet);
    void CentreFrame(const Rect& box);

    uint32_t objectId_ = 0;
    IDGameObject* observed_ = nullptr;
    uint8_t gauge_ = 0;
    uint32_t itemSlot_ = kNoSlot;
    bool wasRegistered_ = false;
};
