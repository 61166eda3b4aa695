/*
 * Stores script texts in compressed files and holds those that cannot be written in a bounded list
 * in memory. Write encodes a text and tries the file, then falls back on Keep; Read tries the
 * file, then the list, and returns a text only when its CRC is the one asked for. A name leaves
 * the list once its file is written, so the list holds no older body beside a newer file.
 */
#include "script/ScriptCache.h"

#include <zlib.h>

#include <algorithm>

#include "coder/Decoder.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

namespace {

constexpr uint16_t kCacheVersion = 1;
// Two bytes of version and four of length; kMaxStreamBytes counts the same 6, so the two must
// change together.
constexpr size_t kCacheHeaderBytes = 6;
constexpr std::u16string_view kCacheExtension = u".dat";

bool IsHighHalf(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The stream of a file inflated, or nothing when it is damaged or would pass the cap.
std::optional<std::vector<uint8_t>> InflateCacheFile(const uint8_t* data, size_t size) {
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    // The size is tested first, so a file that is too large is turned away before zlib allocates
    // anything.
    if (size > ScriptCache::MaxFileBytes() || inflateInit(&stream) != Z_OK) return std::nullopt;
    // Text packs to about a fifth; the buffer grows when that was not enough.
    const size_t cap = ScriptCache::kMaxStreamBytes;
    // A file of 100 bytes starts with 4096, one of 10,000 with 50,000, and none with more than the
    // cap of 2,097,158.
    std::vector<uint8_t> out(std::min(cap, std::max<size_t>(size * 5, 4096)));
    int result = Z_OK;
    for (;;) {
        // Set anew each round, because the resize may have moved the buffer; total_out tells how
        // much of it is filled.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        // Room left, yet no end: the file stops in the middle of its stream.
        if (stream.avail_out != 0) break;
        // Full at the cap: a stream longer than any body could make.
        if (out.size() == cap) break;
        out.resize(std::min(cap, out.size() * 2));
    }
    const size_t inflated = stream.total_out;
    // Each break out of the loop leads here, so zlib's state is released for a damaged file too.
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(inflated);
    return out;
}

}  // namespace

bool ScriptCache::IsFileName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c == u'\\' || c == u'/' || c == u':') return false;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
        // A pair is checked and stepped over as one: D83D DE00 passes, while D83D at the end or
        // DE00 on its own is refused.
        if (IsHighHalf(c)) {
            if (i + 1 == name.size() || !IsLowHalf(name[i + 1])) return false;
            ++i;
        } else if (IsLowHalf(c)) {
            return false;
        }
    }
    // The file name on disk is UTF-8.
    return platform::ToUtf8(name).size() + kCacheExtension.size() <= kMaxFileNameBytes;
}

// The CRC covers the code-page bytes, not the stored UTF-16, so the same text can miss after a
// change of code page.
uint32_t ScriptCache::TextCrc(std::u16string_view text) {
    const std::string bytes = UniAPI::ToCodePage(text);
    return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

size_t ScriptCache::MaxFileBytes() { return compressBound(static_cast<uLong>(kMaxStreamBytes)); }

std::vector<uint8_t> ScriptCache::Encode(std::u16string_view text) {
    if (text.size() > kMaxTextUnits) return {};
    std::vector<uint8_t> stream(kCacheHeaderBytes + 2 * text.size());
    const uint32_t length = static_cast<uint32_t>(text.size());
    stream[0] = static_cast<uint8_t>(kCacheVersion >> 8);
    stream[1] = static_cast<uint8_t>(kCacheVersion);
    // Highest byte first: a length of 300 is written as 00 00 01 2C. The text below goes low byte
    // first, "A" as 41 00.
    for (int i = 0; i < 4; ++i) stream[2 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    uint8_t* at = stream.data() + kCacheHeaderBytes;
    for (const char16_t unit : text) {
        *at++ = static_cast<uint8_t>(unit);
        *at++ = static_cast<uint8_t>(unit >> 8);
    }
    // Goes in as the room of the buffer and comes back as the bytes used, hence the second resize.
    uLongf packedSize = compressBound(static_cast<uLong>(stream.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
    packed.resize(packedSize);
    return packed;
}

std::optional<std::u16string> ScriptCache::Decode(const uint8_t* data, size_t size) {
    const std::optional<std::vector<uint8_t>> stream = InflateCacheFile(data, size);
    if (!stream) return std::nullopt;
    Decoder fields;
    fields.Attach(stream->data(), static_cast<int32_t>(stream->size()));
    fields.GetU16();  // the version says nothing a reader needs
    const uint32_t length = fields.GetU32();
    // IsOk is tested first, since with fewer than 6 bytes the subtraction would wrap. The product
    // needs 64 bits: a length of 0x80000000 doubled would be 0 in 32 bits and pass.
    if (!fields.IsOk() || uint64_t(length) * 2 > stream->size() - kCacheHeaderBytes) return std::nullopt;
    std::u16string text(length, u'\0');
    const uint8_t* at = stream->data() + kCacheHeaderBytes;
    for (char16_t& unit : text) {
        unit = static_cast<char16_t>(at[0] | at[1] << 8);
        at += 2;
    }
    return text;
}

// Does not check the name; Read and Write call IsFileName first.
std::u16string ScriptCache::PathOf(std::u16string_view name) const {
    return folder_ + u"\\" + std::u16string(name) + std::u16string(kCacheExtension);
}

std::optional<std::u16string> ScriptCache::Read(std::u16string_view name, uint32_t crc) const {
    if (!folder_.empty() && IsFileName(name)) {
        std::vector<uint8_t> bytes;
        if (platform::ReadBoundedFile(PathOf(name), bytes, MaxFileBytes(), platform::PathLookup::Exact)) {
            std::optional<std::u16string> text = Decode(bytes.data(), bytes.size());
            if (text && TextCrc(*text) == crc) return text;
        }
    }
    for (const KeptBody& body : kept_) {
        // Keep lets a name in only once, so the first match settles the answer.
        if (body.name == name) return TextCrc(body.text) == crc ? std::optional<std::u16string>(body.text) : std::nullopt;
    }
    return std::nullopt;
}

void ScriptCache::Write(std::u16string_view name, std::u16string_view text) {
    if (!folder_.empty() && IsFileName(name)) {
        // An existing folder fails with EEXIST, which is no error here.
        platform::CreateDirectory(folder_);
        const std::vector<uint8_t> bytes = Encode(text);
        // Empty bytes mean a failed encoding, as even an empty text has its header to pack.
        if (!bytes.empty() && platform::WriteFileAtomic(PathOf(name), bytes.data(), bytes.size())) {
            // The file now holds the last body of the name.
            Forget(name);
            return;
        }
    }
    // An older file of the name may remain; when its CRC does not match, Read goes on to this
    // body.
    Keep(name, text);
}

void ScriptCache::Clear() {
    kept_.clear();
    keptBytes_ = 0;
    if (folder_.empty()) return;
    // Collected first: the folder is not changed while it is being read.
    std::vector<std::u16string> names;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    for (bool found = find.First(folder_ + u"\\*.dat", entry); found; found = find.Next(entry)) {
        // A '\' would become a separator in the path and name something else.
        if ((entry.isLink || !entry.isDirectory) && entry.name.find(u'\\') == std::u16string::npos)
            names.push_back(entry.name);
    }
    find.Close();
    for (const std::u16string& name : names) platform::DeleteFile(folder_ + u"\\" + name);
}

void ScriptCache::Keep(std::u16string_view name, std::u16string_view text) {
    // Drops the older body first, so its bytes don't count against the new one.
    Forget(name);
    const size_t bytes = 2 * text.size();
    // Larger than the whole limit: it is not kept, and the other bodies need not make room in
    // vain.
    if (bytes > kMaxKeptBytes) return;
    while (!kept_.empty() && keptBytes_ + bytes > kMaxKeptBytes) {
        keptBytes_ -= 2 * kept_.front().text.size();
        kept_.pop_front();
    }
    kept_.push_back({std::u16string(name), std::u16string(text)});
    keptBytes_ += bytes;
}

void ScriptCache::Forget(std::u16string_view name) {
    const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const KeptBody& body) { return body.name == name; });
    if (it == kept_.end()) return;
    // Subtracted before the erase, while the text can still be measured.
    keptBytes_ -= 2 * it->text.size();
    kept_.erase(it);
}
