// The bodies of the server's scripts kept between runs: one file per script name in the Script
// folder, "NAME.dat", a zlib stream of {u16 1, u32 length, the text in UTF-16LE} (big-endian
// numbers). A body is good for a run when the CRC-32 of its code-page form is the run's.
// A body that cannot go to disk (a name that is no file name, a folder that takes no file) is
// kept in memory for the rest of the program, so its runs still work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptCache {
public:
    // The longest text a body message carries: its 1,048,576 code-page bytes give at most as
    // many code units.
    static constexpr uint32_t kMaxTextUnits = 1048576;
    // The stream before compression: the version, the length and the text.
    static constexpr size_t kMaxStreamBytes = 6 + 2 * size_t(kMaxTextUnits);
    // Bodies kept in memory, in bytes of their texts; the oldest go first.
    static constexpr size_t kMaxKeptBytes = size_t(32) << 20;
    // The longest name of a cache file, in UTF-8 bytes: a file is written as a new one beside
    // it, "." + its name + "." + 6 characters, which must fit the folder's 255 bytes as well.
    static constexpr size_t kMaxFileNameBytes = 255 - 8;

    ScriptCache() = default;
    // folder: the Script folder, in the program's '\' form.
    explicit ScriptCache(std::u16string folder) : folder_(std::move(folder)) {}

    void SetFolder(std::u16string folder) { folder_ = std::move(folder); }
    const std::u16string& Folder() const { return folder_; }

    // The text of the name when its file (or, when the file misses, the body kept in memory)
    // decodes and has the CRC; nothing otherwise.
    std::optional<std::u16string> Read(std::u16string_view name, uint32_t crc) const;
    // Replaces the name's file (through a new file renamed over it, so no reader ever meets a
    // half one); a body that cannot be written is kept in memory instead.
    void Write(std::u16string_view name, std::u16string_view text);
    // Removes every "*.dat" of the Script folder (letter case aside), files and links (never
    // what a link names), no folder; and every body kept in memory.
    void Clear();

    // Whether a script name may become a file name: none that would leave the folder or name it
    // ("\", "/", ":", "." and ".."), none empty, none with a control character or a lone
    // surrogate, none whose file name passes kMaxFileNameBytes.
    static bool IsFileName(std::u16string_view name);
    // The zlib CRC-32 of the text's form in the current code page.
    static uint32_t TextCrc(std::u16string_view text);
    // The bytes of a file holding the text; empty when the text is longer than a body can be.
    static std::vector<uint8_t> Encode(std::u16string_view text);
    // The text a file's bytes hold; nothing when they do not inflate within kMaxStreamBytes or
    // end before the length they state.
    static std::optional<std::u16string> Decode(const uint8_t* data, size_t size);
    // The most a file may hold: zlib's bound for the longest stream.
    static size_t MaxFileBytes();

    size_t KeptCount() const { return kept_.size(); }
    size_t KeptBytes() const { return keptBytes_; }

private:
    struct KeptBody {
        std::u16string name;
        std::u16string text;
    };

    std::u16string PathOf(std::u16string_view name) const;
    void Keep(std::u16string_view name, std::u16string_view text);
    void Forget(std::u16string_view name);

    std::u16string folder_;
    // Oldest first.
    std::deque<KeptBody> kept_;
    size_t keptBytes_ = 0;
};
