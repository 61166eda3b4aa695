// The map screen's service messages: the metadata cache refreshed in the world, the item
// manufacture window, the back packs' windows, and the end of the game with the offer of a web
// page (which addresses are opened, and that the program quits whatever happens).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "app/MetaDataMan.h"
#include "frontend/ServerSession.h"
#include "graphics/ItemsLink.h"
#include "net/NetServices.h"
#include "net/packets/CMetaDataPacket.h"
#include "net/packets/SBackPackPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SManufacturePacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/MetaDataWriter.h"
#include "tools/worldgen/lib/TextWriters.h"
#include "ui/dialogs/AlertPane.h"
#include "world/TradeLink.h"

namespace mapservicemessagestest {

namespace {

using Bytes = std::vector<uint8_t>;

// Both links are served by one object, which puts itself in place on construction. The calls that
// change something are written as text into one list, so a test compares their order and arguments
// together. The two queries answer from the fields below and leave no trace in the list.
class RecordingDialogs final : public TradeLink, public ItemsLink {
public:
    RecordingDialogs() {
        TradeLink::Install(this);
        ItemsLink::Install(this);
    }
    bool HasManufactureDialog() const override { return manufactureOpen; }
    void OpenManufactureDialog(uint8_t kind, uint8_t cells) override {
        calls.push_back("manufacture open " + std::to_string(kind) + " " + std::to_string(cells));
    }
    void CloseManufactureDialog() override { calls.push_back("manufacture close"); }
    // Just one slot has a window, and none while pack is null. A packet for another slot, such as
    // 4, therefore meets a pack whose window can't be found.
    Pane* FindBackPackDialog(uint8_t slot) override { return slot == packSlot ? pack : nullptr; }
    void OpenBackPack(uint8_t slot) override { calls.push_back("pack open " + std::to_string(slot)); }
    void SetBackPackItem(uint8_t slot, uint8_t cell, std::unique_ptr<InventoryEntry> entry) override {
        calls.push_back("pack put " + std::to_string(slot) + " " + std::to_string(cell));
        // The entry is kept so that a test can read it after the packet that brought it is gone; a
        // later put replaces it.
        item = std::move(entry);
    }
    void RemoveBackPackItem(uint8_t slot, uint8_t cell) override {
        calls.push_back("pack take " + std::to_string(slot) + " " + std::to_string(cell));
    }

    bool manufactureOpen = false;
    uint8_t packSlot = 3;
    Pane* pack = nullptr;
    std::unique_ptr<InventoryEntry> item;
    std::vector<std::string> calls;
};

// Adds the network services and builders for the packets to the map screen's fixture. Packets go
// straight to the map's packet handler, without a connection or the pane manager between.
class MapServiceMessages : public MapScreen {
protected:
    MapServiceMessages() { NetLink::Install(&net_); }
    // Alerts are closed first, as a test that stops at a failed ASSERT can leave one open; the
    // loop ends when the top modal pane is no alert or there is none. The body runs before the
    // members and the base are destroyed, so net_ is uninstalled while it still exists.
    ~MapServiceMessages() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        NetLink::Uninstall(&net_);
        bin_.Flush();
    }

    // Takes ownership: the event holds the packet from here on, so a caller passes one made with
    // new and doesn't touch it afterwards. The result is the map's own answer.
    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        return map_->OnPacketEvent(&event);
    }
    // Decoded from its bytes, as the blob is only reachable that way.
    static SMetaDataPacket* Decoded(const Bytes& body) {
        auto* packet = new SMetaDataPacket();
        // A failed decode is reported but doesn't stop the test, and the packet is returned all
        // the same.
        EXPECT_TRUE(packet->Decode(body.data(), static_cast<uint32_t>(body.size())));
        return packet;
    }
    // The length is a single byte, so a name may have at most 255 bytes; a longer one would be
    // written whole behind a wrong count.
    static void PutName(Bytes& out, const std::string& name) {
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    // Highest byte first: 0x01020304 becomes 01 02 03 04. The shift is signed because the loop
    // ends when it falls to -8.
    static void PutU32(Bytes& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    }
    static SMetaDataPacket* List(const std::vector<std::pair<std::string, uint32_t>>& entries) {
        // The number of entries is written in one byte, which limits a list to 255.
        Bytes body{SMetaDataPacket::kType, SMetaDataPacket::kList, 0, 0, static_cast<uint8_t>(entries.size())};
        for (const auto& [name, crc] : entries) {
            PutName(body, name);
            PutU32(body, crc);
        }
        return Decoded(body);
    }
    // The checksum is the caller's and isn't computed here, so a test can send sound data with a
    // wrong one. The data's length takes two bytes, high byte first, which allows 65535 at most.
    static SMetaDataPacket* Blob(const std::string& name, const Bytes& packed, uint32_t crc) {
        Bytes body{SMetaDataPacket::kType, SMetaDataPacket::kBlob, 0};
        PutName(body, name);
        PutU32(body, crc);
        body.push_back(static_cast<uint8_t>(packed.size() >> 8));
        body.push_back(static_cast<uint8_t>(packed.size()));
        body.insert(body.end(), packed.begin(), packed.end());
        return Decoded(body);
    }

    NetServices net_;
};

// One name of three is cached: the other two are asked for. One of them fails its check twice:
// asked for once more, then given up. The index is saved once, after the last answer.
TEST_F(MapServiceMessages, TheMetaDataListAsksForWhatIsNotCachedAndSavesTheIndexOnce) {
    testsupport::TempDir folder;
    const Bytes inflated = worldgen::BuildMetaDataBlob({{u"Sword", {u"Sharp."}}});
    const Bytes packed = worldgen::ZlibCompress(inflated);
    // The checksum is of the inflated bytes, though the packed ones are stored and sent.
    const uint32_t crc = worldgen::Crc32(inflated);
    {
        // This manager is gone at the end of the block, before the second one is made on the same
        // folder.
        MetaDataMan earlier(platform::FromUtf8(folder.Path()));
        // The buffer is handed over for good, so it gets a copy; packed is needed again for the
        // answers below.
        auto copy = std::make_unique<uint8_t[]>(packed.size());
        std::copy(packed.begin(), packed.end(), copy.get());
        MetaDataMan::SaveTempFile(u"Cached", std::move(copy), static_cast<uint32_t>(packed.size()));
        earlier.SaveIndex();
    }
    const std::string indexFile = "temp/" + platform::ToUtf8(MetaDataMan::kIndexName);
    // The index as it was before the list came. Later reads are compared with it to tell whether
    // it was saved again.
    const std::optional<std::string> first = folder.ReadFile(indexFile);
    ASSERT_TRUE(first);
    MetaDataMan cache(platform::FromUtf8(folder.Path()));
    std::vector<std::string> requests;
    MapPane::SetPacketSender([&](CPacket* packet) {
        // Other packets are let through unrecorded. An entry is the sub-type and the name, as in
        // "2 Fresh".
        if (auto* request = dynamic_cast<CMetaDataPacket*>(packet))
            requests.push_back(std::to_string(request->subType) + " " + platform::ToUtf8(request->name));
    });
    EXPECT_TRUE(Deliver(List({{"Cached", crc}, {"Fresh", crc}, {"Broken", crc}})));
    EXPECT_EQ(requests, (std::vector<std::string>{"2 Fresh", "2 Broken"}));
    ASSERT_NE(cache.GetElem(u"Cached"), nullptr);

    EXPECT_TRUE(Deliver(Blob("Fresh", packed, crc)));
    EXPECT_NE(cache.GetElem(u"Fresh"), nullptr);
    // The bytes are the same good ones as for Fresh; only the checksum is off by one, so the check
    // alone decides. This first failure brings the third request.
    EXPECT_TRUE(Deliver(Blob("Broken", packed, crc + 1)));
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back(), "2 Broken");
    EXPECT_EQ(folder.ReadFile(indexFile), first) << "saved before the list was answered";
    // The second failure brings no fourth request. It also settles the last open name, which is
    // why the index differs from the first copy only after this.
    EXPECT_TRUE(Deliver(Blob("Broken", packed, crc + 1)));
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(cache.GetElem(u"Broken"), nullptr);
    EXPECT_NE(folder.ReadFile(indexFile), first);
    EXPECT_FALSE(cache.GetFileName(u"Fresh").empty());
}

TEST_F(MapServiceMessages, TheManufactureWindowOpensAndCloses) {
    RecordingDialogs dialogs;
    // Each packet carries 4 and 9, but only the opening passes them on, as "manufacture open 4 9".
    auto manufacture = [](uint8_t subType) {
        auto* packet = new SManufacturePacket();
        packet->subType = subType;
        packet->first = 4;
        packet->second = 9;
        return packet;
    };
    EXPECT_TRUE(Deliver(manufacture(0)));
    // The recorder only notes the opening, so the test itself says that the window is now there.
    // The same sub-type 0 that opened it then closes it.
    dialogs.manufactureOpen = true;
    // The window's own sub-types are left to it.
    EXPECT_TRUE(Deliver(manufacture(2)));
    EXPECT_TRUE(Deliver(manufacture(0)));
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"manufacture open 4 9", "manufacture close"}));
}

TEST_F(MapServiceMessages, ABackPackWindowOpensOnTheScreenAndTakesItsItems) {
    RecordingDialogs dialogs;
    Pane window;
    dialogs.pack = &window;
    // A Rect is top, left, bottom, right, on a screen 600 high and 800 wide. The windows are 200
    // by 200 and keep that size: {390, 100, 590, 300} ends 10 above the bottom, so it moves down
    // by 10 to {400, 100, 600, 300}.
    struct Case {
        Rect at, opened;
    } cases[] = {
        // Within 20 pixels of the left (15 of the top): flush with that edge.
        {{100, 10, 300, 210}, {100, 0, 300, 200}},
        {{5, 100, 205, 300}, {0, 100, 200, 300}},
        // Within 20 of the right (15 of the bottom), or past it.
        {{100, 590, 300, 790}, {100, 600, 300, 800}},
        {{390, 100, 590, 300}, {400, 100, 600, 300}},
        {{500, 700, 700, 900}, {400, 600, 600, 800}},
        // Well inside: where it is.
        {{100, 100, 300, 300}, {100, 100, 300, 300}},
    };
    for (const Case& c : cases) {
        // One window serves all the cases, so it is put back to the case's start after the move of
        // the one before.
        window.SetPosition(&c.at);
        auto* open = new SBackPackPacket();
        open->subType = SBackPackPacket::kOpen;
        open->slot = 3;
        EXPECT_TRUE(Deliver(open));
        Rect r;
        window.GetParentRect(&r);
        EXPECT_EQ(r, c.opened) << c.at.top << " " << c.at.left;
    }
    EXPECT_EQ(dialogs.calls.size(), std::size(cases));

    // Drops the openings, so that the last comparison sees only what follows.
    dialogs.calls.clear();
    auto* put = new SBackPackPacket();
    put->subType = SBackPackPacket::kFill;
    put->slot = 3;
    put->cell = 2;
    put->icon = 0x8005;
    put->name = u"Apple";
    put->count.kind = InventoryEntry::kStack;
    put->count.count = 7;
    EXPECT_TRUE(Deliver(put));
    ASSERT_NE(dialogs.item, nullptr);
    EXPECT_EQ(std::u16string(dialogs.item->GetName()), u"Apple");
    EXPECT_EQ(dialogs.item->GetStackCount(), 7);
    auto* take = new SBackPackPacket();
    take->subType = SBackPackPacket::kEmpty;
    take->slot = 3;
    take->cell = 2;
    EXPECT_TRUE(Deliver(take));
    // A slot without a window: nothing.
    for (uint8_t subType : {0, 1, 2}) {
        auto* other = new SBackPackPacket();
        other->subType = subType;
        other->slot = 4;
        EXPECT_TRUE(Deliver(other));
    }
    // None of the three packets for slot 4 left a call, not even an opening.
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"pack put 3 2", "pack take 3 2"}));
}

// The offer's answer opens only a web address without control characters, through the opener
// as one argument; the program quits in every case, and neither the close box nor the server's
// closing does anything meanwhile.
TEST_F(MapServiceMessages, TheExitOfferOpensOnlyWebAddressesAndAlwaysQuits) {
    // The button is the command given to the alert: 1 accepts the offer, 2 declines it. A good
    // address with 2 shows that the choice counts as well as the address.
    struct Case {
        const char16_t* address;
        uint32_t button;
        bool opened;
    } cases[] = {
        {u"https://example.org/thanks?x=1&y=2", 1, true},
        {u"HTTP://example.org/", 1, true},
        {u"https://example.org/", 2, false},
        {u"file:///etc/passwd", 1, false},
        {u"javascript:alert(1)", 1, false},
        {u"https://example.org/\n--help", 1, false},
        {u"https://example.org/\x1b]0;x", 1, false},
        {u"https://example.org/a b", 1, false},
        {u"https://example.org/caf\u00e9", 1, false},
        {u"", 1, false},
    };
    std::vector<std::u16string> opened;
    // Stands in for the real opener, so no browser starts. It holds a reference to the local list
    // and is taken out again after the loop.
    platform::SetAddressOpener([&](std::u16string_view address) {
        opened.emplace_back(address);
        return true;
    });
    testsupport::IsolatedXdg xdg;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.address));
        // A new one for each case, as quitting has to start out false every time.
        Application app(nullptr, u"Zemko", u"Morvai");
        opened.clear();
        auto* offer = new SBrowserPacket();
        offer->subType = 1;
        offer->first = c.address;
        offer->second = u"Thank you for playing.";
        EXPECT_TRUE(Deliver(offer));
        EXPECT_TRUE(map_->IsExiting());
        // Both events go through the pane manager while the alert is up. Afterwards the alert must
        // still be on top, the map still there and the program not yet quitting.
        Event close(EventKind::CloseRequest);
        panes_.HandleEvent(&close);
        Event closed(EventKind::ServerClosed);
        panes_.HandleEvent(&closed);
        auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal());
        ASSERT_NE(alert, nullptr);
        EXPECT_FALSE(app.IsQuitting());
        EXPECT_EQ(MapPane::Instance(), map_.get());

        testing::internal::CaptureStderr();
        alert->OnCommand(static_cast<int32_t>(c.button), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(app.IsQuitting());
        EXPECT_EQ(opened, c.opened ? std::vector<std::u16string>{c.address} : std::vector<std::u16string>{});
        EXPECT_EQ(said.find("not opened") != std::string::npos, !c.opened && c.button == 1);
        EXPECT_EQ(panes_.TopModal(), nullptr);
    }
    platform::SetAddressOpener(nullptr);

    // The club web dialog's sub-types are not an offer.
    auto* other = new SBrowserPacket();
    // The address is one that an offer would open, so the sub-type alone keeps the alert away.
    other->subType = 0;
    other->first = u"https://example.org/";
    EXPECT_TRUE(Deliver(other));
    EXPECT_EQ(panes_.TopModal(), nullptr);
}

}  // namespace

}  // namespace mapservicemessagestest
