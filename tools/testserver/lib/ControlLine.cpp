/*
 * Splits a control line into words once, on construction, and then hands them out through a cursor
 * that starts behind the verb. The methods that take a word move the cursor only on success. The
 * start offsets kept beside the words serve to return the tail of the line unchanged.
 */
#include "tools/testserver/lib/ControlLine.h"

#include <charconv>

namespace testserver {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ControlLine::ControlLine(const std::string& line) : line_(line) {
    for (size_t at = 0; at < line.size();) {
        if (IsSpace(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !IsSpace(line[end])) ++end;
        starts_.push_back(at);
        words_.push_back(line.substr(at, end - at));
        at = end;
    }
    if (!words_.empty()) {
        verb_ = words_[0];
        next_ = 1;
    }
}

const std::string& ControlLine::Peek() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return AtEnd() ? kNone : words_[next_];
}

bool ControlLine::Word(std::string* out) {
    if (AtEnd()) return false;
    *out = words_[next_++];
    return true;
}

bool ControlLine::ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Parsing must end exactly at the word's end: "12x" stops at the x and is refused. A leading
    // minus is read, a leading plus is not.
    if (word.empty() || error != std::errc() || stop != end || value < low || value > high) return false;
    *out = value;
    return true;
}

bool ControlLine::Number(int64_t low, int64_t high, int64_t* out) {
    if (AtEnd() || !ParseNumber(words_[next_], low, high, out)) return false;
    ++next_;
    return true;
}

bool ControlLine::Pair(char separator, int64_t low, int64_t high, int64_t* first, int64_t* second) {
    if (AtEnd()) return false;
    const std::string& word = words_[next_];
    // The first separator splits the word, so "3,4,5" leaves "4,5" as the second number and fails.
    // The outputs are written only once both halves have parsed.
    const size_t at = word.find(separator);
    int64_t a = 0, b = 0;
    if (at == std::string::npos || !ParseNumber(word.substr(0, at), low, high, &a) ||
        !ParseNumber(word.substr(at + 1), low, high, &b))
        return false;
    *first = a;
    *second = b;
    ++next_;
    return true;
}

std::string ControlLine::Rest() {
    if (AtEnd()) return {};
    const std::string rest = line_.substr(starts_[next_]);
    next_ = words_.size();
    return rest;
}

}  // namespace testserver
