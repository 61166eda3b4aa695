// The map screen: the one pane of layer 1 that shows the world around the player's character.
// It owns the current map, the object registry, the ground cache, the tile overrides, the light
// map and the locator; it keeps the view (a window of 19 x 21 tiles that glides by one tile
// while the player steps), the time of day, the view mode and the fade between maps, and offers
// the world services: spawning and removing map objects as the view moves, asking the server
// for unknown objects, and the step and line-of-sight rules. It also leads out of the world: back
// to the main menu, the reconnect after a lost connection, the hand-over to another server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "app/SubjectObserver.h"
#include "frontend/MetaDataSteps.h"
#include "graphics/MapActionLink.h"
#include "net/GreetingScanner.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneRef.h"
#include "world/EffectPool.h"
#include "world/Locator.h"
#include "world/MapStaticImage.h"
#include "world/ServerAlerts.h"

class AlertPane;
class Message;
class CPacket;
class CUseActionPacket;
class IDGameObject;
class GameObject;
class HumanObject;
class ItemObject;
class LivingObject;
class SMapCRCPacket;
class SMapSizePacket;
class SPlaySoundPacket;
class SProtectorPacket;
class SSayPacket;
class SStatusPacket;
class STradePacket;
class STransferServerPacket;
class SUseActionEndPacket;
class SUserPositionPacket;
class SChangeHourPacket;
class SFieldMapPacket;
class LightMap;
class MapData;
class MapFadeImage;
class ObjectList;
class SUserAppearancePacket;
class SPutHumanObjectPacket;
class SDrawObjectsPacket;
class SMoveObjectPacket;
class SChangeDirectionPacket;
class SMoveHumanAckPacket;
class SMovePacket;
class SMovePathPacket;
class SRemoveObjectsPacket;
class SMotionPacket;
class SEffectPacket;
class SDamageEffectPacket;
class SDieObjectsPacket;
class SCancelCastSpellPacket;
class SMessagePacket;
class SBlockClientPacket;
class SMetaDataPacket;
class SManufacturePacket;
class SBrowserPacket;
class SBackPackPacket;
class SAddInventoryPacket;
class SRemoveInventoryPacket;
class SAddEquipmentPacket;
class SRemoveEquipmentPacket;
class SAddActionPacket;
class SRemoveActionPacket;
class LivingObject;
class EffectRunner;
class TilePropMod;
struct TileCell;
class MoveDestObject;
class UserObject;
class PathGrid;
struct HumanLook;

class MapPane : public SubjectObserver,
                public Singleton<MapPane>,
                public Pane,
                public GroundSource,
                public MapActionLink {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 1;
    static constexpr int32_t kViewTilesX = 19;
    static constexpr int32_t kViewTilesY = 21;
    static constexpr int32_t kViewWidth = 912;
    static constexpr int32_t kViewHeight = 672;
    static constexpr uint32_t kClockTimer = 'MPat';
    static constexpr uint32_t kClockMs = 7500;
    static constexpr uint32_t kWorldClock = 'MPwc';
    static constexpr uint32_t kMapChanged = 'MPmc';
    static constexpr uint32_t kQuitNotice = 'MPqu';
    static constexpr uint32_t kActionTimer = 'MPrs';
    static constexpr uint32_t kActionQuickMs = 500;
    static constexpr uint32_t kActionSlowMs = 1000;
    static constexpr uint32_t kMismatchPauseMs = 3000;
    // Language strings: the map check failed.
    static constexpr int kMismatchString = 7;
    // The hand-over to another server failed.
    static constexpr int kTransferFailedString = 6;
    // The connection was lost: reconnect?
    static constexpr int kConnectionLostString = 16;
    // The held-mouse walk repeats on this timer (a = the direction), every step time x 7.
    static constexpr uint32_t kHeldWalkTimer = 'MPar';
    static constexpr uint32_t kHeldWalkSteps = 7;
    // The end of HoldUser: the player may walk again.
    static constexpr uint32_t kHoldTimer = 'MPrt';
    // After asking the server about an object: the player stops after the current step.
    static constexpr uint32_t kStopAfterStepTimer = 'MPsv';
    // The server's one-second message: its alert closes on this timer.
    static constexpr uint32_t kMessageAlertTimer = 'MPah';
    static constexpr uint32_t kMessageAlertMs = 1000;
    // The screen shake: nine steps of kQuakeStepMs, then a rest of more than kQuakeRestMs.
    static constexpr int32_t kQuakeSteps = 9;
    static constexpr uint32_t kQuakeStepMs = 70;
    static constexpr uint32_t kQuakeRestMs = 500;
    // Cursor shapes: normal, a walk order given, an item can be picked up, an item picked up,
    // attack, a marked tile under the mouse, choose a target.
    static constexpr int32_t kNormalCursor = 0;
    static constexpr int32_t kWalkCursor = 1;
    static constexpr int32_t kItemCursor = 2;
    static constexpr int32_t kPickedCursor = 3;
    static constexpr int32_t kAttackCursor = 4;
    static constexpr int32_t kMarkedCursor = 5;
    static constexpr int32_t kTargetCursor = 6;
    // The chase of the target: a step (or an attack on arrival) this often.
    static constexpr uint32_t kChaseTimer = 'MPta';
    static constexpr uint32_t kChaseMs = 50;
    // Target tracking: 0 off, 1 follow, 2 chase and attack.
    static constexpr int32_t kFollow = 1;
    static constexpr int32_t kChase = 2;
    // A shown object information dialog is told of picked targets at most this often, plus one.
    static constexpr uint32_t kObjectInfoMs = 500;
    // Skin dialog kinds of the mouse's orders.
    static constexpr int32_t kChatDialog = 8;
    static constexpr int32_t kObjectInfoDialog = 25;
    // Language strings: a hostile action aimed at a character without Alt; a shop visited
    // beside a marked tile.
    static constexpr int kHostileNeedsAltString = 477;
    static constexpr int kShopNearMarkString = 491;
    // Pick mask bits.
    static constexpr uint32_t kPickTile = 1;
    static constexpr uint32_t kPickHuman = 2;
    static constexpr uint32_t kPickMonster = 4;
    static constexpr uint32_t kPickItem = 8;
    static constexpr uint32_t kPickDirection = 16;
    static constexpr uint32_t kPickLiving = kPickHuman | kPickMonster;
    static constexpr uint32_t kPickObject = kPickLiving | kPickItem;
    // The cursor while a protector command picks its target.
    static constexpr int32_t kProtectorCursor = 6;
    // Skin dialog kinds the message switch reaches.
    static constexpr int32_t kRightIconStrip = 2;
    static constexpr int32_t kInventoryDialog = 4;
    static constexpr int32_t kShopDialog = 34;
    static constexpr int32_t kProtectorDialog = 35;
    // The right icon strip's command that opens the inventory.
    static constexpr int32_t kOpenInventoryCommand = 3;
    // The personal shop dialog's mode for the shop of another character the player visits.
    static constexpr int32_t kShopVisitMode = 3;
    // The look flags of the server's state flags on the player's character.
    static constexpr uint32_t kUserFlagA = 0x40;
    static constexpr uint32_t kUserFlagB = 0x80;
    // The personal shop dialog's mode for a shop the player keeps open.
    static constexpr int32_t kShopOwnMode = 2;
    static constexpr uint32_t kHoverMs = 300;
    static constexpr uint32_t kRequestMs = 5000;
    // A killed object is finished this long after its killing blow, unless its death effect
    // ends first; a = its id.
    static constexpr uint32_t kDyingTimer = 'MPct';
    static constexpr uint32_t kDyingMs = 2500;
    static constexpr int32_t kDialogKinds = 29;
    static constexpr int16_t kShadowDepth = static_cast<int16_t>(0x8001);
    // A view origin whose view meets no map.
    static constexpr int32_t kFarAway = -100000;

    MapPane(uint32_t loginAddress, uint16_t loginPort);
    ~MapPane() override;

    // Pane.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // The end of a dying object's death effect ('ERwr') finishes it.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // The server's world messages: a table from the type code to the handler; a type without a
    // row is left to the panes beneath.
    bool OnPacketEvent(Event* event) override;
    bool OnTargetEvent(Event* event) override;
    // The player's walking orders; every mouse event is taken, and none while a map loads.
    bool OnMouseEvent(Event* event) override;
    // What a move shows here (the pointer's shape, the object pointed at and its label, a
    // tooltip) asks for its frame when it changes.
    bool AsksFramesForRepeatedMoves() const override { return true; }
    // Esc ends target picking; no key is taken, so Esc still reaches the other panes.
    bool OnKeyEvent(Event* event) override;
    // Dragged items, equipment and gold dropped on the world: given, dropped or taken off.
    bool OnDragEvent(Event* event) override;
    // A close request (the window's close box, Alt+F4) leaves the world for the main menu; a
    // lost connection asks whether to reconnect.
    bool OnSystemEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;
    // The ground covers the area wherever a slide may put it by the time it is drawn (the view
    // not shaking, neither isolated, loading nor fading); the rest is drawn over it.
    bool PaintsWhole(int32_t top, int32_t left, const Rect& area) const override;

    // Leaving the world: the chat and group display flags go to the profile, the quit message
    // (when asked) goes out before anything is disposed, 'MPqu' is told, the world is emptied,
    // every skin dialog and holder closes, the next main menu is made and the exit deletes the
    // rest, this pane last. Nothing of this pane may be touched after the call.
    void LeaveGame(bool sendQuit);
    // The answer to the connection-lost question: 1 reconnects to the login server with a
    // greeted connection (its greeting is answered here, then the world is left for the menu),
    // 0 ends the program. A connection that cannot be made asks again.
    void OnQuitAnswer(uint32_t answer);
    // The exit's end of this pane: the world emptied and the timers stopped, no longer the
    // published instance, closed into the deferred-delete bin (the leaving may run inside its
    // handlers).
    void Retire();
    // A lost connection is then ignored (the server ends the game on purpose).
    void SetDisconnectExpected(bool expected) { disconnectExpected_ = expected; }
    // The server message shown for a moment: while it shows, a lost connection waits for it
    // and a failed hand-over only marks the quit for its end.
    void SetMessageAlert(AlertPane* alert);
    bool IsMessageAlertShown() const;
    bool IsCloseDeferred() const { return closeDeferred_; }
    bool IsQuitAfterAlert() const { return quitAfterAlert_; }
    AlertPane* GetMessageAlert() const { return messageAlert_.Get(); }
    // The server's alerts that wait for an answer (kinds 8 and 16).
    const ServerAlerts& GetServerAlerts() const { return serverAlerts_; }
    // The server ends the game with an offer of a web page: from then on the window's close
    // request is ignored and the server's closing expected, until the offer's answer quits.
    bool IsExiting() const { return exitFlag_ != 0; }
    const std::u16string& GetExitPage() const { return exitPage_; }
    bool IsDisconnectExpected() const { return disconnectExpected_; }
    // Set once the player was handed over to another game server.
    bool IsTransferring() const { return transferring_; }

    // GroundSource: the ground of a tile rectangle, for the ground cache.
    void PaintGround(Canvas* target, const Rect& tiles) override;
    void PreloadArea(const Rect& tiles) override;

    // Map change: a new map with its ground cache and overrides, its tile sets chosen, loading.
    void LoadMap(uint16_t number, const char16_t* name);
    // The user stands on `tile`, `anchor` tiles from the view's corner: the view is placed
    // there and the loading ends.
    void SetUserPosition(const Point& tile, const Point& anchor);

    // The map change messages. The map to load: a new number replaces the map and everything on
    // it; the same number keeps both and only starts loading again.
    void LoadMap(const SMapSizePacket& packet);
    void OnUserPosition(const SUserPositionPacket& packet);
    // The map check: asked (the answer is the map's number and checksum), accepted (the loading
    // dialog goes) or refused (an alert, then the program ends).
    void OnMapCRC(const SMapCRCPacket& packet);
    // The blocking pause between the refused check's alert and the end; tests replace it (null:
    // the real pause).
    using Pause = std::function<void(uint32_t ms)>;
    static void SetPause(Pause pause);
    // The map's no-day-cycle switch and its second setting, from the last map message.
    bool HasNoDayCycle() const { return noDayCycle_; }
    bool GetSecondSetting() const { return secondSetting_; }

    // The server moves the player through an exit to another map. A name "Video" with three
    // digits first plays that transition video, which answers when it ends; any other name is
    // answered at once, the view fading out. Only a message with exactly one exit is taken.
    void OnFieldMap(const SFieldMapPacket& packet);

    // The action request state: 0 idle, 1 waiting for the server's answer, 2 answered. Waiting
    // ends by itself after 'MPrs' (quicker when the status says the server answers quickly).
    void SetActionState(uint8_t state) override;
    uint8_t GetActionState() const { return actionState_; }

    // Time of day.
    void SetGameTime(uint8_t hour, uint8_t minute);
    uint8_t GetHour() const { return hour_; }
    uint8_t GetMinute() const { return minute_; }

    // View.
    void GetViewRect(Rect& out) const;
    void GetViewRectClipped(Rect& out) const;
    bool IsInView(int32_t x, int32_t y, int32_t margin) const;
    // Needs the user's view anchor: nothing without a user object.
    void CenterView(const Point& tile);
    // The view placed with the tile at `anchor` (column, row) in it.
    void PlaceView(const Point& tile, const Point& anchor);
    void ScrollView(int32_t direction);
    void StartViewSlide(int32_t direction, uint32_t duration);
    void ResetViewSlide();
    // Recomputes the slide offset for the current time.
    void UpdateViewSlide();
    // The slide offset `elapsed` ms into the slide.
    Point SlideOffsetAt(uint32_t elapsed) const;
    // Asks for the next frame that shows the moving view elsewhere.
    void RequestViewFrame(const UserObject* user);
    // How far past the moment a frame is decided the clock may run before it is drawn: the
    // frame checks the ground's cover over the slide in between (a later draw that finds the
    // ground short of the pane blacks the pane first, as the frame's clear would have).
    static constexpr uint32_t kSlideReachMs = 50;
    // The view itself moves with the clock: it slides over a step or shakes.
    bool IsViewMoving(const UserObject* user) const;
    void GetUserScreenPosition(Point& out) const;
    const Point& GetViewOrigin() const { return viewOrigin_; }
    const Point& GetSlideOffset() const { return slideOffset_; }
    uint32_t GetSlideDuration() const { return slideDuration_; }
    void SetViewMode(int32_t mode);
    int32_t GetViewMode() const { return viewMode_; }
    const std::vector<uint32_t>& GetShownDialogs() const { return shownDialogs_; }
    void Fade(bool in, bool release);
    MapFadeImage* GetFadeImage() const { return fade_.get(); }

    uint16_t GetMapNumber() const;
    uint32_t GetMapWidth() const;
    bool IsLoadingMap() const { return loading_; }
    MapData* GetMap() const { return map_.get(); }
    ObjectList* GetObjects() const { return objects_.get(); }
    MapStaticImage* GetGroundCache() const { return ground_.get(); }
    TilePropMod* GetTileOverlay() const { return overlay_.get(); }
    const Locator& GetLocator() const { return locator_; }
    void SetLocator(const Locator* locator);
    uint32_t GetTargetID() const { return targetId_; }
    // The target id (0 none). While tracking, the map screen follows the new target's tile
    // changes and removal instead of the old one's, and stamps it as targeted now.
    void SetTarget(uint32_t id);
    // 0 off, 1 follow the target, 2 chase and attack it ('MPta'). Nothing changes without a
    // target object; leaving the chase puts the normal cursor back.
    void SetTargetTracking(int32_t mode);
    int32_t GetTargetTracking() const { return tracking_; }
    // What a click on the object does: 0 nothing, 1 attack, 2 interact (talk, look, trade).
    int32_t ClassifyTarget(GameObject* object) const;
    // The hovered object when it is a server object, else null (the drawers highlight it).
    IDGameObject* GetHoveredObject() const;
    // A key of the shortcut bar: the item or action stored at (row, column) of the profile is
    // used at once, aimed at the next pick, or asks its argument in a dialog.
    void UseShortcut(int32_t row, int32_t column);
    // The aimed action or item used on the picked target object or tile.
    void UseActionOnTarget(int32_t slot);
    void UseItemOnTarget(int32_t slot);
    // Deferred until the player stands: turns toward `direction` (8: no turn), ends the
    // current action and hands the packet (taken) to the action inventory.
    void TurnAndUseAction(uint32_t, int32_t direction, CUseActionPacket* packet);
    // Deferred until the player stands: ends its action, turns toward `direction` and attacks
    // the target.
    void AttackInDirection(uint32_t, int32_t direction);
    // The tile of the last tile pick.
    const Point& GetTargetTile() const { return targetTile_; }
    // Tests replace where the held modifier keys are read (the event manager's otherwise).
    using ModifierSource = std::function<uint8_t()>;
    static void SetModifierSource(ModifierSource source);
    // 0 none, 1 an object, 2 and 3 the picking kinds of actions and items, 4 a protector command.
    int32_t GetTargetingMode() const { return targetingMode_; }
    void SetTargetingMode(int32_t mode) { targetingMode_ = mode; }
    // An action or an item is aimed at what the player picks next. The argument kind chooses
    // the mode: 2 an object (1), 9 and 8 the two other picking kinds (2 and 3); with another
    // kind the slot is kept and the mode stays as it was. Each keeps the other's slot.
    void BeginActionTargeting(int32_t actionSlot, uint8_t kind);
    void BeginItemTargeting(int32_t itemSlot, uint8_t kind);
    // The protector's next command picks its target, unless a map loads or the player is held.
    void BeginProtectorTargeting();
    void CancelTargeting();
    // -1 none.
    int32_t GetTargetingActionSlot() const { return targetingAction_; }
    int32_t GetTargetingItemSlot() const { return targetingItem_; }
    // The protector is sent at the current target, while its dialog shows and the target is
    // neither the player nor the protector.
    void ProtectorCommandOnTarget();
    bool IsMiniMapShown() const { return miniMap_; }
    void ShowMiniMap(bool show) { miniMap_ = show; }
    // Answers the new state: 1 shown.
    int32_t ToggleMiniMap();
    // After a view setting changed: a fresh ground cache for the view around the player's tile,
    // and the server sends the surroundings again.
    void RefreshView();
    // The current map's name in a buffer of 256 units (empty without a map).
    void GetMapName(char16_t* out) const;
    // The banner with the map's name: a new one closes the one remembered; a banner going away
    // is forgotten, unless another has taken its place meanwhile.
    void SetMapNameDialog(Pane* dialog);
    void ClearMapNameDialog(const Pane* dialog);
    Pane* GetMapNameDialog() const { return mapNameDialog_.Get(); }
    // Cells outside the map are not marked.
    bool IsMarkedCell(int32_t x, int32_t y) const;
    void StopHeldWalk();

    // What lies under the pane pixel (x, y), among the mask's kinds: a direction from the player
    // (16), an object (2, 4, 8), else the map's tile nearest to the point (1). Answers the bit of
    // what was found, 0 for nothing.
    uint32_t PickAt(int32_t y, int32_t x, Locator& out, uint32_t mask) const;
    // Walks the player to a tile unless held or already there; the path flag stays set (and the
    // marker shows) only with `keep`.
    void WalkToTile(const Point& tile, bool keep);
    // One step from the keyboard: turns an idle player first, then walks to the neighbour tile.
    void StepUser(int32_t direction);
    // The walk ended: no destination marker.
    void ClearPath() { pathFlag_ = false; }
    // Deferred until the player stands: an idle player facing elsewhere ends its action and
    // takes the direction.
    void TurnUser(uint32_t, int32_t direction);
    // The player may not walk for `ms` (nothing when already held).
    void HoldUser(uint32_t ms);
    // Set while the last walk order found a path; the marker is drawn on its destination.
    bool GetPathFlag() const { return pathFlag_; }
    const Point& GetPathDestination() const { return pathDest_; }
    // The mini-map image, on the screen at (160, 3) whatever the pane's place.
    void DrawMiniMap();
    static constexpr int32_t kMiniMapTop = 160;
    static constexpr int32_t kMiniMapLeft = 3;

    // Objects.
    void AddObject(GameObject* object);
    void RemoveObject(GameObject* object);
    void RemoveObjectByID(uint32_t id);
    bool RemoveIfOutOfView(GameObject* object);
    // A sound object where something happens, within the effect pool's bound (made by `maker`,
    // a runner, or by a motion or a hit).
    void AddSound(uint32_t sound, uint16_t z, int32_t x, int32_t y, const EffectRunner* maker = nullptr);
    EffectPool& GetEffectPool() { return effects_; }
    void DisposeOutside(const Rect& pixels);
    void SpawnStaticObjects(const Rect& now, const Rect& old);
    void SpawnMapEffects(const Rect& now, const Rect& old);
    void SpawnMultiStateObjects(const Rect& now, const Rect& old);
    void RequestObject(uint32_t id);
    size_t GetRequestCount() const { return requests_.size(); }
    // An id the registry does not hold, met in a message: asked for as RequestObject does,
    // unless it is 0 or its death is being shown.
    void RequestMissing(uint32_t id);
    bool IsDying(uint32_t id) const { return dying_.count(id) != 0; }
    // A death shown to its end: out of the dying set, a monster leaves its corpse, the object
    // leaves the world.
    void FinishDying(uint32_t id);
    // Finishes the object when its death is pending (true) before the player acts on it again.
    bool FinishDyingIfPending(uint32_t id);
    // A hit shown on a living object: its motion, its effect, the damage number with the style
    // of who hit whom, its sound; a dying target is finished when the effect ends.
    void ShowHit(LivingObject* target, uint32_t attackerId, bool hit, uint16_t motion, uint16_t effect,
                 bool showNumber, uint32_t amount, uint16_t sound, uint16_t speed);

    // Rules.
    bool CanMoveTo(const Point& from, const Point& to) const;
    // A walk from `start` to `goal` over the tiles of the view, by the step rules above: the
    // tiles from the goal back to the start (both included) into `out` when given. With
    // `nearest`, an unreachable goal gives the path to the reachable tile nearest to it. The grid
    // is the view shifted by `reference` − the player's tile (none without a player); the player
    // passes its own tile. False when start or goal is outside the view or there is no path.
    bool FindPath(const Point& reference, const Point& start, const Point& goal, bool nearest,
                  std::vector<Point>* out);
    bool IsTileOccupied(const Point& tile) const;
    // A tile outside the map answers "cannot be entered" and zeros.
    void GetTileProps(int32_t x, int32_t y, TileCell& out) const;
    bool IsLineClear(const Point& a, const Point& b) const;
    void SetFootprint(GameObject* object, bool on);

    // World object messages; each answers that it handled the message.
    bool OnUserAppearance(SUserAppearancePacket& packet);
    // A chat line: kept in the said-line history, and shown over a speaker the screen knows
    // (unless the speaker keeps a shop open); an unknown speaker is asked for.
    void OnSay(const SSayPacket& packet);
    // The player's own character leaves the registry and is deleted (leaving the game), and
    // with it the marker of its walks.
    void DisposeUser();
    // The marker of the tile the player walks to, made with the player's character.
    MoveDestObject* GetMoveDest() const { return moveDest_.get(); }
    // The others: characters, monsters, ground items and multi-state objects placed, moved,
    // turned, walking their paths and removed, and what they say. A message that names an
    // object of a class it cannot act on is ignored (and logged); one that names the player's
    // own character is left to the player's handlers.
    void OnPutHuman(const SPutHumanObjectPacket& packet);
    void OnDrawObjects(const SDrawObjectsPacket& packet);
    void OnMoveObject(const SMoveObjectPacket& packet);
    void OnChangeDirection(const SChangeDirectionPacket& packet);
    void OnMoveHumanAck(const SMoveHumanAckPacket& packet);
    void OnMovePath(const SMovePathPacket& packet);
    void OnRemoveObject(const SRemoveObjectsPacket& packet);
    // Fights: motions, effects between objects and tiles, damage shown at once or when the
    // attack visibly lands, deaths and cancelled casts.
    void OnMotion(const SMotionPacket& packet);
    void OnEffect(const SEffectPacket& packet);
    // Damage that waits for a hit or an action point takes the message with it.
    void OnDamage(SDamageEffectPacket& packet);
    void OnDie(const SDieObjectsPacket& packet);
    void OnCancelCast(const SCancelCastSpellPacket& packet);
    // System messages: the alert kinds are shown here (the one-second kind replacing the one
    // before), every other kind is left to the message log (false).
    bool OnMessage(const SMessagePacket& packet);
    // The server holds the player's character still (kind 5) or confuses it (kind 6, the
    // character wanders and the dialogs' controls are off); release 0 applies, any other value
    // lifts. Other kinds, and messages without a character, change nothing.
    void OnBlockClient(const SBlockClientPacket& packet);
    // The server's metadata list and blobs, into the metadata cache.
    void OnMetaData(SMetaDataPacket& packet);
    // The item manufacture window opens, or closes when it is open.
    void OnManufacture(const SManufacturePacket& packet);
    // A back pack's window: opened on the screen, a cell filled or emptied. Nothing without it.
    void OnBackPack(const SBackPackPacket& packet);
    // The game ends with an offer to open a web page: whatever the answer, the program quits.
    void OnBrowser(const SBrowserPacket& packet);
    // The player's possessions from the server: items (a back pack's window closes when it
    // leaves), worn equipment and actions, each with its help text from the metadata. An action
    // whose page is not 0 or 1 or whose index is not 1..40 names no slot and is ignored.
    void OnAddInventory(const SAddInventoryPacket& packet);
    void OnRemoveInventory(const SRemoveInventoryPacket& packet);
    void OnAddEquipment(const SAddEquipmentPacket& packet);
    void OnRemoveEquipment(const SRemoveEquipmentPacket& packet);
    void OnAddAction(const SAddActionPacket& packet);
    void OnRemoveAction(const SRemoveActionPacket& packet);
    // The ground items the player cycles through, with the cursor on one of them (-1 and
    // inactive when empty). An item that leaves the world leaves the selection: the cursor keeps
    // to the item it was on, or moves back onto the one before.
    void SetItemSelection(std::vector<ItemObject*> items, int32_t cursor);
    const std::vector<ItemObject*>& GetItemSelection() const { return itemSelection_; }
    bool IsItemSelectionActive() const { return itemSelectionActive_; }
    int32_t GetItemCursor() const { return itemCursor_; }

    // Where packets go; the socket unless replaced (tests record them). Null puts the socket back.
    using PacketSender = std::function<void(CPacket*)>;
    static void SetPacketSender(PacketSender sender);
    // Takes the packet (deleted after sending when it deletes itself).
    static void Send(CPacket* packet);
    // The millisecond tick of request bookkeeping; the platform's unless replaced.
    using TickSource = std::function<uint32_t()>;
    static void SetTickSource(TickSource ticks);

    // The help text of a key from the metadata (index 1: of an item the player does not know
    // yet, when the help flag is 0), with its tabs as line breaks.
    static std::u16string HelpText(const std::u16string& key, uint16_t index);
    static uint16_t HelpIndex(uint8_t helpFlag);

private:
    // Rows of the message switch.
    void OnStatus(const SStatusPacket& packet);
    // The player's own character put anew by the server.
    void PutUser(const SPutHumanObjectPacket& packet, const HumanLook& look);
    // The answer to the player's step.
    bool OnMove(const SMovePacket& packet);
    void OnUseActionEnd(const SUseActionEndPacket& packet);
    void OnSound(const SPlaySoundPacket& packet);
    void OnHour(const SChangeHourPacket& packet);
    void OnTradeOpen(const STradePacket& packet);
    void OnProtector(const SProtectorPacket& packet);
    // The hand-over to another game server: the ticket on the new connection, the world emptied
    // until the new server rebuilds it; or, when no connection can be made, the end.
    void OnTransferServer(const STransferServerPacket& packet);
    void OnTransferFailedAnswer(uint32_t answer);
    // The one-second alert closes; a lost connection then asks, a failed hand-over quits.
    void EndMessageAlert();
    // Any answer quits; a non-zero one opens the exit page first, when it is a web address.
    void OnExitAnswer(uint32_t answer);
    void ShowQuitQuestion();
    // The raw bytes of a reconnect: the greeting answered, then the world left. True when the
    // event was raw.
    bool OnRawGreeting(Event* event);
    void SelectTileSets();

    uint32_t Now() const;
    // Creators of an object forget that it was asked for.
    void ForgetRequest(uint32_t id);
    HumanObject* OtherCharacter(uint32_t id);
    void DropFromItemSelection(GameObject* object);
    void MoveView(const Rect& old);
    void DrawWorld(int32_t top, int32_t left);
    void DrawIsolated(int32_t top, int32_t left);
    // Steps the shake and answers its offset for this frame ((0, 0) when none).
    Point QuakeOffset(UserObject* user);
    void OnLeftDown(Event* event);
    void OnLeftDoubleClick(Event* event);
    void OnMouseMove(Event* event);
    void OnRightClick(Event* event);
    // The hover decision over a living object; false declines (the tile is hovered instead).
    bool HoverLivingObject(Event* event, const Locator& picked);
    // A left click on a living object; false when it does nothing (the item step follows).
    bool ClickObject(Event* event, const Locator& picked);
    // The personal shop of the character under the mouse.
    void VisitShop(Event* event, const Locator& picked);
    // The click of a picking mode (1 and 2 with a slot, 4); false when no mode picks.
    bool PickTarget(Event* event);
    // The item under the mouse picked up (the one shown by the right-click cycle on its tile).
    bool PickUpItem(Event* event);
    void ShowCycledItem(ItemObject* item);
    // The tile under the mouse becomes the locator; the cursor tells the ground's meaning.
    void HoverTile(Event* event);
    // Walks toward the target's tile unless held or there; found, the current action ends.
    void FollowTarget();
    void ChaseStep();
    void ObserveTarget(uint32_t id, bool on);
    // The object information dialog is told of the object, at most every kObjectInfoMs + 1.
    void ShowObjectInfo(uint32_t id, bool throttled);
    uint8_t Modifiers() const;
    // The millisecond tick of request and information bookkeeping.
    uint32_t Ticks() const;
    // The target's tile changes ('IGtc') and its removal ('IGrm') while it is tracked.
    void OnTargetNotice(SubjectObserver* subject, Message* message);
    void HeldWalkStep(int32_t direction);
    // Asks the player's character for a path to the tile: the answer becomes the path flag and,
    // with a path, the character's current action ends so that it follows it.
    void RequestUserPath(UserObject* user, const Point& tile);
    // Held still (block bit 0 without the confused bit 1, which wanders regardless).
    static bool IsHeld(const UserObject* user);

    static inline PacketSender sender_;
    static inline TickSource ticks_;
    static inline Pause pause_;
    static inline ModifierSource modifiers_;

    uint32_t loginAddress_;
    uint16_t loginPort_;
    std::set<uint32_t> dying_;
    bool loading_ = true;
    Point viewOrigin_{kFarAway, kFarAway};
    Point slideVector_;
    uint32_t slideStart_ = 0;
    uint32_t slideDuration_ = 0;
    Point slideOffset_;
    std::unique_ptr<MapData> map_;
    std::unique_ptr<ObjectList> objects_;
    EffectPool effects_{*this};
    std::unique_ptr<MapStaticImage> ground_;
    // What the panes over this one paint whole in the frame being drawn (kept for its room).
    std::vector<Rect> coveredAbove_;
    std::unique_ptr<LightMap> light_;
    std::unique_ptr<TilePropMod> overlay_;
    std::unique_ptr<MoveDestObject> moveDest_;
    std::unique_ptr<PathGrid> pathGrid_;
    Locator locator_;
    uint8_t hour_ = 0;
    uint8_t minute_ = 0;
    uint32_t targetId_ = 0;
    int32_t tracking_ = 0;
    Point targetTile_;
    uint32_t objectInfoTick_ = 0;
    bool objectInfoSent_ = false;
    int32_t targetingMode_ = 0;
    int32_t targetingAction_ = -1;
    int32_t targetingItem_ = -1;
    // The dialogs layer owns the banner and may delete it without a word.
    PaneRef<Pane> mapNameDialog_;
    std::vector<uint32_t> shownDialogs_;
    int32_t viewMode_ = 0;
    std::unique_ptr<MapFadeImage> fade_;
    uint32_t shakeStamp_ = 0;
    bool pathFlag_ = false;
    Point pathDest_;
    struct Request {
        uint32_t id;
        uint32_t tick;
    };
    std::vector<Request> requests_;
    std::vector<ItemObject*> itemSelection_;
    bool itemSelectionActive_ = false;
    int32_t itemCursor_ = -1;
    bool miniMap_ = false;
    bool noDayCycle_ = false;
    bool secondSetting_ = false;
    uint8_t actionState_ = 0;
    bool disconnectExpected_ = false;
    PaneRef<AlertPane> messageAlert_;
    ServerAlerts serverAlerts_;
    bool closeDeferred_ = false;
    bool quitAfterAlert_ = false;
    int32_t exitFlag_ = 0;
    std::u16string exitPage_;
    MetaDataSteps metaData_{&MapPane::Send};
    bool transferring_ = false;
    // 'MPqu' was told (leaving the game): the end of this screen does not tell it again.
    bool quitTold_ = false;
    // The reconnect's greeting, read until answered.
    GreetingScanner greeting_;
    bool awaitingGreeting_ = false;
};
