// Server messages to the map screen from outside bytes: each input is a stream of messages (a
// type chosen among every row of the map screen's switch, a length, the body) decoded through the
// packet factory and handed to a headless map screen over map 1 of the generated world, which
// already holds objects of every class: the player, characters (one with a shop), monsters of
// each kind, ground items and a multi-state object; the world's effect descriptions are there
// for the fights. Between messages the clock moves on by a fuzzed amount (steps end, balloons
// expire, pulses turn, effects play) and now and then the world is drawn.
// A map change goes to one of the world's maps or to a missing one; a hand-over goes to this
// machine only, to a port that takes the connection or to one that refuses it.
// The group panel and the lasting-spell strip see every message first, as the panes above the map
// screen do.
// The messages the item dialogs read (the status, items, equipment and back packs) go to the
// inventory window first, as the pane manager hands them over, and the player carries a back
// pack whose window the back pack messages reach. An item being dragged out of the grid sees
// them before the window (the server may end the drag), and the grid is drawn with the world.
// Nothing may read or write outside a message, a path or a table, and nothing may crash.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/History.h"
#include "dialogs/community/CommunityMenuDialog.h"
#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "dialogs/community/UserListPane.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "dialogs/SkinAnswers.h"
#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/items/ItemListPane.h"
#include "dialogs/items/ItemsDialogs.h"
#include "fuzz/FuzzArchiveSupport.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFState.h"
#include "net/NetServices.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "net/packets/SAddLastingSpellPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SFieldMapPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SRemoveLastingSpellPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SStatusPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "net/Socket.h"
#include "tests/support/SilentListener.h"
#include "tests/support/WorldServices.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "tools/worldgen/lib/SpriteContent.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneMan.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ActionInventory.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/LastingSpellInventory.h"
#include "world/MapPane.h"
#include "world/MapTransVideo.h"
#include "world/Status.h"

namespace {

// Every row of the map screen's switch: the player's look, place and step answers, the world's
// objects, fights, map changes and the map check, the status, sounds and the hour, alerts,
// holds, field maps, items, equipment and actions, the dialogs' rows, the hand-over, the
// community lists; and (kPlayerPut) a character message that names the player itself. New rows go at the end, so
// the seeds keep their meaning.
constexpr uint8_t kPlayerPut = 0xFF;
constexpr uint8_t kTransfer = 3;
constexpr uint8_t kMapSize = 21;
constexpr uint8_t kMemberList = 108;
constexpr uint8_t kTypes[] = {4,  5,  6,  7,  11, 12, 13, 14,  15,  16, 17, 51, 55, 56,  98,  99,  kPlayerPut,
                              100, 8, 10, 18, 19, 20, 21, 24,  25,  26, 32, 41, 46, 68, 72, 81, 95, 103,
                              104, 106, 110, 113, kTransfer, kMemberList,
                              // The group panel's and the lasting-spell strip's own.
                              44, 45, 58};
constexpr uint32_t kPlayerId = 101;
// 127.0.0.1 as the socket takes it.
constexpr uint32_t kLoopback = 0x0100007F;
// What the inventory window sees before the map screen.
constexpr uint8_t kDialogTypes[] = {8, 15, 16, 55, 56, 106};
constexpr uint8_t kPackSlot = 3;
constexpr uint8_t kPackCells = 4;
constexpr int32_t kInventoryHolder = 3;
// The skin kinds of the count prompt and the money input.
constexpr int32_t kItemPromptKinds[] = {22, 26};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The next n bytes (fewer at the end) after what `out` holds.
    void Append(size_t n, std::vector<uint8_t>& out) {
        n = std::min(n, size_ - at_);
        out.insert(out.end(), data_ + at_, data_ + at_ + n);
        at_ += n;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The generated world's archives that hold the maps, their pieces, the sprites of characters,
// monsters and items and the effects with their descriptions, written once into the scratch
// folder.
std::filesystem::path WriteArchives() {
    const std::filesystem::path folder = fuzzsupport::Scratch() / "world";
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable()) {
        if (file.slot == 0 || file.name == u"Locale.dat" || file.name == u"Font.dat") continue;
        worldgen::ArchiveWriter archive;
        worldgen::AddSpriteContent(file.slot, archive);
        worldgen::AddLookContent(file.slot, archive);
        worldgen::AddMapContent(file.slot, archive);
        worldgen::AddEffectContent(file.slot, archive);
        const std::filesystem::path path = folder / WorldServices::RelativePath(file);
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = archive.Build();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return folder;
}

std::u16string WriteSkin() {
    const std::filesystem::path path = fuzzsupport::Scratch() / "Default.skn";
    worldgen::BuildDefaultSkin().WriteTo(path);
    return std::u16string(path.u16string());
}

// A loopback port, listening (without blocking, so that hanging up takes only what waits) or
// only bound (a bound port that does not listen refuses every connection, and no other program
// can take it meanwhile).
struct LoopbackPort {
    uint16_t port = 0;
    int fd = -1;
    explicit LoopbackPort(bool listening) : fd(testsupport::BindLoopback(listening, port)) {
        if (listening && fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // Takes and hangs up what connected: the client hears its server go.
    void HangUp() const {
        for (int peer; fd >= 0 && (peer = accept(fd, nullptr, nullptr)) >= 0;) close(peer);
    }
};

// The community menu and its lists in their holders, shown: they hear every message before the
// map screen, as the client's panes do. Made again only when a message closed one of them.
struct Community {
    std::vector<PaneRef<DialogPane>> dialogs;
    explicit Community(SkinMan& skins) {
        for (int32_t kind : {CommunityMenuDialog::kKind, FriendListDialog::kKind}) {
            Holder* holder = skins.CreateHolder(skins.GetDialogEntry(kind).holder, 0);
            holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        }
    }
    void Make() {
        if (!dialogs.empty() && std::all_of(dialogs.begin(), dialogs.end(), [](const PaneRef<DialogPane>& d) { return d.Get(); }))
            return;
        for (const PaneRef<DialogPane>& d : dialogs)
            if (DialogPane* dialog = d.Get()) dialog->Close();
        dialogs.clear();
        for (DialogPane* dialog : std::initializer_list<DialogPane*>{new CommunityMenuDialog(), new FriendListDialog(),
                                                                     new UserListDialog(), new GuildListDialog()}) {
            dialog->Show(true);
            dialogs.emplace_back(dialog);
        }
    }
    bool Offer(Event* event) {
        for (const PaneRef<DialogPane>& ref : dialogs)
            if (DialogPane* dialog = ref.Get(); dialog && dialog->OnPacketEvent(event)) return true;
        return false;
    }
    void Draw() {
        for (const PaneRef<DialogPane>& ref : dialogs) {
            UserListPane* list = nullptr;
            if (auto* friends = dynamic_cast<FriendListDialog*>(ref.Get())) list = friends->GetList();
            if (auto* users = dynamic_cast<UserListDialog*>(ref.Get())) list = users->GetList();
            if (list) list->DrawContent(0, 0);
        }
    }
};

// The start of a hand-over's body: this machine's address, as the word the socket takes
// (127.0.0.1 as it lies in memory), and the port.
std::vector<uint8_t> HandOverTo(uint16_t port) {
    testserver::WireOut out(kTransfer);
    out.U32(kLoopback);
    out.U16(port);
    return {out.Payload().begin() + 1, out.Payload().end()};
}

// Those archives opened, with the libraries over them, as the client makes them.
struct World {
    WorldServices services{WriteArchives()};
    PacketFactory factory;
    // Releases the delivered messages and makes the socket.
    NetServices net;
    uint32_t now = 0;
    ChangeMan changes;
    BlackHole bin;
    PaneMan panes;
    SmallDepthCanvas canvas{800, 600};
    // The skin's inventory window and the item dialogs' answers.
    SkinAnswers skinAnswers;
    ItemsDialogs items;
    std::unique_ptr<SkinMan> skins;
    // An item dragged out of the grid's first cell, made anew for an input when the one before
    // ended its drag.
    PaneRef<DraggedItemCell> dragged;
    // What the messages fill for the player, made anew for each input: the said lines, the
    // numbers, the items, the worn equipment and the actions. Cheap beside the windows.
    struct Player {
        History said;
        Status status{u"fuzz"};
        Inventory inventory;
        ActionInventory actions;
        Equipment worn;
        LastingSpellInventory spells;
        explicit Player(ItemsDialogs& items) {
            Equipment::SetCurrent(&worn);
            // The back pack's window is the world's (ResetPacks): the entry is made without the
            // item dialogs, so that it neither closes that window nor opens another.
            ItemsLink::Uninstall(&items);
            inventory.Set(kPackSlot, new InventoryEntry(kPackSlot, 0x8002, u"pack", u"", InventoryEntry::kContainer, 5, 1,
                                                        0, kPackCells, {}, 0, 1, 0, u"", Color{}));
            ItemsLink::Install(&items);
        }
        ~Player() {
            Equipment::SetCurrent(nullptr);
            // The prompts an input opened go with the player's items; the inventory window and
            // the community's lists stay.
            if (SkinMan* skins = SkinMan::Instance())
                for (int32_t kind : kItemPromptKinds) skins->DetachDialog(kind, true);
        }
    };
    std::unique_ptr<Player> player;
    // The inventory window lives as long as the world, as in the game: building it from the skin
    // cost more than everything else an input does. Reset() brings it back to how it was made.
    PaneRef<InventoryDialog> window;
    bool windowShown = false;
    // The back packs' windows, and the one of the player's back pack, kept likewise.
    BackPackManager packs;
    PaneRef<BackPackDialog> pack;
    // The hand-over's two servers on this machine, and the socket that reaches them.
    LoopbackPort taking{true};
    LoopbackPort refusing{false};
    // A hand-over's address and port to each of them, as the message carries them.
    std::vector<uint8_t> toTaking = HandOverTo(taking.port);
    std::vector<uint8_t> toRefusing = HandOverTo(refusing.port);
    Socket socket;
    std::unique_ptr<Community> community;
    // What the input's messages may have left that the end of the input must undo: the
    // lasting-spell strip's cells and a field map's transition video. Looking costs more than
    // the rest of an input when nothing is there.
    bool spellsTold = false;
    bool fieldMapTold = false;
    // Whether a message reached the inventory window: one that none reached still shows the
    // fresh status and empty equipment slots it was left with.
    bool windowTold = false;

    World() {
        factory.RegisterAll();
        NetLink::Install(&net);
        SkinLink::Install(&skinAnswers);
        ItemsLink::Install(&items);
        skins = std::make_unique<SkinMan>(WriteSkin(), u"");
        Holder* holder = skins->CreateHolder(kInventoryHolder, 0);
        holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        panes.SetClock([this] { return now; });
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
        // What the map screen sends goes nowhere, and the refused map check ends nothing.
        MapPane::SetPacketSender([](CPacket*) {});
        MapPane::SetPause([](uint32_t) {});
        Socket::Timing timing;
        timing.pauseAfterConnectMs = 0;
        timing.connectMs = 500;
        Socket::SetTiming(timing);
        socket.Start();
        community = std::make_unique<Community>(*skins);
    }

    // For a new input, once the player's records are fresh: the numbers of a fresh status (a
    // status message of no blocks changes nothing in the record and shows it), empty equipment
    // slots, no state animation, no selection, shown or hidden as made. A window something closed
    // is made again.
    InventoryDialog* ResetWindow() {
        InventoryDialog* made = window.Get();
        if (!made) {
            made = new InventoryDialog();
            window = made;
            windowShown = made->IsShown();
            windowTold = false;
            return made;
        }
        const auto tell = [made](SPacket* packet) {
            Event event(EventKind::NetworkData);
            event.packet.reset(packet);
            made->OnPacketEvent(&event);
        };
        if (windowTold) {
            tell(new SStatusPacket());
            for (int32_t slot = 1; slot <= InventoryDialog::kEquipSlots; ++slot) {
                auto* removed = new SRemoveEquipmentPacket();
                removed->slot = static_cast<uint8_t>(slot);
                tell(removed);
            }
            windowTold = false;
        }
        made->SetStateAnimation(0);
        if (ItemListPane* grid = made->GetList(); grid && grid->GetSelected() != -1) grid->Select(-1);
        if (made->IsShown() != windowShown) made->Show(windowShown);
        return made;
    }

    // For a new input: the player's back pack has its window, empty and hidden, as a new one
    // is made; the windows of back packs an input made go, and none is the current one.
    void ResetPacks() {
        BackPackDialog* kept = pack.Get();
        if (kept && packs.FindDialog(kPackSlot) != kept) kept = nullptr;
        if (packs.GetCount() > (kept ? 1u : 0u))
            for (int slot = 0; slot < BackPackManager::kNoSlot; ++slot)
                if (!kept || slot != kPackSlot) packs.CloseDialog(static_cast<uint8_t>(slot));
        if (!kept) {
            pack = packs.OpenDialog(kPackSlot, kPackCells);
            return;
        }
        for (uint8_t cell = 1; cell <= kPackCells; ++cell) kept->RemoveItem(cell);
        kept->Hide();
        packs.SetCurrentAndRaise(BackPackManager::kNoSlot);
    }
};


// A decoded message, handed to the panes as the client's pane manager does.
void Hand(World& world, MapPane& map, uint8_t type, std::unique_ptr<SPacket> packet) {
    const SPacket* told = packet.get();
    world.spellsTold = world.spellsTold || dynamic_cast<const SAddLastingSpellPacket*>(told) ||
                       dynamic_cast<const SRemoveLastingSpellPacket*>(told) ||
                       dynamic_cast<const STransferServerPacket*>(told);
    world.fieldMapTold = world.fieldMapTold || dynamic_cast<const SFieldMapPacket*>(told);
    Event event(EventKind::NetworkData);
    event.packet.reset(packet.release());
    if (world.player && std::find(std::begin(kDialogTypes), std::end(kDialogTypes), type) != std::end(kDialogTypes)) {
        if (DraggedItemCell* dragged = world.dragged.Get(); dragged && dragged->IsRegistered())
            dragged->OnPacketEvent(&event);
        if (InventoryDialog* window = world.window.Get()) {
            window->OnPacketEvent(&event);
            world.windowTold = true;
        }
    }
    if (world.community->Offer(&event)) return;
    if (GroupMemberDialog* group = GroupMemberDialog::Instance(); group && group->OnPacketEvent(&event)) return;
    if (LastingSpellDialog* spells = LastingSpellDialog::Instance(); spells && spells->OnPacketEvent(&event)) return;
    map.OnPacketEvent(&event);
}

// A message as the server's bytes: the type, then the body.
void Deliver(World& world, MapPane& map, const std::vector<uint8_t>& payload) {
    std::unique_ptr<SPacket> packet(world.factory.Create(payload[0]));
    if (!packet || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()))) return;
    Hand(world, map, payload[0], std::move(packet));
}

// The appearance block with the given flags (no optional parts but the shop's).
void Look(testserver::WireOut& out, uint16_t body, uint32_t flags) {
    out.U16(body);
    for (uint32_t i = 0; i < 12; ++i) out.U8(i * 20);
    out.U32(flags);
    for (int i = 0; i < 3; ++i) out.U8(200);
}

std::vector<uint8_t> PutHuman(uint32_t id, uint16_t x, uint16_t y, uint32_t flags) {
    testserver::WireOut out(51);
    out.U16(x);
    out.U16(y);
    out.U8(2);
    out.U32(id);
    out.Bytes({0, 1, 0});
    Look(out, 1, flags);
    out.U8(0);
    out.Str8(u"someone");
    if (flags & 0x2000) out.Str8(u"a shop");
    out.Bytes({0, 0});
    out.U16(100);
    out.U8(0);
    return out.Payload();
}

// Monsters of the three kinds (one hidden and pulsing), three items, a door and a kind-13 record.
std::vector<uint8_t> Objects() {
    testserver::WireOut out(7);
    out.U16(8);
    const auto head = [&](uint16_t x, uint16_t y, uint8_t kind, uint32_t id, uint16_t number) {
        out.U16(x);
        out.U16(y);
        out.U8(kind);
        out.U32(id);
        out.U16(number);
    };
    const uint8_t kinds[] = {1, 2, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        head(static_cast<uint16_t>(22 + i), 17, kinds[i], 2001 + i, static_cast<uint16_t>(16384 + i));
        out.Bytes({120, 200, 120, static_cast<uint8_t>(i), 0});
        out.U16(100);
        out.U32(i == 2 ? 0x2 : 0);
        if (i == 2) out.U8(4);
        out.Str8(u"beast");
    }
    for (uint32_t i = 0; i < 3; ++i) {
        head(24, 18, 3, 3001 + i, static_cast<uint16_t>(32768 + i));
        out.Bytes({static_cast<uint8_t>(i), 1, 0, 0, 0});
        out.Str8(u"thing");
    }
    head(18, 15, 14, 4001, 2);
    out.U8(1);
    head(19, 15, 13, 4002, 0);
    out.Bytes({0, 0, 0, 0, 0});
    out.Str8(u"mark");
    return out.Payload();
}

// What the fuzzed bytes may not choose: a map change goes to one of the world's maps, or
// (one time in four) to whatever number it names, which is mostly a missing map; a hand-over
// goes to this machine, to the port that takes it or to the one that refuses it.
void Steer(World& world, uint8_t type, uint8_t* body, size_t size) {
    if (type == kMapSize && size >= 2 && body[0] % 4 != 3) {
        static constexpr uint16_t kMaps[] = {1, 2, 10001};
        const uint16_t number = kMaps[body[0] % 4];
        body[0] = static_cast<uint8_t>(number >> 8);
        body[1] = static_cast<uint8_t>(number);
    }
    if (type == kTransfer && size >= 6) {
        const std::vector<uint8_t>& to = body[4] & 1 ? world.toRefusing : world.toTaking;
        std::copy(to.begin(), to.end(), body);
    }
}

// What the server sends as each input starts, as whole messages (the type first), written once:
// the player's place and appearance, two characters (one with a shop) and the other objects.
std::vector<std::vector<uint8_t>> StartMessages() {
    testserver::WireOut place(4);
    for (uint32_t value : {20, 16, 8, 9}) place.U16(value);
    testserver::WireOut appearance(5);
    appearance.U32(kPlayerId);
    appearance.Bytes({0, 0, 0});
    Look(appearance, 1, 0);
    appearance.U8(2);
    return {place.Payload(), appearance.Payload(), PutHuman(1001, 21, 15, 0), PutHuman(1002, 22, 13, 0x2000),
            Objects()};
}

// The start messages decoded once: each input is handed copies of them, field for field what
// decoding their bytes again gives (their decoding was a fair share of a short input's time).
struct StartMessage {
    uint8_t type;
    std::unique_ptr<SPacket> decoded;
    std::unique_ptr<SPacket> (*copy)(const SPacket&);
};

template <class T>
std::unique_ptr<SPacket> CopyOf(const SPacket& packet) {
    return std::make_unique<T>(static_cast<const T&>(packet));
}

template <class T>
StartMessage Decoded(const PacketFactory& factory, const std::vector<uint8_t>& payload) {
    std::unique_ptr<SPacket> packet(factory.Create(payload[0]));
    // The start messages are this file's own: a class or a decode that no longer fits them
    // would fuzz an empty world unseen.
    if (!dynamic_cast<T*>(packet.get()) || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size())))
        std::abort();
    return StartMessage{payload[0], std::move(packet), &CopyOf<T>};
}

std::vector<StartMessage> DecodeStart(const PacketFactory& factory) {
    const std::vector<std::vector<uint8_t>> bytes = StartMessages();
    std::vector<StartMessage> out;
    out.push_back(Decoded<SUserPositionPacket>(factory, bytes[0]));
    out.push_back(Decoded<SUserAppearancePacket>(factory, bytes[1]));
    out.push_back(Decoded<SPutHumanObjectPacket>(factory, bytes[2]));
    out.push_back(Decoded<SPutHumanObjectPacket>(factory, bytes[3]));
    out.push_back(Decoded<SDrawObjectsPacket>(factory, bytes[4]));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static World* world = new World();
    // One map screen for the whole run; each input starts on map 1 (loaded again when the input
    // before left it) with the server's placement of the player, in an empty world that is then
    // peopled afresh.
    static MapPane* map = new MapPane(kLoopback, 7000);
    static GroupMemberDialog* group = new GroupMemberDialog();
    static LastingSpellDialog* spells = new LastingSpellDialog();
    if (map->GetMapNumber() != 1) map->LoadMap(1, u"fuzz");
    if (DraggedItemCell* old = world->dragged.Get(); old && !old->IsRegistered()) old->EndDrag();
    world->player = std::make_unique<World::Player>(world->items);
    InventoryDialog* window = world->ResetWindow();
    world->ResetPacks();
    world->community->Make();
    world->bin.Flush();
    if (!world->dragged.Get()) {
        const YPFObject image(2, 1, 0);
        const Rect rect{100, 100, 132, 132};
        const ItemListPane* grid = window->GetList();
        world->dragged = new DraggedItemCell(1, grid ? grid->GetListId() : 0, 0, &image, 0, &rect, 116, 116,
                                             DraggedItemCell::kFromInventory);
    }
    static const std::vector<StartMessage> start = DecodeStart(world->factory);
    for (const StartMessage& message : start) Hand(*world, *map, message.type, message.copy(*message.decoded));
    Reader in(data, size);
    std::vector<uint8_t> message;
    while (!in.AtEnd()) {
        uint8_t type = kTypes[in.Byte() % sizeof kTypes];
        message.assign(1, 0);
        in.Append(in.Byte(), message);
        uint8_t* body = message.data() + 1;
        const size_t length = message.size() - 1;
        if (type == kPlayerPut) {
            type = 51;
            for (size_t i = 0; i < 4 && i < length; ++i) body[i] = static_cast<uint8_t>(kPlayerId >> (8 * (3 - i)));
        }
        message[0] = type;
        Steer(*world, type, body, length);
        Deliver(*world, *map, message);
        if (type == kTransfer) world->taking.HangUp();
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
        // A frame after one message in sixteen: drawing the whole view costs as much as a dozen
        // messages, and a frame more shows little that the last one did not.
        if ((pace & 15) == 15) {
            world->canvas.ResetDrawState();
            map->Draw(0, 0);
            world->community->Draw();
            world->canvas.ResetDrawState();
            for (int32_t i = 1; i <= static_cast<int32_t>(GroupMemberDialog::kMaxMembers); ++i)
                if (ControlPane* bar = group->GetControl(i); bar && bar->IsShown()) bar->Draw(group->GetOrigin().y, group->GetOrigin().x);
            if (InventoryDialog* shown = world->window.Get())
                if (ItemListPane* grid = shown->GetList()) grid->Draw(40, 417);
            if (DraggedItemCell* dragged = world->dragged.Get()) dragged->Draw(100, 100);
        }
    }
    // The alerts the messages opened go unanswered, and a field map's transition video ends as
    // it would when the player presses Esc (it answers the server and closes).
    while (Pane* alert = world->panes.TopModal()) alert->Close();
    if (world->fieldMapTold) {
        std::vector<MapTransVideo*> videos;
        world->panes.GetLayer(MapTransVideo::kLayer).ForEachInDrawOrder([&](Pane* pane) {
            if (auto* video = dynamic_cast<MapTransVideo*>(pane)) videos.push_back(video);
        });
        for (MapTransVideo* video : videos) video->Finish();
        world->fieldMapTold = false;
    }
    // The effects still running end with the world they played in.
    map->GetEffectPool().EndAll();
    map->DisposeUser();
    map->DisposeOutside(Rect{});
    // The view goes off the map as a map load leaves it, so that the next input's placement finds
    // the scenery entering again: each input then starts from the same world, whatever the one
    // before it did, and a finding replays from its own input. The ground cache keeps its
    // pictures of map 1 meanwhile (a block is the same picture whenever it is painted), so the
    // next input shows them without painting them again.
    Point away;
    MakePoint(away, 30000, 30000);
    map->PlaceView(away, Point{});
    // The spells end with the player's inventory of them (a strip no message reached is as made).
    if (world->spellsTold) {
        spells->Reset();
        world->spellsTold = false;
    }
    world->panes.Tick();
    world->player.reset();
    // The back pack windows an input made go with it (the next input then starts as this one did).
    world->ResetPacks();
    world->bin.Flush();
    // What the client's housekeeping does every few seconds: each input ends holding no more
    // than it started with.
    world->changes.Purge();
    return 0;
}
