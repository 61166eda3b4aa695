// The server-metadata cache: named blobs of text groups that the server supplies (the help texts
// of items), kept in the "temp" folder under the program folder between sessions. Each blob
// lies in a file "temp<n>"; the index file maps element names to those files, so that at each
// connection only the blobs whose checksum changed are fetched again. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

// An element or group name: case-sensitive, compared by UTF-16 code units, at most 255 units.
using MetaDataKey = std::u16string;

class MetaDataElem {
public:
    // Largest inflated blob and largest inflated index list.
    static constexpr uint32_t kMaxInflated = 1u << 20;
    // Units of a name or a text, without the NUL.
    static constexpr int32_t kMaxText = 255;

    MetaDataElem() = default;
    virtual ~MetaDataElem() = default;
    MetaDataElem(const MetaDataElem&) = delete;
    MetaDataElem& operator=(const MetaDataElem&) = delete;

    void SetName(std::u16string_view name);
    const MetaDataKey& GetName() const { return name_; }

    // Reads the name's cache file, inflates it and keeps it when its CRC-32 is the expected
    // one. A file whose checksum differs (damaged, cut, or an older blob) is deleted. False
    // when the name has no file, the file cannot be read or the checksum differs.
    bool LoadTempFile(std::u16string_view name, uint32_t crc);
    // Decodes the blob into groups. False without a blob. Decoding stops at the first field
    // that runs past the end; what was read before stays.
    bool Parse();
    bool IsParsed() const { return parsed_; }
    bool HasBlob() const { return hasBlob_; }
    size_t BlobSize() const { return blob_.size(); }
    // Inflates a received blob and keeps it when its CRC-32 is the expected one; false (and no
    // blob) otherwise. LoadTempFile's step after reading the file.
    bool LoadBlob(const uint8_t* packed, size_t size, uint32_t crc);
    // Takes an already inflated blob (for decoding tests).
    void SetBlob(std::vector<uint8_t> inflated);

    // The texts of a group, or null when the element has no such group.
    const std::vector<std::u16string>* FindGroup(const MetaDataKey& group) const;

private:
    std::map<MetaDataKey, std::vector<std::u16string>> groups_;
    std::vector<uint8_t> blob_;
    bool hasBlob_ = false;
    MetaDataKey name_;
    bool parsed_ = false;
};

// Names in the order they were last added, oldest first.
class MetaDataAges {
public:
    void Touch(const MetaDataKey& name);
    void Forget(const MetaDataKey& name);
    void Clear();
    // The oldest name other than skip; null when there is none.
    const MetaDataKey* Oldest(const MetaDataKey& skip) const;

private:
    std::map<uint64_t, MetaDataKey> bySequence_;
    std::map<MetaDataKey, uint64_t> byName_;
    uint64_t next_ = 0;
};

class MetaDataMan : public Singleton<MetaDataMan>, public LObject {
    friend class MetaDataElem;

public:
    DECLARE_CLASS_RECORD()

    // Units of the lookups' out buffer, its NUL included.
    static constexpr size_t kTextCapacity = 256;
    static constexpr const char16_t* kIndexName = u"temp02281004";
    // The index file: its checksum and a list of at most 1 MB, compressed.
    static constexpr size_t kMaxIndexFile = 2u << 20;
    // What the cache keeps at most, inflated blobs in memory and blob files on disk; past it
    // the oldest go first. A server may list and send far more than any real help text needs.
    static constexpr uint64_t kMaxMemoryBytes = 16u << 20;
    static constexpr uint64_t kMaxDiskBytes = 16u << 20;
    // Draws the number of a new blob file, 0 to 32767.
    using NumberSource = std::function<int()>;

    // The cache under the application's program folder.
    MetaDataMan();
    // The cache under a given program folder, with a given source of file numbers (tests).
    explicit MetaDataMan(std::u16string programDirectory, NumberSource numbers = {});
    ~MetaDataMan() override;

    // Stores a blob received from the server in a fresh file of the name. The buffer is freed
    // in every case.
    static void SaveTempFile(std::u16string_view name, std::unique_ptr<uint8_t[]> blob, uint32_t size);

    // Registers a loaded element under its name, replacing (and deleting) an earlier one. When
    // the blobs held pass kMaxMemoryBytes, the elements added longest ago are deleted.
    void AddElem(MetaDataElem* elem);
    // Bytes of the blobs held in memory and of the blob files the index names.
    uint64_t MemoryBytes() const { return memoryBytes_; }
    uint64_t DiskBytes() const { return diskBytes_; }
    MetaDataElem* GetElem(const MetaDataKey& name) const;

    // Reads the index. A missing or damaged index deletes every "temp" file of the cache, so
    // that every blob is fetched again. True when at least one name maps to a file afterwards.
    bool LoadIndex();
    // Written whole beside the old index and renamed over it, so that a crash or a full disk
    // leaves the old index; afterwards blob files the index does not name are deleted.
    void SaveIndex();

    // Null gives the name a fresh file name (the earlier file stays on disk); a given name is
    // recorded unless the name has one already.
    void AssignFileName(const MetaDataKey& name, const char16_t* fileName);
    bool RemoveFileName(const MetaDataKey& name);
    // Empty when the name has no file.
    std::u16string GetFileName(const MetaDataKey& name) const;
    // The name whose file is exactly that one; empty when none.
    std::u16string FindNameByFile(std::u16string_view fileName) const;
    // Deletes every "temp" file of the cache folder, the index included.
    void DeleteTempFiles();

    // The text `index` of a group of an element; empty when any of them is missing.
    void GetElemText(const MetaDataKey& elem, const MetaDataKey& group, uint16_t index, char16_t* out);
    // The text `index` of the group `name` in the elements that "Metainfo" lists for the
    // category, in their order; a category without such a list names its element itself.
    void GetText(const MetaDataKey& category, const MetaDataKey& name, uint16_t index, char16_t* out);

    // "<program folder>\temp" and a file inside it.
    std::u16string CacheFolder() const;
    std::u16string CachePath(std::u16string_view fileName) const;
    // What an index row may name: "temp" and one to five decimal digits, the names this cache
    // gives its blobs. Anything else in the index would be a path the cache deletes on a
    // checksum mismatch.
    static bool IsBlobFileName(std::u16string_view fileName);

    // The uncompressed index list of the current mapping, and the reading of one; tests and
    // fuzzing reach these without the file.
    bool EncodeIndexList(std::vector<uint8_t>& out) const;
    void DecodeIndexList(const uint8_t* data, uint32_t size);

private:
    std::u16string DrawFileName() const;
    // The size of a name's blob file as the disk total counts it.
    void SetFileSize(const MetaDataKey& name, uint64_t size);
    // Deletes the blob files stored longest ago (never keep's) until the total fits.
    void TrimDisk(const MetaDataKey& keep);
    void DeleteUnindexedFiles();

    std::map<MetaDataKey, std::unique_ptr<MetaDataElem>> elements_;
    std::map<MetaDataKey, std::u16string> fileNames_;
    MetaDataAges elementAges_;
    MetaDataAges fileAges_;
    std::map<MetaDataKey, uint64_t> fileSizes_;
    uint64_t memoryBytes_ = 0;
    uint64_t diskBytes_ = 0;
    std::u16string programDirectory_;
    NumberSource numbers_;
};
