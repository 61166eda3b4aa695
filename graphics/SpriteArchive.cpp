// Where sprites meet the resource archives: opening a sprite file's entry, reading an entry at a
// position, and the entry counts that size the image library's tables.
#include <memory>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"

bool YPFImages::Load(uint32_t slot, uint32_t entry) {
    Clear();
    auto file = std::make_unique<DATFile>();
    file->OpenByIndex(static_cast<int>(slot), static_cast<int>(entry));
    if (!file->IsOpen()) return false;
    return Parse(file.release());
}

bool YPFImages::Parse(DATFile* file) { return Parse(std::make_unique<DATFileSource>(std::unique_ptr<DATFile>(file))); }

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

bool Image::ReadAlphaRows(DATFile& file, const YPFFrame& frame) { return ReadAlphaRows(DATFileSource(file), frame); }

bool Image::DecodePixels(DATFile& file, const YPFFrame& frame, uint32_t depthCellSize, const uint16_t* palette) {
    return DecodePixels(DATFileSource(file), frame, depthCellSize, palette);
}

int32_t ImageLib::ArchiveEntryCount(uint32_t slot) {
    DATFilePool* pool = DATFilePool::Instance();
    DATFileContainer* archive = pool ? pool->Get(static_cast<int>(slot)) : nullptr;
    return archive ? archive->GetEntryCount() : 0;
}
