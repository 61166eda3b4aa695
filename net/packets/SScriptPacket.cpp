/*
 * Decodes and describes script messages whose sub-type decides which parts follow. A run message
 * brings ids, a script list and key/value pairs; a text message brings one compressed block; an
 * announcement brings a script list alone. ReadScripts serves both lists and leaves its result in
 * the shared vector.
 */
#include "net/packets/SScriptPacket.h"

#include "net/packets/PacketParts.h"
#include "platform/UniAPI.h"

DEFINE_PACKET(SScriptPacket, SPacket)

void SScriptPacket::ReadScripts(uint32_t n) {
    // Five bytes is the smallest script: the length byte of an empty name and a four-byte
    // checksum.
    if (!packetparts::RoomFor(*this, n, 5)) return;
    scripts.reserve(n);
    for (uint32_t i = 0; i < n && IsOk(); ++i) {
        Script s;
        s.name = ReadString8();
        s.crc = GetU32();
        scripts.push_back(std::move(s));
    }
}

void SScriptPacket::DecodeBody() {
    subType = GetU8();
    // The sub-types run from 0 to 4 without gaps, so one comparison with the highest rejects 5 and
    // above.
    if (subType > kAnnounce) {
        Fail();
        return;
    }
    if (subType != kClear && subType != kAnnounce) name = ReadString8();
    if (subType == kRun) {
        scriptId = GetU32();
        crc = GetU32();
        // The script count is one byte here but two in an announcement, which is why the caller
        // reads it.
        ReadScripts(GetU8());
        const uint16_t m = GetU16();
        // A pair takes at least two bytes, one length byte for each empty string.
        if (!packetparts::RoomFor(*this, m, 2)) return;
        pairs.reserve(m);
        for (uint16_t i = 0; i < m && IsOk(); ++i) {
            Pair p;
            p.key = ReadString8();
            p.value = ReadString8();
            pairs.push_back(std::move(p));
        }
    } else if (subType == kText) {
        std::vector<uint8_t> block;
        GetCompressed(block, kMaxText);
        // A failed decompression must stop here, before the block is converted to text.
        if (!IsOk()) return;
        text = UniAPI::FromCodePage(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
    } else if (subType == kAnnounce) {
        ReadScripts(GetU16());
    }
}

void SScriptPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType != kClear && subType != kAnnounce) line.Text(name);
    if (subType == kRun) {
        line.Number(scriptId);
        line.Number(crc);
    }
    if (subType == kRun || subType == kAnnounce) {
        line.Number(static_cast<uint32_t>(scripts.size()));
        for (const Script& s : scripts) {
            line.Text(s.name);
            line.Number(s.crc);
        }
    }
    if (subType == kRun) {
        line.Number(static_cast<uint32_t>(pairs.size()));
        for (const Pair& p : pairs) {
            line.Text(p.key);
            line.Text(p.value);
        }
    } else if (subType == kText) {
        line.BeginBlock();
        line.Text(text);
        line.EndBlock();
    }
}
