// Server messages about the world's objects from outside bytes: each input is a stream of
// messages (a type chosen among the map screen's object rows, a length, the body) decoded through
// the packet factory and handed to a headless map screen over map 1 of the generated world, which
// already holds objects of every class: the player, characters (one with a shop), monsters of
// each kind, ground items and a multi-state object. Between messages the clock moves on by a
// fuzzed amount (steps end, balloons expire, pulses turn) and now and then the world is drawn.
// Nothing may read or write outside a message, a path or a table, and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/History.h"
#include "fuzz/FuzzArchiveSupport.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFState.h"
#include "net/NetServices.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "tests/support/WorldServices.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/SpriteContent.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "ui/core/PaneMan.h"
#include "world/MapPane.h"

namespace {

// The map screen's rows for the world's objects, the player's look, place and step answers, and
// (kPlayerPut) a character message that names the player itself.
constexpr uint8_t kPlayerPut = 0xFF;
constexpr uint8_t kTypes[] = {4, 5, 6, 7, 11, 12, 13, 14, 17, 51, kPlayerPut, 100};
constexpr uint32_t kPlayerId = 101;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::vector<uint8_t> Bytes(size_t n) {
        n = std::min(n, size_ - at_);
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The generated world's archives that hold the map, its pieces and the sprites of characters,
// monsters and items, written once into the scratch folder.
std::filesystem::path WriteArchives() {
    const std::filesystem::path folder = fuzzsupport::Scratch() / "world";
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable()) {
        if (file.slot == 0 || file.name == u"Locale.dat" || file.name == u"Font.dat") continue;
        worldgen::ArchiveWriter archive;
        worldgen::AddSpriteContent(file.slot, archive);
        worldgen::AddLookContent(file.slot, archive);
        worldgen::AddMapContent(file.slot, archive);
        const std::filesystem::path path = folder / WorldServices::RelativePath(file);
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = archive.Build();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return folder;
}

// Those archives opened, with the libraries over them, as the client makes them.
struct World {
    WorldServices services{WriteArchives()};
    PacketFactory factory;
    // Releases the delivered messages.
    NetServices net;
    uint32_t now = 0;
    ChangeMan changes;
    BlackHole bin;
    PaneMan panes;
    History said;
    SmallDepthCanvas canvas{800, 600};

    World() {
        factory.RegisterAll();
        NetLink::Install(&net);
        panes.SetClock([this] { return now; });
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
        // What the map screen sends goes nowhere.
        MapPane::SetPacketSender([](CPacket*) {});
    }
};

// A message as the server's bytes: the type, then the body.
void Deliver(World& world, MapPane& map, uint8_t type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> payload{type};
    payload.insert(payload.end(), body.begin(), body.end());
    std::unique_ptr<SPacket> packet(world.factory.Create(type));
    if (!packet || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()))) return;
    Event event(EventKind::NetworkData);
    event.packet.reset(packet.release());
    map.OnPacketEvent(&event);
}

void U16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void U32(std::vector<uint8_t>& out, uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
void Text(std::vector<uint8_t>& out, const char* text) {
    const std::string s(text);
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// The appearance block with the given flags (no optional parts but the shop's).
void Look(std::vector<uint8_t>& out, uint16_t body, uint32_t flags) {
    U16(out, body);
    for (int i = 0; i < 12; ++i) out.push_back(static_cast<uint8_t>(i * 20));
    U32(out, flags);
    for (int i = 0; i < 3; ++i) out.push_back(200);
}

std::vector<uint8_t> PutHuman(uint32_t id, uint16_t x, uint16_t y, uint32_t flags) {
    std::vector<uint8_t> out;
    U16(out, x);
    U16(out, y);
    out.push_back(2);
    U32(out, id);
    out.insert(out.end(), {0, 1, 0});
    Look(out, 1, flags);
    out.push_back(0);
    Text(out, "someone");
    if (flags & 0x2000) Text(out, "a shop");
    out.insert(out.end(), {0, 0});
    U16(out, 100);
    out.push_back(0);
    return out;
}

// Monsters of the three kinds (one hidden and pulsing), three items, a door and a kind-13 record.
std::vector<uint8_t> Objects() {
    std::vector<uint8_t> out;
    U16(out, 8);
    const auto head = [&](uint16_t x, uint16_t y, uint8_t kind, uint32_t id, uint16_t number) {
        U16(out, x);
        U16(out, y);
        out.push_back(kind);
        U32(out, id);
        U16(out, number);
    };
    const uint8_t kinds[] = {1, 2, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        head(static_cast<uint16_t>(22 + i), 17, kinds[i], 2001 + i, static_cast<uint16_t>(16384 + i));
        out.insert(out.end(), {120, 200, 120, static_cast<uint8_t>(i), 0});
        U16(out, 100);
        U32(out, i == 2 ? 0x2 : 0);
        if (i == 2) out.push_back(4);
        Text(out, "beast");
    }
    for (uint32_t i = 0; i < 3; ++i) {
        head(24, 18, 3, 3001 + i, static_cast<uint16_t>(32768 + i));
        out.insert(out.end(), {static_cast<uint8_t>(i), 1, 0, 0, 0});
        Text(out, "thing");
    }
    head(18, 15, 14, 4001, 2);
    out.push_back(1);
    head(19, 15, 13, 4002, 0);
    out.insert(out.end(), {0, 0, 0, 0, 0});
    Text(out, "mark");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static World* world = new World();
    // One map screen over map 1 for the whole run (loading the map is the slow part); each input
    // starts from an empty world that is then peopled afresh.
    static MapPane* map = [] {
        auto* pane = new MapPane(0x0100007F, 7000);
        pane->LoadMap(1, u"fuzz");
        Point spawn, anchor;
        MakePoint(spawn, 20, 16);
        MakePoint(anchor, 8, 9);
        pane->SetUserPosition(spawn, anchor);
        return pane;
    }();
    std::vector<uint8_t> appearance;
    U32(appearance, kPlayerId);
    appearance.insert(appearance.end(), {0, 0, 0});
    Look(appearance, 1, 0);
    appearance.push_back(2);
    Deliver(*world, *map, 5, appearance);
    Deliver(*world, *map, 51, PutHuman(1001, 21, 15, 0));
    Deliver(*world, *map, 51, PutHuman(1002, 22, 13, 0x2000));
    Deliver(*world, *map, 7, Objects());
    Reader in(data, size);
    while (!in.AtEnd()) {
        uint8_t type = kTypes[in.Byte() % sizeof kTypes];
        std::vector<uint8_t> body = in.Bytes(in.Byte());
        if (type == kPlayerPut) {
            type = 51;
            for (size_t i = 0; i < 4 && i < body.size(); ++i) body[i] = static_cast<uint8_t>(kPlayerId >> (8 * i));
        }
        Deliver(*world, *map, type, body);
        const uint8_t pace = in.Byte();
        if ((pace & 7) == 6) {
            // A mouse event over the view: clicks, double clicks and releases walk the player.
            Event mouse(static_cast<uint8_t>(EventKind::LeftButtonDown + in.Byte() % 3));
            mouse.x = in.Byte() * 4;
            mouse.y = in.Byte() * 3;
            mouse.modifiers = in.Byte() & 7;
            map->OnMouseEvent(&mouse);
        }
        world->now += pace * 8u;
        world->panes.Tick();
        if ((pace & 7) == 7) {
            world->canvas.ResetDrawState();
            map->Draw(0, 0);
        }
    }
    map->DisposeUser();
    map->DisposeOutside(Rect{});
    world->panes.Tick();
    world->bin.Flush();
    return 0;
}
