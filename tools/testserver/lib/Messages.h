// The server's side of each message: readers of the client's messages (strict: every field,
// limit and sub-type is checked) and writers of its own, with a sample of every server message
// and sub-type. Written from the wire layouts, apart from the client's classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/GameServers.h"

namespace testserver {

// Client message types the server reads.
enum ClientType : uint8_t {
    kVersion = 0,
    kNewUser = 2,
    kLogin = 3,
    kNewUserInfo = 4,
    kQuit = 11,
    kPutRequest = 12,
    kGet = 7,
    kDrop = 8,
    kGive = 41,
    kChangeSlot = 48,
    kChangeDir = 17,
    kAttack = 19,
    kUse = 28,
    kBackPack = 5,
    kDropGold = 9,
    kTakeOff = 31,
    kGiveGold = 42,
    kUpdatePart = 58,
    kEmotion = 29,
    kStartCastSpell = 77,
    kUseAction = 101,
    kMove = 51,
    kMovePath = 84,
    kMapCRC = 53,
    kFieldMap = 63,
    kObjectInfoRequest = 67,
    kShowObjectInfo = 68,
    kAddAbility = 71,
    kToggleStatus = 27,
    kMetaData = 15,
    kSay = 14,
    kWhisper = 25,
    kTransferServer = 16,
    kCancelNewUser = 21,
    kChangePassword = 38,
    kException = 66,
    kStipulation = 75,
    kMultiServer = 87,
    kBrowser = 104,
    kScript = 108,
};

struct ClientMessage {
    uint8_t type = 0;
    std::string name;
    // The description of the fields (passwords as ***).
    std::string line;
    std::vector<uint32_t> numbers;
    std::vector<std::u16string> texts;
    std::vector<uint8_t> bytes;
    // Bytes the fields took, the type byte included.
    size_t consumed = 0;
};

// The name of a client message type, or null when the server knows none.
const char* ClientMessageName(uint8_t type);

// Reads a deciphered client message [type][body] in the layout of the given language; false
// with the reason when a field is missing, over its limit or refused. Bytes behind the fields
// are left to the caller (see consumed). form: the form the server expects of a message that
// does not carry its own (the merchant answer's kind, the action's argument kind), -1 when it
// does not know it (see Catalog.h).
bool ReadClientMessage(const uint8_t* payload, size_t n, int language, ClientMessage* out, std::string* reason,
                       int form = -1);

struct ServerMessage {
    uint8_t type = 0;
    std::string name;
    int subType = -1;
    // [type][body], before any cipher.
    std::vector<uint8_t> payload;
    std::string line;
    // For the server list: the bytes its checksum covers.
    std::vector<uint8_t> inner;
    // How it was written (see WireStep).
    std::vector<WireStep> steps;
};

// The message a writer holds, with its description; subType -1 when it has none.
ServerMessage Finish(const WireOut& out, const char* name, int subType = -1);

struct MetaEntry {
    std::u16string name;
    uint32_t crc = 0;
};

ServerMessage VersionGoOn(uint32_t listCrc, uint8_t mode, const std::vector<uint8_t>& key);
ServerMessage VersionNewVersion(const std::u16string& message, const std::vector<std::u16string>& first,
                                const std::vector<std::u16string>& second);
ServerMessage VersionPatch(uint16_t version, const std::vector<std::u16string>& files);
ServerMessage Check(uint8_t code, const std::u16string& message);
ServerMessage TransferServer(uint32_t address, uint16_t port, const std::vector<uint8_t>& ticket);
ServerMessage MetaDataList(uint8_t second, const std::vector<MetaEntry>& entries);
ServerMessage MetaDataBlob(uint8_t second, const std::u16string& name, uint32_t crc, const std::vector<uint8_t>& blob);
ServerMessage BadGuy(uint8_t flag, uint8_t second, uint32_t check);
ServerMessage MultiServer(const std::vector<worldgen::GameServer>& servers);
ServerMessage StipulationCrc(uint32_t crc);
ServerMessage StipulationText(const std::u16string& text);
ServerMessage Browser(uint8_t subType, const std::u16string& first, const std::u16string& second);
// A system or chat message of the message type `kind`.
ServerMessage SystemMessage(uint8_t kind, const std::u16string& text);
// A line said by the object `id`.
ServerMessage Say(uint8_t kind, uint32_t id, const std::u16string& text);

// The CRC-32 of a text's code-page bytes (0 for an empty text).
uint32_t TextCrc(const std::u16string& text);

// One sample of every server message and sub-type.
std::vector<ServerMessage> ServerSamples();
// The sample of that name (and sub-type, -1 for the first); an empty payload when none.
ServerMessage ServerSample(const std::string& name, int subType = -1);

}  // namespace testserver
