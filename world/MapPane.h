// The map screen: the one pane of layer 1 that shows the world around the player's character.
// It owns the current map, the object registry, the ground cache, the tile overrides, the light
// map and the locator; it keeps the view (a window of 19 x 21 tiles that glides by one tile
// while the player steps), the time of day, the view mode and the fade between maps, and offers
// the world services: spawning and removing map objects as the view moves, asking the server
// for unknown objects, and the step and line-of-sight rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "app/SubjectObserver.h"
#include "ui/core/Pane.h"
#include "world/Locator.h"
#include "world/MapStaticImage.h"

class CPacket;
class GameObject;
class LightMap;
class MapData;
class MapFadeImage;
class ObjectList;
class SUserAppearancePacket;
class TilePropMod;
struct TileCell;

class MapPane : public SubjectObserver, public Singleton<MapPane>, public Pane, public GroundSource {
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
    static constexpr uint32_t kHoverMs = 300;
    static constexpr uint32_t kRequestMs = 5000;
    static constexpr int32_t kDialogKinds = 29;
    static constexpr int16_t kShadowDepth = static_cast<int16_t>(0x8001);
    // A view origin whose view meets no map.
    static constexpr int32_t kFarAway = -100000;

    MapPane(uint32_t loginAddress, uint16_t loginPort);
    ~MapPane() override;

    // Pane.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnTargetEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    // GroundSource: the ground of a tile rectangle, for the ground cache.
    void PaintGround(Canvas* target, const Rect& tiles) override;
    void PreloadArea(const Rect& tiles) override;

    // Map change: a new map with its ground cache and overrides, its tile sets chosen, loading.
    void LoadMap(uint16_t number, const char16_t* name);
    // The user stands on `tile`, `anchor` tiles from the view's corner: the view is placed
    // there and the loading ends.
    void SetUserPosition(const Point& tile, const Point& anchor);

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
    void SetTarget(uint32_t id) { targetId_ = id; }
    // 0 none, 1 an object, 2 and 3 the picking kinds of actions and items, 4 a protector command.
    int32_t GetTargetingMode() const { return targetingMode_; }
    void SetTargetingMode(int32_t mode) { targetingMode_ = mode; }
    bool IsMiniMapShown() const { return miniMap_; }
    void ShowMiniMap(bool show) { miniMap_ = show; }
    // The mini-map image, on the screen at (160, 3) whatever the pane's place.
    void DrawMiniMap();
    static constexpr int32_t kMiniMapTop = 160;
    static constexpr int32_t kMiniMapLeft = 3;

    // Objects.
    void AddObject(GameObject* object);
    void RemoveObject(GameObject* object);
    void RemoveObjectByID(uint32_t id);
    bool RemoveIfOutOfView(GameObject* object);
    void DisposeOutside(const Rect& pixels);
    void SpawnStaticObjects(const Rect& now, const Rect& old);
    void SpawnMapEffects(const Rect& now, const Rect& old);
    void SpawnMultiStateObjects(const Rect& now, const Rect& old);
    void RequestObject(uint32_t id);
    size_t GetRequestCount() const { return requests_.size(); }

    // Rules.
    bool CanMoveTo(const Point& from, const Point& to) const;
    bool IsTileOccupied(const Point& tile) const;
    // A tile outside the map answers "cannot be entered" and zeros.
    void GetTileProps(int32_t x, int32_t y, TileCell& out) const;
    bool IsLineClear(const Point& a, const Point& b) const;
    void SetFootprint(GameObject* object, bool on);

    // World object messages; each answers that it handled the message.
    bool OnUserAppearance(SUserAppearancePacket& packet);
    // The player's own character leaves the registry and is deleted (leaving the game).
    void DisposeUser();

    // Where packets go; the socket unless replaced (tests record them). Null puts the socket back.
    using PacketSender = std::function<void(CPacket*)>;
    static void SetPacketSender(PacketSender sender);
    // The millisecond tick of request bookkeeping; the platform's unless replaced.
    using TickSource = std::function<uint32_t()>;
    static void SetTickSource(TickSource ticks);

private:
    uint32_t Now() const;
    // Takes the packet (deleted after sending when it deletes itself).
    void Send(CPacket* packet);
    void MoveView(const Rect& old);
    void DrawWorld(int32_t top, int32_t left);

    static inline PacketSender sender_;
    static inline TickSource ticks_;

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
    std::unique_ptr<MapStaticImage> ground_;
    std::unique_ptr<LightMap> light_;
    std::unique_ptr<TilePropMod> overlay_;
    Locator locator_;
    uint8_t hour_ = 0;
    uint8_t minute_ = 0;
    uint32_t targetId_ = 0;
    int32_t targetingMode_ = 0;
    std::vector<uint32_t> shownDialogs_;
    int32_t viewMode_ = 0;
    std::unique_ptr<MapFadeImage> fade_;
    uint32_t shakeStamp_ = 0;
    struct Request {
        uint32_t id;
        uint32_t tick;
    };
    std::vector<Request> requests_;
    bool miniMap_ = false;
};
