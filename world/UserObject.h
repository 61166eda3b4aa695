// The player's own character: the one HumanObject the player drives. The appearance message makes
// it; it remembers where in the view window the server put it, the server's state flags and
// block flags of the player, and is drawn at the view's centre while a step scrolls the view.
// Walking, attacks and emotions come with the player's input.
#pragma once

#include <cstdint>
#include <memory>

#include "app/FunctionObject.h"
#include "app/Singleton.h"
#include "world/HumanObject.h"

class UserObject : public Singleton<UserObject>, public HumanObject {
public:
    DECLARE_CLASS_RECORD()

    // The character turned: "Dir" (i16). The destination marker follows it.
    static constexpr uint32_t kDirectionChanged = 'UOdc';
    // Block flags.
    static constexpr uint32_t kHeld = 0x1;
    static constexpr uint32_t kConfused = 0x2;
    // No attack, emotion, emoticon or personal shop.
    static constexpr uint32_t kBlockedMask = 30;
    // The view offset and the tile of a character not placed yet.
    static constexpr int32_t kNowhere = -10000;

    // No name, speed 100, far from any map until the server places it. Registers itself as the
    // singleton and puts the map screen's action state to 0.
    UserObject(const HumanLook& look, uint8_t direction, uint32_t id);
    ~UserObject() override;

    // The player's tile inside the view window, as the server placed it.
    void SetViewOffset(int32_t x, int32_t y);
    void GetViewOffset(Point& out) const { out = viewOffset_; }

    void SetInfo(uint8_t attributeA, const char16_t* name, uint16_t speed);
    void SetStatusByteA(uint8_t value) { attributeA_ = value; }
    void SetStatusByteB(uint8_t value) { attributeB_ = value; }

    // The server's state flags of the player.
    void SetFlagA(bool on) { flagA_ = on; }
    bool GetFlagA() const { return flagA_; }
    void SetFlagB(bool on) { flagB_ = on; }
    bool GetFlagB() const { return flagB_; }
    // Off stops the hidden pulse; on (from off) restarts it from its low level.
    void SetFlagC(bool on);
    bool GetFlagC() const { return flagC_; }
    // The look's state byte as last applied.
    uint8_t GetStateByte() const { return look_.style; }
    int32_t GetFlagBFrame() const { return flagBFrame_; }

    // Mask 0 clears every flag; otherwise on sets the mask's bits and off clears them.
    void SetBlockFlags(uint32_t mask, bool on);
    uint32_t GetBlockFlags() const { return blockFlags_; }
    bool IsBlocked() const { return (blockFlags_ & kBlockedMask) != 0; }

    // Standing here, facing this way: walking comes with the player's input, so there is no walk
    // to stop and no path to end yet.
    void StopWalking();
    void SendPathEnd();

    // Walking the player's orders: a walk to a tile (true when a new path was announced, its
    // destination in outDest), an action for the end of the current step, and whether the
    // character may turn now.
    bool WalkTo(const Point& tile, int32_t stopFlag, Point* outDest);
    void SetPendingAction(FunctionObject* action);
    bool CanTurnNow() const;

    // Only the character and its own effects are drawn while isolated.
    void SetIsolated(bool on) { isolated_ = on; }
    bool IsIsolated() const { return isolated_; }
    // The screen shakes while the quake is on; the map screen's drawing steps the index (-1
    // before the first step).
    void SetQuake(bool on) { quaking_ = on; }
    bool IsQuaking() const { return quaking_; }
    int32_t GetQuakeStep() const { return quakeStep_; }
    void SetQuakeStep(int32_t step) { quakeStep_ = step; }

    // GameObject.
    void Dispose() override;
    // The view follows the player: never outside it, so moving or emptying the view keeps it.
    bool IsOutside(const Rect& rect) override;
    // IDGameObject: the first placement on a map is traced ("player made ID X Y").
    void SetTile(int32_t x, int32_t y, bool movePixels) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    // LivingObject: a cast waiting for its target is cancelled first.
    int32_t EndAction() override;
    // A new direction is told ('UOdc') to the destination marker.
    void SetDirection(uint32_t direction) override;
    // HumanObject: no time at all while the server lets the player move freely.
    double GetStepTime(bool twice) override;

private:
    // Offsets that put a character drawn during a walk or slide action at the view centre.
    void CentreOffsets(int32_t& offsetTop, int32_t& offsetLeft) const;
    void CancelPendingCast();

    Point viewOffset_{kNowhere, kNowhere};
    bool flagA_ = false;
    bool flagB_ = false;
    bool flagC_ = false;
    uint32_t blockFlags_ = 0;
    int32_t flagBFrame_ = -1;
    bool isolated_ = false;
    bool quaking_ = false;
    int32_t quakeStep_ = -1;
    // The destination of the current walk.
    Point destination_{kNowhere, kNowhere};
    // Run when the current step ends.
    std::unique_ptr<FunctionObject> pendingAction_;
};
