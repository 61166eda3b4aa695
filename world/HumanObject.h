// A character in the world: another player, a non-player character or, through UserObject, the
// player's own. Its appearance is one HumanLook, from which the character image library composes
// body, head, weapon and shield, or draws a monster when the character has taken a monster form.
// It chooses its standing pose, draws itself with the target blink, and, while hidden, fully
// invisible, translucent or with a translucency that pulses on the pane manager's timers.
// Characters other than the player's walk the paths the server sends them, tile by tile: each
// step plays one half of the walk cycle, or glides across without an action on tiles that say
// so, and the walk holds at the end of each run until the server confirms a tile of the path.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "app/TimerReceiver.h"
#include "graphics/HumanLook.h"
#include "world/LivingObject.h"
#include "world/MovePath.h"

struct YPFDrawInfo;
class SMovePathPacket;
class SMoveHumanAckPacket;

class HumanObject : public TimerReceiver, public LivingObject {
public:
    DECLARE_CLASS_RECORD()

    // The map screen puts the character's look anew: its shop title gives way.
    static constexpr uint32_t kLookPut = 'HObs';

    // Timers: the pulse level rises or falls one step; the look's lasting effect starts.
    static constexpr uint32_t kPulseUpTimer = 'HOia';
    static constexpr uint32_t kPulseDownTimer = 'HOda';
    static constexpr uint32_t kLastingEffectTimer = 'HOae';
    // A glide step ended; its first value is the step kind.
    static constexpr uint32_t kGlideTimer = 'HOss';
    // The pause before the idle pose ends: the pose is chosen again.
    static constexpr uint32_t kIdlePauseTimer = 'HOem';
    // Motions 85..91 are emotions 5..11, drawn for this many frames.
    static constexpr uint32_t kFirstEmotionMotion = 85;
    static constexpr uint32_t kLastEmotionMotion = 91;
    static constexpr uint32_t kEmotionFrames = 8;
    // The motions a restricted character still plays.
    static constexpr uint32_t kRestrictedMotion = 82;
    // No job emblem: both the state and the frame.
    static constexpr uint16_t kNoEmblem = 0xFFFF;
    static constexpr uint32_t kPulseStepMs = 40;
    static constexpr uint8_t kPulseLow = 10;
    static constexpr uint8_t kPulseHigh = 31;
    // A hidden character that does not pulse is drawn at this alpha.
    static constexpr uint8_t kHiddenAlpha = 10;
    // The server sends a monster form's number plus this; other numbers name no monster.
    static constexpr uint16_t kMonsterFormBase = 16384;
    static constexpr uint16_t kMonsterFormEnd = 32767;
    // The body of a monster form whose number named no monster: nothing is drawn.
    static constexpr uint16_t kNoBody = 0xFFFF;
    // Second flag bits.
    static constexpr uint8_t kInvisibleWhileHidden = 0x1;
    static constexpr uint8_t kRevealed = 0x2;
    static constexpr uint8_t kPulseWhileHidden = 0x4;

    HumanObject(const HumanLook& look, uint8_t attributeA, uint8_t attributeB, uint8_t nameColorKind,
                uint32_t direction, uint32_t id, const char16_t* name, uint16_t speedPercent, int32_t tileX,
                int32_t tileY);
    // Kills the pulse timers; the base kills the rest.
    ~HumanObject() override;

    // TimerReceiver: the pulse and the look's lasting effect.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Composed characters have no single frame image.
    virtual Image* GetCurrentImage() { return nullptr; }
    // Seconds of one step (0.8, 0.7 with fast steps); twice that when asked.
    virtual double GetStepTime(bool twice);
    // The body state of a walk half (kind 1 or 2) for the facing direction; other kinds give the
    // direction itself.
    virtual uint16_t GetMotionState(uint32_t kind);
    // The animation player plays a movement action.
    virtual bool IsWalking();
    // The animation player's frame listener: the action point and the effects the sprite's
    // elements name.
    void OnActionPoint(uint32_t frame);
    // Armed (weapon or shield) and not of job 5, which walks and stands unarmed.
    bool IsRunning() const { return IsArmed() && look_.job != 5; }
    // The next idle pose waits `ms` (the walk's end with its stop flag); `foot` goes with it.
    void PauseBeforeIdle(uint32_t foot, uint32_t ms);
    void StopEmotionTimer();
    // The emblem (Basic archive entry 17: state and frame) of a job at a grade; kNoEmblem in
    // both when there is none, in the frame alone when the job's row has no frame for the grade.
    static void GetJobEmblem(uint8_t job, int8_t grade, uint16_t& state, uint16_t& frame);
    bool IsEmotionPending() const { return emotionPending_; }
    uint32_t GetEmotion() const { return emotion_; }
    uint32_t GetEmotionFrames() const { return emotionFrames_; }

    // GameObject.
    int16_t GetDepth() override;
    void Dispose() override;
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;
    // IDGameObject.
    void GetLabelPosition(Point& out) override;
    // LivingObject.
    void SetDirection(uint32_t direction) override;
    void WalkStep(uint32_t stepKind) override;
    // Not while walking; a restricted character plays only motions 0, 1, 2 and 82; emotions
    // wait to be drawn.
    void PlayMotion(uint32_t motion, uint16_t speed) override;
    bool IsHidden() override;
    bool IsPickable() override;
    void GetTopOffset(Point& out) override;
    void GetAnchorOffset(Point& out) override;

    void GetLook(HumanLook& out) const { out = look_; }
    const HumanLook& Look() const { return look_; }
    // A look equal to the current one changes nothing; a new sprite key rebuilds the body.
    void SetAppearance(const HumanLook& look);
    void GetNameColor(Color& out) const;

    // Walking. A new path from the server: joined to the step in progress, or started; a path
    // that starts and ends on one tile (or ends on the tile being walked to, or holds no runs)
    // stops the character there.
    void SetMovePath(const SMovePathPacket& packet);
    // The server acknowledges a tile: the path is confirmed up to it, and a held walk goes on.
    void ConfirmStep(const SMoveHumanAckPacket& packet);
    // Pauses the walk until a confirmation comes.
    void HoldSteps();
    // The end of a step (its walk action's end, cut short or not, or the glide's timer): the
    // character enters the step's tile and walks on, holds or stops.
    void EndStep(uint32_t completed, uint32_t kind);
    const MovePath& GetPath() const { return path_; }
    uint32_t GetStepKind() const { return stepKind_; }
    bool IsStepping() const { return stepping_; }
    bool IsGliding() const { return gliding_; }
    bool IsWaitingForConfirmation() const { return waiting_; }
    bool IsTurnPending() const { return turnPending_; }
    int8_t GetTurnDirection() const { return turnDirection_; }
    uint8_t GetGlideSteps() const { return glideSteps_; }
    int32_t GetGlideTime() const { return glideTime_; }
    const Point& GetGlideOffset() const { return glideOffset_; }
    const Point& GetGlideVector() const { return glideVector_; }
    bool IsArmed() const { return look_.weapon != 0 || look_.shield != 0; }
    bool IsMonsterForm() const { return (look_.flags & HumanLook::kMonsterForm) != 0; }
    uint8_t GetAttributeA() const { return attributeA_; }
    uint8_t GetAttributeB() const { return attributeB_; }
    uint8_t GetPulseLevel() const { return pulse_; }
    bool GetBlink() const { return blink_; }
    uint8_t GetSlideCount() const { return slideCount_; }

protected:
    int32_t MotionActionOf(uint8_t motion) override;
    // A look as the character keeps it: a monster form's number made local, or kNoBody.
    static HumanLook Normalized(const HumanLook& look, uint32_t id);
    // The time the blink and the targeted time are measured on: the pane manager's clock.
    static uint32_t Now();
    // Where the glide has taken the character at time.
    Point GlideOffsetAt(uint32_t time) const;
    void StartPulse();
    void KillPulse();
    // Point the animation player at the look's body file.
    void PointAtBody();
    void DrawBody(const Point& at, const YPFDrawInfo& info);
    // The properties of a tile as walking reads them (flags and the bytes after them); the map
    // screen's, or nothing without one.
    virtual void ReadTileProps(const Point& tile, MoveStep& out) const;
    // A character stepped onto a tile that starts an effect: it plays at the tile's centre.
    virtual void StartTileEffect(uint16_t effect);
    // The pixels back on the centre of the tile.
    void SnapToTile();
    // Stops at once on `tile` facing `facing`: a step in progress is cut short on that tile.
    void StopOn(const Point& tile, uint8_t facing);
    // Ends the step in progress now (its end runs at once).
    void CutStep();
    // The walk action of step `step` ended (completed 1) or was cut off (0).
    void OnStepActionEnd(uint32_t completed, uint32_t step);

    HumanLook look_;
    uint8_t attributeA_;
    uint8_t attributeB_;
    Color nameColor_{255, 255, 255, 255};
    uint8_t pulse_ = kPulseLow;
    // When the pulse's last step was due.
    uint32_t pulseDue_ = 0;
    bool blink_ = false;
    bool emotionPending_ = false;
    // The last frame's drawing took the emotion's branch.
    bool emotionDrawn_ = false;
    uint32_t emotion_ = 0;
    uint32_t emotionFrames_ = 0;
    bool fastSteps_ = false;
    uint8_t slideCount_ = 0;
    // The walk.
    MovePath path_;
    uint32_t stepKind_ = 1;
    uint32_t stepNumber_ = 0;
    // A step is in progress: its walk action plays or its glide runs, and its end will come.
    bool stepping_ = false;
    bool gliding_ = false;
    bool waiting_ = false;
    bool turnPending_ = false;
    int8_t turnDirection_ = -1;
    uint8_t glideSteps_ = 0;
    uint32_t glideStart_ = 0;
    int32_t glideTime_ = 0;
    // Moved while a glide step plays.
    Point glideOffset_;
    Point glideVector_;
};
