// The game's whole frame over the generated test world: map 1's crowded view (as the map frame
// benchmark fills it) under every dialog the game keeps on the screen (the two icon strips with
// the object information, the map-name banner, the gauges, the chat window with 40 lines in its
// opened history, the shortcut bar, the experience bar), and in turn each side and middle dialog
// over it: the status sheet, the inventory with 90 items, the skills, the user list of 100 rows,
// a conversation's text, the exchange, a visited shop, the options. The game is entered as the
// front end enters it (the pieces, the holders in their places, the dialogs in their order).
//
// Each row is measured beside its peer in the same run: plain loops that do the same per-pixel
// work over the same rectangles (the view's ground copied whole with its depth cells, then every
// image the frame drew, copied, blended, added, shaded or filled pixel by pixel from its alpha
// levels, depth-tested where the frame tested). The peer's work is recorded from one drawn frame
// by a canvas that notes each draw it is asked for; each row also says how much of the frame's
// picture the peer's pixels give (the peer does the frame's work only when it draws its picture)
// and what the map screen alone takes of the frame.
// Targets for every row: under 1 ms a frame, at most 1.3 times the peer.
// With MORVAI_BENCH_SHOTS naming a folder, each row's frame is kept there as a picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UserProfile.h"
#include "bench/MapCrowd.h"
#include "bench/ThreadClock.h"
#include "dialogs/DialogAreas.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "dialogs/info/OptionDialog.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/screen/LeftIconsDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "dialogs/skills/NPCMessageDialog.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "dialogs/trade/ExchangeDialog.h"
#include "dialogs/trade/TradeDialog.h"
#include "frontend/GameLink.h"
#include "graphics/Image.h"
#include "graphics/InventoryEntry.h"
#include "graphics/SmallDepthCanvas.h"
#include "net/NetServices.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SExchangePacket.h"
#include "net/packets/SMemberListPacket.h"
#include "net/packets/SMerchantPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SStatusPacket.h"
#include "net/packets/STradePacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/support/DeliverPacket.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/WorldServices.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Equipment.h"
#include "world/InfoStringObject.h"
#include "world/Inventory.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

#ifndef MORVAI_BENCH_WORLD
#error "the build names the folder of the generated test world"
#endif

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr uint32_t kPlayer = 77;
constexpr Color kUntinted{255, 0, 255, 255};
constexpr double kTargetUs = 1000, kPeerTarget = 1.3;
// The skin kind of a conversation's text with its links.
constexpr int32_t kConversationKind = 16;

using benchsupport::Add565;
using benchsupport::kCrowdX;
using benchsupport::kCrowdY;

// The profile's file goes to the current folder: a private one for the run.
struct PrivateCurrentFolder {
    std::filesystem::path oldDir = std::filesystem::current_path();
    explicit PrivateCurrentFolder(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
    ~PrivateCurrentFolder() { std::filesystem::current_path(oldDir); }
    PrivateCurrentFolder(const PrivateCurrentFolder&) = delete;
    PrivateCurrentFolder& operator=(const PrivateCurrentFolder&) = delete;
};

// ---- The peer -------------------------------------------------------------------------------

// How a recorded draw combines its pixels with the canvas.
enum class PlainKind { kCopy, kTranslucent, kAdd, kShade, kFill, kMultiply };

// One draw of the frame as plain arrays: the source's pixels and alpha levels (0 transparent,
// 31 opaque), the depth each pixel is tested with, and where it lands.
struct PlainDraw {
    PlainKind kind;
    int32_t top, left, width, height;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> levels;
    std::vector<int16_t> depths;
    bool depthTest = false;
    bool depthWrite = false;
    uint16_t colour = 0;
    uint8_t alpha = 31;
};

// Level 0 to 31 as the weight of 0 to 32 of the blend.
uint16_t Blend565(uint16_t s, uint16_t d, uint32_t level) { return benchsupport::Blend565(s, d, level + (level >> 4)); }

uint16_t Multiply565(uint16_t s, uint16_t d) {
    const uint32_t r = ((s >> 11) * (d >> 11)) >> 5;
    const uint32_t g = (((s >> 5) & 63) * ((d >> 5) & 63)) >> 6;
    const uint32_t b = ((s & 31) * (d & 31)) >> 5;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// The alpha levels of an image's row from its runs.
void RowLevels(const Image& image, int32_t y, std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(image.GetWidth()), 0);
    const uint8_t* run = image.GetRowTable()[y];
    for (int32_t x = 0; x < image.GetWidth(); run += 2) {
        const auto length = static_cast<int32_t>(RunLength(run));
        std::fill_n(out.begin() + x, std::min(length, image.GetWidth() - x), RunLevel(run));
        x += length;
    }
}

// A canvas that notes every draw it is asked for as a plain draw, and then draws it.
class RecordingCanvas : public SmallDepthCanvas {
public:
    RecordingCanvas() : SmallDepthCanvas(kWidth, kHeight) {}

    std::vector<PlainDraw> draws;
    // The canvas (pixels and depth cells) as the first noted draw found it: the view's ground,
    // which the map screen copies in without a draw.
    std::vector<uint16_t> ground;
    std::vector<int16_t> cells;

    void Start() {
        draws.clear();
        ground.clear();
        cells.clear();
    }

    void DrawNormal(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kCopy, image, source, at);
        SmallDepthCanvas::DrawNormal(image, source, at);
    }
    void DrawAdditive(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kAdd, image, source, at);
        SmallDepthCanvas::DrawAdditive(image, source, at);
    }
    void DrawMultiply(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kMultiply, image, source, at);
        SmallDepthCanvas::DrawMultiply(image, source, at);
    }
    void DrawBrighten(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kAdd, image, source, at);
        SmallDepthCanvas::DrawBrighten(image, source, at);
    }
    void DrawShadow(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kShade, image, source, at);
        SmallDepthCanvas::DrawShadow(image, source, at);
    }
    void DrawTranslucent(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kTranslucent, image, source, at);
        SmallDepthCanvas::DrawTranslucent(image, source, at);
    }
    void DrawColorFill(const Image* image, const Rect* source, const Point* at) override {
        Note(PlainKind::kFill, image, source, at);
        SmallDepthCanvas::DrawColorFill(image, source, at);
    }
    // Glyphs inside the clip are filled without DrawColorFill: each is noted here.
    void DrawGlyphs(const GlyphPlace* glyphs, size_t count) override {
        KeepGround();
        for (size_t i = 0; i < count; ++i) {
            const Image* image = glyphs[i].image;
            if (!image || !image->GetRowTable()) continue;
            Rect wanted{glyphs[i].top, glyphs[i].left, glyphs[i].top + image->GetHeight(), glyphs[i].left + image->GetWidth()};
            Rect shown;
            if (!Rect::Intersect(wanted, clip_, &shown)) continue;
            const Rect source{shown.top - wanted.top, shown.left - wanted.left, shown.bottom - wanted.top,
                              shown.right - wanted.left};
            const Point at{shown.top, shown.left};
            Note(drawMode_ == DrawMode::ColorFill ? PlainKind::kFill : PlainKind::kCopy, image, &source, &at);
        }
        recordingGlyphs_ = true;
        SmallDepthCanvas::DrawGlyphs(glyphs, count);
        recordingGlyphs_ = false;
    }
    void FillRect(const Rect* rect) override {
        KeepGround();
        Rect r = rect ? *rect : Rect{0, 0, kHeight, kWidth};
        if (Rect::Intersect(r, clip_, &r)) {
            // A fill's level comes from its colour's alpha.
            PlainDraw d{PlainKind::kCopy, r.top, r.left, r.right - r.left, r.bottom - r.top, {}, {}, {}};
            d.pixels.assign(static_cast<size_t>(d.width) * d.height, Pack(color_));
            d.levels.assign(d.pixels.size(), static_cast<uint8_t>(2 * (color_.a / 17) + 1));
            draws.push_back(std::move(d));
        }
        SmallDepthCanvas::FillRect(rect);
    }

private:
    void KeepGround() {
        if (!ground.empty()) return;
        ground.resize(static_cast<size_t>(kWidth) * kHeight);
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(ground.data() + static_cast<size_t>(y) * kWidth, GetPixels() + static_cast<size_t>(y) * GetStride(),
                        kWidth * 2);
        cells.resize(static_cast<size_t>(kWidth / 2) * (kHeight / 2));
        for (int32_t y = 0; y < kHeight; y += 2)
            std::memcpy(cells.data() + static_cast<size_t>(y / 2) * (kWidth / 2), GetCellRow(y), kWidth);
    }
    static uint16_t Pack(const Color& c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }

    void Note(PlainKind kind, const Image* image, const Rect* source, const Point* at) {
        // The glyphs were noted whole by DrawGlyphs.
        if (recordingGlyphs_ || !image || !image->GetRowTable()) return;
        KeepGround();
        PlainDraw d{kind, at->y, at->x, source->right - source->left, source->bottom - source->top, {}, {}, {}};
        if (d.width <= 0 || d.height <= 0) return;
        d.pixels.resize(static_cast<size_t>(d.width) * d.height);
        d.levels.resize(d.pixels.size());
        d.depthTest = depthMode_ != DepthMode::Off;
        d.depthWrite = depthWrite_ != 0;
        if (d.depthTest) d.depths.resize(d.pixels.size());
        d.colour = Pack(color_);
        d.alpha = alpha_;
        std::vector<uint8_t> row;
        for (int32_t y = 0; y < d.height; ++y) {
            const int32_t sy = source->top + y;
            RowLevels(*image, sy, row);
            for (int32_t x = 0; x < d.width; ++x) {
                const int32_t sx = source->left + x;
                const size_t i = static_cast<size_t>(y) * d.width + x;
                const size_t at_ = static_cast<size_t>(sy) * image->GetPitch() + sx;
                d.levels[i] = row[static_cast<size_t>(sx)];
                d.pixels[i] = image->GetPixels() ? image->GetPixels()[at_] : d.colour;
                if (!d.depthTest) continue;
                d.depths[i] = depthMode_ == DepthMode::Constant || !image->GetDepthPlane()
                                  ? depth_
                                  : static_cast<int16_t>(image->GetDepthPlane()[at_] + depthOffset_);
            }
        }
        draws.push_back(std::move(d));
    }

    bool recordingGlyphs_ = false;
};

// Every pixel of the draw through `combine(source, destination, level)`, keyed by its level and
// depth-tested against its 2 x 2 cell where the frame tested.
template <typename Combine>
void PlainPixels(SmallDepthCanvas& screen, const PlainDraw& d, Combine combine) {
    for (int32_t y = 0; y < d.height; ++y) {
        const int32_t cy = d.top + y;
        uint16_t* row = screen.GetPixels() + static_cast<size_t>(cy) * screen.GetStride() + d.left;
        int16_t* cells = screen.GetCellRow(cy) + d.left / 2;
        const size_t from = static_cast<size_t>(y) * d.width;
        const uint16_t* src = d.pixels.data() + from;
        const uint8_t* level = d.levels.data() + from;
        if (!d.depthTest) {
            for (int32_t x = 0; x < d.width; ++x)
                if (level[x]) row[x] = combine(src[x], row[x], level[x]);
            continue;
        }
        const int16_t* depth = d.depths.data() + from;
        const bool writes = d.depthWrite && (cy & 1) != 0;
        for (int32_t x = 0; x < d.width; ++x) {
            if (!level[x] || cells[x / 2] > depth[x]) continue;
            row[x] = combine(src[x], row[x], level[x]);
            if (writes && ((d.left + x) & 1)) cells[x / 2] = depth[x];
        }
    }
}

void PlainFrame(SmallDepthCanvas& screen, const std::vector<uint16_t>& ground, const std::vector<int16_t>& cells,
                const std::vector<PlainDraw>& draws) {
    for (int32_t y = 0; y < kHeight; ++y)
        std::memcpy(screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride(),
                    ground.data() + static_cast<size_t>(y) * kWidth, kWidth * 2);
    for (int32_t y = 0; y < kHeight; y += 2)
        std::memcpy(screen.GetCellRow(y), cells.data() + static_cast<size_t>(y / 2) * (kWidth / 2), kWidth);
    for (const PlainDraw& d : draws) {
        switch (d.kind) {
            case PlainKind::kCopy:
                PlainPixels(screen, d, [](uint16_t s, uint16_t t, uint8_t a) { return a == 31 ? s : Blend565(s, t, a); });
                break;
            case PlainKind::kTranslucent: {
                const uint32_t alpha = d.alpha;
                PlainPixels(screen, d, [alpha](uint16_t s, uint16_t t, uint8_t a) { return Blend565(s, t, (a * alpha) >> 5); });
                break;
            }
            case PlainKind::kAdd: PlainPixels(screen, d, [](uint16_t s, uint16_t t, uint8_t) { return Add565(s, t); }); break;
            case PlainKind::kShade:
                PlainPixels(screen, d, [](uint16_t, uint16_t t, uint8_t) { return static_cast<uint16_t>((t >> 1) & 0x7BEF); });
                break;
            case PlainKind::kFill: {
                const uint16_t colour = d.colour;
                PlainPixels(screen, d, [colour](uint16_t, uint16_t t, uint8_t a) { return Blend565(colour, t, a); });
                break;
            }
            case PlainKind::kMultiply:
                PlainPixels(screen, d, [](uint16_t s, uint16_t t, uint8_t) { return Multiply565(s, t); });
                break;
        }
    }
    benchmark::ClobberMemory();
}

// ---- The game ------------------------------------------------------------------------------

class GameScene;

// A row of the benchmark: the side or middle dialog shown over the frame's (-1: none), and what
// the row puts in the scene (null: nothing of its own).
struct Row {
    const char* name;
    int32_t kind;
    void (*setUp)(GameScene& scene);
};

// The in-game dialogs in the order the entry makes them, the hidden ones hidden after.
struct EntryRow {
    GameDialog dialog;
    bool hidden;
};
constexpr EntryRow kEntry[] = {
    {GameDialog::kStatusDialog, true},        {GameDialog::kInventoryDialog, true},
    {GameDialog::kSkillSpellDialog, true},    {GameDialog::kCommunityMenuDialog, true},
    {GameDialog::kFriendListDialog, true},    {GameDialog::kUserListDialog, true},
    {GameDialog::kGuildListDialog, true},     {GameDialog::kRightIconsDialog, false},
    {GameDialog::kLeftIconsDialog, false},    {GameDialog::kHitManaStaminaDialog, false},
    {GameDialog::kChatInputDialog, false},    {GameDialog::kShortcutDialog, false},
    {GameDialog::kExpBarDialog, false},       {GameDialog::kUserPosDialog, false},
    {GameDialog::kNPCMessageDialog, false},   {GameDialog::kHumanInfoDialog, true},
    {GameDialog::kExchangeDialog, true},      {GameDialog::kLegendDialog, true},
    {GameDialog::kOptionDialog, true},        {GameDialog::kLastingSpellDialog, false},
    {GameDialog::kBackPackManager, false},    {GameDialog::kGroupMemberDialog, true},
    {GameDialog::kTradeDialog, true},         {GameDialog::kProtectorDialog, true},
};

constexpr GamePiece kPieces[] = {GamePiece::kMapPane,   GamePiece::kKeyBindingPane,        GamePiece::kStatus,
                                 GamePiece::kInventory, GamePiece::kActionInventory,       GamePiece::kLastingSpellInventory,
                                 GamePiece::kAbility,   GamePiece::kEquipment};

class GameScene {
public:
    // The crowd of map 1 first, then each row's set-up in the rows' order, once.
    explicit GameScene(std::span<const Row> rows) : rows_(rows), services_(MORVAI_BENCH_WORLD) {
        dialogs_.InstallLinks();
        NetLink::Install(&net_);
        panes_.SetClock([this] { return now_; });
        MapPane::SetPacketSender([](CPacket*) {});
        MapPane::SetTickSource([] { return 0u; });
        canvas_.Create(0);
        recorder_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        skins_ = std::make_unique<SkinMan>(
            platform::FromUtf8((std::filesystem::path(MORVAI_BENCH_WORLD) / "Skins" / "Default.skn").string()), u"");
        Enter();
        benchsupport::FillCrowd(*MapPane::Instance());
        for (const Row& row : rows_)
            if (row.setUp) row.setUp(*this);
        Show(-1);
        Advance(1000);
    }
    ~GameScene() {
        InfoStringObject::HideCurrent();
        Leave();
        Canvas::SetCurrent(previous_);
        MapPane::SetPacketSender(nullptr);
        MapPane::SetTickSource(nullptr);
        NetLink::Uninstall(&net_);
        dialogs_.UninstallLinks();
    }

    void Draw() { DrawOn(canvas_); }
    // The map screen alone, where the frame draws it.
    void DrawMap() {
        MapPane* map = MapPane::Instance();
        Point at;
        panes_.GetAbsolutePosition(&at, map);
        canvas_.ResetDrawState();
        map->Draw(at.y, at.x);
        benchmark::ClobberMemory();
    }
    // The frame with only the side or middle dialog of the kind shown (-1: none).
    void Show(int32_t kind) {
        for (const Row& row : rows_)
            if (row.kind >= 0 && row.kind != kind && skins_->IsDialogVisible(row.kind)) skins_->ShowDialog(row.kind, false);
        if (kind >= 0) skins_->ShowDialog(kind, true);
        Advance(1000);
        // The banner anew, shown whole for the row's frames.
        ScreenLink::Get().ShowMapName(u"Market Town");
        for (int i = 0; i < 3; ++i) Draw();
    }
    // The draws of one frame, and the view's ground as the frame left it before anything else.
    // One frame drawn on the recording canvas: its draws and the ground they went over.
    const RecordingCanvas& Record() {
        recorder_.Start();
        Canvas::SetCurrent(&recorder_);
        DrawOn(recorder_);
        Canvas::SetCurrent(&canvas_);
        return recorder_;
    }
    SmallDepthCanvas& Screen() { return canvas_; }
    SkinMan& Skins() { return *skins_; }
    // Offered to the panes as the server's message.
    bool Deliver(SPacket* packet) { return testsupport::DeliverPacket(panes_, packet); }

private:
    void DrawOn(SmallDepthCanvas& canvas) {
        canvas.ResetDrawState();
        panes_.DrawLayers();
        benchmark::ClobberMemory();
    }
    void Advance(uint32_t ms) {
        for (uint32_t step = 0; step < ms; step += 50) {
            now_ += 50;
            panes_.Tick();
        }
    }

    // As the front end enters the world: the pieces, the holders in their places, the dialogs.
    void Enter() {
        profile_ = new UserProfile(u"Hero");
        GameEntryArgs args;
        args.userId = u"Hero";
        args.address = 0x0100007F;
        args.port = 7000;
        for (GamePiece piece : kPieces) dialogs_.Game().Make(piece, args);
        for (const GameHolderPlace& place : GameHolderPlaces())
            testsupport::MakeHolder(*skins_, place.index, testsupport::HolderPlace::kGame);
        for (const EntryRow& row : kEntry) {
            Pane* pane = dialogs_.Game().MakeDialog(row.dialog);
            if (pane && row.hidden) pane->Show(false);
        }
        MapPane* map = MapPane::Instance();
        SUserAppearancePacket look;
        look.objectId = kPlayer;
        look.look.first = 1;
        look.last = 1;
        map->OnUserAppearance(look);
        map->LoadMap(1, u"map");
        map->SetUserPosition(Point{kCrowdY, kCrowdX}, Point{9, 9});
        UserObject* user = UserObject::Instance();
        user->SetViewOffset(9, 9);
        user->SetTile(kCrowdX, kCrowdY, true);
        user->SetInfo(0, u"Hero", 100);
        map->CenterView(Point{kCrowdY, kCrowdX});
    }
    void Leave() {
        skins_->CloseAllDialogs();
        for (GamePiece piece : {GamePiece::kEquipment, GamePiece::kAbility, GamePiece::kLastingSpellInventory,
                                GamePiece::kActionInventory, GamePiece::kInventory, GamePiece::kStatus,
                                GamePiece::kKeyBindingPane, GamePiece::kMapPane})
            dialogs_.Game().Delete(piece);
        for (GameDialog dialog : {GameDialog::kUserPosDialog, GameDialog::kLastingSpellDialog, GameDialog::kBackPackManager,
                                  GameDialog::kGroupMemberDialog, GameDialog::kItemEstimateDialog,
                                  GameDialog::kNPCMessageDialog, GameDialog::kItemManufactureDialog})
            dialogs_.Game().DeleteDialog(dialog);
        dialogs_.Game().DestroyMessageScroll();
        skins_->CloseAllHolders();
        bin_.Flush();
        bin_.Flush();
        delete profile_;
        skins_.reset();
    }

    std::span<const Row> rows_;
    benchsupport::PrivateFolders folders_{"morvai-bench-game-frame"};
    PrivateCurrentFolder current_{folders_.dir};
    WorldServices services_;
    LanguageMan strings_{1};
    uint32_t now_ = 0;
    ChangeMan changes_;
    BlackHole bin_;
    PaneMan panes_;
    NetServices net_;
    // As the application holds them.
    DialogAreas dialogs_;
    SmallDepthCanvas canvas_{kWidth, kHeight};
    RecordingCanvas recorder_;
    Canvas* previous_ = nullptr;
    std::unique_ptr<SkinMan> skins_;
    UserProfile* profile_ = nullptr;
};

// The rows, each with the contents of its dialog; the frame's row puts in the player's state
// (the gauges and the experience bar show it, as does the status sheet), the chat window's 40
// lines of history, opened, and the monster the object information shows.
constexpr Row kRows[] = {
    {"frame", -1,
     [](GameScene& scene) {
         auto* status = new SStatusPacket();
         status->flags = SStatusPacket::kMaxima | SStatusPacket::kPoints | SStatusPacket::kExperience;
         for (int i = 0; i < 5; ++i) status->abilities[i] = static_cast<uint8_t>(20 + i);
         status->words1[0] = 300, status->words1[1] = 400, status->words2[0] = 50, status->words2[1] = 60;
         status->maxHit = 400, status->maxMana = 300, status->maxStamina = 200;
         status->hit = 250, status->mana = 120, status->stamina = 180;
         status->experience = 61000;
         status->experienceWord = 62;
         status->experienceNext = 123456;
         scene.Deliver(status);
         for (int i = 0; i < 40; ++i) {
             auto* line = new SMessagePacket();
             line->kind = static_cast<uint8_t>(i % 6);
             line->text = u"Line " + platform::FromUtf8(std::to_string(i)) + u": a trader calls out the prices of the day";
             scene.Deliver(line);
         }
         if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->Show(true);
         if (auto* strip = dynamic_cast<LeftIconsDialog*>(scene.Skins().GetDialog(LeftIconsDialog::kKind))) {
             const Color red{200, 40, 40, 255};
             strip->GetObjectInfo()->ShowObject(0x8001, u"Beetle", &red);
         }
     }},
    {"status", StatusDialog::kKind, nullptr},
    // 90 counted stacks and 16 worn items.
    {"inventory", InventoryDialog::kKind,
     [](GameScene&) {
         for (uint8_t slot = 1; slot <= 90; ++slot)
             Inventory::Instance()->Set(slot, new InventoryEntry(slot, static_cast<uint16_t>(0x8000 + slot % 5), u"Potion",
                                                                 u"1:a", InventoryEntry::kStack, 5,
                                                                 static_cast<uint16_t>(slot + 1), 0, 0, {}, 1, 1, 0, u"",
                                                                 kUntinted));
         InventoryDialog* inventory = InventoryDialog::Instance();
         for (uint8_t slot = 1; slot <= 16; ++slot) {
             const Color tint{static_cast<uint8_t>(40 + slot * 10), 120, static_cast<uint8_t>(200 - slot * 8), 255};
             Equipment::GetCurrent()->Set(slot, static_cast<uint16_t>(0x8000 + slot % 5), u"Worn", u"1:a", 0, 0, tint);
             if (inventory) inventory->GetEquipControl(slot)->SetEquip(slot, static_cast<uint16_t>(0x8000 + slot % 5), tint);
         }
     }},
    // Skills on the first page.
    {"skills", SkillSpellDialog::kKind,
     [](GameScene& scene) {
         for (uint8_t index = 1; index <= 24; ++index) {
             auto* action = new SAddActionPacket();
             action->page = 0;
             action->index = index;
             action->icon = static_cast<uint16_t>(index % 5);
             action->name = u"Skill " + platform::FromUtf8(std::to_string(index));
             scene.Deliver(action);
         }
     }},
    // The user list asks on its first showing; the answer is 100 users.
    {"user_list", UserListDialog::kKind,
     [](GameScene& scene) {
         scene.Skins().ShowDialog(UserListDialog::kKind, true);
         auto* users = new SMemberListPacket();
         users->subType = 2;
         users->operation = 1;
         for (int i = 0; i < 100; ++i)
             users->members.push_back({u"Wanderer" + platform::FromUtf8(std::to_string(i)), static_cast<uint8_t>(i),
                                       static_cast<uint8_t>(i % 4)});
         scene.Deliver(users);
         scene.Skins().ShowDialog(UserListDialog::kKind, false);
     }},
    // A conversation's text with its links.
    {"npc_text", kConversationKind,
     [](GameScene& scene) {
         auto* step = new SMerchantPacket();
         step->subCode = 0;
         step->context = 7;
         step->number = 9001;
         for (int i = 0; i < 8; ++i) step->text += u"The keeper leans over the counter and tells of the roads to the north. ";
         step->choices = {{u"Tell me more", 1}, {u"What do you sell?", 2}, {u"Farewell", 3}};
         scene.Deliver(step);
     }},
    // An exchange with five items on each side.
    {"exchange", ExchangeDialog::kKind,
     [](GameScene& scene) {
         auto* open = new SExchangePacket();
         open->subType = 0;
         open->id = 500;
         open->text = u"Tamsin";
         scene.Deliver(open);
         for (uint8_t side : {0, 1})
             for (int i = 0; i < 5; ++i) {
                 auto* item = new SExchangePacket();
                 item->subType = SExchangePacket::kItem;
                 item->side = side;
                 item->icon = static_cast<uint16_t>(0x8000 + i);
                 item->count = static_cast<uint16_t>(i + 1);
                 item->text = u"Potion";
                 item->known = 1;
                 scene.Deliver(item);
             }
     }},
    // A shop visited, its wares listed.
    {"shop", TradeDialog::kKind,
     [](GameScene& scene) {
         TradeLink::Get().SetTradeMode(TradeDialog::kVisiting);
         scene.Skins().ShowDialog(TradeDialog::kKind, true);
         auto* goods = new STradePacket();
         goods->subType = STradePacket::kList;
         for (uint8_t cell = 1; cell <= 20; ++cell) {
             STradePacket::Ware ware;
             ware.cell = cell;
             ware.icon = static_cast<uint16_t>(0x8000 + cell % 5);
             ware.name = u"Gem";
             ware.helpKey = u"none";
             ware.price = 100u * cell;
             ware.count = cell;
             goods->wares.push_back(ware);
         }
         scene.Deliver(goods);
     }},
    {"options", OptionDialog::kKind, nullptr},
};

GameScene& TheScene() {
    static GameScene scene(kRows);
    return scene;
}

// A row's frame and its peer, each the fastest of many batches of four in the thread's
// processor time (on a shared machine the load changes from one moment to the next), drawn in
// turn; and the share of the peer's pixels that match the frame's (each channel within 2 steps):
// the peer does the frame's work only when it draws the frame's picture.
struct Measured {
    double frameUs, peerUs, matching, mapUs;
    size_t draws;
};

double Matching(const SmallDepthCanvas& screen, const std::vector<uint16_t>& frame) {
    auto near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 2; };
    size_t same = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint16_t* peer = screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride();
        const uint16_t* ours = frame.data() + static_cast<size_t>(y) * kWidth;
        for (int32_t x = 0; x < kWidth; ++x)
            same += near(peer[x] >> 11, ours[x] >> 11) && near((peer[x] >> 5) & 63, (ours[x] >> 5) & 63) &&
                    near(peer[x] & 31, ours[x] & 31);
    }
    return static_cast<double>(same) / (static_cast<double>(kWidth) * kHeight);
}

Measured Measure(int32_t kind, int rounds) {
    GameScene& scene = TheScene();
    scene.Show(kind);
    const RecordingCanvas& recorded = scene.Record();
    SmallDepthCanvas& screen = scene.Screen();
    auto time = [](int count, auto work) {
        const double start = benchsupport::ThreadSeconds();
        for (int i = 0; i < count; ++i) work();
        return (benchsupport::ThreadSeconds() - start) * 1e6 / count;
    };
    auto peer = [&] { PlainFrame(screen, recorded.ground, recorded.cells, recorded.draws); };
    Measured m{1e9, 1e9, 0, 1e9, recorded.draws.size()};
    for (int round = 0; round < rounds; ++round) {
        m.frameUs = std::min(m.frameUs, time(4, [&] { scene.Draw(); }));
        m.peerUs = std::min(m.peerUs, time(4, peer));
        m.mapUs = std::min(m.mapUs, time(4, [&] { scene.DrawMap(); }));
    }
    scene.Draw();
    std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        std::memcpy(frame.data() + static_cast<size_t>(y) * kWidth, screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride(),
                    kWidth * 2);
    peer();
    m.matching = Matching(screen, frame);
    scene.Draw();
    return m;
}

void BM_GameFrame(benchmark::State& state, int32_t kind) {
    GameScene& scene = TheScene();
    scene.Show(kind);
    for (auto _ : state) scene.Draw();
    const Measured m = Measure(kind, 3);
    state.counters["target_us"] = kTargetUs;
    state.counters["peer_us"] = m.peerUs;
    state.counters["draws"] = static_cast<double>(m.draws);
    state.counters["map_us"] = m.mapUs;
    // Time per frame over the peer's time: target 1.3.
    state.counters["vs_peer"] = benchmark::Counter(static_cast<double>(state.iterations()) * m.peerUs * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peer_target"] = kPeerTarget;
}

// With MORVAI_BENCH_SHOTS naming a folder, each row's frame is kept there as ROW.ppm: what was
// measured can be looked at.
void KeepShot(const char* name) {
    const char* folder = std::getenv("MORVAI_BENCH_SHOTS");
    if (!folder) return;
    const SmallDepthCanvas& screen = TheScene().Screen();
    const std::string path = (std::filesystem::path(folder) / (std::string(name) + ".ppm")).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint16_t* pixels = screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride();
        for (int32_t x = 0; x < kWidth; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>((pixels[x] >> 11) << 3);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(((pixels[x] >> 5) & 63) << 2);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>((pixels[x] & 31) << 3);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
}

void PrintTargets() {
    std::printf("The game frame, each row against its targets (under %.0f us; at most %.1f times the plain loops):\n",
                kTargetUs, kPeerTarget);
    for (const Row& row : kRows) {
        const Measured m = Measure(row.kind, 25);
        KeepShot(row.name);
        const double ratio = m.frameUs / m.peerUs;
        std::printf("  %-10s %7.1f us (%s; the map screen alone %.1f)  plain loops %7.1f us over %zu draws (%.1f %% of "
                    "their pixels as the frame's), ratio %.2f (%s)\n",
                    row.name, m.frameUs, m.frameUs < kTargetUs ? "met" : "NOT met", m.mapUs, m.peerUs, m.draws,
                    m.matching * 100, ratio, ratio <= kPeerTarget ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Row& row : kRows)
        benchmark::RegisterBenchmark((std::string("BM_GameFrame/") + row.name).c_str(), BM_GameFrame, row.kind)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    PrintTargets();
    benchmark::Shutdown();
    return 0;
}
