#include "graphics/ByteSource.h"

#include <cstring>

#include "app/DATFile.h"

bool MemorySource::ReadAt(int64_t at, void* buffer, uint32_t n) const {
    if (at < 0 || at > GetSize() || n > GetSize() - at) return false;
    if (n) std::memcpy(buffer, bytes_.data() + at, n);
    return true;
}

DATFileSource::DATFileSource(DATFile& file) : file_(&file) {}

DATFileSource::DATFileSource(std::unique_ptr<DATFile> file) : owned_(std::move(file)), file_(owned_.get()) {}

DATFileSource::~DATFileSource() = default;

int64_t DATFileSource::GetSize() const { return file_ ? file_->GetSize() : -1; }

bool DATFileSource::ReadAt(int64_t at, void* buffer, uint32_t n) const {
    const int64_t size = GetSize();
    if (at < 0 || at > size || n > size - at) return false;
    if (n == 0) return true;
    // The entry's read position is shared by every thread that reads it.
    file_->Lock();
    const bool ok = file_->Seek(static_cast<int32_t>(at), 0) && file_->Read(buffer, static_cast<int32_t>(n));
    file_->Unlock();
    return ok;
}
