/*
 * Plays one effect description as a set of threads whose steps are run by PaneMan timers. Start
 * schedules the first step; RunStep performs one action, picks a successor and schedules it in
 * turn, while Instantiate makes objects and arms timers for their moves, view checks, further
 * threads and expiry. Timers carry an index into steps_, and steps name objects by serial, so a
 * timer that comes after its object has gone finds nothing in live_. The runner ends when live_ is
 * empty and threads_ is 0, or earlier through Cut. Notifying or making room can end the runner
 * itself, so ended_ is tested before work goes on.
 */
#include "world/EffectRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/BlackHole.h"
#include "app/Message.h"
#include "app/PaneManLink.h"
#include "app/UITrace.h"
#include "graphics/EffectImageLib.h"
#include "platform/Clock.h"
#include "ui/core/PaneMan.h"
#include "world/Direction.h"
#include "world/EffectDesc.h"
#include "world/EffectObject.h"
#include "world/EffectPool.h"
#include "world/IDGameObject.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"

DEFINE_CLASS_RECORD(EffectRunner, LObject)

namespace {

constexpr size_t kMinLiveRunners = 100;
constexpr double kDegreesPerRadian = 57.29577951471995;
// About 1/32767, so a draw of 32767 scales to 1, the same range as the division by 32767 for
// angles.
constexpr float kUnitDraw = 3.051851e-5f;

Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(const Vector3& a, float s) { return Vector3{a.x * s, a.y * s, a.z * s}; }

// The key of the path at t milliseconds of the lifetime.
uint32_t KeyAt(uint64_t t, uint32_t lifetime) {
    if (lifetime == 0) return 0;
    // Keys run from 0 to 99, one for each percent: with a lifetime of 2000, t 19 gives key 0, t 20
    // key 1 and t 1990 key 99. The cap keeps t equal to the lifetime inside the table.
    return static_cast<uint32_t>(std::min<uint64_t>(99, t * 100 / lifetime));
}

// The successor chosen by one draw: the first whose running sum of weights passes R mod 100.
const Action* ChooseSuccessor(const SuccessorList& list) {
    const int32_t r = platform::Random() % 100;
    int32_t sum = 0;
    // With weights 30 and 50, a remainder of 0 to 29 takes the first, 30 to 79 the second, and 80
    // to 99 none, which ends the thread.
    for (const Successor& s : list) {
        sum += s.weight;
        if (sum > r) return s.element;
    }
    return nullptr;
}

}  // namespace

// ---- Starting -------------------------------------------------------------------------------

EffectRunner::EffectRunner(LivingObject* owner, LivingObject* target, uint16_t effect, bool lasting, const Vector3& aim,
                           bool bounded)
    : effect_(effect), owner_(owner), target_(target), targetPoint_(aim), lasting_(lasting), bounded_(bounded) {
    live_.reserve(kMinLiveRunners);
    desc_ = LoadEffectDesc(effect);
    // Registers before the calling constructor goes on to Start, which can end the runner at once;
    // registering after that would leave an ended runner in the pool.
    Observe();
}

EffectRunner::EffectRunner(LivingObject* owner, LivingObject* target, uint16_t effect, bool lasting)
    : EffectRunner(owner, target, effect, lasting, Vector3{}) {
    Point anchor;
    if (owner_) owner_->GetAnchor(anchor);
    Start(anchor, 0, owner_ ? owner_->GetDirection() : 0);
}

// The target tile becomes a fixed aim, which CreateEffects uses when there is no target object to
// ask for its anchor.
EffectRunner::EffectRunner(LivingObject* owner, const Point* targetTile, uint16_t effect)
    : EffectRunner(owner, nullptr, effect, false, targetTile ? TileToEffectSpace(*targetTile) : Vector3{}) {
    Point anchor;
    if (owner_) owner_->GetAnchor(anchor);
    Start(anchor, 0, owner_ ? owner_->GetDirection() : 0);
}

EffectRunner::EffectRunner(const Point* tile, LivingObject* target, uint16_t effect)
    : EffectRunner(nullptr, target, effect, false, Vector3{}) {
    Point pixel;
    if (tile) MakePoint(pixel, TileToPixelX(tile->x), TileToPixelY(tile->y));
    Start(pixel, 0, 0);
}

EffectRunner::EffectRunner(const Point* tile, const Point* targetTile, uint16_t effect)
    : EffectRunner(nullptr, nullptr, effect, false, targetTile ? TileToEffectSpace(*targetTile) : Vector3{}) {
    Point pixel;
    if (tile) MakePoint(pixel, TileToPixelX(tile->x), TileToPixelY(tile->y));
    Start(pixel, 0, 0);
}

EffectRunner::EffectRunner(const Point* pixel, int16_t elevation, uint16_t effect)
    : EffectRunner(nullptr, nullptr, effect, false, Vector3{}) {
    Start(pixel ? *pixel : Point{}, elevation, 0);
}

// The last argument leaves the runner unbounded: the pool lists it for EndAll but neither counts
// its objects nor ends it to make room.
EffectRunner::EffectRunner(MapOwn, const Point& pixel, int16_t elevation, uint16_t effect)
    : EffectRunner(nullptr, nullptr, effect, false, Vector3{}, false) {
    Start(pixel, elevation, 0);
}

EffectRunner* EffectRunner::StartMapEffect(const Point& pixel, int16_t elevation, uint16_t effect) {
    return new EffectRunner(MapOwn{}, pixel, elevation, effect);
}

void EffectRunner::Observe() {
    // Registrations that both sides drop when either is destroyed.
    if (MapPane* map = MapPane::Instance()) {
        map_ = map;
        map->Attach(this, MapPane::kMapChanged, 0);
        map->Attach(this, MapPane::kQuitNotice, 0);
        map->GetEffectPool().Add(this, bounded_);
    }
    if (owner_) {
        owner_->Attach(this, IDGameObject::kRemoved, 0);
        owner_->Attach(this, LivingObject::kAnchorMoved, 0);
        if (lasting_) owner_->Attach(this, LivingObject::kLastingReplaced, 0);
    }
    // A target that is also the owner is covered by the owner's registration; DetachAll makes the
    // same exception.
    if (target_ && target_ != owner_) target_->Attach(this, IDGameObject::kRemoved, 0);
}

void EffectRunner::Start(const Point& pixel, int16_t elevation, uint32_t direction) {
    if (UITrace::IsOn()) UITrace::Record("effect started " + std::to_string(effect_));
    origin_ = PixelToEffectSpace(pixel, elevation);
    timerBase_ = Now();
    if (!PaneMan::Instance()) {
        // Nothing could ever run its steps.
        End();
        return;
    }
    Step first;
    // This matrix holds just the turn to the facing. The origin stays apart and is added when
    // something is placed, so it can move with the owner.
    first.matrix = Matrix::FromEuler(0, 0, FacingAngle(direction));
    // Without a description the first step has no element: the thread ends on the first tick.
    first.element = desc_ ? desc_->start : nullptr;
    threads_ = 1;
    // Even with no delay the step comes through a timer, so the starter can attach its observers
    // before anything plays.
    Schedule(kRunStep, 0, AddStep(first));
}

EffectRunner::~EffectRunner() {
    // Only a runner deleted before it ended still has objects.
    DropAll();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    // Comes after DropAll because it clears map_, which Release needs to take the objects off the
    // map.
    DetachAll();
}

// ---- Helpers --------------------------------------------------------------------------------

Vector3 EffectRunner::PixelToEffectSpace(const Point& pixel, int16_t elevation) {
    // The axes are swapped and negated: screen y goes to x in units of 32 pixels, screen x to y in
    // units of 48. Pixel (480, 320) at elevation 0 gives (-10, -10, 0); at elevation 64 it gives
    // (-12, -10, 2).
    return Vector3{-static_cast<float>(pixel.y + elevation) / 32.0f, -static_cast<float>(pixel.x) / 48.0f,
                   static_cast<float>(elevation) / 32.0f};
}

Vector3 EffectRunner::TileToEffectSpace(const Point& tile) {
    Point pixel;
    MakePoint(pixel, TileToPixelX(tile.x), TileToPixelY(tile.y));
    return PixelToEffectSpace(pixel, 0);
}

int32_t EffectRunner::FacingAngle(uint32_t direction) {
    // Degrees about the third axis: directions 0 to 3 are quarter turns and 4 to 7 the diagonals
    // between them. Any other direction counts as no turn.
    static constexpr int32_t kAngles[8] = {0, -90, -180, 90, -45, -135, 135, 45};
    return direction < 8 ? kAngles[direction] : 0;
}

int32_t EffectRunner::RandomIn(int32_t a, int32_t b) {
    // Both ends are included: 2 to 5 has a span of 4, so a draw of 7 leaves 3 and gives 5. The
    // 64-bit span keeps very wide ranges from overflowing.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    // Drawn before the range is tested, so a reversed range uses up one draw as well and the
    // sequence of later draws does not shift.
    const int64_t r = platform::Random();
    if (span <= 0) return a;
    return static_cast<int32_t>(r % span + a);
}

uint32_t EffectRunner::Now() const {
    const PaneMan* panes = PaneMan::Instance();
    return panes ? panes->Now() : 0;
}

std::vector<EffectObject*> EffectRunner::GetLiveObjects() const {
    // The hash map has no order; sorting by serial lists the objects in the order they were made.
    std::vector<std::pair<uint32_t, EffectObject*>> sorted(live_.begin(), live_.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<EffectObject*> out;
    for (const auto& entry : sorted) out.push_back(entry.second);
    return out;
}

uint32_t EffectRunner::AddStep(const Step& step) {
    // A record is free again once its timer has fired, so a long-lasting loop reuses records.
    if (!freeSteps_.empty()) {
        const uint32_t index = freeSteps_.back();
        freeSteps_.pop_back();
        steps_[index] = step;
        return index;
    }
    // Growth can move the records, so no reference into steps_ may be held across this call.
    steps_.push_back(step);
    return static_cast<uint32_t>(steps_.size() - 1);
}

void EffectRunner::Schedule(uint32_t timer, uint32_t delay, uint32_t step) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, timer, delay, step, 0);
}

EffectObject* EffectRunner::Live(uint32_t serial) const {
    auto it = live_.find(serial);
    return it == live_.end() ? nullptr : it->second;
}

void EffectRunner::DropObject(uint32_t serial) {
    auto it = live_.find(serial);
    if (it == live_.end()) return;
    EffectObject* object = it->second;
    // Erased before the release for the same reason as in DropAll.
    live_.erase(it);
    Release(object);
}

void EffectRunner::DropAll() {
    // Taken first: the removal tells the map's observers, who may look at this runner.
    std::unordered_map<uint32_t, EffectObject*> live;
    live.swap(live_);
    for (const auto& [serial, object] : live) Release(object);
}

void EffectRunner::Release(EffectObject* object) {
    PaneManLink::RequestFrame(FrameAsker::Effect);
    if (!map_) {
        delete object;
        return;
    }
    // Pairs with ObjectMade in Instantiate; without it the pool would go on counting an object
    // that has gone.
    if (bounded_) map_->GetEffectPool().ObjectDropped();
    map_->RemoveObject(object);
}

// ---- Timers ---------------------------------------------------------------------------------

void EffectRunner::OnTimer(uint32_t id, uint32_t a, uint32_t) {
    // The first timer argument is an index into steps_, whichever kind of timer fired.
    if (ended_ || a >= steps_.size()) return;
    if (!admitted_) {
        // The first step: nothing of the starter is on the call stack any more.
        admitted_ = true;
        // This can end the runner itself when it is the oldest of too many.
        if (bounded_ && map_) map_->GetEffectPool().Admit(this);
        if (ended_) return;
    }
    switch (id) {
    case kRunStep: return RunStep(a);
    case kMoveObject: return MoveObject(a);
    case kCheckView: return CheckView(a);
    case kLifetimeOver: return ExpireObject(a);
    default: return;
    }
}

void EffectRunner::RunStep(uint32_t index) {
    // A copy, because the record is freed on the next line and AddStep may fill it again before
    // this method is done with the step.
    const Step step = steps_[index];
    freeSteps_.push_back(index);
    // A step bound to an object ends its thread if the object has gone by now; serial 0 binds it
    // to none.
    if ((step.object != 0 && !Live(step.object)) || !step.element) return ThreadEnded();

    const uint32_t now = Now();
    // Counts the steps run at one clock reading, over all threads of this runner together. A loop
    // without a wait would otherwise schedule itself again and again without time passing.
    if (now != momentTime_) {
        momentTime_ = now;
        momentSteps_ = 0;
    }
    if (++momentSteps_ > kMaxStepsPerMoment) {
        std::fprintf(stderr, "effects: effect %u loops without waiting; its thread ends\n", effect_);
        return ThreadEnded();
    }

    const auto& action = static_cast<const Action&>(*step.element);
    // A branch whose condition fails swaps this for its second list; the choice at the end is the
    // same for both.
    const SuccessorList* successors = &action.successors;
    uint32_t delay = 0;
    // Waiting, counting and branching change nothing on the screen; every other step may (its
    // hearers included).
    switch (action.kind) {
    case Elem::kWait:
    case Elem::kResetCounter:
    case Elem::kResetTimer:
    case Elem::kCount:
    case Elem::kBranch: break;
    default: PaneManLink::RequestFrame(FrameAsker::Effect); break;
    }
    switch (action.kind) {
    case Elem::kWait: {
        const auto& wait = static_cast<const NopAction&>(action);
        // A negative draw is raised to 0 first, since the cast alone would turn it into a huge
        // delay.
        delay = static_cast<uint32_t>(std::max(0, RandomIn(wait.delayMin, wait.delayMax)));
        break;
    }
    case Elem::kResetCounter: counter_ = 0; break;
    case Elem::kHitMark:
        // Announced once for each runner, however often a loop comes by. End announces it if no
        // step has, and the flag is set first so that a hearer who ends the runner does not cause
        // a second hit.
        if (!hitAnnounced_) {
            hitAnnounced_ = true;
            Message hit(kHitMark);
            Notify(&hit);
            if (ended_) return;
        }
        break;
    case Elem::kResetTimer: timerBase_ = now; break;
    case Elem::kCount: ++counter_; break;
    case Elem::kBranch: {
        const auto& branch = static_cast<const IfAction&>(action);
        // Source 0 tests the counter, any other the time since the start or the last timer reset.
        // With counter 3 and a limit of 5, comparison 0 holds and the first list stays. A
        // comparison other than 0, 1 or 2 always holds.
        const int32_t value = branch.source == 0 ? counter_ : static_cast<int32_t>(now - timerBase_);
        const int32_t limit = RandomIn(branch.limitMin, branch.limitMax);
        bool holds = true;
        if (branch.comparison == 0)
            holds = value < limit;
        else if (branch.comparison == 1)
            holds = value == limit;
        else if (branch.comparison == 2)
            holds = value > limit;
        if (!holds) successors = &branch.secondList;
        break;
    }
    case Elem::kPlaySound: {
        const auto& sound = static_cast<const PlaySoundAction&>(action);
        Point pixel;
        int16_t elevation = 0;
        Matrix::Project(Matrix::TransformPoint(Matrix::Multiply(Matrix::Translation(origin_), step.matrix), Vector3{}),
                        pixel, elevation);
        // A sound that can't be placed or heard ends the whole thread, so the successors of this
        // step are not run either.
        if (sound.sound == 0 || !map_ || !map_->IsInView(pixel.x, pixel.y, 0)) return ThreadEnded();
        map_->AddSound(sound.sound, static_cast<uint16_t>(elevation), pixel.x, pixel.y, this);
        // Making room for the sound may have ended others, and this one with them.
        if (ended_) return;
        break;
    }
    case Elem::kCreateEffects:
        CreateEffects(static_cast<const CreateEffectsAction&>(action), step.matrix);
        if (ended_) return;
        break;
    default: break;
    }

    const Action* next = ChooseSuccessor(*successors);
    // A thread that goes on keeps its place in threads_; the count drops only where it stops.
    if (!next) return ThreadEnded();
    Step following;
    // The matrix is handed on but the object is not, so a thread depends on its object for its
    // first step alone and can then outlast it.
    following.matrix = step.matrix;
    following.element = next;
    Schedule(kRunStep, delay, AddStep(following));
}

void EffectRunner::CreateEffects(const CreateEffectsAction& create, const Matrix& matrix) {
    if (!create.effect) return;
    const Effect& effect = *create.effect;
    const int32_t n = RandomIn(create.countMin, create.countMax);
    // A count of 0 or less makes nothing, and the thread still goes on to its successor.
    if (n <= 0) return;
    const size_t count = static_cast<size_t>(n);

    std::vector<std::array<int32_t, 3>> angles(count);
    // A seed other than 0 makes the draws repeatable. They are taken object by object and axis by
    // axis, so a change in that order would change how a seeded effect looks.
    if (create.angleSeed != 0) platform::SeedRandom(static_cast<uint32_t>(static_cast<int32_t>(create.angleSeed)));
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t lo = create.angleMin[k], hi = create.angleMax[k];
            // With no spread the angle is random between both ends. With spread the objects are
            // spaced evenly: -60 to 60 gives -60, 0 and 60 for three objects, and the middle, 0,
            // for one.
            if (create.angleSpread[k] == 0)
                angles[i][k] = lo + static_cast<int32_t>(static_cast<int64_t>(platform::Random()) * (hi - lo) / 32767);
            else if (n == 1)
                angles[i][k] = (lo + hi) / 2;
            else
                angles[i][k] = lo + static_cast<int32_t>(static_cast<int64_t>(hi - lo) * static_cast<int64_t>(i) / (n - 1));
        }

    std::vector<Vector3> offsets(count);
    // Seeded apart from the angles. When this seed is 0, the offsets go on from wherever the angle
    // draws left the sequence.
    if (create.offsetSeed != 0) platform::SeedRandom(static_cast<uint32_t>(static_cast<int32_t>(create.offsetSeed)));
    for (size_t i = 0; i < count; ++i) {
        float* out[3] = {&offsets[i].x, &offsets[i].y, &offsets[i].z};
        for (int k = 0; k < 3; ++k) {
            const float lo = create.offsetMin[k], hi = create.offsetMax[k];
            // The same choice as for angles, in floats: -1 to 1 spread over five objects gives -1,
            // -0.5, 0, 0.5 and 1.
            if (create.offsetSpread[k] != 0)
                *out[k] = n == 1 ? (lo + hi) * 0.5f : lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1);
            else
                *out[k] = lo + static_cast<float>(platform::Random()) * (hi - lo) * kUnitDraw;
        }
    }

    Matrix base = matrix;
    float scale = 1.0f;
    if (create.directed) {
        Vector3 aim = targetPoint_;
        // The target's anchor is read now, so objects made later in the effect aim at where it has
        // moved to. Without a target the fixed point is used.
        if (target_) {
            Point anchor;
            target_->GetAnchor(anchor);
            aim = PixelToEffectSpace(anchor, 0);
        }
        // The way from the point where the thread stands to the aim, in effect space.
        const Vector3 d = Sub(Sub(aim, origin_), matrix.GetTranslation());
        int32_t yaw = static_cast<int32_t>(std::atan2(d.z, d.x) * -kDegreesPerRadian);
        // When the aim lies behind, the pitch already makes the half turn, so the yaw must not
        // make it too. For d (-10, 0, 0) the yaw of -180 becomes 360, which is no turn, and the
        // pitch is 180. A yaw of 150 becomes 30.
        if (yaw <= -90 || yaw >= 90) yaw = 180 - yaw;
        const int32_t pitch = static_cast<int32_t>(std::atan2(d.y, d.x) * kDegreesPerRadian);
        // Keeps the thread's place but replaces its rotation with the turn toward the aim.
        base = Matrix::Multiply(Matrix::Translation(matrix.GetTranslation()), Matrix::FromEuler(0, yaw, pitch));
        // A distance of 10 units leaves the path as written, and 25 stretches it 2.5 times, so a
        // path 10 units long ends at the aim.
        scale = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.1f;
    }

    const EffectImageLib* images = EffectImageLib::Instance();
    const bool facing = images && images->IsDirectional(static_cast<int16_t>(effect.image));
    for (size_t i = 0; i < count; ++i) {
        // The rightmost factor acts first: the offset is turned by this object's angles and then
        // by the base.
        const Matrix placed = Matrix::Multiply(
            Matrix::Multiply(base, Matrix::FromEuler(angles[i][0], angles[i][1], angles[i][2])),
            Matrix::Translation(offsets[i]));
        uint32_t direction = 0;
        if (facing) {
            Point from, to;
            int16_t e = 0;
            Matrix::Project(Matrix::TransformPoint(placed, Vector3{}), from, e);
            // Projects a second point 10 units ahead on the object's own x axis. The difference on
            // the screen, in tiles of 48 by 32 pixels, gives the direction that picks the initial
            // animation state.
            Matrix::Project(Matrix::TransformPoint(placed, Vector3{10.0f, 0.0f, 0.0f}), to, e);
            Point tiles;
            MakePoint(tiles, (to.x - from.x) / 48, (to.y - from.y) / 32);
            direction = static_cast<uint32_t>(GetDirectionOfStep(tiles));
        }
        Instantiate(effect, placed, scale, direction);
        if (ended_) return;
    }
}

void EffectRunner::Instantiate(const Effect& effect, const Matrix& matrix, float scale, uint32_t direction) {
    MapPane* map = map_;
    if (!map) return;
    const Vector3 first = Scale(effect.positions[0], scale);
    // Unless the description is directed, an object that would start out of view is not made, and
    // neither are its threads. desc_ is set here, as without it no step has an action to run.
    if (!desc_->directed) {
        Point pixel;
        int16_t elevation = 0;
        Matrix::Project(Add(origin_, Matrix::TransformPoint(matrix, first)), pixel, elevation);
        if (!map->IsInView(pixel.x, pixel.y, -kViewMargin)) return;
    }

    // Asked before the object exists, so that a refusal leaves nothing to undo. It may also have
    // ended this runner, which CreateEffects tests after each object.
    if (bounded_ && !map->GetEffectPool().MakeRoom(this)) return;
    auto* object = new EffectObject(effect.image, effect.attach, direction, owner_);
    Place(object, matrix, first);
    map->AddObject(object);
    if (bounded_) map->GetEffectPool().ObjectMade();
    const uint32_t serial = nextSerial_++;
    live_.emplace(serial, object);

    // Capped before anything is derived from it, so that moves, checks, threads and expiry go by
    // the same lifetime.
    const uint32_t lifetime = std::min(effect.lifetime, kMaxLifetime);
    // Moves: only where the path has gone on by a visible amount. Times inside one key give the
    // same position, so the walk jumps from key to key.
    Vector3 last = first;
    for (uint64_t t = kMoveInterval; t < lifetime;) {
        const uint32_t k = KeyAt(t, lifetime);
        const Vector3 p = Scale(effect.positions[k], scale);
        // Compared with the last position scheduled, not the previous key, so that a slow drift
        // adds up until it is worth a move.
        if (std::fabs(p.x - last.x) >= kMoveThreshold || std::fabs(p.y - last.y) >= kMoveThreshold ||
            std::fabs(p.z - last.z) >= kMoveThreshold) {
            Step move;
            move.matrix = matrix;
            move.object = serial;
            move.position = p;
            const uint32_t index = AddStep(move);
            // A move only places the object, which shows with the next frame: it waits for that
            // frame instead of waking the loop on its own. Every other step comes on time.
            if (PaneMan* panes = PaneMan::Instance())
                panes->SetFrameTimer(this, kMoveObject, static_cast<uint32_t>(t), index, 0);
            last = p;
        }
        // The first multiple of the interval that reaches the next key.
        const uint64_t nextKey = (static_cast<uint64_t>(k + 1) * lifetime + 99) / 100;
        const uint64_t aligned = (nextKey + kMoveInterval - 1) / kMoveInterval * kMoveInterval;
        // Key 99 is the last, so the walk stops there; otherwise t grows by at least one interval
        // and the loop must end.
        t = k >= 99 ? lifetime : std::max(t + kMoveInterval, aligned);
    }

    // View checks: one record, each check arming the next.
    if (const uint32_t checks = lifetime / kCheckInterval; checks > 0) {
        Step check;
        check.matrix = matrix;
        check.object = serial;
        // The check armed below is the first: a lifetime of three intervals gives one now and 2
        // left.
        check.checksLeft = checks - 1;
        Schedule(kCheckView, kCheckInterval, AddStep(check));
    }

    for (const Successor& s : effect.successors) {
        // Here the weight is a time, not a chance: every successor starts a thread, at that
        // percentage of the lifetime. Weight 50 with a lifetime of 2000 starts at 1000, from the
        // place the path has reached at key 50.
        const uint64_t t = static_cast<uint64_t>(s.weight) * lifetime / 100;
        const Vector3 at = Scale(effect.positions[KeyAt(t, lifetime)], scale);
        Step thread;
        thread.matrix = Matrix::Multiply(matrix, Matrix::Translation(at));
        thread.element = s.element;
        thread.object = serial;
        // Counted when scheduled, not when first run, so the runner does not end while a thread is
        // still waiting to start.
        ++threads_;
        Schedule(kRunStep, static_cast<uint32_t>(std::min<uint64_t>(t, kMaxLifetime)), AddStep(thread));
    }

    if (!lasting_) {
        Step expiry;
        expiry.object = serial;
        // One later than the lifetime, so that a thread due at its very end (weight 100) still
        // finds its object. A lasting runner arms no expiry, and its objects stay until they leave
        // the view or the runner ends.
        Schedule(kLifetimeOver, lifetime + 1, AddStep(expiry));
    }
}

void EffectRunner::Place(EffectObject* object, const Matrix& matrix, const Vector3& position) {
    // The path position is turned by the matrix and then moved by origin_ as it is now, so moves
    // scheduled earlier still land right after the owner has walked.
    const Matrix full =
        Matrix::Multiply(Matrix::Multiply(Matrix::Translation(origin_), matrix), Matrix::Translation(position));
    Point pixel;
    int16_t elevation = 0;
    Matrix::Project(Matrix::TransformPoint(full, Vector3{}), pixel, elevation);
    object->SetElevation(elevation);
    object->SetPosition(pixel.x, pixel.y);
    PaneManLink::RequestFrame(FrameAsker::Effect);
}

void EffectRunner::MoveObject(uint32_t index) {
    const Step step = steps_[index];
    freeSteps_.push_back(index);
    if (EffectObject* object = Live(step.object)) Place(object, step.matrix, step.position);
}

void EffectRunner::CheckView(uint32_t index) {
    // A reference will do, as nothing here adds a step while it is in use. The record is freed on
    // each way out except the last, which arms it again.
    Step& step = steps_[index];
    const uint32_t serial = step.object;
    EffectObject* object = Live(serial);
    if (!object) {
        freeSteps_.push_back(index);
        return;
    }
    Point pixel;
    object->GetPosition(pixel);
    if (map_ && !map_->IsInView(pixel.x, pixel.y, -kViewMargin)) {
        freeSteps_.push_back(index);
        DropObject(serial);
        // The dropped object may have been the last thing keeping the runner going.
        return EndIfIdle();
    }
    if (step.checksLeft == 0) {
        freeSteps_.push_back(index);
        return;
    }
    --step.checksLeft;
    Schedule(kCheckView, kCheckInterval, index);
}

void EffectRunner::ExpireObject(uint32_t index) {
    // Read before the record is freed. The object may already have been dropped by a view check,
    // which DropObject allows for.
    const uint32_t serial = steps_[index].object;
    freeSteps_.push_back(index);
    DropObject(serial);
    EndIfIdle();
}

// ---- Ending ---------------------------------------------------------------------------------

void EffectRunner::ThreadEnded() {
    if (threads_ > 0) --threads_;
    EndIfIdle();
}

void EffectRunner::EndIfIdle() {
    // Both must be gone: an object can play on after its threads have stopped, and a waiting
    // thread can still make new objects.
    if (!ended_ && live_.empty() && threads_ == 0) End();
}

// The natural end: the hit if none was announced, then the wish to be removed, then Finish. A
// hearer may end the runner during either notice, and Finish then returns at once.
void EffectRunner::End() {
    if (ended_) return;
    if (!hitAnnounced_) {
        hitAnnounced_ = true;
        Message hit(kHitMark);
        Notify(&hit);
    }
    Message removal(kWantsRemoval);
    Notify(&removal);
    Finish();
}

void EffectRunner::Cut() {
    // The hit counts as announced, so none is sent. The removal notice is left out too, but
    // observers still hear kEnded.
    hitAnnounced_ = true;
    Finish();
}

void EffectRunner::Finish() {
    if (ended_) return;
    // Set before anything is released, because dropping objects and detaching can call back into
    // this runner, and OnNotify, OnTimer and the end methods all stop at this flag.
    ended_ = true;
    // Whoever hears of the end may change the picture.
    PaneManLink::RequestFrame(FrameAsker::Effect);
    // While the map they stand on is known to be there.
    DropAll();
    // Must follow DropAll, which needs map_. It also takes the runner out of the pool, which the
    // loops in EffectPool wait for.
    DetachAll();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    if (UITrace::IsOn()) UITrace::Record("effect ended " + std::to_string(effect_));
    // Not deleted here: callers such as RunStep read ended_ after this returns, and the last
    // notice is still to be sent.
    if (BlackHole* bin = BlackHole::Instance()) bin->Put(this);
    Message ended(kEnded);
    Notify(&ended);
}

void EffectRunner::DetachAll() {
    if (map_) {
        map_->Detach(this, MapPane::kMapChanged);
        map_->Detach(this, MapPane::kQuitNotice);
        map_->GetEffectPool().Remove(this);
        // Cleared so that a second call, as from the destructor after a normal end, skips the map.
        map_ = nullptr;
    }
    if (owner_) owner_->Detach(this, 0, 1);
    if (target_ && target_ != owner_) target_->Detach(this, 0, 1);
    // Forgotten as well: nothing tells an ended runner that they go.
    owner_ = nullptr;
    target_ = nullptr;
}

// ---- Notifications --------------------------------------------------------------------------

void EffectRunner::OnNotify(SubjectObserver* subject, Message* message) {
    // Notices that arrive while the runner is being taken down are ignored.
    if (ended_) return;
    const uint32_t code = message->code;
    const bool fromOwner = owner_ && subject == static_cast<SubjectObserver*>(owner_);
    const bool fromTarget = target_ && subject == static_cast<SubjectObserver*>(target_);
    const bool fromMap = map_ && subject == static_cast<SubjectObserver*>(map_);

    if (code == LivingObject::kAnchorMoved && fromOwner) return FollowOwner();
    if (code == IDGameObject::kRemoved && (fromOwner || fromTarget)) {
        // Told while the owner and target pointers are still set; a hearer may end the runner,
        // which clears them, hence the test that follows.
        Message removal(kWantsRemoval);
        Notify(&removal);
        if (ended_) return;
        // The target comes first: if it is also the owner, target_ is already null at the test
        // below and the runner is cut. If just the target goes, the effect plays on and aims at
        // the fixed point.
        if (fromTarget) {
            if (target_ != owner_) target_->Detach(this, 0, 1);
            target_ = nullptr;
        }
        if (fromOwner) {
            owner_->Detach(this, 0, 1);
            owner_ = nullptr;
            // With a target left, the effect plays on without its owner.
            if (!target_) Cut();
        }
        return;
    }
    if ((fromMap && (code == MapPane::kMapChanged || code == MapPane::kQuitNotice)) ||
        (fromOwner && lasting_ && code == LivingObject::kLastingReplaced)) {
        return Cut();
    }
    SubjectObserver::OnNotify(subject, message);
}

void EffectRunner::FollowOwner() {
    Point anchor;
    owner_->GetAnchor(anchor);
    const Vector3 now = PixelToEffectSpace(anchor, 0);
    // The owner's move since the last call: one tile of 48 pixels to the right gives (0, -1, 0).
    const Vector3 d = Sub(now, origin_);
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return;
    for (const auto& [serial, object] : live_) {
        Point pixel;
        object->GetPosition(pixel);
        Point moved;
        int16_t elevation = 0;
        // Each object is shifted from where it stands now, through effect space and back, so its
        // progress along its path is kept.
        Matrix::Project(Add(Matrix::Unproject(pixel, object->GetElevation()), d), moved, elevation);
        object->SetElevation(elevation);
        object->SetPosition(moved.x, moved.y);
    }
    // Moves still to come and objects made later start from the new place.
    origin_ = now;
}
