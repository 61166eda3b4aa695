/*
 * Loads one map's archive entry into tile cells and table pointers, then answers tile, object and
 * effect queries from them. The constructor runs the whole sequence: Load checks the entry's
 * length piece by piece, ReadMarks fills the mark grid if that succeeded, and PaintMiniMap draws
 * from both. Cells are decoded copies, while the block grid, tile records and tables stay raw
 * bytes inside the entry or copy_, which must therefore outlive their readers. A failed load goes
 * through Fail, which zeroes sizes and counts, so the bounds checks of the getters turn down any
 * index.
 */
#include "world/MapData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/DATFilePool.h"
#include "app/Error.h"
#include "graphics/CacheImageCanvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/StaticObjImageLib.h"
#include "platform/FaultSignals.h"
#include "platform/Text.h"

namespace {

// Assembling from single bytes needs no alignment and gives the same value on any host; object
// records are 7 bytes long, so their fields do land on odd addresses.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
// Each byte is widened before its shift: as an int, a top byte of 0x80 or more shifted by 24 would
// run into the sign bit.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// An entry is what eight shifts leave of its index byte: entry 1 moves 0x0100 up to 0x8000, and
// the eighth shift drops that bit and leaves 0x1021. Bits piling up above bit 15 do not matter,
// since only bit 15 is tested and the cast cuts them off.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

// Takes consecutive fields from the entry; a field that would pass its end fails.
class Fields {
public:
    Fields(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
    // at_ never exceeds size_, so the subtraction cannot wrap, while at_ + n could for a huge n. A
    // failed take moves nothing and leaves `out` as it was.
    bool Take(uint64_t n, const uint8_t*& out) {
        if (n > size_ - at_) return false;
        out = data_ + at_;
        at_ += n;
        return true;
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t at_ = 0;
};

constexpr Color kBlockedColor{255, 255, 255, 140};
constexpr Color kMarkColor{0, 0, 255, 187};

}  // namespace

// Marks are placed by the loaded width and height, so they are read only after a successful load.
// Painting runs either way, on a 1 x 1 canvas when the load failed.
MapData::MapData(uint16_t number, const char16_t* name) : number_(number) {
    platform::WCopy(name_, kMaxName + 1, name ? name : u"");
    if (Load()) ReadMarks();
    PaintMiniMap();
}

MapData::~MapData() { file_.Close(); }

int MapData::SlotOf(uint16_t number) { return number >= kFirstSecondArchiveMap ? kSecondMapSlot : kMapSlot; }

// Map 7 becomes 00007.map. The largest number, 65535, still has five digits, so nine characters
// and the terminator fit the buffer.
std::u16string MapData::EntryName(uint16_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%05u.map", static_cast<unsigned>(number));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Load may already have stored tile sets, an open file or a copy when it gives up, so everything
// is reset whichever step failed. Only the number and the name stay.
void MapData::Fail(const char* fault) {
    const std::string notice = "map " + std::to_string(number_) + ": " + fault + "; the map is empty\n";
    platform::WriteStandardError(notice.c_str());
    width_ = height_ = blockWidth_ = blockHeight_ = 0;
    tileSets_[0] = tileSets_[1] = tileSets_[2] = 0;
    staticCount_ = effectCount_ = multiStateCount_ = 0;
    blockGrid_ = tileRecords_ = objects_ = effects_ = multiStates_ = nullptr;
    cells_.clear();
    marks_.clear();
    file_.Close();
    copy_.clear();
    data_ = nullptr;
}

bool MapData::Load() {
    const int slot = SlotOf(number_);
    DATFilePool* pool = DATFilePool::Instance();
    if (!pool || !pool->Get(slot)) {
        Fail("its archive is not open");
        return false;
    }
    // Errors are thrown as pointers, so the handler has to delete the one it catches; the file
    // that is still closed then reports the failure below.
    try {
        file_.OpenByName(slot, EntryName(number_));
    } catch (Error* error) {
        delete error;
    }
    if (!file_.IsOpen()) {
        Fail("its archive holds no entry for it");
        return false;
    }
    const int32_t size = std::max(file_.GetSize(), 0);
    data_ = file_.GetData();
    // Without a pointer to mapped bytes the entry is read into copy_, which then backs data_ for
    // the life of the map. An empty entry skips the read and fails at the header check instead.
    if (!data_) {
        copy_.resize(static_cast<size_t>(size));
        file_.Lock();
        const bool read = size == 0 || file_.Read(copy_.data(), size);
        file_.Unlock();
        if (!read) {
            Fail("its entry cannot be read");
            return false;
        }
        data_ = copy_.data();
    }

    Fields fields(data_, static_cast<uint64_t>(size));
    const uint8_t* header = nullptr;
    if (!fields.Take(kHeaderSize, header)) {
        Fail("the entry is shorter than its header");
        return false;
    }
    for (int i = 0; i < 3; ++i) tileSets_[i] = U16(header + 2 * i);
    const uint32_t w = header[6], h = header[7];
    // A width or height of 0 has no tiles and so no block grid.
    const uint32_t bw = w && h ? (w - 1) / 2 + 1 : 0;
    // Both divisions round up: a 5 x 9 map has (5 - 1) / 2 + 1 = 3 block columns and (9 - 1) / 4 +
    // 1 = 3 block rows.
    const uint32_t bh = w && h ? (h - 1) / 4 + 1 : 0;
    const uint32_t tiles = w && h ? w * h : 0;
    const uint8_t* grid = nullptr;
    const uint8_t* records = nullptr;
    if (!fields.Take(uint64_t{2} * bw * bh, grid) || !fields.Take(uint64_t{kTileRecordSize} * tiles, records)) {
        Fail("the entry is shorter than its tiles");
        return false;
    }
    const uint8_t* tables[3] = {};
    uint32_t counts[3] = {};
    const size_t sizes[3] = {kObjectSize, kEffectSize, kMultiStateSize};
    // Each table is a count followed by its rows, so the start of one is known only after the
    // count before it was read.
    for (int t = 0; t < 3; ++t) {
        const uint8_t* count = nullptr;
        // 64-bit: a count near 2^32 must not wrap into a size that seems to fit.
        if (!fields.Take(4, count) || !fields.Take(uint64_t{sizes[t]} * U32(count), tables[t])) {
            Fail("the entry is shorter than its object, effect and multi-state tables");
            return false;
        }
        counts[t] = U32(count);
    }

    // Sizes, counts and pointers are stored only now that every part was found to fit, so the
    // getters can rely on their bounds checks alone.
    width_ = w;
    height_ = h;
    blockWidth_ = bw;
    blockHeight_ = bh;
    blockGrid_ = grid;
    tileRecords_ = records;
    cells_.resize(tiles);
    // Lookups use these decoded cells; the raw records are kept beside them because ComputeCRC
    // feeds the bytes as they came.
    for (uint32_t i = 0; i < tiles; ++i) {
        const uint8_t* r = records + kTileRecordSize * i;
        TileCell& cell = cells_[i];
        for (int layer = 0; layer < 3; ++layer) cell.tiles[layer] = U16(r + 2 * layer);
        cell.flags = U32(r + 6);
    }
    marks_.assign(tiles, 0);
    staticCount_ = counts[0];
    objects_ = tables[0];
    effectCount_ = counts[1];
    effects_ = tables[1];
    multiStateCount_ = counts[2];
    multiStates_ = tables[2];
    return true;
}

void MapData::ReadMarks() {
    DATFilePool* pool = DATFilePool::Instance();
    // The mark list is optional: when it is absent or unreadable the map stays loaded, with no
    // tile marked.
    if (!pool || !pool->Get(0)) return;
    DATFile list;
    try {
        list.OpenByIndex(0, kMarkListEntry);
    } catch (Error* error) {
        delete error;
    }
    if (!list.IsOpen()) return;
    const int32_t size = list.GetSize();
    if (size < 6) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    list.Lock();
    const bool read = list.Read(bytes.data(), size);
    list.Unlock();
    if (!read) return;
    // The count is outside input: only the whole records that are there are read.
    const uint64_t whole = (bytes.size() - 6) / 6;
    // A list of 20 bytes holds (20 - 6) / 6 = 2 whole records, so a count of 5 is cut to 2 and the
    // last two bytes are ignored.
    const uint64_t count = std::min<uint64_t>(U32(bytes.data() + 2), whole);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* r = bytes.data() + 6 + 6 * i;
        const uint32_t x = U16(r + 2), y = U16(r + 4);
        // The list covers many maps, and a position outside this one would index past marks_. A
        // repeated record just sets the same tile again.
        if (U16(r) != number_ || x >= width_ || y >= height_) continue;
        marks_[static_cast<size_t>(y) * width_ + x] = 1;
    }
}

void MapData::PaintMiniMap() {
    CacheImageCanvas canvas(static_cast<int32_t>(width_ + 1), static_cast<int32_t>(height_ + 1), Point{});
    // The previous canvas is put back at the end; otherwise the current one would be this local,
    // gone after the return.
    Canvas* previous = Canvas::SetCurrent(&canvas);
    canvas.SetDrawMode(0);
    canvas.SetDepthMode(0);
    const auto fill = [&canvas](const Color& color, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        canvas.SetColor(color);
        Rect r;
        canvas.FillRect(&MakeRect(r, left, top, right, bottom));
    };
    // Corners are collected first and painted last, so that blocked tiles from later columns and
    // rows do not draw over a mark. A corner that is itself blocked gets only the mark.
    std::vector<Point> corners;
    for (int32_t y = 0; y < static_cast<int32_t>(height_); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(width_); ++x) {
            Point at;
            if (IsMarkCorner(x, y)) corners.push_back(MakePoint(at, x, y));
            else if (GetTileCell(x, y)->flags & kBlocked) fill(kBlockedColor, x, y, x + 1, y + 1);
        }
    }
    // A corner at (10, 20) fills columns 8 to 12 and rows 20 to 24: centred on the tile sideways,
    // hanging down from it.
    for (const Point& c : corners) fill(kMarkColor, c.x - 2, c.y, c.x + 3, c.y + 5);
    miniMap_.reset(canvas.ToImage());
    Canvas::SetCurrent(previous);
}

void MapData::GetName(char16_t* out) const { std::copy_n(name_, kMaxName + 1, out); }

uint32_t MapData::GetHeaderValue(int layer) const { return layer >= 0 && layer < 3 ? tileSets_[layer] & 255 : 0; }

// Cells are two bytes each, row by row: in a grid 3 wide, column 1 of row 2 starts at byte 2 * (2
// * 3 + 1) = 14.
uint16_t MapData::GetBlockCell(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || static_cast<uint32_t>(column) >= blockWidth_ ||
        static_cast<uint32_t>(row) >= blockHeight_)
        return 0;
    return U16(blockGrid_ + 2 * (static_cast<size_t>(row) * blockWidth_ + static_cast<uint32_t>(column)));
}

// The pointer stays good as long as the map, since cells_ is sized only during construction.
const TileCell* MapData::GetTileCell(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width_ || static_cast<uint32_t>(y) >= height_) return nullptr;
    return &cells_[static_cast<size_t>(y) * width_ + static_cast<uint32_t>(x)];
}

bool MapData::IsMarked(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width_ || static_cast<uint32_t>(y) >= height_) return false;
    return marks_[static_cast<size_t>(y) * width_ + static_cast<uint32_t>(x)] != 0;
}

// Picks one tile to stand for a marked square: with (3,3) to (4,4) marked, only (3,3) passes, as
// the others see a marked tile to the left or above. Neighbours off the map count as unmarked, so
// a square at the edge keeps its corner.
bool MapData::IsMarkCorner(int32_t x, int32_t y) const {
    return IsMarked(x, y) && !IsMarked(x - 1, y - 1) && !IsMarked(x, y - 1) && !IsMarked(x + 1, y - 1) &&
           !IsMarked(x - 1, y);
}

// Coordinates are signed, so stored bytes FF FF give -1. On false the outputs are left untouched.
bool MapData::GetStatic(uint32_t i, uint8_t* animated, uint16_t* number, int16_t* x, int16_t* y) const {
    if (i >= staticCount_) return false;
    const uint8_t* p = StaticAt(i);
    if (animated) *animated = p[0];
    if (number) *number = U16(p + 1);
    if (x) *x = I16(p + 3);
    if (y) *y = I16(p + 5);
    return true;
}

bool MapData::GetEffect(uint32_t i, uint16_t* number, int16_t* x, int16_t* y, uint16_t* argument) const {
    if (i >= effectCount_) return false;
    const uint8_t* p = effects_ + kEffectSize * i;
    if (number) *number = U16(p);
    if (x) *x = I16(p + 2);
    if (y) *y = I16(p + 4);
    if (argument) *argument = U16(p + 6);
    return true;
}

bool MapData::GetMultiState(uint32_t i, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d) const {
    if (i >= multiStateCount_) return false;
    const uint8_t* p = multiStates_ + kMultiStateSize * i;
    if (a) *a = U16(p);
    if (b) *b = U16(p + 2);
    if (c) *c = U16(p + 4);
    if (d) *d = U16(p + 6);
    return true;
}

// The index must be below staticCount_, as the result of GetStatic is not looked at.
bool MapData::StaticBox(uint32_t i, Rect& out) const {
    uint8_t kind = 0;
    uint16_t number = 0;
    int16_t x = 0, y = 0;
    GetStatic(i, &kind, &number, &x, &y);
    PieceBox(kind, number, x, y, out);
    return true;
}

// The library's boxes are relative to the piece's position, so they are joined first and moved to
// (x, y) last.
void MapData::PieceBox(uint8_t kind, uint16_t number, int32_t x, int32_t y, Rect& out) {
    Rect sprite, shadow;
    if (const StaticObjImageLib* lib = StaticObjImageLib::Instance()) {
        if (kind != 0) {
            lib->GetAnimatedRect(number, sprite);
            lib->GetAnimatedShadowRect(number, shadow);
        } else {
            lib->GetStillRect(number, sprite);
            lib->GetStillShadowRect(number, shadow);
        }
    }
    Rect::Union(sprite, shadow, out);
    // An object without frames has no box: moved, the unset one would pass the ends of int.
    if (Rect::IsEmpty(out)) out = Rect{};
    Rect::Offset(out, x, y);
}

// Indices are added to `out` without clearing it. A box spanning x 100 to 150 enters when the
// view's left edge moves from 200 to 140, given that it also meets the view vertically.
void MapData::GetStaticsEntering(const Rect& now, const Rect& old, std::vector<uint32_t>& out) const {
    // A view placed where it was (every placement by the server that keeps the player's screen)
    // has nothing entering: no walk over the map's pieces.
    if (now == old) return;
    const std::vector<Rect>& boxes = StaticBoxes();
    for (uint32_t i = 0; i < staticCount_; ++i)
        if (Rect::Intersect(boxes[i], now, nullptr) && !Rect::Intersect(boxes[i], old, nullptr)) out.push_back(i);
}

// The boxes depend on the images, so they are measured again when the object library appears or
// goes, or when the content version changes. The reference is to the member itself, whose contents
// the next measuring replaces.
const std::vector<Rect>& MapData::StaticBoxes() const {
    const bool withLib = StaticObjImageLib::Instance() != nullptr;
    const uint32_t version = ImageLib::ContentVersion();
    if (boxesMeasured_ && boxesWithLib_ == withLib && boxesVersion_ == version) return staticBoxes_;
    // Measured apart and kept only when whole: an archive that throws on the way leaves none.
    std::vector<Rect> boxes(staticCount_);
    for (uint32_t i = 0; i < staticCount_; ++i) StaticBox(i, boxes[i]);
    staticBoxes_ = std::move(boxes);
    boxesMeasured_ = true;
    boxesWithLib_ = withLib;
    boxesVersion_ = version;
    return staticBoxes_;
}

// An effect at (1000, 400) covers x 850 to 1150 and y 250 to 550. That is plain arithmetic without
// images, so nothing is cached here.
void MapData::GetEffectsEntering(const Rect& now, const Rect& old, std::vector<uint32_t>& out) const {
    if (now == old) return;
    for (uint32_t i = 0; i < effectCount_; ++i) {
        int16_t x = 0, y = 0;
        GetEffect(i, nullptr, &x, &y, nullptr);
        Rect box;
        MakeRect(box, x - 150, y - 150, x + 150, y + 150);
        if (Rect::Intersect(box, now, nullptr) && !Rect::Intersect(box, old, nullptr)) out.push_back(i);
    }
}

void MapData::GetMultiStatesEntering(const Rect&, const Rect&, std::vector<uint32_t>&) const {}

// The new byte enters at the low end and meets the table only once it has moved to the top: from
// 0, the bytes 01 00 00 give 0x0001, 0x0100 and then 0x1021.
uint16_t MapData::CrcStep(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ byte ^ kCrcTable[crc >> 8]);
}

// The order of the parts and the exact bytes fed decide the result, so both must stay as they are
// to agree with the server. An empty map feeds nothing and gives 0.
uint16_t MapData::ComputeCRC() const {
    uint16_t crc = 0;
    const auto feed = [&crc](const uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) crc = CrcStep(crc, bytes[i]);
    };
    feed(blockGrid_, size_t{2} * blockWidth_ * blockHeight_);
    feed(tileRecords_, kTileRecordSize * cells_.size());
    // Objects are fed in a wider form than they are stored, 11 bytes instead of 7: the kind
    // becomes 0 or 1, and each coordinate is sign-extended to 32 bits, low byte first. An x of -2
    // goes in as FE FF FF FF.
    for (uint32_t i = 0; i < staticCount_; ++i) {
        const uint8_t* p = StaticAt(i);
        const int32_t x = I16(p + 3), y = I16(p + 5);
        uint8_t bytes[11] = {static_cast<uint8_t>(p[0] != 0), p[1], p[2]};
        for (int k = 0; k < 4; ++k) {
            bytes[3 + k] = static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k));
            bytes[7 + k] = static_cast<uint8_t>(static_cast<uint32_t>(y) >> (8 * k));
        }
        feed(bytes, sizeof bytes);
    }
    feed(effects_, kEffectSize * effectCount_);
    for (uint32_t i = 0; i < multiStateCount_; ++i) {
        const uint8_t* p = multiStates_ + kMultiStateSize * i;
        // The second field is fed as two yes-or-no bytes, one for the whole value and one for its
        // high byte: 0x0005 gives 1, 0 and 0x0300 gives 1, 1.
        const uint16_t second = U16(p + 2);
        const uint8_t bytes[8] = {p[0], p[1], static_cast<uint8_t>(second != 0), static_cast<uint8_t>(p[3] != 0),
                                  p[4], p[5], p[6], p[7]};
        feed(bytes, sizeof bytes);
    }
    return crc;
}
