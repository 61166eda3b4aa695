// One script value, and the argument list of a call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simkin/skString.h"

class skExecutable;

class skRValue {
public:
    enum class Type : uint8_t { Object, String, Int, Float, Char, Bool };

    skRValue() : m_type(Type::String) {}  // the empty text
    skRValue(skString text);
    skRValue(const char16_t* text);
    skRValue(int32_t v) : m_type(Type::Int) { m_int = v; }
    skRValue(float v) : m_type(Type::Float) { m_float = v; }
    skRValue(char16_t c) : m_type(Type::Char) { m_char = c; }
    skRValue(bool b) : m_type(Type::Bool) { m_bool = b; }
    // owned: the kit deletes the object with its last owning value. Not owned: a weak reference
    // that turns into "object gone" when the object is destroyed.
    skRValue(skExecutable* object, bool owned);
    skRValue(const char*) = delete;
    // A text whose characters are shared, never copied.
    static skRValue shared(std::shared_ptr<const skString> text);
    static skRValue null();

    Type type() const { return m_type; }
    int32_t intValue() const { return m_type == Type::Int ? m_int : convertToInt(); }
    // Makes this value the integer v, as "= skRValue(v)" does, without a temporary.
    void setInt(int32_t v) {
        if (m_type == Type::Object || m_type == Type::String) {
            m_hold.reset();
            m_alive.reset();
            m_obj = nullptr;
        }
        m_type = Type::Int;
        m_int = v;
    }
    float floatValue() const;
    bool boolValue() const;
    char16_t charValue() const;
    skString str() const;
    // Appends the text form to out (no intermediate copy).
    void appendTo(skString& out) const;
    // Units of the text form, without making it for texts.
    size_t textLength() const;
    // nullptr: not an object, or the object no longer exists.
    skExecutable* obj() const;
    // The object, or a runtime error: "object gone" or "not an object" (what names the use).
    skExecutable* objOrThrow(const skString& what) const;
    bool isObject() const { return m_type == Type::Object; }
    // The text of a text value without copying; nullptr for other types.
    const skString* textPtr() const;
    bool equalsAsLeft(const skRValue& right) const;

private:
    int32_t convertToInt() const;

    Type m_type;
    union {
        int32_t m_int = 0;
        float m_float;
        char16_t m_char;
        bool m_bool;
    };
    skExecutable* m_obj = nullptr;
    std::shared_ptr<const void> m_hold;  // the text, or the owned object
    std::weak_ptr<const void> m_alive;   // a not-owned object's liveness token
};

// The first few values live inside the array itself: most calls allocate nothing for them.
class skRValueArray {
public:
    skRValueArray() = default;
    skRValueArray(std::initializer_list<skRValue> values);
    skRValueArray(const skRValueArray& other);
    skRValueArray& operator=(const skRValueArray& other);
    ~skRValueArray() { clear(); }
    size_t size() const { return m_size; }
    void push_back(skRValue v);
    void clear();
    skRValue& operator[](size_t i);  // i >= size(): throws skBoundsException
    const skRValue& operator[](size_t i) const;

private:
    static constexpr size_t kInline = 6;
    skRValue* data() { return m_heap.empty() ? reinterpret_cast<skRValue*>(m_inline) : m_heap.data(); }
    const skRValue* data() const { return m_heap.empty() ? reinterpret_cast<const skRValue*>(m_inline) : m_heap.data(); }
    alignas(skRValue) unsigned char m_inline[kInline * sizeof(skRValue)];
    size_t m_size = 0;
    std::vector<skRValue> m_heap;  // every value, once there are more than kInline
};

// Conversions shared by values and element objects.
namespace skConvert {
int32_t textToInt(std::u16string_view text);
float textToFloat(std::u16string_view text);
int32_t floatToInt(float f);
void appendInt(skString& out, int32_t v);
void appendFloat(skString& out, float f);
}  // namespace skConvert
