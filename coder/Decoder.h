// Bounded field reader over a caller's buffer, the mirror of Encoder. A read that would pass the
// end clears the ok flag and yields 0 or an empty text; once the flag is clear every read yields
// that at once, so a caller reads all its fields and asks once, at Finish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Decoder {
public:
    Decoder() = default;
    virtual ~Decoder() = default;
    // Server messages read their body fields here.
    virtual void DecodeBody() {}

    // Starts a pass at position 0 with the ok flag set; the byte order stays as it was.
    void Attach(const uint8_t* buffer, int32_t size);
    void SetBigEndian(bool flag) { bigEndian_ = flag; }

    uint8_t GetU8();
    uint16_t GetU16();
    uint32_t GetU24();
    uint32_t GetU32();
    // Text reads empty the destination (room for limit + 1 units) and the count first, so a
    // failed read leaves nothing stale. A text longer than the limit fails like an overrun.
    void GetWString8(char16_t* dest, int32_t limit, uint32_t* count = nullptr);
    void GetWString16(char16_t* dest, int32_t limit, uint32_t* count = nullptr);
    void GetString8(char16_t* dest, int32_t limit, uint32_t* count = nullptr);
    void GetString16(char16_t* dest, int32_t limit, uint32_t* count = nullptr);
    // The same code-page texts as strings of their own length: empty when the read failed.
    std::u16string GetText8(int32_t limit);
    std::u16string GetText16(int32_t limit);
    // Code-page bytes up to a NUL that must lie inside the data.
    void GetCString(char16_t* dest, int32_t limit, uint32_t* count = nullptr);
    void GetBytes(void* dest, uint32_t n);
    // A 2-byte length n, then n raw bytes into room for limit bytes.
    void GetBytes16(void* dest, uint32_t limit, uint32_t* length = nullptr);
    // A 2-byte length n, then n bytes inflated into room for limit bytes.
    void GetCompressed(void* dest, uint32_t limit, uint32_t* length = nullptr);
    // The same inflated into `out`, which grows to the inflated size (at most limit bytes), so a
    // short block costs a short buffer.
    void GetCompressed(std::vector<uint8_t>& out, uint32_t limit);
    // Needs one byte left behind the skipped ones.
    void Skip(uint32_t n);

    // Returns the ok flag of the pass, detaches and sets the ok flag again.
    bool Finish();

    // Fails the pass, for a caller that finds a field's value unacceptable.
    void Fail() { ok_ = false; }
    bool IsOk() const { return ok_; }
    uint32_t GetPosition() const { return position_; }
    // Bytes left to read (0 once the pass has failed).
    uint32_t GetRemaining() const;

private:
    // True when k more bytes are present; otherwise the pass fails.
    bool Has(uint64_t k);
    uint32_t GetNumber(int width);
    void GetWString(char16_t* dest, int32_t limit, uint32_t* count, int countWidth);
    // Converts n code-page bytes, failing (and empty) when they give over limit units.
    std::u16string ConvertText(const uint8_t* bytes, uint32_t n, int32_t limit);
    // Into the destination (room for the text and its end) while the pass is ok.
    void CopyText(const std::u16string& text, char16_t* dest, uint32_t* count) const;
    // Code-page bytes after a count of countWidth bytes.
    std::u16string GetCountedText(int countWidth, int32_t limit);
    bool StartText(char16_t* dest, int32_t limit, uint32_t* count);

    const uint8_t* buffer_ = nullptr;
    int32_t size_ = 0;
    uint32_t position_ = 0;
    bool bigEndian_ = true;
    bool ok_ = true;
};
