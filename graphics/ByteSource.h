// Random-access reads of one archive entry, for the sprite container and the image decoder. The
// entry of a sprite file is read by two threads at once, so every read names its position and is
// done as one locked seek-and-read pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DATFile;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies n bytes from position `at` of the entry; false, and nothing copied, when any of
    // them lies outside it.
    virtual bool ReadAt(int64_t at, void* buffer, uint32_t n) const = 0;
    virtual int64_t GetSize() const = 0;
    // The archive entry behind the source, or null for bytes held in memory.
    virtual DATFile* GetFile() const { return nullptr; }
};

// Bytes held in memory (fuzzing, tests, generated content).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool ReadAt(int64_t at, void* buffer, uint32_t n) const override;
    int64_t GetSize() const override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

// An archive entry, borrowed or owned.
class DATFileSource : public ByteSource {
public:
    explicit DATFileSource(DATFile& file);
    explicit DATFileSource(std::unique_ptr<DATFile> file);
    ~DATFileSource() override;
    bool ReadAt(int64_t at, void* buffer, uint32_t n) const override;
    int64_t GetSize() const override;
    DATFile* GetFile() const override { return file_; }

private:
    std::unique_ptr<DATFile> owned_;
    DATFile* file_;
};
