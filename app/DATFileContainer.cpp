/*
 * Opens an archive, checks its index, then finds entries by name and lends out read slots. A
 * mapped archive uses the index inside its view, a stream archive reads it into a copy of its own;
 * either way index_ ends up pointing at count_ records that IndexIsSound accepted. FindEntry
 * yields an entry number, and ClaimSlot turns it into a slot holding the entry's position and
 * size. The last record only marks where the last entry ends, so count_ records describe count_ -
 * 1 entries.
 */
#include "app/DATFileContainer.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "app/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

namespace {

// Lowest byte first, whatever the machine's own order: 10 27 00 00 in hex gives 10000.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Index order: bytes compared with ASCII letters folded to lower case; a shorter name first.
int CompareNames(std::string_view a, const char* b) {
    size_t i = 0;
    for (;; ++i) {
        const bool aEnd = i == a.size();
        const bool bEnd = b[i] == '\0';
        // The name that ends first sorts first: "map" against "map1" gives -1.
        if (aEnd || bEnd) return aEnd == bEnd ? 0 : (aEnd ? -1 : 1);
        // Compared as unsigned, so bytes above 127 sort after the ASCII ones. The binary search
        // relies on the index being sorted by this same order.
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
}

}  // namespace

bool DATFileContainer::IndexIsSound(const uint8_t* index, uint32_t count, uint64_t fileSize) {
    if (count == 0) return false;
    // Four bytes of count, then the records: 3 records need 4 + 108 = 112 bytes. In 64 bits a huge
    // count cannot wrap round to a small size.
    const uint64_t indexEnd = 4 + uint64_t{kRecordSize} * count;
    if (indexEnd > fileSize) return false;
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = index + uint64_t{kRecordSize} * i;
        const uint32_t offset = ReadU32(record);
        // Offsets that never fall keep the size subtraction in ClaimSlot from wrapping, and the
        // file size bounds each entry's end. Equal neighbours are allowed and make an empty entry.
        if (offset < previous || offset > fileSize) return false;
        previous = offset;
        // The end record's name is never read.
        if (i + 1 < count && std::memchr(record + 4, 0, 32) == nullptr) return false;
    }
    return true;
}

// Never returns: the constructor relies on the throw and does not stop by itself after a call.
void DATFileContainer::FailOpen(std::u16string_view path, int code) {
    platform::ShowMessageBox(u"File Open Error",
                             platform::Format(u"Can't open file : %s", std::u16string(path)));
    throw new Win32Error(static_cast<uint32_t>(code));
}

DATFileContainer::DATFileContainer(std::u16string_view path, bool mapped) : mapped_(mapped) {
    slots_ = std::make_unique<DATReadSlot[]>(kReadSlots);

    if (mapped) {
        if (!map_.Open(path, platform::PathLookup::GameData)) {
            // Taken before the probe, whose own file calls could replace the last error.
            const int code = platform::LastErrorCode();
            // An empty file cannot be mapped, but it is a damaged archive, not a mapping fault.
            platform::File probe;
            if (!probe.Open(path, platform::File::Mode::Read, platform::PathLookup::GameData))
                FailOpen(path, code ? code : ENOENT);
            if (probe.Size() == 0) FailOpen(path, EBADMSG);
            // The file opens and is not empty, so the mapping itself failed; this is thrown
            // without the message box.
            throw new Win32Error(static_cast<uint32_t>(code));
        }
        fileSize_ = map_.Size();
        const uint8_t* view = map_.Data();
        if (fileSize_ < 4) FailOpen(path, EBADMSG);
        count_ = ReadU32(view);
        if (!IndexIsSound(view + 4, count_, fileSize_)) FailOpen(path, EBADMSG);
        // The records are used in place, so index_ is valid only as long as map_ stays open.
        index_ = reinterpret_cast<const DATIndexRecord*>(view + 4);
        return;
    }

    if (!stream_.Open(path, platform::File::Mode::Read, platform::PathLookup::GameData)) {
        const int code = platform::LastErrorCode();
        FailOpen(path, code ? code : ENOENT);
    }
    const int64_t size = stream_.Size();
    if (size < 0) FailOpen(path, platform::LastErrorCode());
    fileSize_ = static_cast<uint64_t>(size);
    uint8_t head[4];
    if (fileSize_ < 4 || stream_.Read(head, 4) != 4) FailOpen(path, EBADMSG);
    count_ = ReadU32(head);
    // The count is checked against the file before anything is allocated from it.
    if (count_ == 0 || 4 + uint64_t{kRecordSize} * count_ > fileSize_) FailOpen(path, EBADMSG);
    std::vector<uint8_t> raw(size_t{kRecordSize} * count_);
    if (stream_.Read(raw.data(), raw.size()) != static_cast<int64_t>(raw.size()))
        FailOpen(path, EBADMSG);
    if (!IndexIsSound(raw.data(), count_, fileSize_)) FailOpen(path, EBADMSG);
    indexCopy_.resize(count_);
    for (uint32_t i = 0; i < count_; ++i) {
        indexCopy_[i].offset = ReadU32(&raw[size_t{kRecordSize} * i]);
        std::memcpy(indexCopy_[i].name, &raw[size_t{kRecordSize} * i + 4], 32);
    }
    index_ = indexCopy_.data();
    // The stream now stands just behind the index, so a first read at that offset needs no seek.
    streamPosition_ = static_cast<int64_t>(4 + raw.size());
}

DATFileContainer::~DATFileContainer() = default;

int DATFileContainer::FindEntry(std::u16string_view name) const {
    // Stored names are code page bytes, so the name is converted once and then compared bytewise.
    const std::string bytes = UniAPI::ToCodePage(name);
    return FindEntryBytes(bytes);
}

int DATFileContainer::FindEntryBytes(std::string_view name) const {
    if (!index_ || name.size() > kMaxNameBytes) return -1;
    // A name with a NUL inside cannot match any stored name.
    if (name.find('\0') != std::string_view::npos) return -1;
    int64_t low = 0;
    // Leaves out the end record: with count_ 5 the search covers entries 0 to 3 and tries 1 first.
    // With count_ 1 high is -1 and the loop never runs.
    int64_t high = static_cast<int64_t>(count_) - 2;
    while (low <= high) {
        const int64_t mid = low + (high - low) / 2;
        const int c = CompareNames(name, index_[mid].name);
        if (c == 0) return static_cast<int>(mid);
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

DATReadSlot* DATFileContainer::ClaimSlot(uint32_t entry) {
    std::lock_guard<platform::Mutex> guard(lock_);
    for (int i = 0; i < kReadSlots; ++i) {
        DATReadSlot& slot = slots_[i];
        if (slot.busy) continue;
        slot.busy = 1;
        slot.position = index_[entry].offset;
        // The next record's offset is this entry's end: 1000 and 1050 give 50 bytes. The entry
        // must be below GetEntryCount(), which DATFile::Open checks, or this reads past the index.
        slot.size = index_[entry + 1].offset - index_[entry].offset;
        slot.record = index_[entry];
        return &slot;
    }
    throw new Win32Error(static_cast<uint32_t>(EMFILE));
}

// The pointer must not be used afterwards, since the next ClaimSlot may hand the same slot to
// another handle.
void DATFileContainer::ReleaseSlot(DATReadSlot* slot) {
    std::lock_guard<platform::Mutex> guard(lock_);
    slot->busy = 0;
}

bool DATFileContainer::StreamRead(uint32_t position, void* buffer, uint32_t n) {
    // Consecutive reads skip the seek; it is needed when another handle has moved the stream.
    // After a failure the position is -1, which no unsigned position equals, so the next read
    // seeks again.
    if (streamPosition_ != static_cast<int64_t>(position)) {
        if (stream_.Seek(position, platform::File::Origin::Begin) != static_cast<int64_t>(position)) {
            streamPosition_ = -1;
            return false;
        }
        streamPosition_ = position;
    }
    if (n == 0) return true;
    const int64_t got = stream_.Read(buffer, n);
    if (got != static_cast<int64_t>(n)) {
        // The file changed under us: the position is no longer known.
        streamPosition_ = -1;
        return false;
    }
    streamPosition_ += n;
    return true;
}
