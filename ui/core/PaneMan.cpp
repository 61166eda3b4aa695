#include "ui/core/PaneMan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "app/InputMan.h"
#include "app/Message.h"
#include "app/SubjectObserver.h"
#include "app/UITrace.h"
#include "graphics/ImagePool.h"
#include "graphics/Screen.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "ui/core/Cursor.h"
#include "ui/core/Pane.h"
#include "ui/core/ToolTip.h"

DEFINE_CLASS_RECORD(PaneMan, LObject)

namespace {

constexpr uint8_t kCaptureKey = 0x52;  // 'R'
constexpr int32_t kOutsideLayer = -1000;

// A mouse event turned into a drag or targeting event, at the mouse position minus offset.
void Convert(Event& to, uint8_t kind, Pane* pane, const Event& from, const Point& offset) {
    to.kind = kind;
    to.pane = pane;
    to.y = from.y - offset.y;
    to.x = from.x - offset.x;
    to.modifiers = from.modifiers;
    to.time = from.time;
}

uint8_t ToNodeFlags(uint32_t classes) { return static_cast<uint8_t>((classes & InputClass::All) << 1); }

}  // namespace

PaneMan::PaneMan() : checkPartialFrames_(!platform::GetEnvironmentValue("MORVAI_FRAME_CHECK").empty()) {
    for (auto& layer : layers_) layer = std::make_unique<Layer>();
    SetClock(nullptr);
    UpdateImeMode();
}

PaneMan::~PaneMan() {
    // The visible tooltip belongs to no one else; nothing of it is on the stack now.
    delete ToolTip::Current();
    KillTimer(this, -1, false, 0, false, 0);
    // Panes outlive the manager only at shutdown or in tests; they must not reach it any more.
    for (auto& layer : layers_) {
        layer->ForEachInDrawOrder([](Pane* pane) { pane->layer_ = -1; });
    }
}

void PaneMan::SetClock(std::function<uint32_t()> clock) {
    if (!clock) {
        clock = [] {
            const Application* app = Application::Instance();
            return app ? app->GetElapsedTime() : 0u;
        };
    }
    timers_.SetClock(std::move(clock));
}

// ---- Frame tick -------------------------------------------------------------------------

uint32_t PaneMan::UntilDue() const {
    const uint32_t now = Now();
    // A frame is due only when something asked for one: an unchanged screen sleeps until its
    // next timer (or a request wakes the loop).
    int32_t until = std::numeric_limits<int32_t>::max();
    const Screen* screen = Screen::Instance();
    // An inactive program draws no frame, so one asked for waits for the activation, which wakes
    // the loop as any message does; the loop sleeps until then or a timer. Quitting, the frame
    // stays due.
    const Application* app = Application::Instance();
    const bool drawsFrames = !app || app->IsActive() || app->IsQuitting();
    if (drawsFrames && (IsFrameRequested() || (screen && screen->NeedsFrame()))) {
        until = static_cast<int32_t>(nextFrame_ - now);
    } else if (drawsFrames && frameScheduled_) {
        until = std::max(static_cast<int32_t>(nextFrame_ - now), static_cast<int32_t>(scheduledFrame_ - now));
    }
    std::optional<uint32_t> exact, withFrame;
    timers_.GetNextDues(exact, withFrame);
    if (exact) until = std::min(until, static_cast<int32_t>(*exact - now));
    if (withFrame) until = std::min(until, static_cast<int32_t>(FrameAtOrAfter(*withFrame) - now));
    return until > 0 ? static_cast<uint32_t>(until) : 0;
}

uint32_t PaneMan::FrameAtOrAfter(uint32_t time) const {
    // While a frame is drawn its own due time is still the next one's.
    uint32_t due = nextFrame_;
    if (static_cast<int32_t>(time - due) > 0) due += (time - due + kFrameInterval - 1) / kFrameInterval * kFrameInterval;
    return due;
}

void PaneMan::Tick() {
    const uint32_t now = Now();
    const bool timerDue = timers_.GetCount() != 0 && static_cast<int32_t>(now - timers_.GetNextDue()) >= 0;
    if (timers_.Fire(now, UITrace::IsFileOn() ? &firedKinds_ : nullptr) != 0) RequestFrame(FrameAsker::Timer);
    const bool drawn = nextFrame_ <= now && FrameDue(now);
    CountTick(now, timerDue || drawn, drawn);
}

bool PaneMan::FrameDue(uint32_t now) {
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
    if (frameCounter_++ == kHousekeepingFrames) {
        Housekeeping();
        frameCounter_ = 0;
    }
    Application* app = Application::Instance();
    if (!app || app->IsQuitting()) return false;
    // This build always runs full screen: while inactive nothing is drawn and the frame stays
    // due, so the deferred deletes still run on every tick. A window still on screen (where no
    // window manager minimised it) that lost its pixels, as another window left from over it,
    // shows the last frame again.
    if (!app->IsActive()) {
        if (Screen* screen = Screen::Instance(); screen && screen->NeedsFrame()) screen->ShowAgain();
        return false;
    }

    // An unchanged screen costs neither a drawing nor a comparison with the last frame.
    bool draw = TakeFrameRequest();
    uint32_t askers = 0;
    if (frameScheduled_ && static_cast<int32_t>(now - scheduledFrame_) >= 0) {
        frameScheduled_ = false;
        draw = true;
        askers |= static_cast<uint32_t>(FrameAsker::Scheduled);
    }
    const Screen* screen = Screen::Instance();
    if (screen && screen->NeedsFrame()) {
        draw = true;
        askers |= static_cast<uint32_t>(FrameAsker::Screen);
    }
    askers |= TakeFrameAskers();
    const uint64_t shownBefore = screen ? screen->GetShownFrames() : 0;
    // A screen not ready yet keeps the request for its first frame.
    const bool drawn = draw && RedrawAll();
    if (draw && !drawn) KeepFrameRequest(askers);
    if (drawn) TraceUnchangedFrame(askers, shownBefore);
    nextFrame_ += kFrameInterval;
    if (now > nextFrame_) nextFrame_ = now;
    return drawn;
}

void PaneMan::CountTick(uint32_t now, bool due, bool drawn) {
    if (due) ++loopCounts_.due;
    if (drawn) ++loopCounts_.drawn;
    // The trace's loop line, about once a second: what the loop had to do, for tools/idle-cpu.sh
    // to set the process's wake-ups and processor time against.
    if (now - loopCounts_.traced < kLoopTraceMs || !UITrace::IsFileOn()) return;
    loopCounts_.traced = now;
    const Screen* screen = Screen::Instance();
    UITrace::RecordToFile("loop " + std::to_string(now) + " " + std::to_string(loopCounts_.due) + " " +
                    std::to_string(loopCounts_.drawn) + " " + std::to_string(screen ? screen->GetShownFrames() : 0));
}

void PaneMan::TraceUnchangedFrame(uint32_t askers, uint64_t shownBefore) {
    std::vector<const char*> fired;
    fired.swap(firedKinds_);
    if (!UITrace::IsFileOn()) return;
    const Screen* screen = Screen::Instance();
    if (!screen || screen->GetShownFrames() != shownBefore) return;
    std::string line = "same " + DescribeAskers(askers);
    std::sort(fired.begin(), fired.end(), [](const char* a, const char* b) { return std::string_view(a) < b; });
    fired.erase(std::unique(fired.begin(), fired.end(), [](const char* a, const char* b) { return std::string_view(a) == b; }),
                fired.end());
    for (const char* kind : fired) line += std::string(" ") + kind;
    UITrace::RecordToFile(line);
}

bool PaneMan::RequestFrameWhenMoved(const std::function<Point(uint32_t time)>& offsetAt, const Point& shown,
                                    FrameAsker asker) {
    const uint32_t now = Now();
    uint32_t due = FrameAtOrAfter(now);
    for (int frame = 0; frame < kMotionLookAhead && offsetAt(due) == shown; ++frame) due += kFrameInterval;
    // The next frame due shows it moved: asked for as any change.
    if (static_cast<int32_t>(due - now) <= static_cast<int32_t>(kFrameInterval)) {
        RequestFrame(asker);
        return true;
    }
    ScheduleFrame(due - now);
    return false;
}

void PaneMan::ScheduleFrame(uint32_t ms) {
    const uint32_t due = Now() + ms;
    if (!frameScheduled_ || static_cast<int32_t>(due - scheduledFrame_) < 0) scheduledFrame_ = due;
    frameScheduled_ = true;
}

void PaneMan::Housekeeping() {
    if (ChangeMan* changes = ChangeMan::Instance()) changes->Purge();
    // Images age only while frames are drawn: a screen left unchanged keeps those it shows.
    if (drawnSinceHousekeeping_) {
        if (ImagePool* images = ImagePool::Instance()) images->EvictStale();
    }
    drawnSinceHousekeeping_ = false;
    for (auto& layer : layers_) layer->Compact();
}

bool PaneMan::RedrawAll() {
    Screen* screen = Screen::Instance();
    if (!screen || !screen->IsReady()) return false;
    drawnSinceHousekeeping_ = true;
    frameTime_ = timers_.Now();
    drawing_ = true;
    const bool recorded = screen->DrawsPartialFrames() && screen->RecordsThisFrame();
    if (!recorded) {
        screen->BeginFrame();
        DrawFrame(*screen);
    } else {
        // Recorded first; then drawn again only in the cells whose drawing changed, with
        // everything under and over them.
        const uint64_t shownChanges = ImageArray::GetShownChanges();
        screen->BeginRecord();
        DrawFrame(*screen);
        const std::vector<Rect>* parts = screen->EndRecord();
        if (!parts || !parts->empty()) {
            repeatPass_ = true;
            screen->SetDrawRegion(parts);
            screen->BeginFrame();
            DrawFrame(*screen);
            screen->SetDrawRegion(nullptr);
            if (parts && checkPartialFrames_) CheckPartialFrame(*screen);
            repeatPass_ = false;
        }
        // The loader finished an image between the two runs: the second may have drawn it where
        // the record names the one that stood in for it. Were the next frame to record that
        // stand-in again (an animation back at its first picture), the cell would match its
        // record and keep the wrong picture; the next frame is drawn whole instead.
        if (ImageArray::GetShownChanges() != shownChanges) screen->ForgetRecord();
    }
    drawing_ = false;
    screen->Present();
    // Only a recorded frame is one the next record can be compared with.
    if (recorded) screen->EndFrameWrites();
    return true;
}

void PaneMan::DrawFrame(Screen& screen) {
    // Every pane draws itself anew each frame; what none of them draws would otherwise keep an
    // older frame's picture: a dialog that has closed, the pointer where it was. A pane that
    // paints over the whole screen (the world's ground) leaves nothing of it.
    if (!screen.GetClearEachFrame() && !CoversScreen(screen)) screen.ClearCanvas();
    DrawLayers();
}

void PaneMan::CheckPartialFrame(Screen& screen) {
    const uint16_t* pixels = screen.GetPixels();
    const auto draw = [&] { DrawFrame(screen); };
    // Only a frame drawn from the inputs it was recorded with can be held to match: an image the
    // loader finishes between the runs shows from the next frame on.
    if (!pixels || !screen.RecordAgainMatches(draw)) return;
    const int32_t width = screen.GetWidth(), height = screen.GetHeight(), stride = screen.GetStride();
    std::vector<uint16_t> drawn(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * stride, width, drawn.data() + static_cast<size_t>(y) * width);
    screen.BeginFrame();
    draw();
    int64_t differing = 0;
    int32_t firstX = -1, firstY = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * stride + x] != drawn[static_cast<size_t>(y) * width + x]) {
                if (differing++ == 0) firstX = x, firstY = y;
            }
    if (differing == 0 || !screen.RecordAgainMatches(draw)) return;
    const std::string line = "partial frame differs from a whole one: " + std::to_string(differing) +
                             " pixels, the first at " + std::to_string(firstX) + "," + std::to_string(firstY);
    UITrace::RecordToFile(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

bool PaneMan::CoversScreen(const Screen& screen) const {
    const Rect whole{0, 0, screen.GetHeight(), screen.GetWidth()};
    return std::any_of(layers_.begin(), layers_.end(), [&](const auto& layer) { return layer->Covers(whole); });
}

void PaneMan::CollectPaintedOver(const Pane* pane, const Rect& clip, std::vector<Rect>& out) const {
    out.clear();
    bool collecting = false;
    for (const auto& layer : layers_) layer->CollectPaintedWhole(pane, clip, collecting, out);
}

void PaneMan::DrawLayers() {
    for (auto& layer : layers_) layer->Draw();
}

// ---- Layer trees ------------------------------------------------------------------------

void PaneMan::Register(Pane* pane, const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    if (layer < 0 || layer >= kLayerCount) return;
    RequestFrame(FrameAsker::Panes);
    layers_[static_cast<size_t>(layer)]->Insert(Layer::kAllFlags, rectInParent, pane, sibling, parent);
    pane->layer_ = layer;
    UpdateImeMode();
}

void PaneMan::RegisterFirst(Pane* pane, const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    if (layer < 0 || layer >= kLayerCount) return;
    RequestFrame(FrameAsker::Panes);
    layers_[static_cast<size_t>(layer)]->InsertFirst(Layer::kAllFlags, rectInParent, pane, sibling, parent);
    pane->layer_ = layer;
    UpdateImeMode();
}

void PaneMan::Unregister(Pane* pane) {
    RequestFrame(FrameAsker::Panes);
    const int32_t layer = pane->layer_;
    if (layer >= 0 && layer < kLayerCount) layers_[static_cast<size_t>(layer)]->Remove(pane);
    for (Slot* slot : {&focus_, &hover_, &dropTarget_, &pickTarget_}) {
        if (slot->pane == pane) *slot = Slot{};
    }
    if (dragPane_ == pane) dragPane_ = nullptr;
    if (targetingPane_ == pane) targetingPane_ = nullptr;
    if (toolTipOwner_.pane == pane) {
        toolTipOwner_ = Slot{};
        KillToolTipTimers();
        HideToolTipNext();
    }
    RemoveModal(pane);
    UpdateImeMode();
}

void PaneMan::Raise(Pane* pane) {
    RequestFrame(FrameAsker::Panes);
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return;
    layers_[static_cast<size_t>(layer)]->Raise(pane);
    UpdateImeMode();
}

Pane* PaneMan::GetParentPane(const Pane* pane) const {
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return nullptr;
    return layers_[static_cast<size_t>(layer)]->GetParentPane(pane);
}

void PaneMan::GetAbsolutePosition(Point* out, const Pane* pane) const {
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) {
        *out = Point{kOutsideLayer, kOutsideLayer};
        return;
    }
    layers_[static_cast<size_t>(layer)]->GetAbsolutePosition(out, pane);
}

void PaneMan::SetLayerVisible(Pane* pane, bool visible) {
    RequestFrame(FrameAsker::Panes);
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return;
    layers_[static_cast<size_t>(layer)]->SetFlags(pane, visible ? Layer::kShownInTree : 0, Layer::kShownInTree);
}

bool PaneMan::IsLayerVisible(const Pane* pane) const {
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return false;
    return (layers_[static_cast<size_t>(layer)]->GetFlags(pane) & Layer::kShownInTree) != 0;
}

void PaneMan::SetInputFlags(Pane* pane, uint32_t mask, uint32_t value) {
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return;
    layers_[static_cast<size_t>(layer)]->SetFlags(pane, ToNodeFlags(value), ToNodeFlags(mask));
    if (mask & InputClass::Key) UpdateImeMode();
}

uint32_t PaneMan::GetInputFlags(const Pane* pane) const {
    const int32_t layer = pane->layer_;
    if (layer < 0 || layer >= kLayerCount) return 0;
    return static_cast<uint32_t>(layers_[static_cast<size_t>(layer)]->GetFlags(pane) >> 1) & InputClass::All;
}

// ---- Modality and the IME ---------------------------------------------------------------

void PaneMan::RemoveModal(Pane* pane) {
    if (auto it = std::find(modals_.begin(), modals_.end(), pane); it != modals_.end()) modals_.erase(it);
}

int32_t PaneMan::CountModal(const Pane* pane) const {
    return static_cast<int32_t>(std::count(modals_.begin(), modals_.end(), pane));
}

Pane* PaneMan::TopModal() const {
    for (Pane* pane : modals_)
        if (pane->IsShown()) return pane;
    return nullptr;
}

void PaneMan::UpdateImeMode() {
    Pane* modal = TopModal();
    int32_t mode = 0;
    for (int32_t i = kLayerCount - 1; i >= 0 && mode == 0; --i) mode = layers_[static_cast<size_t>(i)]->FindImeMode(modal);
    if (InputMan* input = InputMan::Instance()) input->SetImeEnabled(mode == 1);
}

// ---- Routing ----------------------------------------------------------------------------

void PaneMan::HandleEvent(Event* event) {
    // The hover keys' re-send at a pointer standing still mostly finds everything as it was.
    // Drags and targeting answer every move with what lies under it: those keep the frame.
    routingRepeatedMove_ = event->kind == EventKind::MouseMove && event->repeat != 0 && !dragPane_ && !targetingPane_;
    if (!routingRepeatedMove_) {
        RequestFrame(event->IsNetwork() ? FrameAsker::Packet : event->IsMouse() || event->IsKey() || event->IsIme() ? FrameAsker::Input : FrameAsker::Other);
    }
    // Only the area lit when the event is through is ever drawn: a route that lets go of it on
    // one pane and takes it again on the next asks for no frame.
    struct HoverWeigher {
        PaneMan& panes;
        const Slot before = panes.hover_;
        const bool outermost = !panes.routingEvent_;
        explicit HoverWeigher(PaneMan& p) : panes(p) { panes.routingEvent_ = true; }
        ~HoverWeigher() {
            if (!outermost) return;
            panes.routingEvent_ = false;
            if (panes.hover_.pane != before.pane || panes.hover_.part != before.part) RequestFrame(FrameAsker::Pointer);
        }
    };
    {
        const HoverWeigher weigher(*this);
        if (event->kind != EventKind::System) {
            const bool handled = Route(event);
            if (!handled && event->kind == EventKind::CloseRequest) {
                if (Application* app = Application::Instance()) app->RequestQuit();
            }
        }
    }
    routingRepeatedMove_ = false;
    event->ReleaseOwned();
}

bool PaneMan::DeliverEvent(Event* event, Pane* pane) {
    if (routingRepeatedMove_ && !pane->AsksFramesForRepeatedMoves()) {
        routingRepeatedMove_ = false;
        RequestFrame(FrameAsker::Input);
    }
    if (event->IsMouse()) return pane->OnMouseEvent(event);
    if (event->IsKey()) return pane->OnKeyEvent(event);
    if (event->IsIme()) return pane->OnImeEvent(event);
    if (event->IsNetwork()) return pane->OnPacketEvent(event);
    if (event->IsSystem()) return pane->OnSystemEvent(event);
    if (event->IsDrag()) return pane->OnDragEvent(event);
    if (event->IsTargeting()) return pane->OnTargetEvent(event);
    return true;
}

bool PaneMan::DispatchDown(Event* event, bool (Layer::*walk)(Event*, Pane*), Pane* modal) {
    for (int32_t i = kLayerCount - 1; i >= 0; --i)
        if ((layers_[static_cast<size_t>(i)].get()->*walk)(event, modal)) return true;
    return false;
}

bool PaneMan::Route(Event* event) {
    if (event->kind == EventKind::KeyDown && event->key == kCaptureKey && event->modifiers == Modifier::Alt)
        ToggleCapture();
    if (event->kind == EventKind::MouseMove) {
        if (Cursor* cursor = Cursor::Instance()) cursor->SetMousePosition(Point{event->y, event->x});
    }

    if (!event->IsMouse() && !event->IsKey() && !event->IsIme()) {
        for (int32_t i = kLayerCount - 1; i >= 0; --i)
            if (layers_[static_cast<size_t>(i)]->Dispatch(event)) return true;
        return false;
    }
    if (!event->IsMouse()) {
        if (Pane* focus = focus_.pane) return focus->IsShown() && DeliverEvent(event, focus);
        return DispatchDown(event, &Layer::DispatchEvent, TopModal());
    }
    return RouteMouse(event);
}

bool PaneMan::RouteMouse(Event* event) {
    if (dragPane_) {
        if (event->kind == EventKind::MouseMove) {
            Event over;
            Convert(over, EventKind::DragOver, dragPane_, *event, Point{});
            DispatchDown(&over, &Layer::DispatchDrag, TopModal());
        } else if (event->kind == EventKind::LeftButtonUp) {
            Drop(event);
        }
    }
    if (targetingPane_) {
        if (event->kind == EventKind::MouseMove) {
            Event over;
            Convert(over, EventKind::TargetOver, targetingPane_, *event, Point{});
            DispatchDown(&over, &Layer::DispatchTarget, TopModal());
        } else if (event->kind == EventKind::LeftButtonDown) {
            PickTarget(event);
        }
    }

    Pane* focus = focus_.pane;
    if (!focus) return DispatchDown(event, &Layer::DispatchMouse, TopModal());
    if (!focus->IsShown()) return false;
    Point at;
    GetAbsolutePosition(&at, focus);
    if (at.y == kOutsideLayer && at.x == kOutsideLayer) {
        // Its parent left the tree: a stale capture gets no input at a position it cannot place.
        focus_ = Slot{};
        return true;
    }
    event->y -= at.y;
    event->x -= at.x;
    const bool handled = DeliverEvent(event, focus);
    event->y += at.y;
    event->x += at.x;
    return handled;
}

void PaneMan::Drop(Event* event) {
    Pane* dragged = dragPane_;
    uint8_t accepted = 0;
    Pane* target = dropTarget_.pane;
    const int32_t part = dropTarget_.part;
    if (target) {
        Point at;
        GetAbsolutePosition(&at, target);
        Event drop;
        Convert(drop, EventKind::DragDrop, dragged, *event, at);
        accepted = DeliverEvent(&drop, target) ? 1 : 0;
    }
    // Which drag ended where: a test that misses the step after a drop can tell a drop that
    // found no target from one the target turned down.
    if (dragged) UITrace::Drop(typeid(*dragged), target ? &typeid(*target) : nullptr, part, accepted != 0);
    // The dragged pane lives until the next flush even when the drop target's handler ended
    // the drag, so its observers always hear the outcome.
    if (dragged) {
        if (auto* subject = dynamic_cast<SubjectObserver*>(dragged)) {
            Message message('DPdr');
            message.AddUInt8(u"Accepted", accepted);
            subject->Notify(&message);
        }
    }
    dropTarget_ = Slot{};
}

void PaneMan::PickTarget(Event* event) {
    if (Pane* target = pickTarget_.pane) {
        Point at;
        GetAbsolutePosition(&at, target);
        Event chosen;
        Convert(chosen, EventKind::TargetChosen, targetingPane_, *event, at);
        DeliverEvent(&chosen, target);
    }
    pickTarget_ = Slot{};
}

void PaneMan::ToggleCapture() {
    Screen* screen = Screen::Instance();
    if (screen && screen->IsCapturing()) {
        screen->StopCapture();
        return;
    }
    const Application* app = Application::Instance();
    const std::u16string program = app ? app->GetProgramDirectory() : u"";
    const std::u16string folder = program.empty() ? u"Captures" : program + u"\\Captures";
    platform::CreateDirectory(folder);
    for (int n = 0; n < 1000; ++n) {
        char16_t name[32];
        platform::FormatTo(name, 32, u"\\Capture%03d.avi", n);
        const std::u16string path = folder + name;
        if (platform::FileExists(path)) continue;
        if (screen) screen->StartCapture(path.c_str());
        return;
    }
}

// ---- Tooltips ---------------------------------------------------------------------------

void PaneMan::KillToolTipTimers() {
    KillTimer(this, static_cast<int32_t>(kShowToolTipTimer), false, 0, false, 0);
    KillTimer(this, static_cast<int32_t>(kHideToolTipTimer), false, 0, false, 0);
}

void PaneMan::ShowToolTip(Pane* owner, int32_t part, const char16_t* text, Color color) {
    RequestToolTip(owner, part, text, color, Color{}, false);
}

void PaneMan::ShowToolTipEx(Pane* owner, int32_t part, const char16_t* text, Color textColor, Color backColor) {
    RequestToolTip(owner, part, text, textColor, backColor, true);
}

void PaneMan::RequestToolTip(Pane* owner, int32_t part, const char16_t* text, Color textColor, Color backColor,
                             bool twoColors) {
    const uint32_t now = Now();
    if (!text || text[0] == 0) {
        HideToolTip();
        return;
    }
    char16_t cut[kToolTipCapacity];
    platform::WCopy(cut, kToolTipCapacity, text);
    if (toolTipOwner_.pane == owner && toolTipOwner_.part == part && std::u16string_view(cut) == toolTipText_) return;
    toolTipOwner_ = Slot{owner, part};
    KillToolTipTimers();
    platform::WCopy(toolTipText_, kToolTipCapacity, cut);
    toolTipTextColor_ = textColor;
    toolTipBackColor_ = backColor;
    toolTipTwoColors_ = twoColors;
    SetTimerAt(this, kShowToolTipTimer, now, 0, 0);
    SetTimerAt(this, kHideToolTipTimer, now + kToolTipLifetime, 0, 0);
}

void PaneMan::HideToolTip() {
    if (toolTipOwner_.pane || toolTipOwner_.part != -1) {
        toolTipOwner_ = Slot{};
        KillToolTipTimers();
    }
    HideToolTipNext();
}

void PaneMan::HideToolTipNext() {
    // With none shown (what a move over the map finds) there is nothing to hide, and a timer
    // would only be fired for nothing; one hide pending is enough.
    if (!ToolTip::Current()) return;
    KillTimer(this, static_cast<int32_t>(kHideToolTipTimer), false, 0, false, 0);
    SetTimerAt(this, kHideToolTipTimer, Now(), 0, 0);
}

void PaneMan::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id == kHideToolTipTimer) {
        ToolTip::Hide();
    } else if (id == kShowToolTipTimer && toolTipText_[0] != 0) {
        Point mouse;
        if (EventMan* events = EventMan::Instance()) {
            mouse = events->GetMousePosition();
        } else if (Cursor* cursor = Cursor::Instance()) {
            mouse = cursor->GetMousePosition();
        }
        if (toolTipTwoColors_) {
            ToolTip::ShowEx(toolTipText_, mouse.y, mouse.x, toolTipTextColor_, toolTipBackColor_);
        } else {
            ToolTip::Show(toolTipText_, mouse.y, mouse.x, toolTipTextColor_);
        }
    }
}
