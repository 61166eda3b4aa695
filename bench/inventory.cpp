// The inventory window drawn with everything it can show: the grid's shown rows of counted
// stacks (90 slots filled), 16 worn items in their tints, the 14 numbers and the money, and two
// back pack windows of 10 full cells beside it, over the generated test world's skin. Measured
// beside its peer in the same run: plain Canvas::DrawImage calls of the same pictures (the
// holder's and dialogs' backgrounds, the icons, the worn looks, the digits' places taken by
// text) and FontImageLib::DrawText of the same counts and numbers.
// Targets: under 0.3 ms a frame, at most 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/Event.h"
#include "bench/ThreadClock.h"
#include "dialogs/SkinAnswers.h"
#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DragMoneyControl.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/items/ItemsDialogs.h"
#include "dialogs/screen/NumberControl.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/SmallDepthCanvas.h"
#include "net/packets/SStatusPacket.h"
#include "platform/Text.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/WorldServices.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/Status.h"

#ifndef MORVAI_BENCH_WORLD
#error "the build names the folder of the generated test world"
#endif

namespace {

// The holder made for the inventory; its background is also the first picture of the peer.
constexpr int32_t kSideHolder = 3;
// The stacks fill slots 1 to 88, below the first pack, so the two packs bring the filled slots to
// 90.
constexpr uint8_t kFirstPack = 89, kSecondPack = 90;
constexpr int kPackCells = 10;
// The grid shows three rows of eight.
constexpr int kShownCells = 24;
// Used for the stacks, the packs and their contents, and again when the peer fetches icons, so
// both sides ask for the same pictures.
constexpr Color kUntinted{255, 0, 255, 255};

// For slots 1 to 16 red runs from 50 to 200 and blue from 192 down to 72, so each worn item has
// its own tint and neither cast wraps. From 22 on red would pass 255.
Color Tint(int i) { return Color{static_cast<uint8_t>(40 + i * 10), 120, static_cast<uint8_t>(200 - i * 8), 255}; }

// Builds the whole scene once in the constructor, so the timed calls only draw. The peer's lists
// are a snapshot of that finished scene: whatever changes the layout or contents must happen
// before CollectPeer, or the two sides stop drawing the same thing.
class InventoryScene {
public:
    InventoryScene() : services_(MORVAI_BENCH_WORLD) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        SkinLink::Install(&skinAnswers_);
        ItemsLink::Install(&items_);
        skins_ = std::make_unique<SkinMan>(
            platform::FromUtf8((std::filesystem::path(MORVAI_BENCH_WORLD) / "Skins" / "Default.skn").string()), u"");
        Equipment::SetCurrent(&equipment_);
        testsupport::MakeHolder(*skins_, kSideHolder, testsupport::HolderPlace::kGame);
        inventory_ = new InventoryDialog();
        skins_->ShowDialog(InventoryDialog::kKind, true);
        // Icons cycle through five ids and each count is one more than its slot: slot 7 gets icon
        // 0x8002 and a count of 7 + 1 = 8. CollectPeer repeats this arithmetic, so change both
        // together.
        for (uint8_t slot = 1; slot < kFirstPack; ++slot)
            items_list_.Set(slot, new InventoryEntry(slot, static_cast<uint16_t>(0x8000 + slot % 5), u"Potion", u"1:a",
                                                     InventoryEntry::kStack, 5, static_cast<uint16_t>(slot + 1), 0, 0,
                                                     {}, 1, 1, 0, u"", kUntinted));
        std::vector<ContainedItem> contents;
        // Cells count from 1, and both packs are given the same ten: cell 10 has icon 0x8000 and a
        // count of 11.
        for (int cell = 1; cell <= kPackCells; ++cell) {
            ContainedItem item;
            item.cell = static_cast<uint8_t>(cell);
            item.icon = static_cast<uint16_t>(0x8000 + cell % 5);
            item.tint = kUntinted;
            item.name = u"Apple";
            item.stateValue = 1;
            item.stackCount = static_cast<uint16_t>(cell + 1);
            contents.push_back(item);
        }
        for (uint8_t slot : {kFirstPack, kSecondPack})
            items_list_.Set(slot, new InventoryEntry(slot, 0x8002, u"Pack", u"", InventoryEntry::kContainer, 5, 1, 0,
                                                     kPackCells, contents, 0, 1, 0, u"", kUntinted));
        // The worn look goes both into the equipment and straight into the dialog's control, with
        // the same icon and tint.
        for (uint8_t slot = 1; slot <= 16; ++slot) {
            const Color tint = Tint(slot);
            equipment_.Set(slot, static_cast<uint16_t>(0x8000 + slot % 5), u"Worn", u"1:a", 0, 0, tint);
            inventory_->GetEquipControl(slot)->SetEquip(slot, static_cast<uint16_t>(0x8000 + slot % 5), tint);
        }
        // Gives the number controls their values before CollectPeer reads their texts.
        SStatusPacket status;
        status.flags = SStatusPacket::kMaxima | SStatusPacket::kExperience;
        for (int i = 0; i < 5; ++i) status.abilities[i] = static_cast<uint8_t>(20 + i);
        status.words1[0] = 300, status.words1[1] = 400, status.words2[0] = 50, status.words2[1] = 60;
        status.experienceNext = 123456;
        Event event(EventKind::NetworkData);
        event.packet.reset(&status);
        inventory_->OnPacketEvent(&event);
        // The packet lives on the stack, so the event has to give it up before it goes out of
        // scope; otherwise its owning pointer would delete a local variable.
        static_cast<void>(event.packet.release());
        int n = 0;
        for (uint8_t slot : {kFirstPack, kSecondPack}) {
            BackPackDialog* pack = packs_.FindDialog(slot);
            Rect r;
            pack->GetParentRect(&r);
            // The first pack is shifted by -380 and the second by -240, so their shifts differ by
            // 140 and they do not get the same offset.
            Rect::Offset(r, -380 + n * 140, -100);
            pack->SetPosition(&r);
            pack->Open();
            ++n;
        }
        // Comes last because it reads the final positions and number texts.
        CollectPeer();
    }
    // Dialogs and holders are closed and the bin flushed while the equipment, links and canvas are
    // still installed. Those are then taken back in the reverse of the order in which the
    // constructor set them. The members themselves are destroyed only after this body.
    ~InventoryScene() {
        skins_->CloseAllDialogs();
        skins_->CloseAllHolders();
        bin_.Flush();
        Equipment::SetCurrent(nullptr);
        ItemsLink::Uninstall(&items_);
        SkinLink::Uninstall(&skinAnswers_);
        Canvas::SetCurrent(previous_);
    }

    void Draw() {
        // Both ways of drawing begin with this reset, so its cost is in both times.
        canvas_.ResetDrawState();
        panes_.DrawLayers();
    }
    // The peer: each picture drawn where it shows, each count and number as text.
    void DrawPlainly() {
        canvas_.ResetDrawState();
        for (const Picture& p : pictures_) canvas_.DrawImage(p.image, p.top, p.left);
        FontImageLib* fonts = FontImageLib::Instance();
        for (const Text& t : texts_) fonts->DrawText(t.text.c_str(), t.at, -1);
    }
    size_t Pictures() const { return pictures_.size(); }
    size_t Texts() const { return texts_.size(); }

private:
    // The image is borrowed from the image libraries and must stay valid for as long as the peer
    // is drawn.
    struct Picture {
        Image* image;
        int32_t top, left;
    };
    struct Text {
        std::u16string text;
        Point at;
    };

    // The peer draws straight on the canvas without panes, so it needs absolute positions.
    Point Origin(const Pane* pane) {
        Point at;
        panes_.GetAbsolutePosition(&at, pane);
        return at;
    }
    // A frame that yields no image is left out, which lowers the picture count the benchmark
    // reports.
    void AddFrame(const YPFObject& object, int frame, Point at) {
        if (Image* image = ImageLib::Instance()->GetFrameImage(object, frame)) pictures_.push_back({image, at.y, at.x});
    }
    void CollectPeer() {
        ItemImageLib* icons = ItemImageLib::Instance();
        // The backgrounds: the holder's, the inventory's frame (its skin sprite's first object),
        // the packs' frames.
        AddFrame(skins_->GetHolder(kSideHolder)->GetImage(), 0, Origin(skins_->GetHolder(kSideHolder)));
        const Point dialog = Origin(inventory_);
        AddFrame(YPFObject(SkinMan::kDefaultArchiveSlot, InventoryDialog::kKind + 1, 0), 0, dialog);
        for (int i = 0; i < kShownCells; ++i) {
            // Rows are 34 apart and columns 33. Cell i shows slot i + 1: for i = 9 that is row 1,
            // column 1, at y + 260 and x + 43, with icon 0x8000 and the count 11.
            const Point at{dialog.y + 226 + (i / 8) * 34, dialog.x + 10 + (i % 8) * 33};
            pictures_.push_back({icons->GetIconImage(static_cast<uint16_t>(0x8000 + (i + 1) % 5), kUntinted), at.y, at.x});
            texts_.push_back({platform::FromUtf8(std::to_string(i + 2)), Point{at.y + 30, at.x + 18}});
        }
        for (uint8_t slot = 1; slot <= 16; ++slot) {
            const Point at = Origin(inventory_->GetEquipControl(slot));
            pictures_.push_back({icons->GetEquipImage(static_cast<uint16_t>(0x8000 + slot % 5), Tint(slot)), at.y, at.x});
        }
        for (int i = 0; i < InventoryDialog::kNumbers; ++i) {
            const auto* number = static_cast<const NumberControl*>(inventory_->GetControl(InventoryDialog::kFirstNumber + i));
            // Each wide character becomes one UTF-16 unit, which is enough for digits.
            const std::wstring text = number->GetText();
            const Point at = Origin(number);
            texts_.push_back({std::u16string(text.begin(), text.end()), Point{at.y + 12, at.x}});
        }
        AddFrame(YPFObject(0, 5, 0), 0, Origin(inventory_->GetMoneyControl()));
        for (uint8_t slot : {kFirstPack, kSecondPack}) {
            BackPackDialog* pack = packs_.FindDialog(slot);
            AddFrame(YPFObject(BackPackDialog::kArchiveSlot, BackPackDialog::kFrameEntry, 3), 0, Origin(pack));
            AddFrame(YPFObject(BackPackDialog::kArchiveSlot, BackPackDialog::kCloseEntry, 0), 0,
                     Origin(pack->GetControl(BackPackDialog::kClose)));
            const Point list = Origin(pack->GetControl(BackPackDialog::kList));
            for (int cell = 1; cell <= kPackCells; ++cell) {
                // The cell places come from the dialog itself, so they follow its layout, unlike
                // the grid offsets written out above.
                const Rect r = BackPackDialog::CellRect(cell);
                pictures_.push_back(
                    {icons->GetIconImage(static_cast<uint16_t>(0x8000 + cell % 5), kUntinted), list.y + r.top, list.x + r.left});
                texts_.push_back({platform::FromUtf8(std::to_string(cell + 1)), Point{list.y + r.bottom - 3, list.x + r.left + 18}});
            }
        }
    }

    // Members are destroyed in reverse order, so the services go last and the skin manager goes
    // before the panes, the bin and the canvas.
    WorldServices services_;
    SmallDepthCanvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    BlackHole bin_;
    PaneMan panes_;
    SkinAnswers skinAnswers_;
    ItemsDialogs items_;
    // A pointer because it is built in the constructor's body, after the canvas and links are
    // installed.
    std::unique_ptr<SkinMan> skins_;
    Status status_{u"bench"};
    Inventory items_list_;
    Equipment equipment_;
    BackPackManager packs_;
    InventoryDialog* inventory_ = nullptr;
    std::vector<Picture> pictures_;
    std::vector<Text> texts_;
};

InventoryScene& TheScene() {
    // Built at the first call, before that benchmark's timed loop starts, and shared by both
    // benchmarks and PrintTargets.
    static InventoryScene scene;
    return scene;
}

void BM_DrawInventory(benchmark::State& state) {
    InventoryScene& scene = TheScene();
    for (auto _ : state) scene.Draw();
}
BENCHMARK(BM_DrawInventory)->Unit(benchmark::kMicrosecond);

void BM_DrawPlainly(benchmark::State& state) {
    InventoryScene& scene = TheScene();
    for (auto _ : state) scene.DrawPlainly();
    // With every frame found this is 2 + 24 + 16 + 1 + 2 * 12 = 67; a smaller number means the
    // peer draws less than the scene.
    state.counters["pictures"] = static_cast<double>(scene.Pictures());
    state.counters["texts"] = static_cast<double>(scene.Texts());
}
BENCHMARK(BM_DrawPlainly)->Unit(benchmark::kMicrosecond);

// Batches of each drawn in turn, the fastest batch of each in the thread's processor time: on a
// shared machine the load changes between benchmarks run one after the other.
void PrintTargets() {
    InventoryScene& scene = TheScene();
    double ours = 1e9, peer = 1e9;
    // Returns the average processor seconds of one call in a batch.
    auto time = [](int count, auto work) {
        const double start = benchsupport::ThreadSeconds();
        for (int i = 0; i < count; ++i) work();
        return (benchsupport::ThreadSeconds() - start) / count;
    };
    // Taking the minimum drops batches slowed by other load; alternating the two lets both meet
    // similar conditions.
    for (int round = 0; round < 30; ++round) {
        ours = std::min(ours, time(50, [&] { scene.Draw(); }));
        peer = std::min(peer, time(50, [&] { scene.DrawPlainly(); }));
    }
    // Times are in seconds until printed: 0.00025 shows as 250.0 us and meets the target, which
    // exactly 300 would not.
    std::printf("Inventory and two back packs drawn: %.1f us (target under 300: %s)\n", ours * 1e6,
                ours < 300e-6 ? "met" : "NOT met");
    // Here the limit itself counts as met: 150 us against 100 us gives 1.50.
    std::printf("  DrawImage/DrawText of the same %.1f us; frame / plain calls %.2f (target at most 1.5: %s)\n",
                peer * 1e6, ours / peer, ours <= 1.5 * peer ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs whichever benchmarks were selected, and a missed target shows only in the printed text,
    // since the exit code stays 0.
    PrintTargets();
    benchmark::Shutdown();
    return 0;
}
