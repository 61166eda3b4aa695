/*
 * Keeps packed text blobs in files and their inflated form in memory, and answers text lookups
 * from them. SaveTempFile puts a received blob into a randomly numbered file; LoadTempFile reads
 * it back, inflates it and checks its CRC-32, and once AddElem has registered the element, the
 * first lookup parses it into groups. SaveIndex and LoadIndex carry the map from names to files
 * over to the next session. Memory and disk each have a byte total and an age list, which must
 * change together with the maps they describe, because trimming relies on both.
 */
#include "app/MetaDataMan.h"

#include <zlib.h>

#include <algorithm>
#include <set>

#include "app/Application.h"
#include "app/LanguageMan.h"
#include "net/coder/Decoder.h"
#include "net/coder/Encoder.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"

DEFINE_CLASS_RECORD(MetaDataMan, LObject)

namespace {

constexpr char16_t kMetaInfo[] = u"Metainfo";
constexpr char16_t kHelpString[] = u"HelpString";
constexpr int kNoHelpText = 487;
constexpr int kNoMoreHelpText = 486;
// Draws of a blob file name before the cache gives up on storing a blob: far more than the
// 32768 names there are, so only a cache that holds them all fails.
constexpr int kMaxDraws = 1 << 18;

// Cutting here gives SetName, SaveTempFile and LoadTempFile the same key for one overlong name.
MetaDataKey Key(std::u16string_view name) {
    return MetaDataKey(name.substr(0, MetaDataElem::kMaxText));
}

// The buffer behind out must hold kTextCapacity units: at most 255 of text, and one for the NUL.
void SetOut(char16_t* out, std::u16string_view text) {
    platform::WCopy(out, MetaDataMan::kTextCapacity, text.substr(0, MetaDataElem::kMaxText));
}

// Inflates into at most kMaxInflated bytes, a piece at a time, so a small blob costs little.
// zlib's verdict is not asked: the caller's CRC-32 over what came out decides, and a damaged or
// oversized stream cannot match it.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return out;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    uint8_t piece[16384];
    int result = Z_OK;
    // Besides the size limit, any result other than Z_OK ends the loop: the stream's end, damaged
    // data, or Z_BUF_ERROR when the input is cut short and no progress is possible.
    while (result == Z_OK && out.size() < MetaDataElem::kMaxInflated) {
        // The last piece shrinks to what the limit leaves, so the output stops at exactly 1 MB,
        // which is 64 full pieces.
        const size_t room = std::min(sizeof piece, MetaDataElem::kMaxInflated - out.size());
        stream.next_out = piece;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (room - stream.avail_out));
    }
    inflateEnd(&stream);
    return out;
}

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

// ---- MetaDataElem ----

void MetaDataElem::SetName(std::u16string_view name) { name_ = Key(name); }

void MetaDataElem::SetBlob(std::vector<uint8_t> inflated) {
    blob_ = std::move(inflated);
    // A separate flag, since a blob of no bytes still counts as one and Parse accepts it.
    hasBlob_ = true;
}

// The element takes the name once the file has been read, so earlier failures leave it unchanged.
// On a mismatch the file goes and its bytes leave the disk total, but the mapping stays until
// SaveTempFile draws a new file name for it.
bool MetaDataElem::LoadTempFile(std::u16string_view name, uint32_t crc) {
    MetaDataMan* cache = MetaDataMan::Instance();
    if (!cache) return false;
    const std::u16string fileName = cache->GetFileName(Key(name));
    if (fileName.empty()) return false;
    const std::u16string path = cache->CachePath(fileName);
    std::vector<uint8_t> bytes;
    // A blob file holds one received blob, whose count field cannot pass 64 KB.
    if (!platform::ReadBoundedFile(path, bytes, kMaxInflated)) return false;
    SetName(name);
    if (!LoadBlob(bytes.data(), bytes.size(), crc)) {
        platform::DeleteFile(path);
        cache->SetFileSize(Key(name), 0);
        return false;
    }
    return true;
}

// A mismatch also drops a blob that the element held before, so a failed load leaves none behind.
bool MetaDataElem::LoadBlob(const uint8_t* packed, size_t size, uint32_t crc) {
    std::vector<uint8_t> inflated = Inflate(packed, size);
    if (Crc(inflated) != crc) {
        blob_.clear();
        hasBlob_ = false;
        return false;
    }
    SetBlob(std::move(inflated));
    return true;
}

// The layout is a 16-bit group count, then for each group its name, a 16-bit text count and the
// texts. One group "A" with the texts "x" and "y" becomes groups_["A"] = {x, y}. Texts are
// appended, so groups of the same name merge and a second call would double them: GetElemText
// tests IsParsed first.
bool MetaDataElem::Parse() {
    if (!hasBlob_) return false;
    Decoder in;
    in.Attach(blob_.data(), static_cast<int32_t>(blob_.size()));
    char16_t group[kMaxText + 1];
    char16_t text[kMaxText + 1];
    const uint16_t groupCount = in.GetU16();
    for (uint32_t g = 0; g < groupCount && in.IsOk(); ++g) {
        in.GetString8(group, kMaxText);
        const uint16_t valueCount = in.GetU16();
        for (uint32_t v = 0; v < valueCount && in.IsOk(); ++v) {
            in.GetString8(text, kMaxText);
            // Tested again after the read, so a text that ran past the end is not stored. A group
            // without texts gets no entry, and FindGroup gives null for it.
            if (in.IsOk()) groups_[group].emplace_back(text);
        }
    }
    in.Finish();
    // Set even when decoding stopped early, so a damaged blob is not decoded again at each lookup.
    parsed_ = true;
    return true;
}

const std::vector<std::u16string>* MetaDataElem::FindGroup(const MetaDataKey& group) const {
    const auto it = groups_.find(group);
    return it == groups_.end() ? nullptr : &it->second;
}

// ---- MetaDataAges ----

void MetaDataAges::Touch(const MetaDataKey& name) {
    // Removing the old number first keeps one entry per name in both maps. Touching A, B and A
    // again leaves 1 for B and 2 for A, so B is then the oldest.
    Forget(name);
    bySequence_.emplace(next_, name);
    byName_.emplace(name, next_);
    ++next_;
}

void MetaDataAges::Forget(const MetaDataKey& name) {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return;
    // The number is read through the iterator, so this erase has to come before the one that
    // invalidates it.
    bySequence_.erase(it->second);
    byName_.erase(it);
}

void MetaDataAges::Clear() {
    bySequence_.clear();
    byName_.clear();
}

// Each name has one number, so at most two steps are needed. The pointer leads into bySequence_
// and dies when that name is touched or forgotten.
const MetaDataKey* MetaDataAges::Oldest(const MetaDataKey& skip) const {
    for (const auto& [sequence, name] : bySequence_) {
        if (name != skip) return &name;
    }
    return nullptr;
}

// ---- MetaDataMan ----

MetaDataMan::MetaDataMan()
    : MetaDataMan(Application::Instance() ? std::u16string(Application::Instance()->GetProgramDirectory())
                                          : platform::GetCurrentDirectory()) {}

MetaDataMan::MetaDataMan(std::u16string programDirectory, NumberSource numbers)
    : programDirectory_(std::move(programDirectory)), numbers_(std::move(numbers)) {
    // The default argument is an empty function, which could not be called in DrawFileName.
    if (!numbers_) numbers_ = &platform::Random;
}

MetaDataMan::~MetaDataMan() = default;

std::u16string MetaDataMan::CacheFolder() const { return programDirectory_ + u"\\temp"; }

std::u16string MetaDataMan::CachePath(std::u16string_view fileName) const {
    return CacheFolder() + u"\\" + std::u16string(fileName);
}

// "temp7" and "temp32767" pass; "temp", "Temp7" and "temp123456" do not. The index's own name has
// eight digits and fails too, which keeps DeleteUnindexedFiles from removing it.
bool MetaDataMan::IsBlobFileName(std::u16string_view fileName) {
    constexpr std::u16string_view kPrefix = u"temp";
    if (!fileName.starts_with(kPrefix)) return false;
    const std::u16string_view digits = fileName.substr(kPrefix.size());
    return !digits.empty() && digits.size() <= 5 &&
           std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

void MetaDataMan::SaveTempFile(std::u16string_view name, std::unique_ptr<uint8_t[]> blob, uint32_t size) {
    MetaDataMan* cache = Instance();
    if (!cache) return;
    const MetaDataKey key = Key(name);
    // The new blob replaces the earlier one, whose file would otherwise stay unaccounted.
    if (const std::u16string earlier = cache->GetFileName(key); !earlier.empty()) {
        platform::DeleteFile(cache->CachePath(earlier));
        cache->SetFileSize(key, 0);
    }
    // Null asks for a newly drawn name. If none is free the mapping is erased, and the empty name
    // below ends the call with nothing stored.
    cache->AssignFileName(key, nullptr);
    const std::u16string fileName = cache->GetFileName(key);
    if (fileName.empty()) return;
    platform::CreateDirectory(cache->CacheFolder());
    platform::File file;
    if (!file.Open(cache->CachePath(fileName), platform::File::Mode::CreateTruncate)) return;
    if (size && file.Write(blob.get(), size) != static_cast<int64_t>(size)) {
        // Closed before the delete, because Windows normally refuses to delete a file that is
        // still open.
        file.Close();
        platform::DeleteFile(cache->CachePath(fileName));
        cache->RemoveFileName(key);
        return;
    }
    // The size and age are recorded before trimming, so the total includes the new blob; passing
    // its key keeps it from being chosen for deletion.
    cache->SetFileSize(key, size);
    cache->fileAges_.Touch(key);
    cache->TrimDisk(key);
}

// Keeps diskBytes_ equal to the sum of fileSizes_ by exchanging the old size for the new: with a
// total of 1000, going from 300 to 500 gives 1200. A name not seen before starts at 0.
void MetaDataMan::SetFileSize(const MetaDataKey& name, uint64_t size) {
    uint64_t& kept = fileSizes_[name];
    diskBytes_ = diskBytes_ - kept + size;
    kept = size;
}

void MetaDataMan::TrimDisk(const MetaDataKey& keep) {
    while (diskBytes_ > kMaxDiskBytes) {
        const MetaDataKey* oldest = fileAges_.Oldest(keep);
        if (!oldest) break;
        // A copy, because RemoveFileName forgets the age entry that oldest points into and uses
        // the name again afterwards. The file must be deleted before that call, while GetFileName
        // still knows it.
        const MetaDataKey name = *oldest;
        platform::DeleteFile(CachePath(GetFileName(name)));
        RemoveFileName(name);
    }
}

// Takes ownership of elem. Pointers from GetElem to a replaced or evicted element become invalid
// here.
void MetaDataMan::AddElem(MetaDataElem* elem) {
    if (!elem) return;
    const MetaDataKey name = elem->GetName();
    std::unique_ptr<MetaDataElem>& slot = elements_[name];
    // The old size has to come off before reset deletes the element. The total relies on a blob
    // keeping its size while registered, since the same amount is subtracted later.
    if (slot) memoryBytes_ -= slot->BlobSize();
    slot.reset(elem);
    memoryBytes_ += elem->BlobSize();
    elementAges_.Touch(name);
    while (memoryBytes_ > kMaxMemoryBytes) {
        // The element just added is skipped, so the caller's pointer stays valid even if nothing
        // else is left to evict.
        const MetaDataKey* oldest = elementAges_.Oldest(name);
        if (!oldest) break;
        // Looked up before Forget, which destroys the key that oldest points to; from here on the
        // name comes from elements_.
        const auto it = elements_.find(*oldest);
        elementAges_.Forget(it->first);
        memoryBytes_ -= it->second->BlobSize();
        elements_.erase(it);
    }
}

MetaDataElem* MetaDataMan::GetElem(const MetaDataKey& name) const {
    const auto it = elements_.find(name);
    return it == elements_.end() ? nullptr : it->second.get();
}

std::u16string MetaDataMan::DrawFileName() const {
    // Two elements must never share a file: saving one blob would overwrite the other's. A
    // leftover file of a replaced mapping is not reused either.
    for (int i = 0; i < kMaxDraws; ++i) {
        const std::u16string fileName = platform::Format(u"temp%u", static_cast<unsigned>(numbers_()));
        // A mapping can outlive its file, as after a mismatch in LoadTempFile, so looking in the
        // folder alone would not show that the name is taken.
        if (!FindNameByFile(fileName).empty()) continue;
        if (platform::FileExists(CachePath(fileName))) continue;
        return fileName;
    }
    return {};
}

void MetaDataMan::AssignFileName(const MetaDataKey& name, const char16_t* fileName) {
    if (!fileName) {
        // Drawn while the old mapping is still in place, so the new name differs from the old one.
        std::u16string drawn = DrawFileName();
        if (drawn.empty()) {
            fileNames_.erase(name);
        } else {
            fileNames_[name] = std::move(drawn);
        }
        return;
    }
    fileNames_.try_emplace(name, Key(fileName));
}

bool MetaDataMan::RemoveFileName(const MetaDataKey& name) {
    // Setting the size to 0 takes it off the disk total; erasing the entry first would lose the
    // amount. The file itself is left to the caller.
    SetFileSize(name, 0);
    fileSizes_.erase(name);
    fileAges_.Forget(name);
    return fileNames_.erase(name) > 0;
}

std::u16string MetaDataMan::GetFileName(const MetaDataKey& name) const {
    const auto it = fileNames_.find(name);
    return it == fileNames_.end() ? std::u16string() : it->second;
}

std::u16string MetaDataMan::FindNameByFile(std::u16string_view fileName) const {
    for (const auto& [name, file] : fileNames_) {
        if (file == fileName) return name;
    }
    return {};
}

void MetaDataMan::DeleteTempFiles() {
    // Collected first: the folder is not changed while it is being read.
    std::vector<std::u16string> names;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    for (bool found = find.First(CachePath(u"temp*"), entry); found; found = find.Next(entry)) {
        // The search ignores case; the cache's own files are named exactly.
        if (!entry.isDirectory && entry.name.starts_with(u"temp")) names.push_back(entry.name);
    }
    find.Close();
    for (const std::u16string& name : names) platform::DeleteFile(CachePath(name));
    // Sizes, ages and total are reset together, as the total must equal the sum of the sizes.
    fileSizes_.clear();
    fileAges_.Clear();
    diskBytes_ = 0;
}

void MetaDataMan::DeleteUnindexedFiles() {
    std::vector<std::u16string> names;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    for (bool found = find.First(CachePath(u"temp*"), entry); found; found = find.Next(entry)) {
        if (!entry.isDirectory && IsBlobFileName(entry.name)) names.push_back(entry.name);
    }
    find.Close();
    // The views point into fileNames_, which must not change while the set is in use.
    std::set<std::u16string_view> indexed;
    for (const auto& [name, file] : fileNames_) indexed.insert(file);
    for (const std::u16string& name : names) {
        if (!indexed.contains(name)) platform::DeleteFile(CachePath(name));
    }
}

bool MetaDataMan::EncodeIndexList(std::vector<uint8_t>& out) const {
    // Room for the worst case (four bytes a unit with the counts), never past the list's
    // limit; Encoder keeps one byte for its closing NUL.
    size_t room = 4;
    for (const auto& [name, file] : fileNames_) room += 2 + 4 * (name.size() + file.size());
    out.assign(std::min<size_t>(room, MetaDataElem::kMaxInflated) + 1, 0);
    Encoder list;
    list.Attach(out.data(), static_cast<int32_t>(out.size()));
    // The count field has 16 bits, so 65536 rows would be written as 0. Failing the coder makes
    // Finish report it, and the caller gets an empty list.
    if (fileNames_.size() > 0xFFFF) list.Fail();
    list.PutU16(static_cast<uint16_t>(fileNames_.size()));
    for (const auto& [name, file] : fileNames_) {
        list.PutString8(name.c_str());
        list.PutString8(file.c_str());
    }
    uint32_t length = 0;
    const bool ok = list.Finish(&length);
    out.resize(ok ? length : 0);
    return ok;
}

void MetaDataMan::DecodeIndexList(const uint8_t* data, uint32_t size) {
    // One look at the folder gives every blob file and its size.
    std::map<std::u16string, uint64_t> present;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    for (bool found = find.First(CachePath(u"temp*"), entry); found; found = find.Next(entry)) {
        if (!entry.isDirectory && IsBlobFileName(entry.name)) present.emplace(entry.name, entry.size);
    }
    find.Close();
    Decoder list;
    list.Attach(data, static_cast<int32_t>(size));
    char16_t name[MetaDataElem::kMaxText + 1];
    char16_t file[MetaDataElem::kMaxText + 1];
    const uint16_t count = list.GetU16();
    for (uint32_t i = 0; i < count && list.IsOk(); ++i) {
        list.GetString8(name, MetaDataElem::kMaxText);
        list.GetString8(file, MetaDataElem::kMaxText);
        if (!list.IsOk()) break;
        // A row naming anything but a blob file could make a checksum mismatch delete a file
        // outside the cache, or the index itself: such rows are dropped.
        if (!IsBlobFileName(file)) continue;
        const auto it = present.find(file);
        // A row whose file is gone is dropped, so its name has no file; of several rows for one
        // name the first accepted one wins.
        if (it == present.end() || !GetFileName(name).empty()) continue;
        AssignFileName(name, file);
        SetFileSize(name, it->second);
        // The index holds no ages, so names age in the order of their rows.
        fileAges_.Touch(name);
    }
    list.Finish();
}

void MetaDataMan::SaveIndex() {
    std::vector<uint8_t> list;
    if (!EncodeIndexList(list)) return;
    const uint32_t crc = Crc(list);
    // The checksum first, then the compressed list, in one buffer written at once.
    std::vector<uint8_t> file(4 + MetaDataElem::kMaxInflated);
    // compress takes the room available here and replaces it with the packed size; a list that
    // does not fit gives an error, and the old index stays.
    uLongf packedSize = MetaDataElem::kMaxInflated;
    if (compress(file.data() + 4, &packedSize, list.data(), static_cast<uLong>(list.size())) != Z_OK) return;
    // Lowest byte first, as LoadIndex reads it: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) file[i] = static_cast<uint8_t>(crc >> (8 * i));
    if (!platform::WriteFileAtomic(CachePath(kIndexName), file.data(), 4 + packedSize)) return;
    // Runs once the new index is in place; any earlier, a failed write could leave the old index
    // naming deleted files.
    DeleteUnindexedFiles();
}

bool MetaDataMan::LoadIndex() {
    std::vector<uint8_t> bytes;
    if (!platform::ReadBoundedFile(CachePath(kIndexName), bytes, kMaxIndexFile) || bytes.size() < 4) {
        // Without a valid index nothing tells which name a blob file belongs to, so the files are
        // of no further use.
        DeleteTempFiles();
        return false;
    }
    const uint32_t crc = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
    const std::vector<uint8_t> list = Inflate(bytes.data() + 4, bytes.size() - 4);
    if (Crc(list) != crc) {
        DeleteTempFiles();
        return false;
    }
    DecodeIndexList(list.data(), static_cast<uint32_t>(list.size()));
    return !fileNames_.empty();
}

void MetaDataMan::GetElemText(const MetaDataKey& elemName, const MetaDataKey& group, uint16_t index,
                              char16_t* out) {
    // Emptied first, so each early return below reads as "no text", which GetText tests for.
    out[0] = 0;
    MetaDataElem* elem = GetElem(elemName);
    if (!elem) return;
    if (!elem->IsParsed() && !elem->Parse()) return;
    const std::vector<std::u16string>* texts = elem->FindGroup(group);
    if (texts && index < texts->size()) SetOut(out, (*texts)[index]);
}

// If "Metainfo" lists x and y for the category, x is asked first and y only when x has no such
// text. The list ends at its first empty entry.
void MetaDataMan::GetText(const MetaDataKey& category, const MetaDataKey& name, uint16_t index,
                          char16_t* out) {
    char16_t elem[kTextCapacity];
    uint16_t listed = 0;
    for (;; ++listed) {
        GetElemText(kMetaInfo, category, listed, elem);
        if (!elem[0]) break;
        GetElemText(elem, name, index, out);
        if (out[0]) return;
        // Stops before the 16-bit counter wraps to 0, which would start the list over without end.
        if (listed == 0xFFFF) break;
    }
    if (listed == 0) {
        GetElemText(category, name, index, out);
        return;
    }
    out[0] = 0;
    // Reached when a list exists but none of its elements has the text; for this category a
    // built-in string then stands in, one for index 0 and another for later indexes.
    if (category != kHelpString) return;
    if (const LanguageMan* language = LanguageMan::Instance())
        SetOut(out, language->GetString(index == 0 ? kNoHelpText : kNoMoreHelpText));
}
