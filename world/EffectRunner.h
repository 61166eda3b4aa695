// Plays one effect description in the world. A runner is started for an owner (who casts or
// carries the effect), optionally aimed at a target object or point, and runs the description's
// actions as threads driven by the pane manager's timers; it owns the effect objects it makes
// and ends itself: nobody deletes a runner directly.
//
// Effect space (see Matrix): the runner's origin follows its owner's anchor; a step's matrix
// places its element relative to the origin.
//
// A runner ends once no thread runs and none of its objects lives, whichever of the two comes
// last: an object expiring, a thread ending, or the last object scrolling out of the view. A
// description that cannot be loaded gives a runner that shows nothing and ends at the next tick,
// after its starter had the chance to observe it.
//
// A runner plays on the map screen that was there when it started, registered in its effect
// pool (EffectPool), which bounds what the server can start; its objects leave that map when it
// ends, however it ends, so an ended runner waiting in the bin holds nothing of the map's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/SubjectObserver.h"
#include "app/TimerReceiver.h"
#include "world/Matrix.h"

class Action;
class CreateEffectsAction;
class Effect;
class EffectDesc;
class EffectObject;
class Elem;
class LivingObject;
class MapPane;

class EffectRunner : public TimerReceiver, public SubjectObserver, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Timers; a is the index of the step record.
    static constexpr uint32_t kRunStep = 'ERra';
    static constexpr uint32_t kMoveObject = 'ERme';
    static constexpr uint32_t kCheckView = 'ERcp';
    static constexpr uint32_t kLifetimeOver = 'ERke';
    // Notifications, without values.
    static constexpr uint32_t kHitMark = 'ERhm';
    static constexpr uint32_t kWantsRemoval = 'ERwr';
    static constexpr uint32_t kEnded = 'ERrv';

    // Objects farther than this outside the view are not made, and are removed when they get there.
    static constexpr int32_t kViewMargin = 150;
    static constexpr uint32_t kMoveInterval = 50;
    static constexpr uint32_t kCheckInterval = 500;
    static constexpr float kMoveThreshold = 0.2f;
    // Steps that may run at one moment of the clock: a description looping without a wait would
    // otherwise hold the frame tick forever. Past it the looping thread ends.
    static constexpr uint32_t kMaxStepsPerMoment = 10000;
    // Timers cannot wait longer than half the clock's range; longer lifetimes are cut to it.
    static constexpr uint32_t kMaxLifetime = 0x7FFFFFF0u;

    // On an owner, aimed at a target object (none, or the owner itself: no aim). A lasting
    // runner keeps its objects until the owner replaces its lasting effect ('LPce') or goes.
    EffectRunner(LivingObject* owner, LivingObject* target, uint16_t effect, bool lasting);
    // On an owner, aimed at a tile's centre (none: the effect-space origin).
    EffectRunner(LivingObject* owner, const Point* targetTile, uint16_t effect);
    // From a tile's centre, facing north, aimed at a target object.
    EffectRunner(const Point* tile, LivingObject* target, uint16_t effect);
    // From a tile's centre, facing north, aimed at another tile's centre (none: the origin).
    EffectRunner(const Point* tile, const Point* targetTile, uint16_t effect);
    // At a pixel point and elevation, facing north, aimed at nothing.
    EffectRunner(const Point* pixel, int16_t elevation, uint16_t effect);
    // One of the map's own effects, as the last form: outside the effect pool's bound.
    static EffectRunner* StartMapEffect(const Point& pixel, int16_t elevation, uint16_t effect);
    // Removes the objects still living from the map (deletes them without one).
    ~EffectRunner() override;

    // Ends now as at its regular end (the hit unless announced, the wish to be removed, the end).
    void EndNow() { End(); }
    // Ends now without its hit, as when the map changes.
    void Cut();

    LivingObject* GetOwner() const { return owner_; }
    LivingObject* GetTarget() const { return target_; }
    uint16_t GetEffect() const { return effect_; }
    const EffectDesc* GetDesc() const { return desc_; }
    const Vector3& GetOrigin() const { return origin_; }
    int32_t GetCounter() const { return counter_; }
    int32_t GetThreadCount() const { return threads_; }
    bool IsHitAnnounced() const { return hitAnnounced_; }
    bool IsLasting() const { return lasting_; }
    // Set once the runner has handed itself to the deferred-delete bin.
    bool HasEnded() const { return ended_; }
    size_t GetLiveObjectCount() const { return live_.size(); }
    // The living objects in the order they were made.
    std::vector<EffectObject*> GetLiveObjects() const;

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Most of its timers only wait, count or branch: a frame is asked for only by a step that
    // changes what is drawn (an object made, moved or gone, a hit, a sound, the end).
    bool RequestsItsOwnFrames() const override { return true; }
    void OnNotify(SubjectObserver* subject, Message* message) override;

    // Effect-space point of a tile's centre, and of a pixel point at an elevation.
    static Vector3 TileToEffectSpace(const Point& tile);
    static Vector3 PixelToEffectSpace(const Point& pixel, int16_t elevation);
    // Degrees about the vertical axis of a facing direction; 0 (north) for a value outside 0..7.
    static int32_t FacingAngle(uint32_t direction);
    // R mod (b - a + 1) + a for a new draw R; a range that is empty (b below a) gives a.
    static int32_t RandomIn(int32_t a, int32_t b);

private:
    struct Step {
        Matrix matrix;
        const Elem* element = nullptr;
        // The serial of the effect object whose thread or move it is; 0 for none.
        uint32_t object = 0;
        Vector3 position;
        // View checks still to come after the pending one.
        uint32_t checksLeft = 0;
    };

    EffectRunner(LivingObject* owner, LivingObject* target, uint16_t effect, bool lasting, const Vector3& aim,
                 bool bounded = true);
    struct MapOwn {};
    EffectRunner(MapOwn, const Point& pixel, int16_t elevation, uint16_t effect);
    void Start(const Point& pixel, int16_t elevation, uint32_t direction);
    void Observe();

    uint32_t AddStep(const Step& step);
    void Schedule(uint32_t timer, uint32_t delay, uint32_t step);
    uint32_t Now() const;

    void RunStep(uint32_t index);
    void CreateEffects(const CreateEffectsAction& create, const Matrix& matrix);
    void Instantiate(const Effect& effect, const Matrix& matrix, float scale, uint32_t direction);
    void Place(EffectObject* object, const Matrix& matrix, const Vector3& position);
    void MoveObject(uint32_t index);
    void CheckView(uint32_t index);
    void ExpireObject(uint32_t index);
    void FollowOwner();
    EffectObject* Live(uint32_t serial) const;
    void DropObject(uint32_t serial);
    // Every living object leaves the map.
    void DropAll();
    void Release(EffectObject* object);

    void ThreadEnded();
    // Ends the runner once nothing runs and nothing lives.
    void EndIfIdle();
    // The regular end: the hit (unless announced), the wish to be removed, then the end.
    void End();
    // Drops its objects, leaves the map, the owner and the target, stops its timers, goes to
    // the bin, says 'ERrv'.
    void Finish();
    void DetachAll();

    const EffectDesc* desc_ = nullptr;
    uint16_t effect_ = 0;
    LivingObject* owner_ = nullptr;
    LivingObject* target_ = nullptr;
    Vector3 targetPoint_;
    Vector3 origin_;
    std::unordered_map<uint32_t, EffectObject*> live_;
    uint32_t nextSerial_ = 1;
    std::vector<Step> steps_;
    std::vector<uint32_t> freeSteps_;
    uint32_t timerBase_ = 0;
    int32_t counter_ = 0;
    int32_t threads_ = 0;
    bool hitAnnounced_ = false;
    bool lasting_ = false;
    bool ended_ = false;
    bool bounded_ = true;
    // Let in by the effect pool at its first step.
    bool admitted_ = false;
    // The map screen it observes and shows its objects on; none once it ended.
    MapPane* map_ = nullptr;
    uint32_t momentTime_ = 0;
    uint32_t momentSteps_ = 0;
};
