/*
 * Decodes one action in a fixed field order, with four texts in the middle, and describes it in
 * that same order. No field is optional, so a read added, dropped or moved shifts all the fields
 * after it.
 */
#include "net/packets/SAddActionPacket.h"

DEFINE_PACKET(SAddActionPacket, SPacket)

void SAddActionPacket::DecodeBody() {
    page = GetU8();
    index = GetU8();
    icon = GetU16();
    targetKind = GetU8();
    quiet = GetU8();
    hostile = GetU8();
    name = ReadString8();
    spokenText = ReadString8();
    thirdText = ReadString8();
    helpKey = ReadString8();
    valueC = GetU8();
    castTime = GetU16();
}

void SAddActionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(page);
    line.Number(index);
    line.Number(icon);
    line.Number(targetKind);
    line.Number(quiet);
    line.Number(hostile);
    line.Text(name);
    line.Text(spokenText);
    line.Text(thirdText);
    line.Text(helpKey);
    line.Number(valueC);
    line.Number(castTime);
}
