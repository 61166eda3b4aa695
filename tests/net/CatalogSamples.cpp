/*
 * Fills a list of client packets that covers their sub-types, kinds and boundary values.
 * CatalogClientSamples creates each packet through Add, which gives ownership to the list and
 * hands back a typed pointer for setting fields, while Argument fills the part shared by the use
 * and action messages. Fields are set whether or not the chosen form writes them, so the choice is
 * left to each packet's encoder. CatalogForm recovers the kind from a finished sample where the
 * bytes alone don't tell it.
 */
#include "tests/net/CatalogSamples.h"

#include "net/packets/AllPackets.h"

namespace {

// The returned pointer stays good while the list grows, since growth moves the owning pointers and
// not the heap objects. It lasts as long as the list keeps its element.
template <typename T>
T* Add(std::vector<std::unique_ptr<CPacket>>& out) {
    auto* p = new T();
    out.emplace_back(p);
    return p;
}

// Sets text, id, numbers and bytes for every kind, leaving the kind to select among them. The four
// numbers run from 1000 to 1003, so a swapped or repeated one is noticeable.
void Argument(packetparts::UseArgument& a, uint8_t kind) {
    a.kind = kind;
    a.text = u"Hi there";
    a.objectId = 0x01020304;
    for (int i = 0; i < 4; ++i) a.numbers[i] = static_cast<uint16_t>(1000 + i);
    a.bytes[0] = 7;
    a.bytes[1] = 8;
}

}  // namespace

std::vector<std::unique_ptr<CPacket>> CatalogClientSamples() {
    std::vector<std::unique_ptr<CPacket>> out;
    for (uint8_t sub = 0; sub <= 6; ++sub) {
        auto* p = Add<CBackPackPacket>(out);
        p->subType = sub;
        p->arg0 = 1, p->arg1 = 2, p->arg2 = 3, p->arg3 = 4, p->arg4 = 5;
    }
    for (uint8_t sub : {0, 1, 4, 2}) {
        auto* p = Add<CManufacturePacket>(out);
        p->subType = sub;
        p->first = 1, p->number = 500, p->second = 2, p->third = 3, p->fourth = 4;
    }
    Add<CGetPacket>(out)->objectId = 5001;
    auto* drop = Add<CDropPacket>(out);
    drop->slot = 3, drop->count = 1;
    Add<CDropGoldPacket>(out)->amount = 1000000;
    Add<CPutRequestPacket>(out)->objectId = 5002;
    auto* say = Add<CSayPacket>(out);
    say->kind = 1, say->text = u"Hello \"all\"";
    Add<CChangeDirPacket>(out)->direction = 7;
    struct Member {
        uint8_t sub, op, value;
    };
    for (Member m : {Member{0, 0, 3}, Member{1, 1, 0}, Member{1, 2, 0}, Member{1, 4, 0}, Member{1, 5, 9}, Member{1, 6, 0},
                     Member{2, 0, 0}, Member{2, 0, 4}, Member{3, 0, 0}}) {
        auto* p = Add<CMemberListPacket>(out);
        p->subType = m.sub, p->operation = m.op, p->value = m.value, p->secondValue = 8;
        // Thirty characters, the 26 letters and four digits: the longest name the encoder writes
        // without cutting it.
        p->firstName = u"Abcdefghijklmnopqrstuvwxyz0123";
        p->secondName = u"Friend";
    }
    Add<CAttackPacket>(out)->targetId = 5003;
    Add<CGuidePacket>(out)->value = 2;
    for (uint8_t sub : {0, 3, 128, 130, 1, 129}) {
        auto* p = Add<CTradePacket>(out);
        p->subType = sub;
        p->value = 5004;
        // Items and slots are both filled for each sub-type; the encoder takes the items for 0
        // (buy) and the slots for 130 (sell).
        p->AddItem(1, 2, 300);
        p->AddItem(4, 5, 600);
        p->AddSlot(7, 8);
        p->AddSlot(9, 10);
    }
    Add<CWhoPacket>(out);
    auto* whisper = Add<CWhisperPacket>(out);
    whisper->kind = 0, whisper->name = u"Friend", whisper->text = u"psst";
    Add<CToggleStatusPacket>(out)->options = {1, 4};
    // The same message again with an empty option list, which still has to encode.
    Add<CToggleStatusPacket>(out);
    for (uint8_t kind = 0; kind <= 10; ++kind) {
        auto* p = Add<CUsePacket>(out);
        p->slot = 12;
        Argument(p->argument, kind);
    }
    for (uint8_t flag : {0, 1}) {
        auto* p = Add<CEmotionPacket>(out);
        // The two candidates differ so that the flag's effect is visible: with flag 1 the second
        // one, 4, is written.
        p->flag = flag, p->first = 3, p->second = 4, p->value = 99;
    }
    Add<CWearPacket>(out)->slot = 4;
    auto* takeOff = Add<CTakeOffPacket>(out);
    takeOff->first = 1, takeOff->second = 2, takeOff->third = 3;
    auto* give = Add<CGivePacket>(out);
    give->slot = 5, give->receiverId = 5005;
    auto* gold = Add<CGiveGoldPacket>(out);
    gold->receiverId = 5006, gold->amount = 250;
    Add<CSelfLookPacket>(out);
    Add<CGroupPacket>(out)->name = u"Buddy";
    for (uint8_t sub : {0, 1, 2, 7, 8, 3}) {
        auto* p = Add<CChangeSlotPacket>(out);
        // Four different bytes in the value reveal a wrong byte order.
        p->subType = sub, p->from = 1, p->to = 2, p->count = 3, p->value = 0x0A0B0C0D;
    }
    auto* move = Add<CMovePacket>(out);
    // The flag is the top bit of the kind byte, so kind 2 goes out as 0x82.
    move->direction = 2, move->step = 127, move->kind = 2 | CMovePacket::kFlagged;
    auto* crc = Add<CMapCRCPacket>(out);
    crc->mapNumber = 7, crc->checksum = 0xBEEF;
    Add<CRefreshPacket>(out);
    for (uint8_t kind = 0; kind <= 10; ++kind) {
        auto* p = Add<CMerchantPacket>(out);
        // 70000 needs more than 16 bits; cut to a u16 it would come back as 4464.
        p->kind = kind, p->context = 1, p->number = 70000, p->value = 2;
        p->firstText = u"Yes", p->secondText = u"", p->answer = 3;
    }
    Add<CUpdatePartPacket>(out)->part = 6;
    for (uint8_t sub : {6, 1}) {
        auto* p = Add<CBulletinPacket>(out);
        p->subType = sub, p->value = 3, p->title = u"Title", p->author = u"Me", p->body = u"Line one\r\nLine two";
    }
    auto* field = Add<CFieldMapPacket>(out);
    // 65535 is the largest value a u16 field holds.
    field->values[0] = 1, field->values[1] = 2, field->values[2] = 65535;
    auto* info = Add<CObjectInfoRequestPacket>(out);
    info->kind = 1, info->objectId = 5007, info->what = 16;
    Add<CShowObjectInfoPacket>(out)->objectId = 5008;
    Add<CAddAbilityPacket>(out)->ability = 16;
    for (uint8_t sub = 0; sub <= 6; ++sub) {
        auto* p = Add<CExchangePacket>(out);
        p->subType = sub, p->id = 5009, p->slot = 2, p->count = 3, p->amount = 777;
    }
    Add<CStartCastSpellPacket>(out)->spell = 300;
    Add<CPortraitPacket>(out)->bytes = {0, 1, 0xFF};
    // An ordinary path, the longest that can be encoded (a twelfth direction makes the encoder
    // give up) and an empty one.
    for (size_t n : {2, 11, 0}) {
        auto* p = Add<CMovePathPacket>(out);
        p->path.startX = 10, p->path.startY = 11, p->path.startValue = 1, p->path.endX = 12, p->path.endY = 13;
        p->path.endValue = 2;
        // Directions stay in 0 to 7; the path of 11 runs from 0 to 7 and then 0, 1, 2.
        for (size_t i = 0; i < n; ++i) p->path.directions.push_back(static_cast<uint8_t>(i % 8));
    }
    Add<CCastSpellPacket>(out)->value = 1;
    for (uint8_t kind = 0; kind <= 10; ++kind) {
        auto* p = Add<CUseActionPacket>(out);
        p->page = 1, p->index = 40;
        Argument(p->argument, kind);
    }
    for (uint8_t sub : {0, 1, 2, 3}) {
        auto* p = Add<CScriptPacket>(out);
        p->subType = sub, p->name = u"welcome", p->scriptId = 42;
        // The second pair has an empty key, which must survive as a pair and not be dropped.
        p->pairs = {{u"choice", u"2"}, {u"", u"empty key"}};
    }
    Add<CScriptPacket>(out)->subType = CScriptPacket::kAnswer;  // no pairs
    for (uint8_t sub : {0, 1, 2, 3, 4}) {
        auto* p = Add<CProtectorPacket>(out);
        p->subType = sub, p->protectorId = 5010, p->behaviour = 1, p->targetId = 5011, p->command = 2;
    }
    Add<CWebBoardPacket>(out);
    return out;
}

// Each cast is valid only because the type was compared first. A kind is a byte widened to int, 0
// to 255, so -1 can't be mistaken for one.
int CatalogForm(const CPacket& packet) {
    if (packet.GetType() == CMerchantPacket::kType) return static_cast<const CMerchantPacket&>(packet).kind;
    if (packet.GetType() == CUseActionPacket::kType) return static_cast<const CUseActionPacket&>(packet).argument.kind;
    return -1;
}
