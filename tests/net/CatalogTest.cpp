// The game's message catalogue, byte by byte: hand-written payloads of the cases that matter
// (counts, filler, optional fields, sub-type tables, limits), written without the test server.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LanguageMan.h"
#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/net/EncodedPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

using nettest::Encoded;

// Built byte by byte: GCC 12 misjudges the bounds of inserts into short vectors.
Bytes operator+(const Bytes& a, const Bytes& b) {
    Bytes out;
    out.reserve(a.size() + b.size());
    for (uint8_t v : a) out.push_back(v);
    for (uint8_t v : b) out.push_back(v);
    return out;
}

// Writes a one-byte length and then the characters as raw code page bytes. A length above 255
// would wrap, so longer texts need Str16.
Bytes Str8(const std::string& s) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(s.size()));
    for (char c : s) out.push_back(static_cast<uint8_t>(c));
    return out;
}

// Writes the length as a big-endian u16 and then n copies of c: 30000 becomes 0x75, 0x30.
Bytes Str16(size_t n, char c) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(c));
    return out;
}

// Gives each test a fresh factory with all packets registered and a known code page. Payloads here
// start with the type byte, which both picks the class and is passed on to Decode.
class Catalog : public ::testing::Test {
protected:
    Catalog() {
        // Text in payloads is converted through this process-wide setting; under 437 the byte 0x82
        // is é, which the script test relies on.
        UniAPI::SetCurrentCodePage(437);
        factory.RegisterAll();
    }
    // The name limit is a global that one test lowers to 6. Resetting it here also covers a test
    // that stops at a failed ASSERT.
    ~Catalog() override { MaxNameLength = 12; }

    // Returns null both for an unregistered type and for a payload that Decode refuses. The class
    // check only records a failure and does not stop the cast, so T has to match the type byte. An
    // empty payload throws from at(0).
    template <typename T>
    std::unique_ptr<T> Decoded(const Bytes& payload) {
        std::unique_ptr<SPacket> packet(factory.Create(payload.at(0)));
        if (!packet || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()))) return nullptr;
        EXPECT_TRUE(packet->IsKindOf(&T::classRecord));
        return std::unique_ptr<T>(static_cast<T*>(packet.release()));
    }

    // Also false for a type the factory doesn't know, so a refusal proves something only when the
    // same type byte decodes elsewhere.
    bool Decodes(const Bytes& payload) {
        std::unique_ptr<SPacket> packet(factory.Create(payload.at(0)));
        return packet && packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()));
    }

    PacketFactory factory;
};

// The packets are filled first and then listed beside their expected bytes. Numbers wider than a
// byte go out high byte first, and the first byte is the message type.
TEST_F(Catalog, ClientMessagesEncodeToTheirExactBytes) {
    CFieldMapPacket field;
    field.values[0] = 1, field.values[1] = 0x0203, field.values[2] = 0xFFFF;
    CMapCRCPacket crc;
    crc.mapNumber = 7, crc.checksum = 0xBEEF;
    CGiveGoldPacket gold;
    gold.receiverId = 0x01020304, gold.amount = 0x0A0B0C0D;
    CBackPackPacket pack4;
    pack4.subType = 4, pack4.arg0 = 1, pack4.arg1 = 2, pack4.arg2 = 3, pack4.arg3 = 4, pack4.arg4 = 5;
    // No arguments are set here, as sub-type 6 writes nothing after itself.
    CBackPackPacket pack6;
    pack6.subType = 6;
    CChangeSlotPacket slot;
    slot.subType = 2, slot.from = 1, slot.to = 2, slot.value = 0x11223344;
    CTradePacket sell;
    sell.subType = CTradePacket::kSell;
    // A slot entry is a byte and a u16, so 3 and 0x0102 become 3, 1, 2; the small 5 of the next
    // entry still takes two bytes.
    sell.AddSlot(3, 0x0102);
    sell.AddSlot(4, 5);
    CTradePacket buy;
    buy.subType = CTradePacket::kBuy;
    // The arguments are index, count and price, but the price is written before the count: 2, then
    // 1, 0, 0, 0, then 0, 9.
    buy.AddItem(2, 9, 0x01000000);
    CMerchantPacket merchant;
    // The kind itself is not written. It only decides that the answer byte 4 follows the u16
    // value.
    merchant.kind = 5, merchant.context = 1, merchant.number = 2, merchant.value = 3, merchant.answer = 4;
    CMerchantPacket merchantNone;
    // With the kind left at its default the message ends after the value and has no answer byte.
    merchantNone.context = 1;
    CSayPacket say;
    say.kind = 1, say.text = u"ab";
    CMemberListPacket members;
    members.subType = 1, members.operation = 1;
    // Ten characters over the limit: the encoder shortens the name to 30 and still sends the
    // message.
    members.firstName = std::u16string(40, u'x');
    members.secondName = u"b";
    CEmotionPacket emotion;
    emotion.flag = 1, emotion.first = 3, emotion.second = 4, emotion.value = 5;
    CUsePacket useId;
    // The use message writes its argument kind before the id. The action message below has the
    // same argument but omits the kind, so its receiver must learn it otherwise.
    useId.slot = 9, useId.argument.kind = 2, useId.argument.objectId = 0x01020304;
    CUseActionPacket actionId;
    actionId.page = 1, actionId.index = 2, actionId.argument.kind = 2, actionId.argument.objectId = 0x01020304;
    CUsePacket useNothing;
    useNothing.slot = 9, useNothing.argument.kind = 5;
    CUseActionPacket actionPair;
    actionPair.page = 1, actionPair.index = 2, actionPair.argument.kind = 8;
    actionPair.argument.bytes[0] = 7, actionPair.argument.bytes[1] = 8;
    CToggleStatusPacket toggle;
    CScriptPacket announce;
    CScriptPacket answer;
    answer.subType = CScriptPacket::kAnswer, answer.name = u"s", answer.scriptId = 0x01020304;
    CProtectorPacket protector;
    protector.subType = 3, protector.protectorId = 1, protector.targetId = 2;
    CMovePacket move;
    // Kind 1 with the flag bit gives the 0x81 expected at the end of the row.
    move.direction = 2, move.step = 127, move.kind = 1 | CMovePacket::kFlagged;

    // Holds the packet by reference, since the abstract base can't be stored by value; the packets
    // above must outlive the table.
    struct Case {
        const char* name;
        CPacket& packet;
        Bytes bytes;
    };
    const Case cases[] = {
        {"field map: filler, three u16", field, {63, 0, 0, 0, 1, 2, 3, 0xFF, 0xFF}},
        {"map checksum: map, then checksum", crc, {53, 0, 7, 0xBE, 0xEF}},
        {"give gold: receiver, then amount", gold, {42, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"backpack 4: five arguments", pack4, {5, 4, 1, 2, 3, 4, 5}},
        {"backpack 6: none", pack6, {5, 6}},
        {"change slot 2: big-endian u32", slot, {48, 2, 1, 2, 0x11, 0x22, 0x33, 0x44}},
        {"sell two entries", sell, {23, 130, 2, 3, 1, 2, 4, 0, 5}},
        {"buy: index, price, count", buy, {23, 0, 1, 2, 1, 0, 0, 0, 0, 9}},
        {"merchant kind 5", merchant, {57, 1, 0, 0, 0, 2, 0, 3, 4}},
        {"merchant without a kind", merchantNone, {57, 1, 0, 0, 0, 0, 0, 0}},
        {"say", say, {14, 1, 2, 'a', 'b'}},
        {"member names cut to 30", members, Bytes{18, 1, 1} + Str8(std::string(30, 'x')) + Str8("b")},
        {"emotion with the flag sends the second value", emotion, {29, 1, 4, 0, 0, 0, 5}},
        {"use with an id", useId, {28, 9, 2, 1, 2, 3, 4}},
        {"action with an id: no kind", actionId, {101, 1, 2, 1, 2, 3, 4}},
        {"use with nothing", useNothing, {28, 9, 5}},
        {"action with two bytes", actionPair, {101, 1, 2, 7, 8}},
        {"toggle with no options", toggle, {27, 0, 0}},
        {"script 3", announce, {108, 3}},
        {"script answer without pairs", answer, {108, 1, 1, 's', 1, 2, 3, 4, 0, 0}},
        {"protector 3", protector, {113, 3, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"flagged step", move, {51, 2, 127, 0x81}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(Encoded(c.packet), c.bytes) << c.name;
}

TEST_F(Catalog, ClientMessagesThatCannotBeWrittenAreNotSent) {
    CMovePathPacket path;
    // Eleven directions are the limit. The 23 bytes are the type, five for the start (two u16 and
    // a byte), the count, the directions and five for the end.
    path.path.directions.assign(11, 1);
    EXPECT_EQ(Encoded(path).size(), 1u + 5 + 1 + 11 + 5);
    path.path.directions.push_back(1);
    // An empty encoding is how a packet reports that it can't be written; nothing partial is left
    // behind.
    EXPECT_TRUE(Encoded(path).empty());

    CScriptPacket script;
    // The encoder has no form for sub-type 4.
    script.subType = 4;
    EXPECT_TRUE(Encoded(script).empty());

    CTradePacket trade;
    trade.subType = CTradePacket::kSell;
    // The entry count is one byte, and 256 would wrap to 0 and announce an empty list, so the
    // packet is refused instead.
    for (int i = 0; i < 256; ++i) trade.AddSlot(1, 1);
    EXPECT_TRUE(Encoded(trade).empty());
}

TEST_F(Catalog, MapMessagesReadFillerSwitchesAndPaths) {
    const Bytes exits = Bytes{46} + Str8("Harbour") + Bytes{2, 0xEE} + Bytes{0, 1, 0, 2} + Str8("Gate") +
                        Bytes{0xEE, 0xEE, 0, 3, 0, 4, 0, 5} + Bytes{0, 6, 0, 7} + Str8("") + Bytes{0xEE, 0xEE, 0, 8, 0, 9, 0, 10};
    // The 0xEE bytes sit where the reader has to skip. Were one taken as data, the fields behind
    // it would shift and the checks on 3 and 10 would fail.
    const auto field = Decoded<SFieldMapPacket>(exits);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->exits.size(), 2u);
    EXPECT_EQ(field->exits[0].name, u"Gate");
    EXPECT_EQ(field->exits[0].targetX, 3);
    EXPECT_EQ(field->exits[1].value, 10);
    // A map name without a video number yields -1, here for "Harbour".
    EXPECT_EQ(field->VideoNumber(), -1);

    // With no exits the skipped byte needs one more byte behind it.
    const auto video = Decoded<SFieldMapPacket>(Bytes{46} + Str8("Video012") + Bytes{0, 0xEE, 0});
    ASSERT_NE(video, nullptr);
    // The digits are read as decimal despite the leading zero; as octal, 012 would be 10.
    EXPECT_EQ(video->VideoNumber(), 12);
    EXPECT_FALSE(Decodes(Bytes{46} + Str8("Video012") + Bytes{0, 0xEE}));
    // A forged exit count fails before anything is allocated for it.
    EXPECT_FALSE(Decodes(Bytes{46} + Str8("") + Bytes{255, 0, 0, 0, 0}));

    const Bytes size = Bytes{21, 0, 7, 0, 1, 0, 2, 3, 9} + Str8("Town");
    const auto both = Decoded<SMapSizePacket>(size);
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->FirstSwitch() && both->SecondSwitch());
    Bytes second = size;
    // Byte 7 holds the switches: 3 sets both low bits, and 2 leaves only the second.
    second[7] = 2;
    const auto secondOnly = Decoded<SMapSizePacket>(second);
    ASSERT_NE(secondOnly, nullptr);
    EXPECT_FALSE(secondOnly->FirstSwitch());
    EXPECT_TRUE(secondOnly->SecondSwitch());

    // The byte after the type decides: 0 puts the block in force and 2 lifts it.
    const auto applied = Decoded<SBlockClientPacket>({81, 0, 5});
    const auto lifted = Decoded<SBlockClientPacket>({81, 2, 6});
    ASSERT_TRUE(applied && lifted);
    EXPECT_TRUE(applied->Applies());
    EXPECT_FALSE(lifted->Applies());

    const auto sound = Decoded<SPlaySoundPacket>({25, 1, 40, 12});
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sound, 12);
    // The same message without its last byte, the sound number, is refused and not read as sound
    // 0.
    EXPECT_FALSE(Decodes({25, 1, 40}));

    const Bytes path = Bytes{100, 0, 0, 0, 1, 0, 2, 0, 3, 9, 11} + Bytes(11, 4) + Bytes{0, 5, 0, 6, 7};
    const auto walk = Decoded<SMovePathPacket>(path);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->path.directions.size(), 11u);
    EXPECT_EQ(walk->path.endValue, 7);
    // All 12 directions and the end are present, so the count over the limit is the cause of the
    // refusal, not a short payload.
    EXPECT_FALSE(Decodes(Bytes{100, 0, 0, 0, 1, 0, 2, 0, 3, 9, 12} + Bytes(12, 4) + Bytes{0, 5, 0, 6, 7}));
}

TEST_F(Catalog, WorldObjectRecordsFollowTheirKindsAndFlags) {
    // A zero count is a valid message with no objects, not a failed one.
    const auto none = Decoded<SDrawObjectsPacket>({7, 0, 0});
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->objects.empty());
    // A multi-state record is the 11 common bytes and its state.
    const Bytes door{0, 1, 0, 2, 14, 0, 0, 0, 9, 0, 77, 1};
    // Two records back to back: the second reads correctly only if the first consumed exactly its
    // 12 bytes.
    const auto doors = Decoded<SDrawObjectsPacket>(Bytes{7, 0, 2} + door + door);
    ASSERT_NE(doors, nullptr);
    ASSERT_EQ(doors->objects.size(), 2u);
    EXPECT_EQ(doors->objects[1].state, 1);
    EXPECT_EQ(doors->objects[1].number, 77);
    // A monster with the tint and number flags, and a record of an unknown kind.
    const Bytes monster = Bytes{0, 1, 0, 2, 1, 0, 0, 0, 9, 0, 100, 1, 2, 3, 4, 5, 0, 6, 0, 0, 0, 0x11, 7, 8, 9, 0, 10} + Str8("Wolf");
    // Kind 9 is unknown and contributes just the 11 common bytes. Its number, 0x80 and 0, must
    // come back as 32768 and not as a negative value.
    const auto monsters = Decoded<SDrawObjectsPacket>(Bytes{7, 0, 2} + monster + Bytes{0, 1, 0, 2, 9, 0, 0, 0, 9, 0x80, 0});
    ASSERT_NE(monsters, nullptr);
    // The flag byte 0x11 has two bits set: one brings the three tint bytes 7, 8, 9, the other the
    // u16 10. The name comes after both, so a missed flag would spoil it too.
    EXPECT_EQ(monsters->objects[0].tint[2], 9);
    EXPECT_EQ(monsters->objects[0].flagNumber, 10);
    EXPECT_EQ(monsters->objects[0].name, u"Wolf");
    EXPECT_EQ(monsters->objects[1].number, 0x8000);
    // The count says 65535 but only one record follows; running out of bytes fails the whole
    // message.
    EXPECT_FALSE(Decodes({7, 0xFF, 0xFF, 0, 1, 0, 2, 14, 0, 0, 0, 9, 0, 77, 1}));

    // The first four bytes are taken as a place, 0, 5 and 0, 7 giving x 5 and y 7, so the first id
    // stays 0. The next four are an ordinary id, 9.
    const auto effect = Decoded<SEffectPacket>({41, 0, 5, 0, 7, 0, 0, 0, 9, 0, 1, 0, 2, 1});
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->first.isPlace);
    EXPECT_EQ(effect->first.x, 5);
    EXPECT_EQ(effect->first.y, 7);
    EXPECT_EQ(effect->first.id, 0u);
    EXPECT_EQ(effect->second.id, 9u);

    const Bytes damageHead{19, 0, 0, 0, 1, 0, 3, 0, 4, 2, 0, 5, 0, 6};
    // The byte after the head selects the tail. 0x10 has a single byte behind it and leaves life
    // at 0; 1 in the second message brings a longer block in which 50 is the life.
    const auto plain = Decoded<SDamageEffectPacket>(damageHead + Bytes{0x10, 8});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->life, 0);
    EXPECT_EQ(plain->second.x, 3);
    EXPECT_EQ(plain->second.y, 4);
    const auto detailed = Decoded<SDamageEffectPacket>(damageHead + Bytes{1, 1, 0, 2, 0, 3, 0, 4, 50, 0, 0, 0, 6, 0, 0, 0, 7, 8});
    ASSERT_NE(detailed, nullptr);
    EXPECT_EQ(detailed->life, 50);
    EXPECT_EQ(detailed->first.id, 1u);

    // The appearance block with no flags, then the name and no shop name.
    const Bytes look = Bytes{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 1, 2, 3};
    const Bytes human = Bytes{51, 0, 1, 0, 2, 3, 0, 0, 0, 4, 1, 2, 3} + look + Bytes{9} + Str8("Tester") + Bytes{1, 2, 0, 3, 4};
    const auto person = Decoded<SPutHumanObjectPacket>(human);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->name, u"Tester");
    EXPECT_TRUE(person->shopName.empty());
    EXPECT_EQ(person->group, 4);

    // The tail after this head is one worn piece, whose first byte is the slot.
    const Bytes infoHead{52, 11, 0, 0, 0, 1, 8, 1};
    const Bytes helmet = Bytes{0, 0, 2, 0, 0, 0} + Str8("");
    const auto info = Decoded<SObjectInfoReplyPacket>(infoHead + helmet);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->equipment[0].colour.alpha, 0);
    // Only the slot differs from the accepted message above: 17 is outside the range, so the whole
    // reply is refused.
    EXPECT_FALSE(Decodes(infoHead + Bytes{17, 0, 2, 0, 0, 0} + Str8("")));
    EXPECT_FALSE(Decodes({52, 7, 0, 0, 0, 1, 0}));

    const auto self = Decoded<SSelfLookPacket>(Bytes{57, 9, 9, 9, 2, 8, 8, 0} + Str8("Me") + Bytes{0, 1, 2, 3, 4, 0});
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->name, u"Me");
    // Just the final byte is missing compared with the accepted payload, which shows that the
    // reader insists on it.
    EXPECT_FALSE(Decodes(Bytes{57, 9, 9, 9, 2, 8, 8, 0} + Str8("Me") + Bytes{0, 1, 2, 3, 4}));
}

TEST_F(Catalog, ItemsCarryTheirCountsAndContents) {
    const Bytes head = Bytes{15, 4, 0, 9, 1, 2, 3, 4, 5, 6} + Str8("Bag") + Str8("") + Str8("") + Bytes{7};
    // Count kind 2 is followed by a byte and then the number of contained items, here none.
    const auto empty = Decoded<SAddInventoryPacket>(head + Bytes{2, 8, 0});
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->contents.empty());
    EXPECT_EQ(empty->colour.alpha, 255);
    // A contained item of count kind 2 has no count field.
    const Bytes inner = Bytes{1, 0, 9, 1, 2, 3, 4, 5} + Str8("Herb") + Str8("") + Bytes{6, 2};
    const auto bag = Decoded<SAddInventoryPacket>(head + Bytes{2, 8, 1} + inner);
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->contents.size(), 1u);
    EXPECT_EQ(bag->contents[0].count.kind, 2);
    // Count kind 1 ends the message after one more byte: the count becomes 1 and no contents are
    // read.
    const auto single = Decoded<SAddInventoryPacket>(head + Bytes{1, 7});
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->count.count, 1);
    // 200 contained items are announced and one is there.
    EXPECT_FALSE(Decodes(head + Bytes{2, 8, 200} + inner));
}

TEST_F(Catalog, MerchantStepsFollowTheSubCodeTable) {
    const Bytes head{1, 0, 0, 0, 2, 3, 0, 4, 5, 0xCC, 0xCC, 0xCC, 0xCC};
    const Bytes text = Str16(5, 't');
    // Sub-codes 7 and 9 are refused even with the fields of 6 and of 2 behind them.
    EXPECT_FALSE(Decodes(Bytes{47, 7} + head + text + Bytes{0, 1, 0, 0}));
    EXPECT_FALSE(Decodes(Bytes{47, 9} + head + text + Bytes{0, 1}));
    // The fields match those accepted for sub-code 8 just below, so the sub-code alone causes the
    // refusal.
    EXPECT_FALSE(Decodes(Bytes{47, 12} + head + text + Bytes{0, 1}));
    const auto input = Decoded<SMerchantPacket>(Bytes{47, 8} + head + text + Bytes{0, 1});
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->value, 1);
    // The text limit is inclusive: 30000 characters pass and 30001 fail, though all the bytes are
    // present in both.
    EXPECT_NE(Decoded<SMerchantPacket>(Bytes{47, 2} + head + Str16(30000, 'a') + Bytes{0, 1}), nullptr);
    EXPECT_FALSE(Decodes(Bytes{47, 2} + head + Str16(30001, 'a') + Bytes{0, 1}));
    // A forged ware count.
    EXPECT_FALSE(Decodes(Bytes{47, 4} + head + text + Bytes{0, 1} + Str8("") + Bytes{0xFF, 0xFF, 0, 0}));
}

TEST_F(Catalog, CommunityNamesKeepTheirLimits) {
    const Bytes member = Bytes{58, 0, 0, 0, 0, 1, 0, 2, 3} + Str8("Seven77");
    MaxNameLength = 12;
    EXPECT_NE(Decoded<SUpdateGroupMembersPacket>(member), nullptr);
    // The identical bytes, with a name of seven characters, pass under 12 and fail under 6: the
    // limit is read at decoding time.
    MaxNameLength = 6;
    EXPECT_FALSE(Decodes(member));

    const auto none = Decoded<SMemberListPacket>({108, 0, 1, 0});
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->members.empty());
    // In member lists the limit is a fixed 30, so 31 characters fail whatever MaxNameLength is at
    // that point.
    EXPECT_NE(Decoded<SMemberListPacket>(Bytes{108, 1, 0, 1} + Str8(std::string(30, 'n')) + Bytes{1}), nullptr);
    EXPECT_FALSE(Decodes(Bytes{108, 1, 0, 1} + Str8(std::string(31, 'n')) + Bytes{1}));
    EXPECT_FALSE(Decodes(Bytes{108, 1, 1} + Str8(std::string(31, 'n'))));
}

TEST_F(Catalog, StatusBlocksFollowTheFlags) {
    // Flag 0x20 brings three u32 in a row, and stamina is the third. One byte less, as below,
    // fails the message.
    const auto points = Decoded<SStatusPacket>({8, 0x20, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3});
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->stamina, 3u);
    EXPECT_FALSE(Decodes({8, 0x20, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    // Current points are kept at most at the maxima of the same message.
    const Bytes maxima = Bytes{8, 0x60, 0xFF, 1, 0, 0, 0, 100, 0, 0, 0, 50, 0, 0, 0, 10} + Bytes(2 + 2 + 1 + 1 + 2 + 2 + 6 + 4 + 2 + 5, 0);
    // 0x60 joins the flag for the maxima (100, 50, 10) with the one for current points. The values
    // sent are 200, 20 and 30: the first drops to 100, the second fits under 50, and the third
    // drops to 10.
    const auto kept = Decoded<SStatusPacket>(maxima + Bytes{0, 0, 0, 200, 0, 0, 0, 20, 0, 0, 0, 30});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->hit, 100u);
    EXPECT_EQ(kept->mana, 20u);
    EXPECT_EQ(kept->stamina, 10u);
}

TEST_F(Catalog, ScriptsAndBouncesKeepTheirForms) {
    // Sub-type 3 is complete with two bytes.
    EXPECT_NE(Decoded<SScriptPacket>({68, 3}), nullptr);
    // Sub-type 4 is a u16 count and then a name and a u32 for each script; the packet's own name
    // stays empty.
    const auto announce = Decoded<SScriptPacket>(Bytes{68, 4, 0, 1} + Str8("shop") + Bytes{0, 0, 0, 2});
    ASSERT_NE(announce, nullptr);
    EXPECT_TRUE(announce->name.empty());
    EXPECT_EQ(announce->scripts[0].name, u"shop");
    EXPECT_FALSE(Decodes(Bytes{68, 5} + Str8("x")));
    // A count of 65535 with a single byte behind it is refused.
    EXPECT_FALSE(Decodes(Bytes{68, 4, 0xFF, 0xFF, 0}));

    // The text arrives compressed in the code page and is kept as UTF-16.
    const Bytes plain{'s', 'a', 'y', ' ', 0x82};
    // compressBound gives the worst case, and compress replaces size with the length really used.
    // The buffer must be shrunk to that before the payload is joined, or unused bytes would trail
    // the data.
    uLongf size = compressBound(plain.size());
    Bytes packed(size);
    compress(packed.data(), &size, plain.data(), plain.size());
    packed.resize(size);
    // Five input bytes pack to far less than 256, so the high byte of the length can be a plain 0.
    const auto text = Decoded<SScriptPacket>(Bytes{68, 1} + Str8("s") + Bytes{0, static_cast<uint8_t>(size)} + packed);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, u"say \u00e9");

    EXPECT_NE(Decoded<SBouncePacket>(Bytes{75} + Str16(30000, 'b')), nullptr);
    EXPECT_FALSE(Decodes(Bytes{75} + Str16(30001, 'b')));
}

}  // namespace
