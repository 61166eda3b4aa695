/*
 * Turns a typed line, a message name followed by field values, into a finished server message. The
 * line is cut into fields, and the name is looked up among the server's samples to get the message
 * type. If a field carries a prefix, the prefixes give the layout; otherwise the recorded steps of
 * the samples with that name are tried, and the sample agreeing best with the typed values
 * supplies it. Both ways write through the same replay, which refuses a missing, surplus or wrong
 * kind of field. A failure returns false with a reason.
 */
#include "tools/testserver/lib/EmitLine.h"

#include <cstdint>
#include <optional>

#include "platform/Text.h"
#include "tools/testserver/lib/ControlLine.h"

namespace testserver {

namespace {

// Numbers and hex blocks are kept in word, quoted texts in text. The one not used stays empty, so
// two fields can be compared by both without looking at the kind.
struct EmitField {
    enum Kind { kWord, kText, kOpen, kClose };
    Kind kind = kWord;
    // "u8" .. "str16", or empty.
    std::string prefix;
    std::string word;
    std::u16string text;
};

int EmitHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The quoted text at `at` (on its opening quote), unescaped; moves `at` behind the closing quote.
std::optional<std::u16string> EmitQuoted(const std::string& line, size_t& at) {
    // The bytes are gathered first and converted at the closing quote, so escapes can spell a
    // character of several bytes: \xC3\xA4 becomes one letter.
    std::string utf8;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return platform::FromUtf8(utf8);
        }
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, and the text cannot be closed
        // any more.
        if (++at >= line.size()) return std::nullopt;
        if (line[at] == '"' || line[at] == '\\') {
            utf8 += line[at];
        } else if (line[at] == 'x' && at + 2 < line.size() && EmitHexDigit(line[at + 1]) >= 0 &&
                   EmitHexDigit(line[at + 2]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A.
            utf8 += static_cast<char>(EmitHexDigit(line[at + 1]) * 16 + EmitHexDigit(line[at + 2]));
            // Leaves the position on the second digit; the loop's own step moves past it.
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool EmitFields(const std::string& line, size_t at, std::vector<EmitField>* out, std::string* reason) {
    // The colon is part of each entry and no entry begins another, so the order of the table does
    // not matter.
    static const char* kPrefixes[] = {"u8:", "u16:", "u32:", "str8:", "str16:"};
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        EmitField field;
        // A brace is a field by itself and skips the check for fields run together, so "{12" is an
        // opening brace followed by the word 12.
        if (c == '{' || c == '}') {
            field.kind = c == '{' ? EmitField::kOpen : EmitField::kClose;
            out->push_back(field);
            ++at;
            continue;
        }
        for (const char* prefix : kPrefixes) {
            const std::string p = prefix;
            if (line.compare(at, p.size(), p) == 0) {
                // The colon is dropped: "u16:500" leaves the prefix "u16" and the word "500".
                field.prefix = p.substr(0, p.size() - 1);
                at += p.size();
                break;
            }
        }
        if (at < line.size() && line[at] == '"') {
            const std::optional<std::u16string> text = EmitQuoted(line, at);
            if (!text) {
                *reason = "a text without its closing quote";
                return false;
            }
            field.kind = EmitField::kText;
            field.text = *text;
        } else {
            const size_t end = line.find_first_of(" \t{}\"", at);
            field.word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
            // Happens when a prefix has no value behind it, as in "u8: 5".
            if (field.word.empty()) {
                *reason = "an empty field";
                return false;
            }
        }
        // A field must be followed by a blank, a closing brace or the end of the line. "5}" is
        // fine; "5{" and a quote directly behind a word are refused.
        if (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '}') {
            *reason = "fields run together";
            return false;
        }
        out->push_back(field);
    }
    return true;
}

bool EmitHex(const std::string& word, std::vector<uint8_t>* bytes) {
    // Two digits make a byte, so "0aff" gives 10 and 255, and an odd number of digits is refused.
    if (word.empty() || word.size() % 2 != 0) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        const int high = EmitHexDigit(word[i]), low = EmitHexDigit(word[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes->push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// Writes the fields step by step; false when they do not match the steps in number and kind.
bool EmitReplay(uint8_t type, const std::vector<WireStep>& steps, const std::vector<EmitField>& fields, WireOut* out) {
    *out = WireOut(type);
    size_t next = 0;
    // Hands out the next field only if it has the wanted kind; null stands both for a wrong kind
    // and for no field left, and then the position does not move.
    const auto take = [&](EmitField::Kind kind) -> const EmitField* {
        if (next >= fields.size() || fields[next].kind != kind) return nullptr;
        return &fields[next++];
    };
    for (const WireStep& step : steps) {
        const EmitField* field = nullptr;
        int64_t value = 0;
        std::vector<uint8_t> bytes;
        switch (step.kind) {
        // Filler comes from the step itself and takes no typed field.
        case WireStep::kFiller: out->Filler(step.count, step.value); continue;
        case WireStep::kU8:
        case WireStep::kU16:
        case WireStep::kU32: {
            const int width = step.kind == WireStep::kU8 ? 1 : step.kind == WireStep::kU16 ? 2 : 4;
            // The upper bound follows from the width: two bytes allow 0 to 65535. The shift is
            // done in 64 bits so that the four-byte bound fits as well.
            if (!(field = take(EmitField::kWord)) ||
                !ControlLine::ParseNumber(field->word, 0, (int64_t{1} << (8 * width)) - 1, &value))
                return false;
            const auto number = static_cast<uint32_t>(value);
            if (width == 1) out->U8(number);
            if (width == 2) out->U16(number);
            if (width == 4) out->U32(number);
            continue;
        }
        case WireStep::kStr8:
        case WireStep::kStr16:
        case WireStep::kCStr:
        case WireStep::kRawText:
            // Text steps need a quoted field, even for an empty text.
            if (!(field = take(EmitField::kText))) return false;
            if (step.kind == WireStep::kStr8) out->Str8(field->text);
            if (step.kind == WireStep::kStr16) out->Str16(field->text);
            if (step.kind == WireStep::kCStr) out->CStr(field->text);
            if (step.kind == WireStep::kRawText) out->RawText(field->text);
            continue;
        case WireStep::kBytes:
            // A block of no bytes logged nothing: nothing stands for it.
            if (step.count > 0 && (!(field = take(EmitField::kWord)) || !EmitHex(field->word, &bytes))) return false;
            // The typed digits decide the length; the step's count matters only in being zero or
            // not.
            out->Bytes(bytes);
            continue;
        case WireStep::kBeginZip:
            // Braces mark where the zipped part begins and ends, and must stand exactly where the
            // sample's steps have it.
            if (!take(EmitField::kOpen)) return false;
            out->BeginZip();
            continue;
        case WireStep::kEndZip:
            if (!take(EmitField::kClose)) return false;
            out->EndZip();
            continue;
        }
    }
    // Fields left over after the last step mean that the layout does not fit.
    return next == fields.size();
}

// The steps the prefixes name; false when a field has none (or is a brace).
bool EmitPrefixSteps(const std::vector<EmitField>& fields, std::vector<WireStep>* steps) {
    for (const EmitField& field : fields) {
        // Only the prefix is looked at here. A value of the wrong kind, such as str8:5, passes and
        // is refused in EmitReplay, where the step asks for a quoted text.
        if (field.prefix == "u8") steps->push_back({WireStep::kU8});
        else if (field.prefix == "u16") steps->push_back({WireStep::kU16});
        else if (field.prefix == "u32") steps->push_back({WireStep::kU32});
        else if (field.prefix == "str8") steps->push_back({WireStep::kStr8});
        else if (field.prefix == "str16") steps->push_back({WireStep::kStr16});
        else return false;
    }
    return true;
}

}  // namespace

bool BuildEmitted(const std::string& line, ServerMessage* out, std::string* reason) {
    ControlLine words(line);
    const std::string name = words.Verb();
    if (name.empty()) {
        *reason = "no message named";
        return false;
    }
    std::vector<EmitField> fields;
    // The name is the first word, so its first occurrence is the name itself, and the fields begin
    // right behind it.
    if (!EmitFields(line, line.find(name) + name.size(), &fields, reason)) return false;
    // Kept for the whole function, since the pointers to the chosen samples point into this list.
    const std::vector<ServerMessage> samples = ServerSamples();
    const ServerMessage* named = nullptr;
    for (const ServerMessage& sample : samples)
        if (sample.name == name && !named) named = &sample;
    if (!named) {
        *reason = "no sample " + name;
        return false;
    }
    bool prefixed = false;
    // One prefix is enough to switch the whole line to prefixed reading; a field without one then
    // makes it fail.
    for (const EmitField& field : fields) prefixed = prefixed || !field.prefix.empty();
    WireOut written(named->type);
    if (prefixed) {
        std::vector<WireStep> steps;
        if (!EmitPrefixSteps(fields, &steps) || !EmitReplay(named->type, steps, fields, &written)) {
            *reason = "a field without its prefix or not of its prefix's kind";
            return false;
        }
        *out = Finish(written, named->name.c_str());
        return true;
    }
    // Samples of one name may differ in widths alone: the one whose logged fields agree with
    // the given ones longest from the start (its sub-type or kind, as a rule) is taken.
    const ServerMessage* best = nullptr;
    size_t bestAgreeing = 0;
    for (const ServerMessage& sample : samples) {
        // A sample whose steps cannot take all the typed fields is out before its values are
        // compared.
        if (sample.name != name || !EmitReplay(sample.type, sample.steps, fields, &written)) continue;
        std::vector<EmitField> logged;
        std::string ignored;
        EmitFields(sample.line, 0, &logged, &ignored);
        // Counting stops at the first difference: logged 1 5 "Ann" against typed 1 7 "Ann" agrees
        // in one field, although the names are equal.
        size_t agreeing = 0;
        while (agreeing < logged.size() && agreeing < fields.size() && logged[agreeing].word == fields[agreeing].word &&
               logged[agreeing].text == fields[agreeing].text)
            ++agreeing;
        // The first fitting sample is taken even with no field agreeing; after that only a longer
        // agreement replaces it, so a tie keeps the earlier sample.
        if (!best || agreeing > bestAgreeing) {
            best = &sample;
            bestAgreeing = agreeing;
        }
    }
    if (!best) {
        *reason = "the fields match no sample of " + name;
        return false;
    }
    // Later trials in the loop have overwritten the written bytes, so the chosen sample is
    // replayed. It fitted these same fields before, so the result needs no check.
    EmitReplay(best->type, best->steps, fields, &written);
    *out = Finish(written, best->name.c_str(), best->subType);
    return true;
}

}  // namespace testserver
