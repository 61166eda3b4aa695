/*
 * Keeps the server records in memory, moves them to and from the list file, and computes the
 * checksums of the list and of the terms. Load and Save only add file access to Decode and Encode,
 * which must put the fields in the same order. The file holds UTF-16 texts, while the checksums
 * cover code-page bytes, so ListCrc encodes the records a second time in another form.
 */
#include "net/MultiServerInfo.h"

#include <zlib.h>

#include <algorithm>

#include "net/coder/Decoder.h"
#include "net/coder/Encoder.h"
#include "platform/File.h"
#include "platform/UniAPI.h"

namespace {

std::u16string ReadWide(Decoder& in, int32_t limit, bool wide16) {
    // One scratch area for every text: the terms' limit is 64 K units, far more than a name needs
    // and too much to clear for each one.
    thread_local std::vector<char16_t> text;
    // The area grows but never shrinks: once a terms text has made it 65536 units long, later
    // names clear nothing.
    if (text.size() < static_cast<size_t>(limit) + 1) text.resize(static_cast<size_t>(limit) + 1);
    // Starts at 0, so a read that stores no count gives an empty text and not what the last one
    // left in the area.
    uint32_t count = 0;
    if (wide16) {
        in.GetWString16(text.data(), limit, &count);
    } else {
        in.GetWString8(text.data(), limit, &count);
    }
    return std::u16string(text.data(), count);
}

// The fields a record has both in the file and in the server's list.
void PutHead(Encoder& out, const MultiServerInfo::ServerEntry& e) {
    out.PutU8(e.id);
    out.PutU32(e.info.address);
    out.PutU16(e.info.port);
    out.PutU8(e.info.attribute);
}

uint32_t Crc(const void* data, size_t n) {
    // The CRC-32 of no bytes is 0 as well, so the early return gives the same value without
    // passing zlib a pointer that may be null.
    if (n == 0) return 0;
    return static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(n)));
}

}  // namespace

MultiServerInfo::MultiServerInfo(std::u16string folder) {
    if (folder.empty()) folder = platform::GetCurrentDirectory();
    path_ = folder + u"\\Server.dat";
}

bool MultiServerInfo::Load() {
    entries_.clear();
    std::vector<uint8_t> bytes;
    // A list file that cannot be read (a folder, a pipe, one larger than any list the client
    // writes) counts as missing: the server's list replaces it.
    if (!platform::ReadBoundedFile(path_, bytes, kMaxFile)) return false;
    return Decode(bytes.data(), bytes.size());
}

bool MultiServerInfo::Decode(const uint8_t* data, size_t size) {
    entries_.clear();
    // This bound also keeps the cast to int32_t below from overflowing.
    if (size > kMaxFile) return false;
    Decoder in;
    in.Attach(data, static_cast<int32_t>(size));
    const uint8_t n = in.GetU8();
    // The loop ends at the first failed read, so a count of 255 in a short file does not add 255
    // records. At the full 255, i stops at 255 and does not wrap.
    for (uint8_t i = 0; i < n && in.IsOk(); ++i) {
        ServerEntry e;
        e.id = in.GetU8();
        e.info.address = in.GetU32();
        e.info.port = in.GetU16();
        e.info.attribute = in.GetU8();
        e.info.name = ReadWide(in, 255, false);
        e.info.firstText = ReadWide(in, 255, false);
        e.info.secondText = ReadWide(in, 255, false);
        e.info.terms = ReadWide(in, static_cast<int32_t>(kMaxTerms), true);
        entries_.push_back(std::move(e));
    }
    // A record cut short has already been added by now, so a failure empties the whole list and
    // leaves no partial one.
    if (!in.Finish()) {
        entries_.clear();
        return false;
    }
    return true;
}

bool MultiServerInfo::Save() const {
    std::vector<uint8_t> buffer;
    // The file is touched only after the whole list has been encoded.
    return Encode(buffer) && platform::WriteFileAtomic(path_, buffer.data(), buffer.size());
}

size_t MultiServerInfo::EncodeRoom() const {
    // The worst case (four bytes a unit with the counts), never past the file's limit.
    size_t room = 16;
    // The 32 covers a record's 8 fixed bytes and 5 bytes of text counts. One record with 10 units
    // of text in all gets 16 + 32 + 40 = 88 bytes, of which the file form uses 1 + 13 + 20 = 34.
    for (const ServerEntry& e : entries_)
        room += 32 + 4 * (e.info.name.size() + e.info.firstText.size() + e.info.secondText.size() + e.info.terms.size());
    // A list that needs more than this runs out of room in the encoder, which is how Encode comes
    // to refuse it.
    return std::min<size_t>(room, kMaxFile);
}

bool MultiServerInfo::Encode(std::vector<uint8_t>& buffer) const {
    buffer.assign(EncodeRoom(), 0);
    Encoder out;
    out.Attach(buffer.data(), static_cast<int32_t>(buffer.size()));
    // The count is a single byte: 256 records would be written as 0, so the pass is made to fail.
    if (entries_.size() > 255) out.Fail();
    out.PutU8(static_cast<uint8_t>(entries_.size()));
    for (const ServerEntry& e : entries_) {
        PutHead(out, e);
        out.PutWString8(e.info.name.c_str(), static_cast<int32_t>(e.info.name.size()));
        out.PutWString8(e.info.firstText.c_str(), static_cast<int32_t>(e.info.firstText.size()));
        out.PutWString8(e.info.secondText.c_str(), static_cast<int32_t>(e.info.secondText.size()));
        out.PutWString16(e.info.terms.c_str(), static_cast<int32_t>(e.info.terms.size()));
    }
    uint32_t length = 0;
    const bool ok = out.Finish(&length);
    // A failed pass leaves the caller an empty buffer, not half a list.
    buffer.resize(ok ? length : 0);
    return ok;
}

uint32_t MultiServerInfo::ListCrc() const {
    std::vector<uint8_t> buffer(EncodeRoom());
    Encoder out;
    out.Attach(buffer.data(), static_cast<int32_t>(buffer.size()));
    out.PutU8(static_cast<uint8_t>(entries_.size()));
    for (const ServerEntry& e : entries_) {
        PutHead(out, e);
        out.PutString8(e.info.name.c_str());
        out.PutString8(e.info.firstText.c_str());
        out.PutString8(e.info.secondText.c_str());
    }
    // A list that does not fit is covered as far as it fitted.
    const uint32_t written = out.GetPosition();
    // The result is not needed: the bytes counted in written are summed either way.
    out.Finish();
    return Crc(buffer.data(), written);
}

uint32_t MultiServerInfo::TextCrc(uint8_t id) const {
    const ServerInfo* info = Find(id);
    if (!info) return 0;
    const std::string bytes = UniAPI::ToCodePage(info->terms);
    return Crc(bytes.data(), bytes.size());
}

void MultiServerInfo::GetIds(std::vector<uint8_t>& ids) const {
    ids.clear();
    for (const ServerEntry& e : entries_) ids.push_back(e.id);
}

const ServerInfo* MultiServerInfo::Find(uint8_t id) const {
    for (const ServerEntry& e : entries_) {
        if (e.id == id) return &e.info;
    }
    return nullptr;
}

// The cast is sound because this method is not const, so the record found belongs to a list that
// may be changed.
ServerInfo* MultiServerInfo::FindMutable(uint8_t id) { return const_cast<ServerInfo*>(Find(id)); }

// Appending can move the records, so pointers from an earlier Find must not be used afterwards.
// The id is not looked up first; with a duplicate, Find and the setters reach the earlier record.
void MultiServerInfo::Add(uint8_t id, const ServerInfo& info) { entries_.push_back({id, info}); }

void MultiServerInfo::SetText(uint8_t id, std::u16string_view text) {
    // The cut keeps the length within the file's u16 count: of 70000 units the first 65535 stay.
    if (ServerInfo* info = FindMutable(id)) info->terms.assign(text.substr(0, kMaxTerms));
}

void MultiServerInfo::SetPingTime(uint8_t id, uint32_t time) {
    if (ServerInfo* info = FindMutable(id)) info->pingTime = time;
}
