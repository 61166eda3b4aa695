/*
 * Builds and tears down the map screen, swaps maps, runs its timers and works out which part of
 * the world is seen. A map change takes two steps: LoadMap empties the world and sends the view
 * far away, then SetUserPosition places the view and ends the loading. PlaceView and ScrollView
 * read the clipped view before they change the origin, and MoveView spawns and drops objects by
 * comparing it with the new one. During a step only the slide offset changes; ScrollView then
 * shifts the origin by a whole tile.
 */
#include "world/MapPane.h"

#include <cmath>

#include "app/Application.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "graphics/LightMap.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "graphics/TileImageLib.h"
#include "net/Packet.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ChatLink.h"
#include "world/Direction.h"
#include "world/GroundPainter.h"
#include "world/MapData.h"
#include "world/MapFadeImage.h"
#include "world/MoveDestObject.h"
#include "world/ObjectList.h"
#include "world/PathGrid.h"
#include "world/TilePixels.h"
#include "world/TilePropMod.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(MapPane, Pane)

namespace {


// The view centred on the 800 x 600 screen, in screen coordinates.
const Rect kFullView{-36, -56, 636, 856};

// The conversion to Pane matters: MapPane has several base classes, so its own address may differ
// from that of its Pane part, and adding and removing the timer must use the same key.
uintptr_t HoverKey(const Pane* pane) { return reinterpret_cast<uintptr_t>(pane); }

void TraceView(const Point& origin) {
    if (UITrace::IsOn()) UITrace::Record("view " + std::to_string(origin.x) + " " + std::to_string(origin.y));
}

}  // namespace

void MapPane::SetPacketSender(PacketSender sender) { sender_ = std::move(sender); }
void MapPane::SetTickSource(TickSource ticks) { ticks_ = std::move(ticks); }

MapPane::MapPane(uint32_t loginAddress, uint16_t loginPort) : loginAddress_(loginAddress), loginPort_(loginPort) {
    objects_ = std::make_unique<ObjectList>();
    light_ = std::make_unique<LightMap>(kViewTilesX, kViewTilesY);
    Register(&kFullView, nullptr, nullptr, kLayer);
    // OnTimer arms this timer anew at each tick, so a screen made without a PaneMan starts with
    // its clock standing still.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kClockTimer, kClockMs, 0, 0);
    shakeStamp_ = Now();
    if (EventMan* events = EventMan::Instance()) events->AddHoverTimer(HoverKey(this), kHoverMs);
    if (const UserProfile* profile = UserProfile::Instance()) SetTranslucency(profile->alphaBlending);
}

MapPane::~MapPane() {
    fade_.reset();
    ResetViewSlide();
    // The map's own effects run until told that the world ends: told here unless leaving the
    // game told them.
    if (!quitTold_) {
        Message quit(kQuitNotice);
        Notify(&quit);
    }
    // Also those started after the leaving told it.
    effects_.EndAll();
    // Leaving the game empties the registry first; whatever is still registered goes with it.
    DisposeUser();
    DisposeOutside(Rect{});
    if (EventMan* events = EventMan::Instance()) events->RemoveHoverTimer(HoverKey(this));
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    locator_.Clear();
    light_.reset();
    // The overlay and the ground cache were given a pointer to the map, so both go before map_
    // does.
    overlay_.reset();
    ground_.reset();
    objects_.reset();
    map_.reset();
    SetTranslucency(1);
}

// With neither a pane manager nor an application the time stays 0, and a slide then does not
// advance.
uint32_t MapPane::Now() const {
    if (const PaneMan* panes = PaneMan::Instance()) return panes->Now();
    const Application* app = Application::Instance();
    return app ? app->GetElapsedTime() : 0;
}

void MapPane::Send(CPacket* packet) {
    if (sender_) {
        // A replaced sender must not free the packet, because IsAutoDelete is read from it after
        // the call. A packet that does not delete itself is left to its owner.
        sender_(packet);
        if (packet->IsAutoDelete()) delete packet;
    } else {
        // Without a socket the packet is dropped (and freed).
        packet->Send();
    }
}

// ---- Map change -------------------------------------------------------------------------

void MapPane::LoadMap(uint16_t number, const char16_t* name) {
    loading_ = true;
    // Nothing of the old map stays, and the first placement finds every entry entering.
    DisposeOutside(Rect{});
    MakePoint(viewOrigin_, kFarAway, kFarAway);
    ResetViewSlide();
    // The overlay and the ground cache point at the old map, so they let go of it before map_ is
    // replaced and the old MapData is deleted.
    overlay_.reset();
    // The ground cache keeps its canvases from map to map.
    if (ground_) ground_->SetMap(nullptr);
    map_ = std::make_unique<MapData>(number, name);
    if (ground_)
        ground_->SetMap(map_.get());
    else
        ground_ = std::make_unique<MapStaticImage>(map_.get(), kViewTilesX, kViewTilesY, this);
    overlay_ = std::make_unique<TilePropMod>(kViewTilesX, kViewTilesY, map_.get());
    SelectTileSets();
    if (UITrace::IsOn()) {
        char16_t shown[MapData::kMaxName + 1];
        map_->GetName(shown);
        UITrace::Record("map " + std::to_string(number) + " " + platform::ToUtf8(shown));
    }
}

// Layer n takes the map's header value n as its tile set. Nothing is chosen without a tile library
// or a map.
void MapPane::SelectTileSets() {
    if (TileImageLib* tiles = TileImageLib::Instance(); tiles && map_)
        for (uint32_t layer = 0; layer < TileImageLib::kSlots; ++layer)
            tiles->SetTileSet(layer, static_cast<int32_t>(map_->GetHeaderValue(static_cast<int>(layer))));
}

void MapPane::SetUserPosition(const Point& tile, const Point& anchor) {
    PlaceView(tile, anchor);
    loading_ = false;
    UITrace::Record("loading cleared");
}

uint16_t MapPane::GetMapNumber() const { return map_ ? map_->GetNumber() : 0; }
uint32_t MapPane::GetMapWidth() const { return map_ ? map_->GetWidth() : 0; }

// ---- Clock ------------------------------------------------------------------------------

void MapPane::SetGameTime(uint8_t hour, uint8_t minute) {
    // An unchanged time returns early, so observers are told of real changes only.
    if (hour == hour_ && minute == minute_) return;
    hour_ = hour;
    minute_ = minute;
    Message message(kWorldClock);
    message.AddUInt8(u"Hour", hour_);
    message.AddUInt8(u"Minute", minute_);
    Notify(&message);
}

void MapPane::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kClockTimer) {
        // A game minute lasts 7500 ms, so an hour takes 7.5 minutes and a day three hours. At
        // 23:59 the test 59 + 1 >= 60 holds and (23 + 1) % 24 gives 0:00.
        if (minute_ + 1 >= 60)
            SetGameTime(static_cast<uint8_t>((hour_ + 1) % 24), 0);
        else
            SetGameTime(hour_, static_cast<uint8_t>(minute_ + 1));
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kClockTimer, kClockMs, 0, 0);
        return;
    }
    // No answer came in time: the player may act again.
    if (id == kActionTimer) {
        if (actionState_ != 0) SetActionState(0);
        return;
    }
    if (id == kHeldWalkTimer) {
        HeldWalkStep(static_cast<int32_t>(a));
        return;
    }
    if (id == kHoldTimer) {
        if (UserObject* user = UserObject::Instance()) user->SetBlockFlags(UserObject::kHeld, false);
        return;
    }
    if (id == kChaseTimer) {
        ChaseStep();
        return;
    }
    if (id == kStopAfterStepTimer) {
        if (UserObject* user = UserObject::Instance()) user->SetPendingAction(nullptr);
        return;
    }
    if (id == kDyingTimer) {
        // The death effect may have ended first and finished the object already, so the dying set
        // is asked again.
        if (IsDying(a)) FinishDying(a);
        return;
    }
    if (id == kMessageAlertTimer) {
        EndMessageAlert();
        return;
    }
    Pane::OnTimer(id, a, b);
}

bool MapPane::OnTargetEvent(Event*) { return false; }

// ---- View -------------------------------------------------------------------------------

void MapPane::GetViewRect(Rect& out) const {
    out = Rect{viewOrigin_.y, viewOrigin_.x, viewOrigin_.y + kViewHeight, viewOrigin_.x + kViewWidth};
}

// Clipping can turn the rectangle inside out, which stands for an empty view. With the origin at
// kFarAway the top becomes 0 while the bottom is -100000 + 672 = -99328. Without a map the bottom
// and right are at most 0.
void MapPane::GetViewRectClipped(Rect& out) const {
    GetViewRect(out);
    if (out.top < 0) out.top = 0;
    if (out.left < 0) out.left = 0;
    const int32_t height = map_ ? static_cast<int32_t>(map_->GetHeight()) * kTileHeight : 0;
    const int32_t width = map_ ? static_cast<int32_t>(map_->GetWidth()) * kTileWidth : 0;
    if (out.bottom > height) out.bottom = height;
    if (out.right > width) out.right = width;
}

bool MapPane::IsInView(int32_t x, int32_t y, int32_t margin) const {
    Rect view;
    GetViewRectClipped(view);
    // The margin is taken off the clipped view, so near the map's border it counts from that
    // border. A negative margin widens the area.
    Rect::Inflate(view, -margin, -margin);
    return Rect::Contains(y, x, view);
}

void MapPane::CenterView(const Point& tile) {
    // The anchor is the user object's; until one exists there is nothing to centre on.
    const UserObject* user = UserObject::Instance();
    if (!user) return;
    Point anchor;
    user->GetViewOffset(anchor);
    PlaceView(tile, anchor);
}

// Spawns what entered the view since `old`, drops what left it, and moves nothing else.
void MapPane::MoveView(const Rect& old) {
    Rect now;
    GetViewRectClipped(now);
    SpawnStaticObjects(now, old);
    SpawnMapEffects(now, old);
    SpawnMultiStateObjects(now, old);
    DisposeOutside(now);
}

void MapPane::PlaceView(const Point& tile, const Point& anchor) {
    Rect old;
    GetViewRectClipped(old);
    // For tile (50, 40) and anchor (8, 9) the corner tile is (41, 30). The tile then lies at
    // column 9 and row 10 counted from 0, the middle of the 19 x 21 view.
    const int32_t x = tile.x - anchor.x - 1, y = tile.y - anchor.y - 1;
    MakePoint(viewOrigin_, x * kTileWidth, y * kTileHeight);
    ResetViewSlide();
    MoveView(old);
    if (ground_) ground_->SetOrigin(x, y);
    if (overlay_) overlay_->SetOrigin(x, y);
    TraceView(viewOrigin_);
}

void MapPane::ScrollView(int32_t direction) {
    const Point step = GetDirectionStep(direction);
    Rect old;
    GetViewRectClipped(old);
    viewOrigin_.x += step.x * kTileWidth;
    viewOrigin_.y += step.y * kTileHeight;
    // The origin has just moved by the whole tile the slide was covering, so the slide must return
    // to zero in the same call or the step would show twice.
    ResetViewSlide();
    MoveView(old);
    if (ground_) ground_->Scroll(direction);
    if (overlay_) overlay_->Scroll(direction);
    TraceView(viewOrigin_);
}

void MapPane::StartViewSlide(int32_t direction, uint32_t duration) {
    const Point step = GetDirectionStep(direction);
    MakePoint(slideVector_, step.x * kTileWidth, step.y * kTileHeight);
    slideStart_ = Now();
    slideDuration_ = duration;
    slideOffset_ = Point{};
}

bool MapPane::IsViewMoving(const UserObject* user) const {
    return ((slideVector_.x != 0 || slideVector_.y != 0) && slideDuration_ != 0) || (user && user->IsQuaking());
}

// A zero vector is what marks that no slide runs; the start time and duration keep their old
// values.
void MapPane::ResetViewSlide() {
    slideVector_ = Point{};
    slideOffset_ = Point{};
}

void MapPane::UpdateViewSlide() {
    if (slideVector_.x == 0 && slideVector_.y == 0) return;
    // The unsigned subtraction still gives the right elapsed time when the clock wraps past zero
    // during the slide.
    slideOffset_ = SlideOffsetAt(Now() - slideStart_);
}

Point MapPane::SlideOffsetAt(uint32_t elapsed) const {
    // A step of no duration (free movement) moves at once: the scroll at its end places the view.
    if (slideDuration_ == 0) return Point{};
    // A step of 48 pixels over 400 ms gives 48 * 100 / 400 = 12 after 100 ms. Cutting toward zero
    // keeps opposite directions even: after 110 ms they stand at 13 and -13.
    const auto e = static_cast<double>(elapsed);
    Point offset;
    return MakePoint(offset, static_cast<int32_t>(std::trunc(slideVector_.x * e / slideDuration_)),
                     static_cast<int32_t>(std::trunc(slideVector_.y * e / slideDuration_)));
}

void MapPane::GetUserScreenPosition(Point& out) const {
    // The result is the middle of the view in map pixels, 456 across and 336 down from the origin,
    // less the current slide.
    MakePoint(out, viewOrigin_.x + kViewWidth / 2 - slideOffset_.x, viewOrigin_.y + kViewHeight / 2 - slideOffset_.y);
}

void MapPane::SetViewMode(int32_t mode) {
    UserProfile* profile = UserProfile::Instance();
    const int32_t stored = profile ? profile->viewMode : viewMode_;
    SkinMan* skins = SkinMan::Instance();
    // The open dialogs are noted only while the stored mode is 0, so a change from mode 1 to 2
    // keeps the list taken in the normal view.
    if (stored == 0) {
        shownDialogs_.assign(kDialogKinds, 0);
        for (int32_t kind = 0; skins && kind < kDialogKinds; ++kind)
            shownDialogs_[static_cast<size_t>(kind)] =
                skins->GetDialog(kind) && skins->GetDialogHolder(kind) && skins->IsDialogVisible(kind) ? 1 : 0;
    }
    Screen* screen = Screen::Instance();
    if (mode == 0 || mode == 2) {
        if (mode == 2) {
            ChatLink::Get().DestroyMessageScroll();
            for (int32_t kind = 0; skins && kind < kDialogKinds; ++kind)
                if (skins->GetDialog(kind) && skins->GetDialogHolder(kind)) skins->ShowDialog(kind, false);
        } else {
            shownDialogs_.clear();
        }
        SetPosition(&kFullView);
        // The full view spans -36 to 636 and -56 to 856, past the 800 x 600 screen on each side,
        // so frames need no clearing.
        if (screen) screen->SetClearEachFrame(false);
    } else if (mode == 1) {
        const Rect origin{-96, -152, -96, -152};
        SetPosition(&origin);
        // This leaves a window of 432 x 432 pixels (528 - 96 and 672 - 240), and the screen around
        // it has to be cleared for each frame.
        const Rect square{96, 240, 528, 672};
        SetRect(&square);
        if (screen) screen->SetClearEachFrame(true);
    }
    // A mode other than 0, 1 or 2 is stored too, but changes neither the position nor the
    // clearing.
    viewMode_ = mode;
    if (profile) profile->viewMode = mode;
}

void MapPane::Fade(bool in, bool release) {
    Screen* screen = Screen::Instance();
    // The snapshot shows only in the fade's frames, and in the frames after it when it is kept:
    // a fade let go at its end with no screen to draw on takes none.
    const bool seen = !release || (screen && screen->IsReady());
    fade_ = seen ? std::make_unique<MapFadeImage>() : nullptr;
    Cursor* cursor = Cursor::Instance();
    if (cursor) cursor->Show(false);
    // The clearing flag is saved before it is forced on, and put back after the last frame.
    const bool clear = screen && screen->GetClearEachFrame();
    if (screen) screen->SetClearEachFrame(true);
    static constexpr uint8_t kIn[4] = {0, 4, 8, 12};
    // These are levels on the scale where MapFadeImage::kOpaque is 31. A snapshot kept with
    // `release` false stays at the last level, 12 after fading in or 3 after fading out.
    static constexpr uint8_t kOut[4] = {15, 11, 7, 3};
    for (int i = 0; i < 4; ++i) {
        if (fade_) fade_->SetAlpha(in ? kIn[i] : kOut[i]);
        if (PaneMan* panes = PaneMan::Instance()) panes->RedrawAll();
    }
    if (screen) screen->SetClearEachFrame(clear);
    if (cursor) cursor->Show(true);
    if (release) fade_.reset();
}
