// One message's wire fields on one line, for tests and the test server's log: numbers in
// decimal, texts in double quotes (UTF-8, with '"', '\' and control characters escaped), raw
// blocks in lower-case hex, a compressed block's contents in braces, secrets as ***. Fields are
// separated by one space; a raw block of no bytes writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class DescribeLine {
public:
    void Number(uint32_t value);
    void Text(std::u16string_view text);
    void Bytes(const uint8_t* data, size_t n);
    void Secret();
    void BeginBlock();
    void EndBlock();

    const std::string& Str() const { return line_; }

private:
    void Separate();

    std::string line_;
    bool open_ = false;
};
