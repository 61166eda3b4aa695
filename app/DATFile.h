// A read handle on one entry of a pool archive. A handle is closed or open on exactly one
// entry; every operation on a closed handle reports failure. All handles of a stream archive
// share its stream, so callers bracket each run of seeks and reads with Lock and Unlock.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Sync.h"

class DATFileContainer;
struct DATReadSlot;

class DATFile {
public:
    DATFile() = default;
    virtual ~DATFile();
    DATFile(const DATFile&) = delete;
    DATFile& operator=(const DATFile&) = delete;

    // An empty pool slot throws Win32Error; an absent name leaves the handle closed.
    void OpenByName(int slot, std::u16string_view name);
    // A number outside 0 .. entries - 1 leaves the handle closed.
    void OpenByIndex(int slot, int entry);
    // True if the handle was open.
    bool Close();

    // n below 0 reads the whole entry. Fails without copying or moving when the handle is
    // closed or the read would pass the entry's end.
    bool Read(void* buffer, int32_t n);
    // origin 0 from the start, 1 from the current position, 2 back from the end.
    bool Seek(int32_t offset, int origin);
    int32_t Tell() const;
    int32_t GetSize() const;
    // The bytes at the current position of an entry of a mapped archive; null otherwise.
    const uint8_t* GetData() const;

    void Lock();
    void Unlock();

    bool IsOpen() const { return slot_ != nullptr; }

private:
    void Open(int slot, DATFileContainer* archive, int entry);

    DATFileContainer* archive_ = nullptr;
    DATReadSlot* slot_ = nullptr;
    platform::Mutex lock_;
    // The archive whose lock Lock() took, so that Unlock() leaves the same one even if the
    // handle was reopened in between.
    DATFileContainer* lockedArchive_ = nullptr;
    int lockDepth_ = 0;
};
