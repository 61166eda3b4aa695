// The control panel of the player's protector, a companion in the world whose id the server
// gives: its text, number and life, three behaviours, four commands on a panel that opens out of
// the dialog, a target picked on the map, one request, and a close that tells the server. The
// server fills, shows and hides it; it has a full and a compact layout and is dragged by the
// opaque pixels of its background. A click on its life gauge while the map waits for the object
// of a skill or spell aims that action at the protector. Skin kind 35, made when the player
// enters the world and hidden at once.
#pragma once

#include <cstdint>

#include "app/Geometry.h"
#include "ui/dialogs/DialogPane.h"

class SDamageEffectPacket;
class SProtectorPacket;
struct SkinCustomControl;

class ProtectorDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 35;
    // Controls of the skin dialog.
    static constexpr int32_t kFullBackground = 0;
    static constexpr int32_t kCompactBackground = 1;
    static constexpr int32_t kClose = 2;
    static constexpr int32_t kToCompact = 3;
    static constexpr int32_t kToFull = 4;
    static constexpr int32_t kGauge = 5;
    static constexpr int32_t kText = 6;
    static constexpr int32_t kNumber = 7;
    static constexpr int32_t kSendAtTarget = 8;
    static constexpr int32_t kBehaviour = 9;
    static constexpr int32_t kRequest = 10;
    static constexpr int32_t kOpenPanel = 11;
    static constexpr int32_t kPanelArea = 14;
    static constexpr int32_t kFirstCommand = 15;
    static constexpr int32_t kLastCommand = 18;
    // The stand-in over the gauge, after the skin's controls.
    static constexpr int32_t kGaugeCover = kLastCommand + 1;
    static constexpr int32_t kFullGauge = 100;

    // The close control stays disabled this long after each showing, the request after each
    // request (or until the next options).
    static constexpr uint32_t kCloseTimer = 'PDac';
    static constexpr uint32_t kCloseGuardMs = 2000;
    static constexpr uint32_t kRequestTimer = 'PDar';
    static constexpr uint32_t kRequestGuardMs = 3000;

    // Sub-types of the protector messages.
    static constexpr uint8_t kOptions = 0;
    static constexpr uint8_t kInformation = 1;
    static constexpr uint8_t kHidden = 2;
    static constexpr uint8_t kSendBehaviour = 0;
    static constexpr uint8_t kSendRequest = 1;
    static constexpr uint8_t kSendClose = 2;
    static constexpr uint8_t kSendCommand = 4;

    ProtectorDialog();

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Each showing disables the close control for a while.
    void Show(bool show) override;
    bool OnMouseEvent(Event* event) override;
    // The protector messages and the hits are read and passed on, also while hidden.
    bool OnPacketEvent(Event* event) override;
    void OnCommand(int32_t index, int32_t part) override;

    void ShowFullLayout();
    void ShowCompactLayout();
    void ShowCommandPanel(bool open);

    // 0 until the first information.
    uint32_t GetProtectorID() const { return protectorId_; }
    // Whether the options allow the panel's first command.
    uint32_t GetFirstCommandFlag() const { return firstCommand_; }
    // The dialog of kind 35 the skins keep; null when there is none.
    static ProtectorDialog* Current();

private:
    static void MakeButtonControl(SkinCustomControl* made);
    void ShowLayout(bool full);
    void HandleProtectorPacket(const SProtectorPacket& packet);
    void TakeHit(const SDamageEffectPacket& hit);
    void SetGauge(uint32_t percent);
    void SendOrder(uint8_t subType, uint8_t value = 0) const;
    void ShowControl(int32_t index, bool show) const;
    void EnableControl(int32_t index, bool enable) const;
    // The dialog's own extent becomes that of the control; its place stays.
    void TakeExtentOf(int32_t index);
    bool IsFullLayout() const;
    // The part of the shown background under the point: -1 over a transparent pixel.
    int32_t BackgroundPartAt(int32_t y, int32_t x) const;
    // The command panel's controls other than the first are always offered; the server refuses
    // what it does not allow.
    uint32_t CommandAvailable(int32_t index) const;

    Point anchor_;
    uint32_t firstCommand_ = 0;
    uint32_t protectorId_ = 0;
};
