/*
 * Keeps a code and a table of named value lists, and turns both into bytes and back. The table key
 * joins type and name, so one name can hold separate lists under several types, and adding again
 * under the same key appends at the next index. Numbers, points, rectangles and colors live in the
 * 32-bit words of a value; texts and byte blocks own a buffer, with their length in the first
 * word. The encoding size, Encode and Decode must agree on the layout of each type, so a change to
 * one needs the same change in the others. Decode checks counts and lengths against the remaining
 * input and fixed budgets before it allocates.
 */
#include "app/Message.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <limits>

#include "coder/Decoder.h"
#include "coder/Encoder.h"

namespace {

// Room reserved when the first entry goes in, so up to this many entries need no rehash.
constexpr size_t kInitialEntries = 100;
// Pointers and the further 32-bit value that one decoded record may hold (as nulls).
constexpr uint64_t kMaxBytelessValues = 4096;
// The memory the decoded values may take: a few times the bytes of the record, plus room for
// the small values a normal record holds, so that no record costs many times its size.
constexpr uint64_t kDecodedBytesPerInputByte = 4;
// One MiB. A record of 1000 bytes may thus take 4000 + 1048576 bytes of decoded values.
constexpr uint64_t kDecodedBytesAllowance = 1u << 20;

// Encoded bytes of one value of a type that has a fixed size (texts and byte blocks have at
// least their 4-byte length).
uint32_t FixedValueSize(uint32_t type) {
    switch (type) {
        case Message::kUInt32:
        case Message::kInt32:
        case Message::kColor:
            return 4;
        case Message::kUInt16:
        case Message::kInt16:
            return 2;
        case Message::kUInt8:
        case Message::kInt8:
            return 1;
        case Message::kPoint:
            return 8;
        case Message::kRect:
            return 16;
        case Message::kString:
        case Message::kBytes:
            return 4;
        // Zero stands for kPointer and kValue9, which have no encoded bytes; Decode counts those
        // against a separate budget.
        default:
            return 0;
    }
}

// Null counts as an empty name. Longer names are cut at kMaxNameLength, so two names that differ
// only beyond it share one key.
size_t NameLength(const char16_t* name) {
    size_t n = 0;
    if (name) {
        while (n < Message::kMaxNameLength && name[n]) ++n;
    }
    return n;
}

// Red is the lowest byte: r 0x11, g 0x22, b 0x33, a 0x44 pack to 0x44332211.
uint32_t PackColor(const Color& c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

Color UnpackColor(uint32_t w) {
    Color c;
    c.r = uint8_t(w);
    c.g = uint8_t(w >> 8);
    c.b = uint8_t(w >> 16);
    c.a = uint8_t(w >> 24);
    return c;
}

}  // namespace

// A full-width string hash: names that a short multiplicative hash maps together ("AZ" and
// "BU") land apart, so a record of many names loads in linear time.
size_t Message::KeyHash::operator()(const Key& key) const {
    // The multiplier is odd, so the same name under two types gets two different hashes.
    return std::hash<std::u16string>{}(key.name) ^ (size_t{key.type} * 0x9E3779B97F4A7C15ull);
}

Message::Message(uint32_t code) : code(code) {}

// The table's room is made with its first entry: most notifications carry only their code, and
// making the room for every one of them was a fair share of moving and placing objects. Made
// before any entry, it is the room a new table would have had, so entries keep their order.
Message::Table& Message::Entries() {
    // Also runs for the first entry after Clear, as the table is empty again then.
    if (entries_.empty()) entries_.reserve(kInitialEntries);
    return entries_;
}

Message::~Message() { Clear(); }

// Drops the entries but leaves the code as it was.
void Message::Clear() { entries_.clear(); }

Message::Key Message::MakeKey(uint32_t type, const char16_t* name) {
    // The length is measured first, so no more than kMaxNameLength characters of the caller's name
    // are read or copied.
    return Key{type, std::u16string(name ? name : u"", NameLength(name))};
}

Message::ValueList* Message::FindEntry(uint32_t type, const char16_t* name, bool create) {
    // An unknown type gives null even with create set, so such a key cannot enter the table here.
    if (type >= kTypeCount) return nullptr;
    Key key = MakeKey(type, name);
    auto it = entries_.find(key);
    if (it != entries_.end()) return &it->second;
    if (!create) return nullptr;
    // The insertion goes through Entries so that the room is reserved before the first entry
    // exists.
    return &Entries().emplace(std::move(key), ValueList{}).first->second;
}

const Message::ValueList* Message::FindEntry(uint32_t type, const char16_t* name) const {
    // No type check is needed: an unknown type is never inserted and is simply not found.
    auto it = entries_.find(MakeKey(type, name));
    return it == entries_.end() ? nullptr : &it->second;
}

// The result of FindEntry is used unchecked, so type must be below kTypeCount. The reference is
// good until the next value is added to the same list, which may move its values.
Message::Value& Message::Append(uint32_t type, const char16_t* name) {
    return FindEntry(type, name, true)->emplace_back();
}

const Message::Value* Message::Find(uint32_t type, const char16_t* name, int32_t index) const {
    const ValueList* list = FindEntry(type, name);
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!list || index < 0 || size_t(index) >= list->size()) return nullptr;
    return &(*list)[size_t(index)];
}

void Message::AddUInt32(const char16_t* name, uint32_t value) { Append(kUInt32, name).w[0] = value; }
void Message::AddInt32(const char16_t* name, int32_t value) { Append(kInt32, name).w[0] = uint32_t(value); }
void Message::AddUInt16(const char16_t* name, uint16_t value) { Append(kUInt16, name).w[0] = value; }
// Going through uint16_t keeps the upper half of the word clear: -2 is stored as 0x0000FFFE, not
// 0xFFFFFFFE. AddInt8 does the same with its byte.
void Message::AddInt16(const char16_t* name, int16_t value) { Append(kInt16, name).w[0] = uint16_t(value); }
void Message::AddUInt8(const char16_t* name, uint8_t value) { Append(kUInt8, name).w[0] = value; }
void Message::AddInt8(const char16_t* name, int8_t value) { Append(kInt8, name).w[0] = uint8_t(value); }
void Message::AddValue9(const char16_t* name, uint32_t value) { Append(kValue9, name).w[0] = value; }
void Message::AddPointer(const char16_t* name, void* value) { Append(kPointer, name).pointer = value; }
void Message::AddColor(const char16_t* name, const Color& value) { Append(kColor, name).w[0] = PackColor(value); }

// The words hold y first, then x. GetPoint reads them in this order, while the encoded form has x
// first.
void Message::AddPoint(const char16_t* name, const Point& value) {
    Value& v = Append(kPoint, name);
    v.w[0] = uint32_t(value.y);
    v.w[1] = uint32_t(value.x);
}

// Word order is top, left, bottom, right; Encode swaps each pair to put the horizontal value
// first.
void Message::AddRect(const char16_t* name, const Rect& value) {
    Value& v = Append(kRect, name);
    v.w[0] = uint32_t(value.top);
    v.w[1] = uint32_t(value.left);
    v.w[2] = uint32_t(value.bottom);
    v.w[3] = uint32_t(value.right);
}

// Null is stored as an empty text. For "abc" the first word is 3, four characters are allocated
// and 6 bytes copied; the stored length leaves out the closing 0.
void Message::AddString(const char16_t* name, const char16_t* text) {
    size_t length = 0;
    if (text) {
        while (text[length]) ++length;
    }
    Value& v = Append(kString, name);
    v.w[0] = static_cast<uint32_t>(length);
    v.text = std::make_unique<char16_t[]>(length + 1);
    if (length) std::memcpy(v.text.get(), text, 2 * length);
    v.text[length] = 0;
}

void Message::AddBytes(const char16_t* name, const void* data, uint32_t length) {
    Value& v = Append(kBytes, name);
    v.w[0] = length;
    // One byte is allocated for an empty block, so the buffer pointer is not null. The data
    // pointer is not read in that case and may be null.
    v.bytes = std::make_unique<uint8_t[]>(length ? length : 1);
    if (length) std::memcpy(v.bytes.get(), data, length);
}

// The getters return false and leave the output untouched when name, type or index has no match.
// The type must be the one used for adding: a value from AddInt32 is not found here.
bool Message::GetUInt32(const char16_t* name, uint32_t* out, int32_t index) const {
    const Value* v = Find(kUInt32, name, index);
    if (v) *out = v->w[0];
    return v;
}

bool Message::GetInt32(const char16_t* name, int32_t* out, int32_t index) const {
    const Value* v = Find(kInt32, name, index);
    if (v) *out = int32_t(v->w[0]);
    return v;
}

bool Message::GetUInt16(const char16_t* name, uint16_t* out, int32_t index) const {
    const Value* v = Find(kUInt16, name, index);
    if (v) *out = uint16_t(v->w[0]);
    return v;
}

bool Message::GetInt16(const char16_t* name, int16_t* out, int32_t index) const {
    const Value* v = Find(kInt16, name, index);
    // Narrowing to 16 bits first brings the sign back: 0x0000FFFE becomes 0xFFFE and then -2.
    if (v) *out = int16_t(uint16_t(v->w[0]));
    return v;
}

bool Message::GetUInt8(const char16_t* name, uint8_t* out, int32_t index) const {
    const Value* v = Find(kUInt8, name, index);
    if (v) *out = uint8_t(v->w[0]);
    return v;
}

bool Message::GetInt8(const char16_t* name, int8_t* out, int32_t index) const {
    const Value* v = Find(kInt8, name, index);
    if (v) *out = int8_t(uint8_t(v->w[0]));
    return v;
}

bool Message::GetPoint(const char16_t* name, Point* out, int32_t index) const {
    const Value* v = Find(kPoint, name, index);
    if (v) {
        out->y = int32_t(v->w[0]);
        out->x = int32_t(v->w[1]);
    }
    return v;
}

bool Message::GetRect(const char16_t* name, Rect* out, int32_t index) const {
    const Value* v = Find(kRect, name, index);
    if (v) {
        out->top = int32_t(v->w[0]);
        out->left = int32_t(v->w[1]);
        out->bottom = int32_t(v->w[2]);
        out->right = int32_t(v->w[3]);
    }
    return v;
}

bool Message::GetPointer(const char16_t* name, void** out, int32_t index) const {
    const Value* v = Find(kPointer, name, index);
    if (v) *out = v->pointer;
    return v;
}

bool Message::GetValue9(const char16_t* name, uint32_t* out, int32_t index) const {
    const Value* v = Find(kValue9, name, index);
    if (v) *out = v->w[0];
    return v;
}

bool Message::GetColor(const char16_t* name, Color* out, int32_t index) const {
    const Value* v = Find(kColor, name, index);
    if (v) *out = UnpackColor(v->w[0]);
    return v;
}

// On entry *length is the number of characters wanted, without the closing 0, so the buffer needs
// room for one more. With "hello" and 3 the buffer gets "hel" and a 0, and *length stays 3. A
// shortened text still returns true.
bool Message::GetString(const char16_t* name, char16_t* buffer, uint32_t* length, int32_t index) const {
    const Value* v = Find(kString, name, index);
    if (!v) return false;
    const uint32_t n = std::min(*length, v->w[0]);
    if (n) std::memcpy(buffer, v->text.get(), 2 * size_t(n));
    buffer[n] = 0;
    *length = n;
    return true;
}

// As GetString, but counted in bytes and with no closing 0, so the buffer needs just *length
// bytes.
bool Message::GetBytes(const char16_t* name, void* buffer, uint32_t* length, int32_t index) const {
    const Value* v = Find(kBytes, name, index);
    if (!v) return false;
    const uint32_t n = std::min(*length, v->w[0]);
    if (n) std::memcpy(buffer, v->bytes.get(), n);
    *length = n;
    return true;
}

uint32_t Message::GetEncodedSize() const {
    // Code and entry count take 8 bytes, and one further byte is counted per record. The sum is 64
    // bits wide so that long texts cannot wrap it.
    uint64_t size = 8 + 1;
    for (const auto& [key, list] : entries_) {
        // Type and value count take 4 bytes each and the name's length 1, then 2 per character. A
        // record with one kUInt32 value named "hp" comes to 9 + 13 + 4 = 26.
        size += 9 + 2 * uint64_t(key.name.size());
        for (const Value& v : list) {
            switch (key.type) {
                case kString:
                    size += 4 + 2 * uint64_t(v.w[0]);
                    break;
                case kBytes:
                    size += 4 + uint64_t(v.w[0]);
                    break;
                default:
                    size += FixedValueSize(key.type);
                    break;
            }
        }
    }
    // A larger sum is reported as the highest 32-bit value instead of a small wrapped one.
    return static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
}

// Writes the entries in the table's own order, which is not the order of adding. Individual writes
// are not checked; success is the result of Finish.
bool Message::Encode(uint8_t* buffer, uint32_t capacity) const {
    Encoder e;
    // The size is passed as a signed 32-bit number, so a capacity above its maximum is capped
    // instead of turning negative.
    e.Attach(buffer, static_cast<int32_t>(std::min<uint32_t>(capacity, std::numeric_limits<int32_t>::max())));
    e.PutU32(code);
    e.PutU32(static_cast<uint32_t>(entries_.size()));
    for (const auto& [key, list] : entries_) {
        e.PutU32(key.type);
        e.PutWString8(key.name.c_str(), static_cast<int32_t>(key.name.size()));
        // The count is written for byteless types too. Three pointers leave a header with count 3
        // and no values, and Decode makes three nulls of it.
        e.PutU32(static_cast<uint32_t>(list.size()));
        for (const Value& v : list) {
            switch (key.type) {
                case kUInt32:
                case kInt32:
                    e.PutU32(v.w[0]);
                    break;
                case kUInt16:
                case kInt16:
                    e.PutU16(uint16_t(v.w[0]));
                    break;
                case kUInt8:
                case kInt8:
                    e.PutU8(uint8_t(v.w[0]));
                    break;
                case kPoint:
                    // Encoded as x, then y: the reverse of the words in memory. Decode swaps them
                    // back.
                    e.PutU32(v.w[1]);
                    e.PutU32(v.w[0]);
                    break;
                case kRect:
                    e.PutU32(v.w[1]);
                    e.PutU32(v.w[0]);
                    e.PutU32(v.w[3]);
                    e.PutU32(v.w[2]);
                    break;
                case kString:
                    e.PutU32(v.w[0]);
                    // Twice the length must fit in 32 bits. A length of 0x80000000 would double to
                    // 0 and write a count with no text behind it.
                    if (2 * uint64_t(v.w[0]) > std::numeric_limits<uint32_t>::max()) {
                        e.Fail();
                    } else {
                        e.PutBytes(v.text.get(), 2 * v.w[0]);
                    }
                    break;
                case kBytes:
                    e.PutU32(v.w[0]);
                    e.PutBytes(v.bytes.get(), v.w[0]);
                    break;
                case kColor: {
                    const Color c = UnpackColor(v.w[0]);
                    e.PutU8(c.r);
                    e.PutU8(c.g);
                    e.PutU8(c.b);
                    e.PutU8(c.a);
                    break;
                }
                default:  // pointers and the further 32-bit value stay in memory
                    break;
            }
        }
    }
    return e.Finish();
}

// Replaces code and entries. On failure the code and the entries completed before the fault
// remain, so the contents count only when the result is true.
bool Message::Decode(const uint8_t* buffer, uint32_t size) {
    Clear();
    Decoder d;
    d.Attach(buffer, static_cast<int32_t>(std::min<uint32_t>(size, std::numeric_limits<int32_t>::max())));
    code = d.GetU32();
    // As a signed number, a count above the 32-bit signed maximum turns negative and the loop
    // reads no entries.
    const int32_t n = static_cast<int32_t>(d.GetU32());
    // Both budgets are shared by the whole record, so splitting values over many entries gains no
    // extra room.
    uint64_t bytelessBudget = kMaxBytelessValues;
    uint64_t decodedBudget = uint64_t{size} * kDecodedBytesPerInputByte + kDecodedBytesAllowance;
    for (int32_t i = 0; i < n && d.IsOk(); ++i) {
        const uint32_t type = d.GetU32();
        // One character more than the longest name, for the closing 0.
        char16_t name[kMaxNameLength + 1];
        d.GetWString8(name, kMaxNameLength);
        const int32_t k = static_cast<int32_t>(d.GetU32());
        if (!d.IsOk()) break;
        // The layout of an unknown type is not known, so its values cannot be skipped to reach the
        // next entry.
        if (type >= kTypeCount) {
            d.Fail();
            break;
        }
        // Values that carry bytes need at least their fixed size each, so the input bounds
        // their count. Those that carry none never belong in a file: a record may hold only a
        // few of them, whatever its size.
        const uint64_t count = k < 1 ? 0 : uint64_t(k);
        const uint32_t minSize = FixedValueSize(type);
        // A kUInt32 entry that claims 1000 values needs 4000 bytes; with 100 left it fails before
        // anything is reserved. The product is taken in 64 bits and cannot overflow.
        if (minSize > 0 ? count * minSize > d.GetRemaining() : count > bytelessBudget) {
            d.Fail();
            break;
        }
        if (minSize == 0) bytelessBudget -= count;
        // Each value is charged its full size in memory, as a one-byte number also takes a whole
        // Value. Text and block buffers are not part of this charge; their lengths are held to the
        // remaining input.
        const uint64_t decoded = count * sizeof(Value);
        if (decoded > decodedBudget) {
            d.Fail();
            break;
        }
        decodedBudget -= decoded;
        // The list is filled apart from the table and moved in at the end, so a half-read entry is
        // never stored.
        ValueList list;
        list.reserve(size_t(count));
        for (uint64_t j = 0; j < count && d.IsOk(); ++j) {
            Value v;
            switch (type) {
                case kUInt32:
                case kInt32:
                    v.w[0] = d.GetU32();
                    break;
                case kUInt16:
                case kInt16:
                    v.w[0] = d.GetU16();
                    break;
                case kUInt8:
                case kInt8:
                    v.w[0] = d.GetU8();
                    break;
                case kPoint:
                    v.w[1] = d.GetU32();
                    v.w[0] = d.GetU32();
                    break;
                case kRect:
                    v.w[1] = d.GetU32();
                    v.w[0] = d.GetU32();
                    v.w[3] = d.GetU32();
                    v.w[2] = d.GetU32();
                    break;
                case kString: {
                    const uint32_t length = d.GetU32();
                    // Checked before the allocation, so a false length cannot ask for more memory
                    // than the input could fill. The doubling is done in 64 bits for the same
                    // reason as in Encode.
                    if (!d.IsOk() || 2 * uint64_t(length) > d.GetRemaining()) {
                        d.Fail();
                        // Leaves only the switch. The empty value is still pushed, then the failed
                        // decoder ends the loop and the whole list is dropped.
                        break;
                    }
                    v.w[0] = length;
                    v.text = std::make_unique<char16_t[]>(size_t(length) + 1);
                    d.GetBytes(v.text.get(), 2 * length);
                    v.text[length] = 0;
                    break;
                }
                case kBytes: {
                    const uint32_t length = d.GetU32();
                    if (!d.IsOk() || length > d.GetRemaining()) {
                        d.Fail();
                        break;
                    }
                    v.w[0] = length;
                    v.bytes = std::make_unique<uint8_t[]>(length ? length : 1);
                    d.GetBytes(v.bytes.get(), length);
                    break;
                }
                case kColor: {
                    Color c;
                    c.r = d.GetU8();
                    c.g = d.GetU8();
                    c.b = d.GetU8();
                    c.a = d.GetU8();
                    v.w[0] = PackColor(c);
                    break;
                }
                default:  // pointers and the further value never come from a file: null
                    break;
            }
            list.push_back(std::move(v));
        }
        if (!d.IsOk()) break;
        // Assignment, not appending: when a record repeats a type and name, the later list
        // replaces the earlier one.
        Entries()[MakeKey(type, name)] = std::move(list);
    }
    return d.Finish();
}
