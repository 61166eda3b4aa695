/*
 * Turns client payloads into numbers, texts and bytes, and builds the server's own payloads
 * together with a description of their fields. Reading switches on the first byte and takes the
 * fields in wire order through one WireIn, whose state is judged at the end; types without a case
 * here go to the catalog. Each writer fills a WireOut, and Finish turns that into a ServerMessage.
 * The order of the calls on the writer is the wire layout, so moving one changes the message. The
 * samples at the end run the same writers with fixed values.
 */
#include "tools/testserver/lib/Messages.h"

#include <zlib.h>

#include "net/Cipher.h"
#include "platform/UniAPI.h"
#include "tools/testserver/lib/Catalog.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

// The type is taken from the first payload byte, so it follows the number the WireOut was made
// with. `name` and `subType` only label the message and do not alter its bytes.
ServerMessage Finish(const WireOut& out, const char* name, int subType) {
    ServerMessage m;
    m.type = out.Payload()[0];
    m.name = name;
    m.subType = subType;
    m.payload = out.Payload();
    m.line = out.Line();
    m.steps = out.Steps();
    return m;
}

namespace {

// A list is a count byte and then its texts, so it can hold at most 255 of them; an empty list is
// the single byte 0.
void Texts(WireOut& out, const std::vector<std::u16string>& texts) {
    out.U8(static_cast<uint32_t>(texts.size()));
    for (const auto& t : texts) out.Str8(t);
}

// The list that closes both the new-version and the patch message.
const std::vector<std::u16string> kAgents{u"127.0.0.1"};

}  // namespace

// Types not named here are looked up in the catalog. A null from there makes ReadClientMessage
// refuse the message as an unknown type.
const char* ClientMessageName(uint8_t type) {
    switch (type) {
    case kVersion: return "CVersionPacket";
    case kNewUser: return "CNewUserPacket";
    case kLogin: return "CLoginPacket";
    case kNewUserInfo: return "CNewUserInfoPacket";
    case kQuit: return "CQuitPacket";
    case kMetaData: return "CMetaDataPacket";
    case kTransferServer: return "CTransferServerPacket";
    case kCancelNewUser: return "CCancelNewUserPacket";
    case kChangePassword: return "CChangePasswordPacket";
    case kException: return "CExceptionPacket";
    case kStipulation: return "CStipulationPacket";
    case kMultiServer: return "CMultiServerPacket";
    case kBrowser: return "CBrowserPacket";
    default: return CatalogClientName(type);
    }
}

// Fields land in `numbers` and `texts` in the order they are read, which is what handlers index
// by: a login has its user id in texts[0] and its password in texts[1]. On false `out` may be
// partly filled, so its fields must not be relied on.
bool ReadClientMessage(const uint8_t* payload, size_t n, int language, ClientMessage* out, std::string* reason,
                       int form) {
    *out = ClientMessage{};
    if (n == 0) {
        *reason = "empty payload";
        return false;
    }
    out->type = payload[0];
    const char* name = ClientMessageName(out->type);
    if (!name) {
        *reason = "unknown type";
        return false;
    }
    out->name = name;
    WireIn in(payload, n);
    auto num = [&](uint32_t v) { out->numbers.push_back(v); };
    auto text = [&](std::u16string t) { out->texts.push_back(std::move(t)); };
    switch (out->type) {
    case kVersion: {
        num(in.U16("version"));
        const uint32_t letter = in.U8("letter");
        const uint32_t region = in.U8("region");
        num(letter);
        num(region);
        // The values are judged only while reading is still sound, so a message that was cut short
        // keeps that as its reason.
        if (in.Ok() && letter != 'A') in.Refuse("letter is not 'A'");
        if (in.Ok() && region != 'K' && region != 'E' && region != 'J' && region != 'T') in.Refuse("unknown region");
        break;
    }
    case kNewUser:
        text(in.Str8("user id"));
        text(in.Str8("password", true));
        // The layout depends on the language. Languages 2 and 3 give four texts and one number;
        // the others give three texts and no number.
        if (language == 2 || language == 3) {
            text(in.Str8("first detail"));
            text(in.Str8("second detail"));
            num(in.U8("ISP code"));
        } else {
            text(in.Str8("club account"));
        }
        break;
    case kLogin:
        text(in.Str8("user id"));
        text(in.Str8("password", true));
        break;
    case kNewUserInfo:
        for (const char* field : {"first choice", "second choice", "red", "green", "blue"}) num(in.U8(field));
        break;
    case kMetaData: {
        const uint32_t sub = in.U8("sub-type");
        num(sub);
        // Sub-type 3 ends after its own byte, leaving `numbers` with one entry and `texts` empty;
        // handlers must look at the sub-type before reaching for more.
        if (sub != 3) {
            num(in.U8("value"));
            text(in.Str8("name"));
        }
        break;
    }
    case kTransferServer:
        // The ticket has no length of its own and takes all that is left of the payload.
        out->bytes = in.Rest();
        if (out->bytes.empty()) in.Refuse("no ticket");
        break;
    case kChangePassword:
        text(in.Str8("user id"));
        text(in.Str8("old password", true));
        text(in.Str8("new password", true));
        break;
    case kException:
        num(in.U8("kind"));
        text(in.Str16("text"));
        break;
    case kMultiServer: {
        const uint32_t sub = in.U8("sub-type");
        num(sub);
        if (sub == 0) {
            num(in.U8("server id"));
        } else if (sub != 1 && in.Ok()) {
            in.Refuse("sub-type " + std::to_string(sub));
        }
        break;
    }
    case kBrowser:
        num(in.U8("step"));
        break;
    case kQuit:
    case kCancelNewUser:
    case kStipulation:
        break;  // no body
    default:
        ReadCatalogClient(out->type, in, form, language, out);
        break;
    }
    // Set before the result is judged, so the caller can still log how far a refused message was
    // read.
    out->line = in.Line();
    out->consumed = in.Consumed();
    if (!in.Ok()) {
        *reason = in.Reason();
        return false;
    }
    return true;
}

// The key goes out behind a length byte, so it can have at most 255 bytes. The message ends with
// an empty text list.
ServerMessage VersionGoOn(uint32_t listCrc, uint8_t mode, const std::vector<uint8_t>& key) {
    WireOut out(0);
    out.U8(0);
    out.U32(listCrc);
    out.U8(mode);
    out.U8(static_cast<uint32_t>(key.size()));
    out.Bytes(key);
    Texts(out, {});
    return Finish(out, "SVersionCheckPacket", 0);
}

ServerMessage VersionNewVersion(const std::u16string& message, const std::vector<std::u16string>& first,
                                const std::vector<std::u16string>& second) {
    WireOut out(0);
    out.U8(1);
    out.Str8(message);
    Texts(out, first);
    Texts(out, second);
    Texts(out, kAgents);
    return Finish(out, "SVersionCheckPacket", 1);
}

ServerMessage VersionPatch(uint16_t version, const std::vector<std::u16string>& files) {
    WireOut out(0);
    out.U8(2);
    out.U16(version);
    Texts(out, files);
    Texts(out, kAgents);
    return Finish(out, "SVersionCheckPacket", 2);
}

ServerMessage Check(uint8_t code, const std::u16string& message) {
    WireOut out(2);
    out.U8(code);
    out.Str8(message);
    return Finish(out, "SCheckPacket", -1);
}

ServerMessage TransferServer(uint32_t address, uint16_t port, const std::vector<uint8_t>& ticket) {
    WireOut out(3);
    out.U32(address);
    out.U16(port);
    out.U8(static_cast<uint32_t>(ticket.size()));
    out.Bytes(ticket);
    return Finish(out, "STransferServerPacket", -1);
}

// The count takes two bytes here, unlike the one-byte count of the text lists.
ServerMessage MetaDataList(uint8_t second, const std::vector<MetaEntry>& entries) {
    WireOut out(24);
    out.U8(0);
    out.U8(second);
    out.U16(static_cast<uint32_t>(entries.size()));
    for (const MetaEntry& e : entries) {
        out.Str8(e.name);
        out.U32(e.crc);
    }
    return Finish(out, "SMetaDataPacket", 0);
}

// The checksum is written as given and not compared with the blob, which lets OnMetaData send a
// wrong one on purpose.
ServerMessage MetaDataBlob(uint8_t second, const std::u16string& name, uint32_t crc, const std::vector<uint8_t>& blob) {
    WireOut out(24);
    out.U8(1);
    out.U8(second);
    out.Str8(name);
    out.U32(crc);
    out.Bytes16(blob);
    return Finish(out, "SMetaDataPacket", 1);
}

ServerMessage BadGuy(uint8_t flag, uint8_t second, uint32_t check) {
    WireOut out(74);
    out.U8(flag);
    out.U8(second);
    out.U32(check);
    return Finish(out, "SBadGuyPacket", -1);
}

ServerMessage MultiServer(const std::vector<worldgen::GameServer>& servers) {
    WireOut out(86);
    out.BeginZip();
    out.U8(static_cast<uint32_t>(servers.size()));
    for (const auto& s : servers) {
        out.U8(s.id);
        out.U32(s.address);
        out.U16(s.port);
        out.U8(s.attribute);
        out.Str8(s.name);
        out.Str8(s.firstText);
        out.Str8(s.secondText);
    }
    out.EndZip();
    ServerMessage m = Finish(out, "SMultiServerPacket", -1);
    // The block's contents are kept beside the payload, which holds them only in packed form; they
    // are fetched once the block has been closed.
    m.inner = out.LastZipContents();
    return m;
}

ServerMessage StipulationCrc(uint32_t crc) {
    WireOut out(96);
    out.U8(0);
    out.U32(crc);
    return Finish(out, "SStipulationPacket", 0);
}

// The sub-type byte stays outside the packed block; only the terms are compressed.
ServerMessage StipulationText(const std::u16string& text) {
    WireOut out(96);
    out.U8(1);
    out.BeginZip();
    out.CStr(text);
    out.EndZip();
    return Finish(out, "SStipulationPacket", 1);
}

ServerMessage Browser(uint8_t subType, const std::u16string& first, const std::u16string& second) {
    WireOut out(104);
    out.U8(subType);
    out.Str8(first);
    // Sub-type 3 carries a single text, so `second` is dropped for it; other sub-types write it
    // even when it is empty.
    if (subType != 3) out.Str16(second);
    return Finish(out, "SBrowserPacket", subType);
}

// The checksum runs over the text's code-page bytes, not its UTF-16 units, so the same text can
// give another value under another code page.
uint32_t TextCrc(const std::u16string& text) {
    const std::string bytes = UniAPI::ToCodePage(text);
    if (bytes.empty()) return 0;
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The messages written in this file come first and the catalog's follow. The order matters to
// ServerSample, which returns the first match.
std::vector<ServerMessage> ServerSamples() {
    const worldgen::GameServerSet world = worldgen::TestGameServers(7000);
    std::vector<ServerMessage> samples{
        VersionGoOn(0x11223344, 3, {'k', 'e', 'y', '1', '2', '3', '4', '5'}),
        VersionNewVersion(u"A new version is out.", {u"http://127.0.0.1/full"}, {u"http://127.0.0.1/a", u"b"}),
        VersionPatch(103, {u"patch103.zip", u"patch103b.zip"}),
        Check(17, u"The password is wrong."),
        TransferServer(0x0100007F, 7000, std::vector<uint8_t>(16, 0x42)),
        MetaDataList(1, {{u"npc", 0x01020304}, {u"items", 0xFFFFFFFF}}),
        MetaDataBlob(1, u"npc", 0x01020304, {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}),
        BadGuy(1, 0, kBadGuyCheckValue),
        MultiServer(world.servers),
        StipulationCrc(TextCrc(world.terms)),
        StipulationText(world.terms),
        Browser(1, u"http://127.0.0.1/board", u"Welcome \"back\"."),
        Browser(3, u"http://127.0.0.1/auth?id=%s&pw=%s", u""),
    };
    for (ServerMessage& m : CatalogServerSamples()) samples.push_back(std::move(m));
    return samples;
}

ServerMessage ServerSample(const std::string& name, int subType) {
    for (ServerMessage& m : ServerSamples()) {
        // A negative `subType` accepts the first sample of the name. Asking for "SBrowserPacket"
        // with 3 passes over the sample of sub-type 1. Messages without sub-types carry -1, so
        // asking for them with 0 finds nothing.
        if (m.name == name && (subType < 0 || m.subType == subType)) return m;
    }
    return {};
}

}  // namespace testserver
