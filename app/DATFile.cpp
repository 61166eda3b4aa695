/*
 * Reads one archive entry through a slot claimed from its DATFileContainer. The slot keeps the
 * position as an absolute file offset, so Seek and Tell convert to and from numbers relative to
 * the entry. Opening goes from pool slot to archive to entry number, and Close gives the read slot
 * back.
 */
#include "app/DATFile.h"

#include <cerrno>
#include <cstring>

#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "app/Error.h"

namespace {

// A missing pool, an empty slot and an archive with a negative entry count all throw ENOENT, as a
// pointer the handler must catch as such.
DATFileContainer* PoolArchive(int slot) {
    DATFilePool* pool = DATFilePool::Instance();
    DATFileContainer* archive = pool ? pool->Get(slot) : nullptr;
    if (!archive || archive->GetEntryCount() < 0) throw new Win32Error(static_cast<uint32_t>(ENOENT));
    return archive;
}

}  // namespace

DATFile::~DATFile() { Close(); }

void DATFile::Open(int slot, DATFileContainer* archive, int entry) {
    (void)slot;
    // An absent name arrives here as FindEntry's -1; the handle closes rather than keep its former
    // entry.
    if (entry < 0 || entry >= archive->GetEntryCount()) {
        Close();
        return;
    }
    Close();
    // Claiming throws when every slot is busy. The old slot is already released by then, so the
    // handle simply stays closed.
    slot_ = archive->ClaimSlot(static_cast<uint32_t>(entry));
    archive_ = archive;
}

void DATFile::OpenByName(int slot, std::u16string_view name) {
    DATFileContainer* archive = PoolArchive(slot);
    Open(slot, archive, archive->FindEntry(name));
}

void DATFile::OpenByIndex(int slot, int entry) { Open(slot, PoolArchive(slot), entry); }

bool DATFile::Close() {
    if (!slot_) return false;
    archive_->ReleaseSlot(slot_);
    slot_ = nullptr;
    archive_ = nullptr;
    return true;
}

bool DATFile::Read(void* buffer, int32_t n) {
    if (!slot_) return false;
    const uint64_t count = n < 0 ? slot_->size : static_cast<uint64_t>(n);
    // Sums are 64-bit so they cannot wrap. For an entry at 1000 with size 50 and the position at
    // 1040, 10 bytes end at 1050 and pass, 11 fail.
    const uint64_t end = uint64_t{slot_->record.offset} + slot_->size;
    if (uint64_t{slot_->position} + count > end) return false;
    const auto bytes = static_cast<uint32_t>(count);
    if (archive_->IsMapped()) {
        if (bytes) std::memcpy(buffer, archive_->View() + slot_->position, bytes);
    } else if (!archive_->StreamRead(slot_->position, buffer, bytes)) {
        return false;
    }
    slot_->position += bytes;
    return true;
}

bool DATFile::Seek(int32_t offset, int origin) {
    if (!slot_) return false;
    const int64_t start = slot_->record.offset;
    const int64_t size = slot_->size;
    const int64_t end = start + size;
    int64_t target;
    switch (origin) {
        case 0:
            if (offset < 0 || offset >= size) return false;
            target = start + offset;
            break;
        case 1:
            target = int64_t{slot_->position} + offset;
            if (target < start || target >= end) return false;
            break;
        case 2:
            if (offset < 0 || offset >= size) return false;
            // Offset 0 lands on the end itself, which the other two origins refuse.
            target = end - offset;
            break;
        default:
            return false;
    }
    slot_->position = static_cast<uint32_t>(target);
    return true;
}

int32_t DATFile::Tell() const {
    if (!slot_) return -1;
    return static_cast<int32_t>(slot_->position - slot_->record.offset);
}

int32_t DATFile::GetSize() const { return slot_ ? static_cast<int32_t>(slot_->size) : -1; }

const uint8_t* DATFile::GetData() const {
    if (!slot_ || !archive_->IsMapped()) return nullptr;
    return archive_->View() + slot_->position;
}

void DATFile::Lock() {
    lock_.Lock();
    // Only the outermost Lock takes the archive's lock; a mapped archive has no shared stream
    // position to protect.
    if (lockDepth_++ == 0 && archive_ && !archive_->IsMapped()) {
        lockedArchive_ = archive_;
        lockedArchive_->LockArchive();
    }
}

void DATFile::Unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0 && lockedArchive_) {
        lockedArchive_->UnlockArchive();
        lockedArchive_ = nullptr;
    }
    lock_.Unlock();
}
