// The map screen over the generated test world: the archives and image libraries, the real pane
// manager on a clock the test moves, the deferred-delete bin, and a map screen with map 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "graphics/Image.h"
#include "graphics/MonsterLook.h"
#include "graphics/SmallDepthCanvas.h"
#include "net/Packet.h"
#include "net/packets/CPutRequestPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/support/DeliverPacket.h"
#include "tests/support/WorldServices.h"
#include "ui/core/PaneMan.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

// Column x, row y.
inline Point Tile(int32_t x, int32_t y) { return Point{y, x}; }

// Where the drawing tests put the map pane's corner on their canvas.
constexpr int32_t kPaneTop = -36, kPaneLeft = -56;

// The beetle, a monster of the test world.
constexpr uint16_t kBeetle = 16386;
inline MonsterLook Beetle() {
    MonsterLook look;
    look.imageCode = kBeetle;
    return look;
}

class MapScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(std::filesystem::exists(WorldServices::ProgramFolder() / "Map.dat"))
            << "the test world is written by the build (target test_world)";
        world_ = new WorldServices(WorldServices::ProgramFolder());
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }

    MapScreen() {
        panes_.SetClock([this] { return now_; });
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* request = dynamic_cast<CPutRequestPacket*>(packet)) requested_.push_back(request->objectId);
        });
        MapPane::SetTickSource([this] { return ticks_; });
        map_ = std::make_unique<MapPane>(0x0100007F, 7000);
    }
    ~MapScreen() override {
        map_.reset();
        MapPane::SetPacketSender(nullptr);
        MapPane::SetTickSource(nullptr);
    }

    // Map 1 with the view's corner `anchor` tiles up and left of the tile.
    void EnterMap(uint16_t number, Point tile, Point anchor = Tile(9, 9)) {
        map_->LoadMap(number, u"map");
        map_->SetUserPosition(tile, anchor);
    }
    // The player's character made by its appearance message and placed on the map's tile, the
    // view centred on it.
    UserObject* PlaceUser(uint32_t id, uint16_t map, Point tile) {
        SUserAppearancePacket look;
        look.objectId = id;
        look.look.first = 1;
        look.last = 1;
        map_->OnUserAppearance(look);
        UserObject* user = UserObject::Instance();
        EnterMap(map, tile);
        user->SetViewOffset(9, 9);
        user->SetTile(tile.x, tile.y, true);
        map_->CenterView(tile);
        return user;
    }
    void Advance(uint32_t ms) {
        now_ += ms;
        panes_.Tick();
    }
    // Offered to the panes as the server's message; whether one handled it.
    bool Deliver(SPacket* packet) { return testsupport::DeliverPacket(panes_, packet); }
    // From now on every packet the map screen sends is kept, as its bytes, in sent_.
    void KeepSentBytes() {
        MapPane::SetPacketSender([this](CPacket* packet) {
            uint8_t buffer[64];
            uint32_t length = sizeof buffer;
            ASSERT_TRUE(packet->Encode(buffer, &length));
            sent_.emplace_back(buffer, buffer + length);
        });
    }
    size_t Registered() { return CountDrawingOrder(*map_->GetObjects()); }
    // The registered objects of a class.
    template <typename T>
    std::vector<T*> All() {
        struct Collect : DrawingOrderIterFunc {
            std::vector<T*> found;
            uint32_t Visit() override {
                if (object->IsKindOf(&T::classRecord)) found.push_back(static_cast<T*>(object));
                return 0;
            }
        } collect;
        map_->GetObjects()->IterateDrawingOrder(collect);
        return collect.found;
    }
    // Two monsters at (18, 17) and (22, 17), a ground item at (21, 17) and another character at
    // (19, 15), near the tile (20, 16); objects of the same ids are replaced (and what they kept
    // freed).
    void PlaceFight(uint32_t monster, uint32_t otherMonster, uint32_t item, uint32_t walker) {
        SDrawObjectsPacket list;
        for (auto [kind, id, x, number] : {std::tuple<uint8_t, uint32_t, uint16_t, uint16_t>{1, monster, 18, 16385},
                                           {2, otherMonster, 22, 16385},
                                           {3, item, 21, 32768}}) {
            SDrawObjectsPacket::Object o;
            o.kind = kind;
            o.id = id;
            o.x = x;
            o.y = 17;
            o.number = number;
            o.name = u"thing";
            list.objects.push_back(o);
        }
        map_->OnDrawObjects(list);
        SPutHumanObjectPacket put;
        put.objectId = walker;
        put.x = 19;
        put.y = 15;
        put.value = 2;
        put.look.first = 1;
        put.name = u"walker";
        put.tail3 = 100;
        map_->OnPutHuman(put);
    }

    static inline WorldServices* world_ = nullptr;
    uint32_t now_ = 0;
    uint32_t ticks_ = 0;
    ChangeMan changes_;
    BlackHole bin_;
    PaneMan panes_;
    std::vector<uint32_t> requested_;
    std::vector<std::vector<uint8_t>> sent_;
    std::unique_ptr<MapPane> map_;
};
