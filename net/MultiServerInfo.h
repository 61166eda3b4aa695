// The game-server list the client keeps in "Server.dat" between runs, and the two checksums the
// front end sends the login server so that it only sends a list or a terms text when the
// client's copy is out of date.
//
// "Server.dat" (numbers big-endian, no header): u8 count, then per record u8 id, u32 address
// word, u16 port, u8 attribute, the name and two further texts as a u8 count of UTF-16LE units,
// and the terms text as a u16 count of UTF-16LE units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ServerInfo {
    // The socket's address word: the first octet of the dotted address in the lowest byte.
    uint32_t address = 0;
    uint16_t port = 0;
    // Set from the pinger; never stored.
    uint32_t pingTime = 0xFFFFFFFFu;
    std::u16string name;
    std::u16string terms;
    uint8_t attribute = 0;
    std::u16string firstText;
    std::u16string secondText;
};

class MultiServerInfo {
public:
    // Nested: the configuration's login-server list has a ServerEntry of its own.
    struct ServerEntry {
        uint8_t id = 0;
        ServerInfo info;
    };

    static constexpr uint32_t kMaxFile = 1048576;
    static constexpr size_t kMaxTerms = 65535;

    // The list file lies in folder (the program's data folder when empty).
    explicit MultiServerInfo(std::u16string folder = {});

    // Empties the list, then reads the file; false, with an empty list, when it is missing,
    // cut short or corrupt (a text over its limit included). The name is matched exactly.
    bool Load();
    // Writes the list through a new file renamed over the old one, so an interrupted save keeps
    // the old list; false, with the file unchanged, when the list does not fit 1 MB or the file
    // cannot be written.
    bool Save() const;
    // The file's bytes without the file (fuzzing and tests): Decode replaces the records and
    // fails as Load does; Encode gives what Save writes.
    bool Decode(const uint8_t* data, size_t size);
    bool Encode(std::vector<uint8_t>& out) const;

    // CRC-32 of the list as the server sends it (texts in the code page, no terms).
    uint32_t ListCrc() const;
    // CRC-32 of a server's terms in the code page of the language; 0 for an unknown id or an
    // empty text.
    uint32_t TextCrc(uint8_t id) const;

    size_t GetCount() const { return entries_.size(); }
    void GetIds(std::vector<uint8_t>& ids) const;
    // The first record with the id, or null.
    const ServerInfo* Find(uint8_t id) const;
    void Add(uint8_t id, const ServerInfo& info);
    // Keeps the first 65535 characters; an unknown id changes nothing.
    void SetText(uint8_t id, std::u16string_view text);
    void SetPingTime(uint8_t id, uint32_t time);
    void Clear() { entries_.clear(); }

    const std::u16string& Path() const { return path_; }

private:
    // Bytes enough for the encoded list, at most kMaxFile.
    size_t EncodeRoom() const;
    ServerInfo* FindMutable(uint8_t id);

    std::u16string path_;
    std::vector<ServerEntry> entries_;
};
