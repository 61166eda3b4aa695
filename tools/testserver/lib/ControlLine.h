// One control line of the test server taken apart word by word: the verb first, then words and
// numbers. A number is a whole decimal word inside the caller's bounds; anything else ("12x",
// "-", "1e3", a value past the bounds) is refused without taking the word, so a caller can try
// another reading or refuse the line. Nothing throws.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace testserver {

class ControlLine {
public:
    explicit ControlLine(const std::string& line);

    const std::string& Line() const { return line_; }
    // The first word ("" for an empty line).
    const std::string& Verb() const { return verb_; }
    bool AtEnd() const { return next_ >= words_.size(); }
    // The next word without taking it ("" at the end).
    const std::string& Peek() const;
    // Takes the next word; false at the end.
    bool Word(std::string* out);
    // Takes the next word as a number in [low, high].
    bool Number(int64_t low, int64_t high, int64_t* out);
    // Takes the next word as a number of T's range, narrowed by low and high when given.
    template <typename T>
    bool Number(T* out, int64_t low = std::numeric_limits<T>::min(), int64_t high = std::numeric_limits<T>::max()) {
        int64_t value = 0;
        if (!Number(low, high, &value)) return false;
        *out = static_cast<T>(value);
        return true;
    }
    // Takes the next word as two numbers in [low, high] joined by the separator ("X,Y", "DIR:COUNT").
    bool Pair(char separator, int64_t low, int64_t high, int64_t* first, int64_t* second);
    // Takes the rest of the line from the next word on, as written (its spaces kept); "" at the end.
    std::string Rest();

    // A whole decimal word in [low, high].
    static bool ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t* out);

private:
    std::string line_;
    std::string verb_;
    std::vector<std::string> words_;
    // Where each word starts in the line.
    std::vector<size_t> starts_;
    size_t next_ = 0;
};

}  // namespace testserver
