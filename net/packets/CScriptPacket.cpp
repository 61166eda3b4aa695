/*
 * Each valid sub-type sends a longer or shorter part of one layout: sub-type, name, script id,
 * then counted pairs. Early returns cut it: kAnnounce stops after the sub-type, kAsk after the
 * name and kEnded after the id, while kAnswer sends it all.
 */
#include "net/packets/CScriptPacket.h"

DEFINE_PACKET(CScriptPacket, CPacket)

void CScriptPacket::EncodeBody() {
    // Tested before anything is written; the pair count must fit its u16.
    if (subType > kAnnounce || pairs.size() > 0xFFFF) return Fail();
    PutU8(subType);
    if (subType == kAnnounce) return;
    PutString8(name.c_str());
    if (subType == kAsk) return;
    PutU32(scriptId);
    if (subType != kAnswer) return;
    PutU16(static_cast<uint16_t>(pairs.size()));
    for (const Pair& p : pairs) {
        PutString8(p.key.c_str());
        PutString8(p.value.c_str());
    }
}

void CScriptPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kAnnounce || subType > kAnnounce) return;
    line.Text(name);
    if (subType == kAsk) return;
    line.Number(scriptId);
    if (subType != kAnswer) return;
    line.Number(static_cast<uint32_t>(pairs.size()));
    for (const Pair& p : pairs) {
        line.Text(p.key);
        line.Text(p.value);
    }
}
