// One open resource archive: a count, an index of named records in ascending name order and
// the entries' bytes. Big, often-read archives are memory-mapped; the others are read through
// one shared file stream whose position all handles of the archive share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/Sync.h"

// On disk: a 32-bit offset, then a NUL-terminated name of at most 31 bytes.
struct DATIndexRecord {
    uint32_t offset;
    char name[32];
};
static_assert(sizeof(DATIndexRecord) == 36, "index records are 36 bytes on disk");

struct DATReadSlot {
    uint32_t busy;
    uint32_t position;  // absolute offset in the archive file
    uint32_t size;
    DATIndexRecord record;
};

class DATFileContainer {
public:
    static constexpr int kReadSlots = 128;
    static constexpr size_t kRecordSize = 36;
    static constexpr size_t kMaxNameBytes = 31;

    // Opens the archive; a file that cannot be opened or whose index is damaged is reported
    // in a "File Open Error" box and thrown as a Win32Error.
    DATFileContainer(std::u16string_view path, bool mapped);
    virtual ~DATFileContainer();
    DATFileContainer(const DATFileContainer&) = delete;
    DATFileContainer& operator=(const DATFileContainer&) = delete;

    int GetEntryCount() const { return static_cast<int>(count_) - 1; }
    // The entry number, or -1 when absent.
    int FindEntry(std::u16string_view name) const;
    // The same search on a name already in the archive's code page.
    int FindEntryBytes(std::string_view name) const;

    bool IsMapped() const { return mapped_; }
    uint64_t GetFileSize() const { return fileSize_; }
    const DATIndexRecord& Record(uint32_t i) const { return index_[i]; }

    // Read slots: claimed and released under the archive lock, for mapped archives too, since
    // the image loader thread opens entries while the main thread does.
    DATReadSlot* ClaimSlot(uint32_t entry);
    void ReleaseSlot(DATReadSlot* slot);

    // Stream archives: the shared stream. Callers hold the archive lock (DATFile::Lock).
    bool StreamRead(uint32_t position, void* buffer, uint32_t n);
    const uint8_t* View() const { return map_.Data(); }

    void LockArchive() { lock_.Lock(); }
    void UnlockArchive() { lock_.Unlock(); }

    // Checks that an index held in memory fits a file of fileSize bytes: the index inside the
    // file, offsets never decreasing and never past the end, every entry name NUL-terminated.
    static bool IndexIsSound(const uint8_t* index, uint32_t count, uint64_t fileSize);

private:
    void FailOpen(std::u16string_view path, int code);

    bool mapped_;
    uint32_t count_ = 0;
    uint64_t fileSize_ = 0;
    const DATIndexRecord* index_ = nullptr;
    std::unique_ptr<DATReadSlot[]> slots_;
    platform::MappedFile map_;
    platform::File stream_;
    // The stream's position as this archive last left it; -1 when unknown.
    int64_t streamPosition_ = -1;
    std::vector<DATIndexRecord> indexCopy_;
    platform::Mutex lock_;
};
