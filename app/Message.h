// The general-purpose record: a four-character code plus named entries, each entry a list of
// values of one of 13 types. An entry is found by its type and its name together. Every change
// notification carries one; its byte encoding is the user profile's file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"

class Message : public LObject {
public:
    enum Type : uint32_t {
        kUInt32 = 0,
        kInt32 = 1,
        kUInt16 = 2,
        kInt16 = 3,
        kUInt8 = 4,
        kInt8 = 5,
        kPoint = 6,
        kRect = 7,
        kPointer = 8,
        kValue9 = 9,
        kString = 10,
        kBytes = 11,
        kColor = 12,
        kTypeCount = 13,
    };
    // Longer names are cut to this many units, alike when adding and when reading.
    static constexpr size_t kMaxNameLength = 63;

    // One value: numbers, points, rectangles and colours in the words; a text or byte block
    // keeps its length in w[0] and its owned copy beside it; pointers are only carried.
    struct Value {
        uint32_t w[4] = {};
        void* pointer = nullptr;
        std::unique_ptr<char16_t[]> text;
        std::unique_ptr<uint8_t[]> bytes;
    };
    using ValueList = std::vector<Value>;

    explicit Message(uint32_t code);
    ~Message() override;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // Frees every value and removes every entry; the code stays.
    void Clear();
    // The values of (type, name); with create, an absent entry is added empty. Null for a type
    // above 12.
    ValueList* FindEntry(uint32_t type, const char16_t* name, bool create);
    const ValueList* FindEntry(uint32_t type, const char16_t* name) const;
    size_t GetEntryCount() const { return entries_.size(); }

    void AddUInt32(const char16_t* name, uint32_t value);
    void AddInt32(const char16_t* name, int32_t value);
    void AddUInt16(const char16_t* name, uint16_t value);
    void AddInt16(const char16_t* name, int16_t value);
    void AddUInt8(const char16_t* name, uint8_t value);
    void AddInt8(const char16_t* name, int8_t value);
    void AddPoint(const char16_t* name, const Point& value);
    void AddRect(const char16_t* name, const Rect& value);
    void AddPointer(const char16_t* name, void* value);
    void AddValue9(const char16_t* name, uint32_t value);
    void AddString(const char16_t* name, const char16_t* text);
    void AddBytes(const char16_t* name, const void* data, uint32_t length);
    void AddColor(const char16_t* name, const Color& value);

    // False, leaving out untouched, when the entry is absent or index is outside its values.
    bool GetUInt32(const char16_t* name, uint32_t* out, int32_t index = 0) const;
    bool GetInt32(const char16_t* name, int32_t* out, int32_t index = 0) const;
    bool GetUInt16(const char16_t* name, uint16_t* out, int32_t index = 0) const;
    bool GetInt16(const char16_t* name, int16_t* out, int32_t index = 0) const;
    bool GetUInt8(const char16_t* name, uint8_t* out, int32_t index = 0) const;
    bool GetInt8(const char16_t* name, int8_t* out, int32_t index = 0) const;
    bool GetPoint(const char16_t* name, Point* out, int32_t index = 0) const;
    bool GetRect(const char16_t* name, Rect* out, int32_t index = 0) const;
    bool GetPointer(const char16_t* name, void** out, int32_t index = 0) const;
    bool GetValue9(const char16_t* name, uint32_t* out, int32_t index = 0) const;
    // *length holds the units the buffer takes besides its NUL; it becomes the units copied.
    bool GetString(const char16_t* name, char16_t* buffer, uint32_t* length, int32_t index = 0) const;
    // *length holds the buffer's size in bytes; it becomes the bytes copied.
    bool GetBytes(const char16_t* name, void* buffer, uint32_t* length, int32_t index = 0) const;
    bool GetColor(const char16_t* name, Color* out, int32_t index = 0) const;

    // Bytes Encode needs, the field coder's closing NUL included.
    uint32_t GetEncodedSize() const;
    // True when everything fitted.
    bool Encode(uint8_t* buffer, uint32_t capacity) const;
    // Replaces the record with the one in the bytes. Outside input: a damaged record fails
    // without reading out of bounds or allocating more than the input can describe; the entries
    // read whole before the failure stay.
    bool Decode(const uint8_t* buffer, uint32_t size);

    uint32_t code;

private:
    struct Key {
        uint32_t type;
        std::u16string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    static Key MakeKey(uint32_t type, const char16_t* name);
    Value& Append(uint32_t type, const char16_t* name);
    const Value* Find(uint32_t type, const char16_t* name, int32_t index) const;

    using Table = std::unordered_map<Key, ValueList, KeyHash>;
    Table& Entries();
    Table entries_;
};
