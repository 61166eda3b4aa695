// The field coder's reader over outside bytes: the leading bytes choose a sequence of reads with
// their limits, the rest is the data. No read passes the data or the caller's limits.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "coder/Decoder.h"
#include "platform/UniAPI.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t opCount = std::min<size_t>(data[0] % 24, size - 1);
    const uint8_t* ops = data + 1;
    const uint8_t* body = ops + opCount;
    // An exact copy, so that the sanitizer sees any read past the data.
    const std::vector<uint8_t> bytes(body, data + size);
    static const unsigned codePages[] = {437, 949, 932, 950};
    UniAPI::SetCurrentCodePage(codePages[data[0] / 24 % 4]);

    Decoder d;
    d.SetBigEndian(data[0] & 0x80);
    d.Attach(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size()));
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t op = ops[i];
        const int32_t limit = op >> 3;  // 0..31
        std::vector<char16_t> text(size_t(limit) + 1, u'?');
        std::vector<uint8_t> raw(size_t(limit), 0);
        uint32_t count = 0;
        switch (op & 7) {
            case 0: d.GetU8(); d.GetU16(); break;
            case 1: d.GetU24(); d.GetU32(); break;
            case 2: (op & 0x80) ? d.GetWString16(text.data(), limit, &count) : d.GetWString8(text.data(), limit, &count); break;
            case 3: (op & 0x80) ? d.GetString16(text.data(), limit, &count) : d.GetString8(text.data(), limit, &count); break;
            case 4: d.GetCString(text.data(), limit, &count); break;
            case 5: d.GetBytes16(raw.data(), uint32_t(raw.size()), &count); break;
            case 6: d.GetCompressed(raw.data(), uint32_t(raw.size()), &count); break;
            case 7: (op & 0x80) ? d.Skip(limit) : d.GetBytes(raw.data(), std::min<uint32_t>(uint32_t(limit), d.GetRemaining())); break;
        }
        Check(count <= uint32_t(limit));
        Check(d.GetPosition() <= bytes.size());
        if ((op & 7) >= 2 && (op & 7) <= 4) Check(text[count] == 0);
    }
    d.Finish();
    return 0;
}
