/*
 * Reads the index of a sprite file into memory and answers look-ups by number. Parse takes the
 * header, the optional palette and the index block from the source, and ParseIndex turns that
 * block into objects_ through an IndexReader, field by field in file order. The const look-ups
 * then walk from object to record through At, so a number out of range ends as null or as a
 * default value. Attached data stays in the source until a Get...Data call asks for it; GetData
 * then keeps the bytes in blocks_ and their address in the record. Clear drops records, blocks and
 * source together, so pointers handed out end there.
 */
#include "graphics/YPFImages.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "coder/Decoder.h"
#include "graphics/ByteSource.h"

namespace {

// Positions are kept as the 32-bit numbers of the records; one that cannot be one lies outside
// every entry and fails its read.
int32_t Position(uint32_t indexEnd, uint32_t offset) {
    // Added in 64 bits so that a large offset cannot wrap back into the entry: index end 0x1000
    // plus offset 0xFFFFFFFF would come to 0xFFF in 32 bits, but here it becomes INT32_MAX.
    int64_t at = static_cast<int64_t>(indexEnd) + offset;
    return at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at);
}

// A negative index, or one at or past the size, gives null. The result points into the vector, so
// it holds until the vector is changed.
template <typename V>
auto* At(V& v, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

uint32_t LE32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A cursor over the index block. The fields carry no tags, so they must be read in the file's
// order and width; one read too many or too few shifts everything after it.
class IndexReader {
public:
    IndexReader(const uint8_t* index, int32_t size, uint32_t indexEnd) : indexEnd_(indexEnd) {
        d_.Attach(index, size);
        d_.SetBigEndian(false);
    }
    ~IndexReader() { d_.Finish(); }

    uint8_t U8() { return d_.GetU8(); }
    uint16_t U16() { return d_.GetU16(); }
    int16_t I16() { return static_cast<int16_t>(d_.GetU16()); }
    uint32_t U32() { return d_.GetU32(); }
    // Counts are signed 16-bit: 0 and 0x8000 and above give no records.
    int32_t Count() { return std::max<int32_t>(0, I16()); }
    // Room for the records that can still be present; a count past the end reads zeros.
    size_t Reserve(int32_t count) const {
        // The bytes left bound how many records can still follow: a count of 30000 with 10 bytes
        // left reserves 11 places. It is only a hint; the caller's loop still adds count records.
        return std::min<size_t>(static_cast<size_t>(count), d_.GetRemaining() + 1u);
    }
    void DataRef(YPFImages::DataBase& r) {
        int32_t size = static_cast<int32_t>(U32());
        r.size = size;
        // The offset is in the file only behind a positive size; reading it for size 0 would eat
        // the next field. A size of 0x80000000 or above turns negative and counts as no block.
        if (size > 0) r.position = Position(indexEnd_, U32());
    }
    uint32_t IndexEnd() const { return indexEnd_; }
    // Nothing of the index is left: every further field reads as 0.
    bool Exhausted() const { return d_.GetRemaining() == 0; }

private:
    mutable Decoder d_;
    uint32_t indexEnd_;
};

// Reads the box and flags, then the run, colour and depth fields that the flags announce, then the
// attached data. A block not announced has no fields in the index and keeps the defaults of
// YPFFrame, position -1 and size 0.
void ReadFrame(IndexReader& in, YPFImages::Frame& f) {
    YPFFrame& r = f.frame;
    r.top = in.I16();
    r.left = in.I16();
    r.bottom = in.I16();
    r.right = in.I16();
    r.flags = in.U32();
    const int64_t height = static_cast<int64_t>(r.bottom) - r.top;
    if (!(r.flags & YPFFrame::kNoRuns)) {
        uint32_t size = in.U32();
        uint32_t offset = in.U32();
        r.runTablePos = Position(in.IndexEnd(), offset);
        // The run block opens with a table of 4 bytes per row, and the run data follows. With 10
        // rows and size 100 the data starts 40 bytes behind runTablePos and is 60 long; with size
        // 30 it would be -10, which is stored as -1.
        int64_t dataPos = static_cast<int64_t>(r.runTablePos) + 4 * height;
        int64_t dataSize = static_cast<int64_t>(size) - 4 * height;
        r.runDataPos = dataPos > INT32_MAX || dataPos < 0 ? INT32_MAX : static_cast<int32_t>(dataPos);
        // A run block too short for its row table, or too long for a position, is refused by
        // the decoder (a negative size).
        r.runDataSize = dataSize < 0 || dataSize > INT32_MAX ? -1 : static_cast<int32_t>(dataSize);
    }
    if (r.flags & YPFFrame::kHasColour) {
        r.colourPos = Position(in.IndexEnd(), in.U32());
        r.colourSize = static_cast<int32_t>(in.U32());
    }
    if (r.flags & YPFFrame::kHasDepth) {
        r.depthMode = in.U8();
        r.depthKept = in.U16();
        r.zHeight = in.I16();
        r.depthPos = Position(in.IndexEnd(), in.U32());
        r.depthSize = static_cast<int32_t>(in.U32());
    }
    in.DataRef(f);
}

void ReadAction(IndexReader& in, YPFImages::Action& a) {
    in.DataRef(a);
    for (int k = 0; k < 3; ++k) {
        // The four bytes of a loop lie side by side: fewest and most repeats, then first and last
        // element. They are stored as read; YPFState::StartAction drops loops that do not fit the
        // action.
        a.repeatLow[k] = in.U8();
        a.repeatHigh[k] = in.U8();
        a.first[k] = in.U8();
        a.last[k] = in.U8();
    }
    int32_t n = in.Count();
    a.elems.reserve(in.Reserve(n));
    for (int32_t i = 0; i < n; ++i) {
        YPFImages::ActionElem& e = a.elems.emplace_back();
        e.frame = in.U16();
        e.duration = in.U32();
        in.DataRef(e);
    }
}

void ReadState(IndexReader& in, YPFImages::State& s) {
    in.DataRef(s);
    int32_t n = in.Count();
    s.elems.reserve(in.Reserve(n));
    for (int32_t i = 0; i < n; ++i) {
        YPFImages::StateElem& e = s.elems.emplace_back();
        uint8_t kind = in.U8();
        // The kind also decides the layout: a duration follows the number only when it is nonzero.
        // An element that plays an action keeps duration 0.
        e.kind = kind != 0 ? 1 : 0;
        e.repeat = in.U8();
        e.weight = in.U8();
        e.number = in.U16();
        if (e.kind) e.duration = in.U32();
        in.DataRef(e);
    }
}

}  // namespace

bool YPFFrame::GetImageGeometry(int32_t& width, int32_t& height, uint8_t& imageFlags) const {
    imageFlags = 0;
    if (flags & kHasDepth) imageFlags |= 2;
    if (!(flags & kHasColour)) imageFlags |= 1;
    width = Width();
    height = Height();
    // A side can reach 65535, so the product needs 64 bits. 4096 x 4096 is exactly 2^24 and
    // passes; 5000 x 5000 is 25000000 and is refused. A side of 0 passes too.
    if (width >= 0 && height >= 0 && static_cast<int64_t>(width) * height <= kMaxPixels) return true;
    width = height = 0;
    return false;
}

YPFImages::YPFImages() = default;

YPFImages::~YPFImages() { Clear(); }

// Records hold bare pointers into blocks_, so both must go together. The palette entries stay
// behind, but with fileFlags_ at 0 GetPalette returns null.
void YPFImages::Clear() {
    blocks_.clear();
    kept1_ = kept2_ = 0;
    cellSize_ = 0;
    fileFlags_ = 0;
    objects_.clear();
    objectCount_ = 0;
    source_.reset();
}

DATFile* YPFImages::GetFile() const { return source_ ? source_->GetFile() : nullptr; }

// Reads front to back: 14 header bytes, the palette if announced, the 4-byte index end, then the
// index. A failed read goes through Clear, so no half-read file is left. On success the source is
// kept, because GetData reads from it later.
bool YPFImages::Parse(std::unique_ptr<ByteSource> source) {
    Clear();
    source_ = std::move(source);
    if (!source_) return false;
    uint8_t head[14];
    if (!source_->ReadAt(0, head, sizeof head)) {
        Clear();
        return false;
    }
    kept1_ = static_cast<uint16_t>(head[2] | head[3] << 8);
    kept2_ = static_cast<uint16_t>(head[4] | head[5] << 8);
    cellSize_ = LE32(head + 6);
    fileFlags_ = LE32(head + 10);
    int64_t at = sizeof head;
    // Bit 0 announces 256 palette entries of 2 bytes, low byte first. They move the index end
    // field from offset 14 to 526, so the index itself begins at 18 or at 530.
    if (fileFlags_ & 1) {
        uint8_t raw[512];
        if (!source_->ReadAt(at, raw, sizeof raw)) {
            Clear();
            return false;
        }
        for (int i = 0; i < 256; ++i) palette_[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        at += sizeof raw;
    }
    uint8_t endBytes[4];
    if (!source_->ReadAt(at, endBytes, 4)) {
        Clear();
        return false;
    }
    at += 4;
    const uint32_t indexEnd = LE32(endBytes);
    // The index must lie behind the header and inside the entry before anything is allocated.
    if (indexEnd < at || indexEnd > source_->GetSize()) {
        Clear();
        return false;
    }
    const int64_t indexSize = indexEnd - at;
    std::vector<uint8_t> index(static_cast<size_t>(indexSize));
    if (indexSize > 0 && !source_->ReadAt(at, index.data(), static_cast<uint32_t>(indexSize))) {
        Clear();
        return false;
    }
    return ParseIndex(index.data(), static_cast<int32_t>(indexSize), indexEnd);
}

// An index that stops early is not refused: its missing fields read as 0 and the result is still
// true. An empty index therefore gives a container without objects.
bool YPFImages::ParseIndex(const uint8_t* index, int32_t size, uint32_t indexEnd) {
    IndexReader in(index, size, indexEnd);
    int32_t objects = in.Count();
    objectCount_ = objects;
    objects_.reserve(in.Reserve(objects));
    for (int32_t o = 0; o < objects; ++o) {
        // The objects after the end of the index would read as all zeros: they are empty and
        // take no memory of their own (GetObject gives null for them).
        if (in.Exhausted()) break;
        Object& obj = objects_.emplace_back();
        in.DataRef(obj);
        int32_t n = in.Count();
        obj.frames.reserve(in.Reserve(n));
        for (int32_t i = 0; i < n; ++i) ReadFrame(in, obj.frames.emplace_back());
        n = in.Count();
        obj.actions.reserve(in.Reserve(n));
        for (int32_t i = 0; i < n; ++i) ReadAction(in, obj.actions.emplace_back());
        n = in.Count();
        obj.states.reserve(in.Reserve(n));
        for (int32_t i = 0; i < n; ++i) ReadState(in, obj.states.emplace_back());
        n = in.Count();
        for (int32_t i = 0; i < n; ++i) {
            StateTransKey key;
            key.from = in.U16();
            key.to = in.U16();
            StateTransValue value;
            value.action = in.U16();
            in.DataRef(value);
            // When a pair of states appears twice, the later record replaces the earlier one.
            obj.transitions.insert_or_assign(key, value);
        }
    }
    return true;
}

const YPFImages::Object* YPFImages::GetObject(int32_t object) const {
    return At(objects_, object);
}

const YPFImages::Action* YPFImages::GetAction(int32_t object, int32_t action) const {
    const Object* o = GetObject(object);
    return o ? At(o->actions, action) : nullptr;
}

const YPFImages::State* YPFImages::GetStateRecord(int32_t object, int32_t state) const {
    const Object* o = GetObject(object);
    return o ? At(o->states, state) : nullptr;
}

int32_t YPFImages::GetStateCount(int32_t object) const {
    const Object* o = GetObject(object);
    return o ? static_cast<int32_t>(o->states.size()) : 0;
}

int32_t YPFImages::GetActionCount(int32_t object) const {
    const Object* o = GetObject(object);
    return o ? static_cast<int32_t>(o->actions.size()) : 0;
}

int32_t YPFImages::GetFrameCount(int32_t object) const {
    const Object* o = GetObject(object);
    return o ? static_cast<int32_t>(o->frames.size()) : 0;
}

int32_t YPFImages::GetStateElemCount(int32_t object, int32_t state) const {
    const State* s = GetStateRecord(object, state);
    return s ? static_cast<int32_t>(s->elems.size()) : 0;
}

int32_t YPFImages::GetActionElemCount(int32_t object, int32_t action) const {
    const Action* a = GetAction(object, action);
    return a ? static_cast<int32_t>(a->elems.size()) : 0;
}

const YPFFrame* YPFImages::GetFrame(int32_t object, int32_t frame) const {
    const Object* o = GetObject(object);
    const Frame* f = o ? At(o->frames, frame) : nullptr;
    return f ? &f->frame : nullptr;
}

bool YPFImages::GetFrameRect(int32_t object, int32_t frame, Rect& out) const {
    const YPFFrame* f = GetFrame(object, frame);
    if (!f) {
        out = Rect{};
        return false;
    }
    out.top = f->top;
    out.left = f->left;
    out.bottom = f->bottom;
    out.right = f->right;
    return true;
}

void YPFImages::GetObjectRect(int32_t object, Rect& out) const {
    Rect acc{};
    const Object* o = GetObject(object);
    if (o) {
        for (const Frame& f : o->frames) {
            Rect box{f.frame.top, f.frame.left, f.frame.bottom, f.frame.right};
            Rect::Union(acc, box, acc);
        }
    }
    out = acc;
}

bool YPFImages::GetActionElem(int32_t object, int32_t action, int32_t elem, uint16_t* frame,
                              uint32_t* duration) const {
    const Action* a = GetAction(object, action);
    if (!a || elem < 0 || elem >= static_cast<int32_t>(a->elems.size())) {
        if (frame) *frame = 0;
        if (duration) *duration = 0;
        return false;
    }
    const ActionElem& e = a->elems[static_cast<size_t>(elem)];
    if (frame) *frame = e.frame;
    if (duration) *duration = e.duration;
    return true;
}

// Loop k lies at 2 * k and 2 * k + 1 in both arrays: low and high count in repeats, first and last
// element in ranges. An unknown action fills them with zeros.
bool YPFImages::GetActionRepeats(int32_t object, int32_t action, uint8_t repeats[6], uint8_t ranges[6]) const {
    const Action* a = GetAction(object, action);
    for (int k = 0; k < 3; ++k) {
        repeats[2 * k] = a ? a->repeatLow[k] : 0;
        repeats[2 * k + 1] = a ? a->repeatHigh[k] : 0;
        ranges[2 * k] = a ? a->first[k] : 0;
        ranges[2 * k + 1] = a ? a->last[k] : 0;
    }
    return a != nullptr;
}

uint32_t YPFImages::GetStateElemKind(int32_t object, int32_t state, int32_t elem) const {
    const State* s = GetStateRecord(object, state);
    // A missing element counts as a frame, so a caller is not led to start an action for it.
    if (!s || elem < 0 || elem >= static_cast<int32_t>(s->elems.size())) return 1;
    return s->elems[static_cast<size_t>(elem)].kind;
}

bool YPFImages::GetStateElem(int32_t object, int32_t state, int32_t elem, uint16_t* number,
                             uint32_t* repeat, uint32_t* weight, uint32_t* duration) const {
    const State* s = GetStateRecord(object, state);
    const bool ok = s && elem >= 0 && elem < static_cast<int32_t>(s->elems.size());
    const StateElem empty;
    const StateElem& e = ok ? s->elems[static_cast<size_t>(elem)] : empty;
    if (number) *number = e.number;
    if (repeat) *repeat = e.repeat;
    if (weight) *weight = e.weight;
    if (duration) *duration = e.duration;
    return ok;
}

// The pair is directed: a transition from 1 to 2 does not serve 2 to 1. When none is found,
// *action is left as it was, so the caller must set it beforehand.
bool YPFImages::FindTransition(int32_t object, uint16_t from, uint16_t to, uint16_t* action) const {
    const Object* o = GetObject(object);
    if (!o) return false;
    auto it = o->transitions.find(StateTransKey{from, to});
    if (it == o->transitions.end()) return false;
    if (action) *action = it->second.action;
    return true;
}

// Adds the extra passes of the loops to one plain pass. With elements of 100, 200 and 300 ms and
// one loop over element 1 repeating 1 to 3 times, total is 600 and the loop sum 200, so shortest
// is 800 and longest 1200.
void YPFImages::GetActionDuration(int32_t object, int32_t action, uint32_t* shortest, uint32_t* longest) const {
    uint32_t total = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    if (const Action* a = GetAction(object, action)) {
        uint32_t loopSum[3] = {};
        for (size_t i = 0; i < a->elems.size(); ++i) {
            total += a->elems[i].duration;
            for (int k = 0; k < 3; ++k)
                if (a->first[k] <= i && i <= a->last[k]) loopSum[k] += a->elems[i].duration;
        }
        for (int k = 0; k < 3; ++k) {
            low += a->repeatLow[k] * loopSum[k];
            high += a->repeatHigh[k] * loopSum[k];
        }
    }
    if (shortest) *shortest = total + low;
    if (longest) *longest = total + high;
}

// Both outcomes are remembered in the record, in loaded or in failed, so a later request does not
// read the source again.
const uint8_t* YPFImages::GetData(DataBase& r, int32_t* size) {
    if (size) *size = r.size;
    if (r.size <= 0) return r.loaded;
    if (r.loaded) return r.loaded;
    // A block that cannot be read whole is not there: it is refused before anything of its
    // stated size is allocated, and the refusal is remembered.
    if (!r.failed && source_ && r.position >= 0 && static_cast<int64_t>(r.position) + r.size <= source_->GetSize()) {
        auto block = std::make_unique<uint8_t[]>(static_cast<size_t>(r.size));
        if (source_->ReadAt(r.position, block.get(), static_cast<uint32_t>(r.size))) {
            // blocks_ owns the bytes and the record keeps their address, taken before the move
            // empties block. Growth of blocks_ moves the owners and not the bytes, so addresses
            // given out earlier stay good.
            r.loaded = block.get();
            blocks_.push_back(std::move(block));
            return r.loaded;
        }
    }
    r.failed = true;
    // Replaces the stated size written at the top, so that null does not come with the length of a
    // block.
    if (size) *size = 0;
    return nullptr;
}

const uint8_t* YPFImages::GetRecordData(DataBase* record, int32_t* size) {
    if (!record) {
        if (size) *size = 0;
        return nullptr;
    }
    return GetData(*record, size);
}

const uint8_t* YPFImages::GetObjectData(int32_t object, int32_t* size) {
    // Uses At on the member and not the const GetObject, because GetData writes loaded and failed
    // into the record.
    return GetRecordData(At(objects_, object), size);
}

const uint8_t* YPFImages::GetFrameData(int32_t object, int32_t frame, int32_t* size) {
    Object* o = At(objects_, object);
    return GetRecordData(o ? At(o->frames, frame) : nullptr, size);
}

const uint8_t* YPFImages::GetActionData(int32_t object, int32_t action, int32_t* size) {
    Object* o = At(objects_, object);
    return GetRecordData(o ? At(o->actions, action) : nullptr, size);
}

const uint8_t* YPFImages::GetActionElemData(int32_t object, int32_t action, int32_t elem, int32_t* size) {
    Object* o = At(objects_, object);
    Action* a = o ? At(o->actions, action) : nullptr;
    return GetRecordData(a ? At(a->elems, elem) : nullptr, size);
}

const uint8_t* YPFImages::GetStateData(int32_t object, int32_t state, int32_t* size) {
    Object* o = At(objects_, object);
    return GetRecordData(o ? At(o->states, state) : nullptr, size);
}

const uint8_t* YPFImages::GetStateElemData(int32_t object, int32_t state, int32_t elem, int32_t* size) {
    Object* o = At(objects_, object);
    State* s = o ? At(o->states, state) : nullptr;
    return GetRecordData(s ? At(s->elems, elem) : nullptr, size);
}

const uint8_t* YPFImages::GetTransitionData(int32_t object, uint16_t from, uint16_t to, int32_t* size) {
    Object* o = At(objects_, object);
    DataBase* value = nullptr;
    if (o) {
        auto it = o->transitions.find(StateTransKey{from, to});
        // Points at the value inside the map and not at a copy, so the loaded block is found again
        // on the next request.
        if (it != o->transitions.end()) value = &it->second;
    }
    return GetRecordData(value, size);
}
