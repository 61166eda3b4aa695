// The player's own character: the one HumanObject the player drives. The appearance message makes
// it; it remembers where in the view window the server put it, the server's state flags and
// block flags of the player, and is drawn at the view's centre while a step scrolls the view.
// It walks by itself: a clicked tile becomes a path from the map screen's search, announced to the
// server in runs of one direction, each step sent and played at once; the server's answers put the
// character back when it disagrees. Attacks and emotions come with the player's input.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/FunctionObject.h"
#include "app/Singleton.h"
#include "world/HumanObject.h"

class SMovePacket;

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
    // Attacks: at most one message in this time; the character is held this long after each.
    static constexpr uint32_t kAttackIntervalMs = 1000;
    static constexpr uint32_t kAttackHoldMs = 500;
    // Emotions and emoticons are ready again when these timers fire.
    static constexpr uint32_t kEmotionReadyTimer = 'UOue';
    static constexpr uint32_t kEmotionPauseMs = 1000;
    static constexpr uint32_t kEmoticonReadyTimer = 'UOuc';
    static constexpr uint32_t kEmoticonPauseMs = 2200;
    static constexpr uint8_t kEmoticonCount = 11;
    // Restriction messages: items and actions, attacks (no text), emotions, the monster form.
    static constexpr int32_t kNoItemUse = 0;
    static constexpr int32_t kNoAttack = 1;
    static constexpr int32_t kNoEmotion = 2;
    static constexpr int32_t kNoMonsterFormEmotion = 3;
    // Language strings: the emoticon needs level ^1; the restriction messages.
    static constexpr int kEmoticonLevelString = 478;
    static constexpr int kNoItemUseString = 488;
    static constexpr int kNoEmotionString = 490;
    static constexpr int kMonsterFormString = 493;
    // The view offset and the tile of a character not placed yet.
    static constexpr int32_t kNowhere = -10000;
    // Timers: one slide step ends (a = the step's number); the confused character's next stray.
    static constexpr uint32_t kSlideTimer = 'UOss';
    static constexpr uint32_t kWanderTimer = 'UOcs';
    static constexpr uint32_t kWanderMs = 250;
    // A path announcement holds at most this many runs of one direction, each of at most 7 steps.
    static constexpr int32_t kMaxRuns = 11;
    static constexpr int32_t kMaxRunSteps = 7;
    static constexpr uint32_t kStopPauseMs = 500;
    // Walk states: idle; stepping with more to come; stepping the last step; stepping a step the
    // server already confirmed; the last step done, waiting for the server.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kStepping = 1;
    static constexpr int32_t kLastStep = 2;
    static constexpr int32_t kConfirmed = 3;
    static constexpr int32_t kWaiting = 4;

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

    // Walking. Plans a walk to the tile (or to the nearest reachable tile) and starts it, or
    // re-routes a walk in progress after its current step; true when a new path was announced.
    // Nothing happens for the current destination or while an action other than a move plays.
    bool WalkTo(const Point& tile, int32_t stopFlag, Point* outDest);
    // Queued for the end of the current step (taken over); run at once by an idle character. Null
    // only cuts the walk after its current step.
    void SetPendingAction(FunctionObject* action);
    // The step animation stopped, the path cleared, idle, and the map screen's walk target gone.
    void StopWalking();
    // Standing here, facing this way.
    void SendPathEnd();
    // The server's answer to a step; false for an accepted older step (nothing to do).
    bool OnMovePacket(const SMovePacket& packet);
    // Walk states 1 to 4.
    bool IsWalking() override;
    // No action plays, or a move, a pose (0..7) or an action 72..631.
    bool CanTurnNow();
    // A marked map cell within 5 tiles in both axes.
    bool IsNearMarkedTile() const;
    bool CanTrade();
    // Not while the personal shop, the exchange or the item manufacture dialog shows.
    bool CanUseItems() const;
    // The chat line tells why the player may not act: 0 items and actions, 2 emotions, 3 the
    // monster form.
    void ShowRestrictionMessage(int32_t kind);
    // The confused character strays one tile at a time while its confused flag stays set.
    void StartWandering();
    // Attacks the object: queued for the end of the current step while walking, else sent at
    // most once a second, and the character held 500 ms every time. Nothing while blocked or
    // when the target was dying (its death is finished now instead).
    void Attack(uint32_t targetId);
    // An emotion (its motion is 80 + emotion) with its argument; emotions 5 to 9 only facing
    // the viewer (S, SE, SW). At most one a second.
    void Emote(int32_t emotion, uint16_t argument);
    // Emoticon 0..10, when the player's level reaches the one it needs; at most one in 2.2 s.
    void SendEmoticon(uint8_t emoticon);
    bool IsEmotionReady() const { return emotionReady_; }
    bool IsEmoticonReady() const { return emoticonReady_; }
    int32_t GetWalkState() const { return walkState_; }
    int32_t GetFoot() const { return foot_; }
    uint8_t GetMoveSequence() const { return sequence_; }
    const Point& GetDestination() const { return destination_; }
    bool HasPendingAction() const { return pendingAction_ != nullptr; }
    // TimerReceiver: slide steps and wandering; the rest is the character's.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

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
    // LivingObject: not while walking; the held-mouse walk stops. A restricted character plays
    // only motions 0, 1, 2 and 82, emotions wait to be drawn, and the ends of the motions that
    // answer an action request put the map screen's action state back from 2 to 0.
    void PlayMotion(uint32_t motion, uint16_t speed) override;
    // LivingObject: a cast waiting for its target is cancelled first.
    int32_t EndAction() override;
    // A new direction is told ('UOdc') to the destination marker and, while standing, to the
    // server.
    void SetDirection(uint32_t direction) override;
    // HumanObject: no time at all while the server lets the player move freely.
    double GetStepTime(bool twice) override;

private:
    // Offsets that put a character drawn during a walk or slide action at the view centre.
    void CentreOffsets(int32_t& offsetTop, int32_t& offsetLeft) const;
    void CancelPendingCast();
    // The path from a search result (goal first, start last): start and repeats left out.
    void TakeRoute(const std::vector<Point>& route, int32_t stopFlag, MovePath& out);
    // Announces the path in runs; a path of more runs than a message holds is cut after the last.
    void AnnouncePath();
    void StartStep();
    void OnStepAction(uint32_t done, uint32_t step);
    void EndUserStep(uint32_t done);
    // Sets up a slide from the sliding tile just entered; false when its first tile is refused.
    bool SetUpSlide(const MoveStep& tile);
    // The walk over: idle pose (after a pause with the stop flag), state 0, foot 1, no target.
    void EndWalk();
    void RunPendingAction();
    void ClearWalkTarget();
    // Placed on the tile with the view centred on it.
    void PlaceAt(const Point& tile);
    bool IsBusy();
    // The attack's checks and sending; `queue` lets a walking character queue it instead.
    void AttackTarget(uint32_t targetId, bool queue);
    // The attack queued for the end of a step: the walk is over when it runs.
    void AttackAfterStep(uint32_t, uint32_t targetId);
    void OnMotionEnd(uint32_t done);

    int32_t walkState_ = kIdle;
    int32_t foot_ = 1;
    uint8_t sequence_ = 0;
    Point destination_{-1, -1};
    int32_t stopFlag_ = 1;
    // Numbers each step, so that the end of one cut short never ends the next.
    uint32_t userStep_ = 0;
    bool stepActive_ = false;

    Point viewOffset_{kNowhere, kNowhere};
    bool flagA_ = false;
    bool flagB_ = false;
    bool flagC_ = false;
    uint32_t blockFlags_ = 0;
    int32_t flagBFrame_ = -1;
    bool isolated_ = false;
    bool quaking_ = false;
    int32_t quakeStep_ = -1;
    // Run when the current step ends.
    std::unique_ptr<FunctionObject> pendingAction_;
    uint32_t lastAttack_ = 0;
    bool attacked_ = false;
    bool emotionReady_ = true;
    bool emoticonReady_ = true;
};
