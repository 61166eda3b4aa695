/*
 * Gives script values their conversions, text form and comparison, and stores argument lists. A
 * value's type tag selects the rule in each conversion; text is reached through textPtr(), and
 * conversions of objects go through objOrThrow(), so using a destroyed object raises an error.
 * Text and owned objects are kept alive by m_hold, while borrowed objects are merely watched
 * through m_alive. skRValueArray keeps short lists inside itself and moves to the heap when they
 * grow.
 */
#include "simkin/skRValue.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "simkin/skException.h"
#include "simkin/skExecutable.h"

namespace {

// The shared "no object": every conversion gives the object defaults.
class skNullObject : public skExecutable {};

skExecutable* NullObject() {
    static skExecutable* const instance = new skNullObject;  // never destroyed: values outlive statics
    return instance;
}


}  // namespace

namespace skConvert {

// Skips blanks, takes one sign and reads digits up to the first other character, so "12abc" gives
// 12 and text without digits gives 0.
int32_t textToInt(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && skIsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t v = 0;
    // The negative side reaches one further, so "-2147483648" comes out exact. Capping after each
    // digit keeps v small enough that the next multiplication cannot overflow 64 bits.
    const int64_t cap = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    for (; i < text.size() && skIsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - u'0');
        if (v > cap) v = cap;
    }
    return int32_t(negative ? -v : v);
}

// Copies the numeric part to plain char for std::from_chars, which reads neither UTF-16 nor a
// leading '+' or blanks. The sign is applied at the end.
float textToFloat(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && skIsBlank(text[i])) ++i;
    std::string ascii;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    bool zeroInteger = true;
    size_t digits = 0;
    for (; i < text.size() && skIsDigit(text[i]); ++i, ++digits) {
        ascii += char(text[i]);
        if (text[i] != u'0') zeroInteger = false;
    }
    if (i < text.size() && text[i] == u'.') {
        ascii += '.';
        for (++i; i < text.size() && skIsDigit(text[i]); ++i, ++digits) ascii += char(text[i]);
    }
    if (digits == 0) return 0.0f;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) negativeExponent = text[j++] == u'-';
        if (j < text.size() && skIsDigit(text[j])) {
            ascii += negativeExponent ? "e-" : "e";
            for (; j < text.size() && skIsDigit(text[j]); ++j) ascii += char(text[j]);
        } else {
            // An exponent without digits is dropped, so "1e-" reads as 1. The flag is reset
            // because the range fallback below uses it.
            negativeExponent = false;
        }
    }
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    float f = 0.0f;
    // On a range error from_chars leaves f unset, so double is tried: "1e-50" fits there and
    // narrows to 0. If that fails too, the notes taken while scanning decide: "1e-999" gives 0 and
    // "1e999" gives infinity.
    if (std::from_chars(first, last, f).ec != std::errc()) {
        double d = 0.0;
        if (std::from_chars(first, last, d).ec == std::errc()) {
            f = float(d);
        } else {
            f = (negativeExponent || zeroInteger) ? 0.0f : std::numeric_limits<float>::infinity();
        }
    }
    return negative ? -f : f;
}

// Casting a float outside the int range is undefined, so the limits are tested first. 2147483648
// is exact as a float, while INT32_MAX is not. Values in range lose their fraction: -2.7 gives -2.
int32_t floatToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f < -2147483648.0f) return INT32_MIN;
    return int32_t(f);
}

void appendInt(skString& out, int32_t v) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

// Writes six decimals, so 1.5 becomes "1.500000". The largest float needs 47 characters with its
// sign, which fits the buffer. NaN is written by hand, so its sign cannot show.
void appendFloat(skString& out, float f) {
    if (std::isnan(f)) {
        out += u"nan";
        return;
    }
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed, 6).ptr;
    out.append(buf, end);
}

}  // namespace skConvert

// Empty text is stored as a String with no m_hold, which saves the allocation; textPtr() supplies
// the empty string.
skRValue::skRValue(skString text) : m_type(Type::String) {
    if (!text.empty()) m_hold = std::make_shared<const skString>(std::move(text));
}

skRValue::skRValue(const char16_t* text) : skRValue(skString(text ? text : u"")) {}

skRValue::skRValue(skExecutable* object, bool owned) : m_type(Type::Object) {
    // The null object is shared and must not be owned, or the first value released would delete
    // it.
    if (!object) object = NullObject(), owned = false;
    m_obj = object;
    if (owned) {
        m_hold = std::shared_ptr<skExecutable>(object);
    } else {
        m_alive = object->livenessToken();
    }
}

// Shares the text without copying it. Just m_hold is set, so this relies on a default skRValue
// being empty text.
skRValue skRValue::shared(std::shared_ptr<const skString> text) {
    skRValue v;
    if (text && !text->empty()) v.m_hold = std::move(text);
    return v;
}

skRValue skRValue::null() { return skRValue(NullObject(), false); }

const skString* skRValue::textPtr() const {
    static const skString empty;
    if (m_type != Type::String) return nullptr;
    return m_hold ? static_cast<const skString*>(m_hold.get()) : &empty;
}

// A set m_hold means the object is owned and alive; otherwise the liveness token is asked. Null
// means either "not an object" or "gone", which objOrThrow() tells apart.
skExecutable* skRValue::obj() const {
    if (m_type != Type::Object) return nullptr;
    if (m_hold) return m_obj;
    return m_alive.expired() ? nullptr : m_obj;
}

skExecutable* skRValue::objOrThrow(const skString& what) const {
    if (m_type != Type::Object) throw skRuntimeException(skErrorKind::NotObject, what + u": not an object");
    skExecutable* o = obj();
    if (!o) throw skRuntimeException(skErrorKind::ObjectGone, what + u": the object no longer exists");
    return o;
}

int32_t skRValue::convertToInt() const {
    switch (m_type) {
    case Type::Int: return m_int;
    case Type::Float: return skConvert::floatToInt(m_float);
    case Type::Bool: return m_bool ? 1 : 0;
    case Type::Char: return m_char;
    case Type::String: return skConvert::textToInt(*textPtr());
    case Type::Object: return objOrThrow(u"value")->intValue();
    }
    return 0;
}

float skRValue::floatValue() const {
    switch (m_type) {
    case Type::Int: return float(m_int);
    case Type::Float: return m_float;
    case Type::Bool: return m_bool ? 1.0f : 0.0f;
    case Type::Char: return float(m_char);
    case Type::String: return skConvert::textToFloat(*textPtr());
    case Type::Object: return objOrThrow(u"value")->floatValue();
    }
    return 0.0f;
}

bool skRValue::boolValue() const {
    switch (m_type) {
    case Type::Int: return m_int != 0;
    case Type::Float: return m_float != 0.0f;
    case Type::Bool: return m_bool;
    // Matches charValue(), which turns true into 't' and false into 'f', so a bool survives the
    // way through a character.
    case Type::Char: return m_char == u't';
    case Type::String: {
        const skString& t = *textPtr();
        return t == u"1" || t == u"true";
    }
    case Type::Object: return objOrThrow(u"value")->boolValue();
    }
    return false;
}

char16_t skRValue::charValue() const {
    switch (m_type) {
    // Keeps the low 16 bits: 65601 is 65536 + 65 and gives 'A'.
    case Type::Int: return char16_t(uint32_t(m_int) & 0xFFFF);
    case Type::Float: return char16_t(uint32_t(skConvert::floatToInt(m_float)) & 0xFFFF);
    case Type::Bool: return m_bool ? u't' : u'f';
    case Type::Char: return m_char;
    case Type::String: {
        const skString& t = *textPtr();
        return t.empty() ? char16_t(0) : t[0];
    }
    case Type::Object: return objOrThrow(u"value")->charValue();
    }
    return 0;
}

void skRValue::appendTo(skString& out) const {
    switch (m_type) {
    case Type::Int: skConvert::appendInt(out, m_int); break;
    case Type::Float: skConvert::appendFloat(out, m_float); break;
    case Type::Bool: out += m_bool ? u"true" : u"false"; break;
    case Type::Char: out += m_char; break;
    case Type::String: out += *textPtr(); break;
    case Type::Object: out += objOrThrow(u"value")->strValue(); break;
    }
}

skString skRValue::str() const {
    if (m_type == Type::String) return *textPtr();
    skString out;
    appendTo(out);
    return out;
}

size_t skRValue::textLength() const {
    if (m_type == Type::String) return textPtr()->size();
    if (m_type == Type::Char) return 1;
    return str().size();
}

// The left type decides how the right side is converted, so swapping sides can change the answer:
// true = "1" holds, but "1" = true compares "1" with "true" and fails.
bool skRValue::equalsAsLeft(const skRValue& right) const {
    switch (m_type) {
    case Type::String: {
        if (const skString* r = right.textPtr()) return *textPtr() == *r;
        return *textPtr() == right.str();
    }
    case Type::Int: return m_int == right.intValue();
    case Type::Float: return m_float == right.floatValue();
    case Type::Bool: return m_bool == right.boolValue();
    case Type::Char: return m_char == right.charValue();
    case Type::Object: {
        skExecutable* self = objOrThrow(u"=");
        if (right.m_type == Type::Object) return self->equals(right.objOrThrow(u"="));
        // With an object on the left and a plain value on the right the rule turns round: the
        // object is converted to the type of the right side.
        switch (right.m_type) {
        case Type::String: return self->strValue() == *right.textPtr();
        case Type::Int: return self->intValue() == right.m_int;
        case Type::Float: return self->floatValue() == right.m_float;
        case Type::Bool: return self->boolValue() == right.m_bool;
        case Type::Char: return self->charValue() == right.m_char;
        case Type::Object: break;
        }
        return false;
    }
    }
    return false;
}

skRValueArray::skRValueArray(std::initializer_list<skRValue> values) {
    for (const skRValue& v : values) push_back(v);
}

skRValueArray::skRValueArray(const skRValueArray& other) {
    for (size_t i = 0; i < other.m_size; ++i) push_back(other.data()[i]);
}

skRValueArray& skRValueArray::operator=(const skRValueArray& other) {
    // Without this test, clear() would destroy the elements about to be copied.
    if (this != &other) {
        clear();
        for (size_t i = 0; i < other.m_size; ++i) push_back(other.data()[i]);
    }
    return *this;
}

// The elements live either all in m_inline or all in m_heap, and an empty m_heap means inline.
// Taking v by value lets a caller push an element of this same array, even when storage moves.
void skRValueArray::push_back(skRValue v) {
    if (m_heap.empty() && m_size < kInline) {
        new (reinterpret_cast<skRValue*>(m_inline) + m_size) skRValue(std::move(v));
        ++m_size;
        return;
    }
    // The inline space is full. Each element is moved out and then destroyed in place, so clear()
    // must not touch the inline slots afterwards.
    if (m_heap.empty()) {
        m_heap.reserve(kInline * 2);
        skRValue* inl = reinterpret_cast<skRValue*>(m_inline);
        for (size_t i = 0; i < m_size; ++i) {
            m_heap.push_back(std::move(inl[i]));
            inl[i].~skRValue();
        }
    }
    m_heap.push_back(std::move(v));
    ++m_size;
}

// Destroys the elements where they live. An emptied heap makes the next push_back() start inline
// again.
void skRValueArray::clear() {
    if (!m_heap.empty()) {
        m_heap.clear();
    } else {
        skRValue* inl = reinterpret_cast<skRValue*>(m_inline);
        for (size_t i = 0; i < m_size; ++i) inl[i].~skRValue();
    }
    m_size = 0;
}

skRValue& skRValueArray::operator[](size_t i) {
    // The message counts from 1, so a missing index 0 is reported as argument 1.
    if (i >= m_size) throw skBoundsException(u"argument " + skAscii(std::to_string(i + 1)) + u" was not passed");
    return data()[i];
}

const skRValue& skRValueArray::operator[](size_t i) const {
    if (i >= m_size) throw skBoundsException(u"argument " + skAscii(std::to_string(i + 1)) + u" was not passed");
    return data()[i];
}
