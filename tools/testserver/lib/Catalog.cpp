/*
 * Turns the body of a client message into flat lists of numbers, texts and bytes, and builds a
 * fixed set of server messages from sample values. For reading, ReadCatalogClient joins input and
 * result in a Reader, and ReadBody picks the field order by message type; a broken rule is marked
 * as a refusal on the input, not returned. Formless handles the two messages whose last part does
 * not say which form it has. For the samples, CatalogServerSamples writes field after field and
 * gives the variants of a message different numbers.
 */
#include "tools/testserver/lib/Catalog.h"

#include <string>
#include <utility>

namespace testserver {

namespace {

struct Name {
    uint8_t type;
    const char* name;
};

// Types 24, 45 and 56 are named here but have no case in ReadBody, so they are read as messages
// without a body.
const Name kClientNames[] = {
    {5, "CBackPackPacket"},       {6, "CManufacturePacket"},   {7, "CGetPacket"},
    {8, "CDropPacket"},           {9, "CDropGoldPacket"},      {12, "CPutRequestPacket"},
    {14, "CSayPacket"},           {17, "CChangeDirPacket"},    {18, "CMemberListPacket"},
    {19, "CAttackPacket"},        {22, "CGuidePacket"},        {23, "CTradePacket"},
    {24, "CWhoPacket"},           {25, "CWhisperPacket"},      {27, "CToggleStatusPacket"},
    {28, "CUsePacket"},           {29, "CEmotionPacket"},      {30, "CWearPacket"},
    {31, "CTakeOffPacket"},       {41, "CGivePacket"},         {42, "CGiveGoldPacket"},
    {45, "CSelfLookPacket"},      {46, "CGroupPacket"},        {48, "CChangeSlotPacket"},
    {51, "CMovePacket"},          {53, "CMapCRCPacket"},       {56, "CRefreshPacket"},
    {57, "CMerchantPacket"},      {58, "CUpdatePartPacket"},   {59, "CBulletinPacket"},
    {63, "CFieldMapPacket"},      {67, "CObjectInfoRequestPacket"}, {68, "CShowObjectInfoPacket"},
    {71, "CAddAbilityPacket"},    {74, "CExchangePacket"},     {77, "CStartCastSpellPacket"},
    {79, "CPortraitPacket"},      {84, "CMovePathPacket"},     {86, "CCastSpellPacket"},
    {101, "CUseActionPacket"},    {108, "CScriptPacket"},      {113, "CProtectorPacket"},
    {114, "CWebBoardPacket"},
};

// Reads one field of each width into the message's numbers, texts or bytes.
struct Reader {
    // Both belong to the caller: a read moves the caller's cursor and appends to the caller's
    // message. Formless therefore hands in copies while it is still trying.
    WireIn& in;
    ClientMessage* out;

    uint32_t U8(const char* f) { return Keep(in.U8(f)); }
    uint32_t U16(const char* f) { return Keep(in.U16(f)); }
    uint32_t U32(const char* f) { return Keep(in.U32(f)); }
    void Bytes(uint32_t n, const char* f) { out->bytes = in.Bytes(n, f); }
    // The limit counts UTF-16 units, not bytes. A text over it refuses the message but is still
    // appended.
    std::u16string Str8(const char* f, size_t limit = 255) {
        std::u16string t = in.Str8(f);
        if (in.Ok() && t.size() > limit) in.Refuse(std::string(f) + " over " + std::to_string(limit) + " characters");
        out->texts.push_back(t);
        return t;
    }
    void U8s(int n, const char* f) {
        for (int i = 0; i < n; ++i) U8(f);
    }
    // Values land in wire order without their field names, so handlers find them by position: the
    // one byte of a board request is numbers[0] in OnWebBoard. A read added or dropped here shifts
    // the index of what follows.
    uint32_t Keep(uint32_t v) {
        out->numbers.push_back(v);
        return v;
    }
    // Does nothing once the input has failed, so a rule tested on a value read after the failure
    // gives no second reason.
    void Refuse(const std::string& why) {
        if (in.Ok()) in.Refuse(why);
    }
};

// The use argument of a kind: 1 a text, 2 an id, 3 four, 4 three, 6 and 9 two, 7 one u16, 8
// two u8, anything else nothing.
void UseArgument(Reader& r, uint32_t kind) {
    switch (kind) {
    case 1: r.Str8("argument text"); break;
    case 2: r.U32("argument id"); break;
    case 3:
    case 4:
    case 6:
    case 7:
    case 9: {
        // Kind 3 has four numbers and kind 4 has three, not the other way round; 7 has one, and 6
        // and 9 share the two at the end of the chain.
        const int n = kind == 3 ? 4 : kind == 4 ? 3 : kind == 7 ? 1 : 2;
        for (int i = 0; i < n; ++i) r.U16("argument number");
        break;
    }
    case 8: r.U8s(2, "argument byte"); break;
    default: break;
    }
}

// The merchant answer of a kind: 1, 2, 4, 6, 7 a text; 3 two; 5, 8, 9 a byte.
void MerchantAnswer(Reader& r, uint32_t kind) {
    // Kind 0 falls to the default and reads nothing, which is how Formless tests for a merchant
    // message that ends before any answer.
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 7: r.Str8("answer text"); break;
    case 3:
        r.Str8("answer text");
        r.Str8("second answer text");
        break;
    case 5:
    case 8:
    case 9: r.U8("answer byte"); break;
    default: break;
    }
}

// The tail of a message whose form the client does not send: the known form, or the first form
// that reads to the end.
template <typename ReadForm>
void Formless(WireIn& in, ClientMessage* out, int form, std::initializer_list<int> forms, ReadForm read) {
    // A form of 0 or more is taken as known and read directly on the caller's input. Bytes it
    // leaves over are not checked here; a negative form starts the search below.
    if (form >= 0) {
        Reader r{in, out};
        read(r, static_cast<uint32_t>(form));
        return;
    }
    for (int f : forms) {
        // Each trial starts from the same position with its own copy of the message, so the
        // numbers and texts of a form that does not fit are thrown away with the copy.
        WireIn trial = in;
        ClientMessage copy = *out;
        Reader r{trial, &copy};
        read(r, static_cast<uint32_t>(f));
        // Reading without an error is not enough: a short form would fit the start of a longer
        // one, so nothing may be left. The first form that passes wins, which makes the order of
        // the list part of the result.
        if (trial.Ok() && trial.Left() == 0) {
            in = trial;
            *out = std::move(copy);
            return;
        }
    }
    in.Refuse("no form reads the rest exactly");
}

// Fields are read in the order they have on the wire, and many cases let a value just read decide
// what follows. Refusals do not leave the function, so loops over a count test Ok() themselves and
// a bad count does not keep them running.
void ReadBody(uint8_t type, Reader& r, int form) {
    switch (type) {
    case 5: {
        const uint32_t sub = r.U8("sub-type");
        // Indexed by the sub-type: sub-type 2 is followed by four bytes, 4 by five. Sub-types over
        // 5 have no entry and read nothing more.
        const int args[] = {2, 3, 4, 2, 5, 4};
        if (sub <= 5) r.U8s(args[sub], "argument");
        break;
    }
    case 6: {
        const uint32_t sub = r.U8("sub-type");
        // Sub-types 0, 1 and 4 have fields of their own; for others the message ends after the
        // sub-type.
        if (sub == 0) {
            r.U8("first");
            r.U16("number");
            r.U8("second");
        } else if (sub == 1) {
            r.U8("second");
            r.U16("number");
        } else if (sub == 4) {
            r.U8s(2, "value");
            r.U16("number");
        }
        break;
    }
    case 7:
    case 9:
    case 12:
    case 19:
    case 68: r.U32("id or amount"); break;
    case 8: r.U8s(2, "slot and count"); break;
    case 14:
        r.U8("kind");
        r.Str8("text");
        break;
    case 17:
        // Directions run from 0 to 7. A refused value is still kept in numbers, because U8 stores
        // it before the test.
        if (r.U8("direction") > 7) r.Refuse("direction over 7");
        break;
    case 18: {
        const uint32_t sub = r.U8("sub-type");
        if (sub == 0) {
            r.U8("value");
        } else if (sub == 1) {
            const uint32_t op = r.U8("operation");
            // Operations 1 to 3 carry both names and 4 the second alone, so for operation 4 that
            // name is texts[0], not texts[1]. Either may have at most 30 characters.
            if (op >= 1 && op <= 3) r.Str8("first name", 30);
            if (op >= 1 && op <= 4) r.Str8("second name", 30);
            if (op == 5) r.U8("value");
        } else if (sub == 2) {
            // The second byte follows when the first is 0; any other value ends the message.
            if (r.U8("value") == 0) r.U8("second value");
        }
        break;
    }
    case 22:
    case 30:
    case 58:
    case 71:
    case 86:
    case 114: r.U8("value"); break;
    case 23: {
        const uint32_t sub = r.U8("sub-type");
        // The three sub-types share the list, but rows have a price in sub-type 0 alone. Two rows
        // give 2 + 2 * 3 = 8 numbers there and 2 + 2 * 2 = 6 in 3 and 130.
        if (sub == 0 || sub == 3 || sub == 130) {
            const uint32_t n = r.U8("count");
            for (uint32_t i = 0; i < n && r.in.Ok(); ++i) {
                r.U8("index");
                if (sub == 0) r.U32("price");
                r.U16("count");
            }
        } else if (sub == 128) {
            r.U32("value");
        }
        break;
    }
    case 25:
        r.U8("kind");
        r.Str8("receiver");
        r.Str8("text");
        break;
    case 27: {
        // The lead byte is kept in numbers although it must be 0, so the count is numbers[1] and
        // the options start at numbers[2].
        if (r.U8("lead") != 0) r.Refuse("lead byte is not 0");
        const uint32_t n = r.U8("count");
        for (uint32_t i = 0; i < n && r.in.Ok(); ++i) r.U8("option");
        break;
    }
    case 28: {
        r.U8("slot");
        // The kind is stored before its argument is read: numbers holds the slot, the kind and
        // then any numeric argument, while a text argument goes to texts[0].
        UseArgument(r, r.U8("argument kind"));
        break;
    }
    case 29:
        r.U8("flag");
        r.U8("emotion");
        r.U32("value");
        break;
    case 31: r.U8s(3, "value"); break;
    case 41:
        r.U8("slot");
        r.U32("receiver");
        break;
    case 42:
        r.U32("receiver");
        r.U32("amount");
        break;
    case 46: r.Str8("name"); break;
    case 48: {
        const uint32_t sub = r.U8("sub-type");
        // The slots and values depend on the sub-type: two bytes for 0, three for 1 and 8, two and
        // a u32 for 2, one for 7. Others end here.
        if (sub == 0) r.U8s(2, "slot");
        if (sub == 1 || sub == 8) r.U8s(3, "slot");
        if (sub == 2) {
            r.U8s(2, "slot");
            r.U32("value");
        }
        if (sub == 7) r.U8("slot");
        break;
    }
    case 51: {
        if (r.U8("direction") > 7) r.Refuse("direction over 7");
        if (r.U8("step") > 127) r.Refuse("step number over 127");
        // The top bit is left out of the test, so 0x81 passes as move kind 1. numbers keeps the
        // full byte 0x81, and a handler has to mask it again.
        const uint32_t kind = r.U8("move kind") & 0x7F;
        if (kind != 1 && kind != 2) r.Refuse("move kind not 1 or 2");
        break;
    }
    case 53:
        r.U16("map");
        r.U16("checksum");
        break;
    case 57:
        r.U8("context");
        r.U32("number");
        r.U16("value");
        // One form stands for those that read alike: 5 for 5, 8 and 9, and 1 for 1, 2, 4, 6 and 7.
        // With nothing left form 0 fits, and a single byte goes to form 5 before the text forms
        // are tried.
        Formless(r.in, r.out, form, {0, 5, 1, 3}, MerchantAnswer);
        break;
    case 59: {
        // Sub-type 6 alone carries more than the sub-type.
        if (r.U8("sub-type") == 6) {
            r.U16("value");
            r.Str8("title");
            r.Str8("author");
            // Reader has no method for a text of this width, so the body is appended by hand. It
            // must come after title and author to be texts[2].
            r.out->texts.push_back(r.in.Str16("body"));
        }
        break;
    }
    case 63:
        // Skipped bytes are not stored, so the first of the three values is numbers[0].
        r.in.Skip(2, "filler");
        for (int i = 0; i < 3; ++i) r.U16("value");
        break;
    case 67:
        r.U8("kind");
        r.U32("id");
        r.U8("what");
        break;
    case 74: {
        const uint32_t sub = r.U8("sub-type");
        // Sub-types over 5 have no id. Of the rest, 0, 4 and 5 end after the id, 1 adds a slot, 2
        // a slot and a count, and 3 an amount: an offer of 10 gives the numbers 3, id, 10.
        if (sub > 5) break;
        r.U32("id");
        if (sub == 1 || sub == 2) r.U8("slot");
        if (sub == 2) r.U8("count");
        if (sub == 3) r.U32("amount");
        break;
    }
    case 77: r.U16("spell"); break;
    // The length is read first and stays in numbers[0]; the block itself goes to bytes.
    case 79: r.Bytes(r.U16("length"), "block"); break;
    case 84: {
        r.U16("x");
        r.U16("y");
        r.U8("value");
        const uint32_t n = r.U8("count");
        // The refusal also stops the loop below, since Ok() is then false.
        if (n > 11) r.Refuse("more than 11 directions");
        for (uint32_t i = 0; i < n && r.in.Ok(); ++i) r.U8("direction");
        // These three follow a list of variable length, so their place in numbers depends on the
        // count: after 3 directions the second x is numbers[7], after none numbers[4].
        r.U16("x");
        r.U16("y");
        r.U8("value");
        break;
    }
    case 101:
        r.U8("page");
        r.U8("index");
        Formless(r.in, r.out, form, {5, 2, 3, 4, 6, 7, 1}, UseArgument);
        break;
    case 108: {
        const uint32_t sub = r.U8("sub-type");
        if (sub > 3) r.Refuse("sub-type " + std::to_string(sub));
        // Sub-type 3 has no further fields. A failed or refused input stops here as well.
        if (sub == 3 || !r.in.Ok()) break;
        r.Str8("script name");
        // The form grows with the sub-type: 0 ends after the name, 2 after the id, and 1 goes on
        // with key and value pairs. The script name is texts[0], so the first key is texts[1] and
        // its value texts[2].
        if (sub == 0) break;
        r.U32("script id");
        if (sub != 1) break;
        const uint32_t n = r.U16("count");
        for (uint32_t i = 0; i < n && r.in.Ok(); ++i) {
            r.Str8("key");
            r.Str8("value");
        }
        break;
    }
    case 113: {
        const uint32_t sub = r.U8("sub-type");
        r.U32("protector");
        // Sub-types 0 and 4 add a byte, 3 adds a second id, and the others end after the
        // protector's id.
        if (sub == 0 || sub == 4) r.U8("value");
        if (sub == 3) r.U32("target");
        break;
    }
    default: break;  // no body
    }
}

void Colour(WireOut& out, uint32_t r, uint32_t g, uint32_t b) {
    out.U8(r);
    out.U8(g);
    out.U8(b);
}

// Writes 21 bytes that are always there and up to 7 that depend on flags. The optional fields do
// not follow the order of their bits: 0x10 comes before 0x02. With 0x93 all four are written, with
// 0 none; other bits go out in the flag word but add nothing here.
void Appearance(WireOut& out, uint32_t flags) {
    out.U16(1201);
    for (uint32_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) out.U8(v);
    out.U32(flags);
    Colour(out, 20, 21, 22);
    if (flags & 0x01) Colour(out, 200, 100, 50);
    if (flags & 0x10) out.U16(4321);
    if (flags & 0x02) out.U8(33);
    if (flags & 0x80) out.U8(34);
}

// Kind 0 is followed by a u16 and kind 1 by a u8. For other kinds the caller writes what follows,
// if anything.
void Count(WireOut& out, uint32_t kind) {
    out.U8(kind);
    if (kind == 0) out.U16(250);
    if (kind == 1) out.U8(9);
}

// 26 letters and 4 digits make 30 characters, the longest name ReadBody accepts in message 18.
const std::u16string kName30 = u"Abcdefghijklmnopqrstuvwxyz0123";

}  // namespace

// Gives null for a type that is not in the table, so callers must test the result. The text is a
// literal and must not be freed.
const char* CatalogClientName(uint8_t type) {
    for (const Name& n : kClientNames) {
        if (n.type == type) return n.name;
    }
    return nullptr;
}

// Appends to out without clearing it. The caller must check the input afterwards: a refusal shows
// there, and so do bytes left behind by the cases that do not go through the Formless search. A
// type without a case reads nothing and is not refused.
void ReadCatalogClient(uint8_t type, WireIn& in, int form, int language, ClientMessage* out) {
    (void)language;
    Reader r{in, out};
    ReadBody(type, r, form);
}

// The last argument of Finish tells samples of the same message apart: -1 where there is one form,
// otherwise mostly the sub-type, kind, count or flags used. Optional parts are covered by pairs of
// samples, one with them and one without.
std::vector<ServerMessage> CatalogServerSamples() {
    std::vector<ServerMessage> s;
    // Map and movement.
    {
        WireOut o(4);
        for (uint32_t v : {120, 80, 8, 9}) o.U16(v);
        s.push_back(Finish(o, "SUserPositionPacket", -1));
    }
    {
        WireOut o(6);
        // Four different bytes make a swapped byte order visible: read backwards this would be
        // 0x04030201.
        o.U32(0x01020304);
        o.U16(1);
        // The largest u16 value; read as a signed number it would come out as -1.
        o.U16(65535);
        s.push_back(Finish(o, "SMoveHumanAckPacket", -1));
    }
    {
        WireOut o(11);
        o.U16(121);
        o.U16(80);
        o.U8(1);
        s.push_back(Finish(o, "SMovePacket", -1));
    }
    {
        WireOut o(12);
        o.U32(5001);
        o.U16(10);
        o.U16(11);
        o.U8(3);
        o.U8(2);
        s.push_back(Finish(o, "SMoveObjectPacket", -1));
    }
    {
        WireOut o(17);
        o.U32(5001);
        o.U8(6);
        s.push_back(Finish(o, "SChangeDirectionPacket", -1));
    }
    for (uint32_t sub : {1, 2, 3}) {
        WireOut o(20);
        o.U8(sub);
        s.push_back(Finish(o, "SMapCRCPacket", static_cast<int>(sub)));
    }
    {
        WireOut o(21);
        o.U16(7);
        o.U16(48);
        o.U16(32);
        o.U8(3);
        o.U8(1);
        o.Str8(u"Harbour");
        s.push_back(Finish(o, "SMapSizePacket", -1));
    }
    for (uint32_t kind : {0, 1}) {
        WireOut o(25);
        o.U8(kind);
        // Kind 1 puts one more byte ahead of the last one, so the 12 is the second byte in one
        // sample and the third in the other.
        if (kind == 1) o.U8(40);
        o.U8(12);
        s.push_back(Finish(o, "SPlaySoundPacket", static_cast<int>(kind)));
    }
    {
        WireOut o(31);
        o.U8(2);
        s.push_back(Finish(o, "SChangeWeatherPacket", -1));
    }
    {
        WireOut o(32);
        o.U8(23);
        o.U8(59);
        s.push_back(Finish(o, "SChangeHourPacket", -1));
    }
    // Once with two exits and once with none. The count decides the name as well, and the second
    // exit has an empty text.
    for (uint32_t n : {2, 0}) {
        WireOut o(46);
        o.Str8(n ? u"Harbour" : u"Video007");
        o.U8(n);
        o.Filler(1, 0xEE);
        for (uint32_t i = 0; i < n; ++i) {
            o.U16(10 + i);
            o.U16(20 + i);
            o.Str8(i ? u"" : u"Gate");
            o.Filler(2, 0xEE);
            o.U16(30 + i);
            o.U16(40 + i);
            o.U16(50 + i);
        }
        // With no exits the reader still wants a byte behind the skipped one.
        if (n == 0) o.Filler(1);
        s.push_back(Finish(o, "SFieldMapPacket", static_cast<int>(n)));
    }
    for (uint32_t release : {0, 1}) {
        WireOut o(81);
        o.U8(release);
        o.U8(5);
        s.push_back(Finish(o, "SBlockClientPacket", static_cast<int>(release)));
    }
    {
        WireOut o(88);
        o.U8(1);
        o.U8(255);
        s.push_back(Finish(o, "SMapStatusPacket", -1));
    }
    // A short path and one with 11 steps, the most ReadBody allows in message 84.
    for (uint32_t n : {2, 11}) {
        WireOut o(100);
        o.U32(5001);
        o.U16(10);
        o.U16(11);
        o.U8(1);
        o.U8(n);
        // The remainder keeps directions within 0 to 7: eleven steps give 0 to 7 and then 0, 1, 2.
        for (uint32_t i = 0; i < n; ++i) o.U8(i % 8);
        o.U16(12);
        o.U16(13);
        o.U8(2);
        s.push_back(Finish(o, "SMovePathPacket", static_cast<int>(n)));
    }
    // World objects.
    for (uint32_t flags : {0x00000093u, 0u}) {
        WireOut o(5);
        o.U32(5002);
        for (uint32_t v : {1, 2, 3}) o.U8(v);
        Appearance(o, flags);
        o.U8(77);
        s.push_back(Finish(o, "SUserAppearancePacket", flags ? 1 : 0));
    }
    {
        WireOut o(7);
        // The count must equal the length of kinds below and the bound of the loop.
        o.U16(7);
        const uint32_t kinds[] = {1, 2, 3, 13, 14, 4, 9};
        for (uint32_t i = 0; i < 7; ++i) {
            const uint32_t kind = kinds[i];
            o.U16(10 + i);
            o.U16(20 + i);
            o.U8(kind);
            o.U32(6000 + i);
            // Kind 3 gets 32768, a u16 with the top bit set, where the others get 100 plus their
            // index.
            o.U16(kind == 3 ? 32768 : 100 + i);
            if (kind == 1 || kind == 2 || kind == 4) {
                Colour(o, 1, 2, 3);
                o.U8(4);
                o.U8(5);
                o.U16(600);
                // Kind 1 shows the three optional fields and a name; 2 and 4 go without both. The
                // order here is 0x01, 0x02, 0x10, unlike Appearance, which writes 0x10 before
                // 0x02.
                const uint32_t flags = kind == 1 ? 0x13 : 0;
                o.U32(flags);
                if (flags & 1) Colour(o, 9, 8, 7);
                if (flags & 2) o.U8(66);
                if (flags & 0x10) o.U16(999);
                o.Str8(kind == 1 ? u"Wolf" : u"");
            } else if (kind == 3 || kind == 13) {
                for (uint32_t v : {1, 2, 3, 4, 5}) o.U8(v);
                o.Str8(u"Shiny thing");
            } else if (kind == 14) {
                o.U8(1);
            }
        }
        s.push_back(Finish(o, "SDrawObjectsPacket", 1));
    }
    {
        WireOut o(7);
        o.U16(0);
        s.push_back(Finish(o, "SDrawObjectsPacket", 0));
    }
    for (uint32_t flags : {0x19u, 0u}) {
        WireOut o(19);
        o.U32(flags ? 0x00050007 : 5001);
        o.U32(flags ? 0x00080009 : 5002);
        o.U8(3);
        o.U16(400);
        o.U16(20);
        o.U8(flags);
        // Bit 0x01 alone adds fields; the 0x18 also set in the first sample changes nothing but
        // the flag byte. The byte 8 follows in both samples, behind the optional block.
        if (flags & 1) {
            o.U8(1);
            o.U16(2);
            o.U16(3);
            o.U16(4);
            o.U8(50);
            o.U32(6);
            o.U32(7);
        }
        o.U8(8);
        s.push_back(Finish(o, "SDamageEffectPacket", flags ? 1 : 0));
    }
    {
        WireOut o(26);
        o.U32(5001);
        o.U8(4);
        o.U16(150);
        o.U8(1);
        s.push_back(Finish(o, "SMotionPacket", -1));
    }
    for (uint32_t flags : {3, 0}) {
        WireOut o(41);
        o.U32(0x00050007);
        o.U32(5003);
        o.U16(77);
        o.U16(10);
        o.U8(flags);
        s.push_back(Finish(o, "SEffectPacket", static_cast<int>(flags)));
    }
    for (uint32_t flags : {0x00002093u, 0u}) {
        WireOut o(51);
        o.U16(30);
        o.U16(31);
        o.U8(2);
        o.U32(5004);
        for (uint32_t v : {1, 2, 3}) o.U8(v);
        // One flag word rules two places: Appearance writes the fields of 0x93, and bit 0x2000
        // adds a second text after the name further down.
        Appearance(o, flags);
        o.U8(9);
        o.Str8(u"Tester");
        if (flags & 0x2000) o.Str8(u"Cheap swords");
        o.U8(1);
        o.U8(2);
        o.U16(3);
        o.U8(4);
        s.push_back(Finish(o, "SPutHumanObjectPacket", flags ? 1 : 0));
    }
    {
        WireOut o(52);
        o.U8(6);
        o.U32(5005);
        o.U8(0);
        o.U16(12);
        o.U8(3);
        o.U32(99999);
        o.U8(4);
        o.U8(0);
        o.U8(2);
        s.push_back(Finish(o, "SObjectInfoReplyPacket", 6));
    }
    // Five bits switch five blocks, written from the lowest bit up; 0x1F has them all and 0 ends
    // after the flag byte. The empty sample is labelled 110, to differ from the full one's 11.
    for (uint32_t flags : {0x1Fu, 0u}) {
        WireOut o(52);
        o.U8(11);
        o.U32(5005);
        o.U8(flags);
        if (flags & 1) {
            o.Str8(u"Tester");
            o.U8(1);
            o.U8(2);
            o.U32(0x80000001);
        }
        if (flags & 2) o.Bytes16({1, 2, 3, 250});
        if (flags & 4) {
            o.U8(2);
            for (uint32_t i = 0; i < 2; ++i) {
                o.U8(i);
                o.U8(i + 1);
                o.Str8(i ? u"" : u"Line");
            }
        }
        if (flags & 8) {
            o.U8(2);
            // The first slot has a colour and the second has all zeros. The slot also goes into
            // the next number, giving 700 and 716.
            for (uint32_t slot : {0, 16}) {
                o.U8(slot);
                o.U16(700 + slot);
                if (slot) {
                    Colour(o, 0, 0, 0);
                } else {
                    Colour(o, 10, 0, 0);
                }
                o.Str8(u"Helmet");
            }
        }
        if (flags & 16) {
            o.U8(2);
            o.Str8(u"Key");
            o.Str8(u"Value");
            // The second pair has an empty key and a value of 30 characters.
            o.Str8(u"");
            o.Str8(kName30);
        }
        s.push_back(Finish(o, "SObjectInfoReplyPacket", flags ? 11 : 110));
    }
    {
        WireOut o(54);
        o.U16(321);
        s.push_back(Finish(o, "SUserListPacket", -1));
    }
    {
        WireOut o(57);
        // The filler ahead of the name is 3 + 1 + 2 + 1 = 7 bytes and the filler behind it 1 + 4 +
        // 1 = 6. A changed length would move the name.
        o.Filler(3, 0xAA);
        o.Filler(1, 2);
        o.Filler(2, 0xBB);
        o.Filler(1, 0);
        o.Str8(u"Tester");
        o.Filler(1);
        o.Filler(4);
        o.Filler(1);
        s.push_back(Finish(o, "SSelfLookPacket", -1));
    }
    {
        WireOut o(60);
        o.U32(5006);
        o.U8(1);
        o.U8(80);
        o.U8(0);
        s.push_back(Finish(o, "SShowObjectInfoPacket", -1));
    }
    s.push_back(Finish(WireOut(73), "SPortraitPacket", -1));
    {
        WireOut o(14);
        o.U32(5007);
        s.push_back(Finish(o, "SRemoveObjectsPacket", -1));
    }
    {
        WireOut o(95);
        o.U32(5008);
        s.push_back(Finish(o, "SDieObjectsPacket", -1));
    }
    // Items.
    for (uint32_t kind : {0, 1, 2, 3}) {
        WireOut o(15);
        o.U8(4);
        o.U16(900);
        Colour(o, 1, 2, 3);
        o.U8(4);
        o.U8(5);
        o.U8(6);
        o.Str8(u"Potion");
        o.Str8(u"Heals a little.");
        o.Str8(kind == 3 ? u"" : u"Use it?");
        o.U8(7);
        Count(o, kind);
        // Count writes just the kind for a 2, so the contents are added here: a byte, the number
        // of items and the items. They carry their own cell numbers, 1 and 3, which leaves a gap
        // at 2.
        if (kind == 2) {
            o.U8(8);
            o.U8(2);
            for (uint32_t c : {0, 2}) {
                o.U8(c + 1);
                o.U16(901);
                Colour(o, 9, 9, 9);
                o.U8(1);
                o.U8(2);
                o.Str8(u"Herb");
                o.Str8(u"");
                o.U8(3);
                // c serves as the inner item's kind too: the first has a count of 250, the second
                // is of kind 2 but gets no contents of its own.
                Count(o, c);
            }
        }
        s.push_back(Finish(o, "SAddInventoryPacket", static_cast<int>(kind)));
    }
    {
        // Kind 2 again, with zeros and empty texts in most fields and no items inside. The label
        // 20 keeps it apart from the samples 0 to 3 above.
        WireOut o(15);
        o.U8(5);
        o.U16(902);
        Colour(o, 0, 0, 0);
        for (int i = 0; i < 3; ++i) o.U8(0);
        for (int i = 0; i < 3; ++i) o.Str8(u"");
        o.U8(0);
        o.U8(2);
        o.U8(0);
        o.U8(0);
        s.push_back(Finish(o, "SAddInventoryPacket", 20));
    }
    {
        WireOut o(16);
        o.U8(4);
        s.push_back(Finish(o, "SRemoveInventoryPacket", -1));
    }
    {
        WireOut o(55);
        o.U8(16);
        o.U16(903);
        Colour(o, 4, 5, 6);
        o.U8(1);
        o.Str8(u"Sword");
        o.Str8(u"Sharp.");
        o.U8(2);
        o.U8(3);
        s.push_back(Finish(o, "SAddEquipmentPacket", -1));
    }
    {
        WireOut o(56);
        o.U8(3);
        s.push_back(Finish(o, "SRemoveEquipmentPacket", -1));
    }
    for (uint32_t sub : {0, 2, 3, 4}) {
        WireOut o(103);
        o.U8(sub);
        // Sub-type 4 has no branch and consists of the sub-type alone.
        if (sub == 0) {
            o.U8(1);
            o.U8(2);
        } else if (sub == 2) {
            o.U8(1);
            o.U16(904);
            Colour(o, 7, 8, 9);
            o.U8(1);
            o.Str8(u"Bread");
            o.Str8(u"Fresh.");
            o.U8(1);
            Count(o, 0);
        } else if (sub == 3) {
            o.U8(5);
        }
        s.push_back(Finish(o, "SManufacturePacket", static_cast<int>(sub)));
    }
    for (uint32_t sub : {0, 1, 2, 3}) {
        WireOut o(106);
        o.U8(sub);
        // Sub-types 0, 1 and 2 have the layouts that BackPackOpen, BackPackFill and BackPackTake
        // write, so a change of a field has to be made in both places. Sub-type 3 is a single
        // byte.
        if (sub <= 2) o.U8(6);
        if (sub == 1 || sub == 2) o.U8(1);
        if (sub == 1) {
            o.U16(905);
            Colour(o, 1, 1, 1);
            o.U8(2);
            o.U8(3);
            o.Str8(u"Ring");
            o.Str8(u"Gold.");
            o.U8(4);
            Count(o, 1);
        }
        s.push_back(Finish(o, "SBackPackPacket", static_cast<int>(sub)));
    }
    // Trade, exchange and merchants.
    for (uint32_t sub : {0, 1, 2, 3, 4, 5, 6, 8}) {
        WireOut o(47);
        o.U8(sub);
        o.U8(1);
        o.U32(70000 + sub);
        o.U8(2);
        o.U16(3);
        o.U8(4);
        o.Filler(4, 0xCC);
        o.Str16(sub == 2 ? u"" : u"Welcome, traveller.\nWhat will it be?");
        // The fields up to the long text are common to all sub-types. Behind it, 1 and 3 add an
        // argument text, and then comes the part that belongs to the sub-type: options, a number,
        // wares or a list.
        if (sub == 1 || sub == 3) o.Str8(u"Argument");
        if (sub == 0 || sub == 1) {
            o.U8(2);
            o.Str8(u"Buy");
            o.U16(1);
            o.Str8(u"Leave");
            o.U16(2);
        } else if (sub == 2 || sub == 3 || sub == 5 || sub == 8) {
            o.U16(400 + sub);
        } else if (sub == 4) {
            // The row count is a u16 here and in sub-type 6, but a u8 for the options of 0 and 1.
            o.U16(9);
            o.Str8(u"Wares");
            o.U16(2);
            for (uint32_t i = 0; i < 2; ++i) {
                o.U16(906 + i);
                o.U32(100 * (i + 1));
                o.Str8(i ? u"Axe" : u"Bow");
                o.Str8(i ? u"" : u"Long range.");
            }
        } else if (sub == 6) {
            o.U16(10);
            o.U16(2);
            o.U32(1);
            o.Str8(u"One");
            o.U32(2);
            o.Str8(u"Two");
        }
        s.push_back(Finish(o, "SMerchantPacket", static_cast<int>(sub)));
    }
    for (uint32_t sub : {0, 1, 2, 3, 4, 5, 6}) {
        WireOut o(66);
        o.U8(sub);
        if (sub == 0) {
            o.U32(5009);
            // Sub-types 1 to 5 start with a byte that 0 does not have, and 1 ends after it.
            // Sub-type 6 is the sub-type alone.
            o.Str8(u"Partner");
        } else if (sub <= 5) {
            o.U8(1);
        }
        if (sub == 2) {
            o.U8(3);
            o.U16(907);
            Colour(o, 2, 3, 4);
            o.U8(1);
            o.U16(12);
            o.Str8(u"Shield");
            o.Str8(u"help.shield");
            o.U8(1);
        } else if (sub == 3) {
            o.U32(123456);
        } else if (sub == 4 || sub == 5) {
            o.Str8(sub == 4 ? u"Accepted." : u"");
        }
        s.push_back(Finish(o, "SExchangePacket", static_cast<int>(sub)));
    }
    for (uint32_t sub : {0, 1, 2, 3, 4}) {
        WireOut o(110);
        o.U8(sub);
        if (sub == 0) {
            // Sub-type 0 lists two rows whose numbers differ by the index, so mixed-up rows would
            // show. Sub-type 4 matches no branch and has no fields.
            o.U8(2);
            for (uint32_t i = 0; i < 2; ++i) {
                o.U8(i);
                o.U16(908 + i);
                Colour(o, 5, 6, 7);
                o.U8(1);
                o.Str8(i ? u"Cap" : u"Cloak");
                o.Str8(u"help.item");
                o.U8(i);
                o.U32(1000 + i);
                o.U16(3 + i);
            }
        } else if (sub == 1) {
            o.U8(2);
            o.U8(4);
            o.U8(9);
        } else if (sub == 2) {
            o.U8(4);
            o.U16(20);
        } else if (sub == 3) {
            o.U8(1);
        }
        s.push_back(Finish(o, "STradePacket", static_cast<int>(sub)));
    }
    // Chat and community.
    {
        WireOut o(10);
        o.U8(1);
        o.Str16(u"The server restarts soon.\tSave your work.");
        s.push_back(Finish(o, "SMessagePacket", -1));
    }
    {
        WireOut o(13);
        o.U8(0);
        o.U32(5010);
        o.Str8(u"Hello \"there\"");
        s.push_back(Finish(o, "SSayPacket", -1));
    }
    for (uint32_t sub : {0, 3, 4}) {
        WireOut o(58);
        o.U8(sub);
        o.U32(5011);
        if (sub == 0) {
            o.U16(3);
            o.U8(4);
            // Six characters: the user-id limit of every language.
            o.Str8(u"Member");
        } else if (sub == 3) {
            o.U8(70);
        }
        s.push_back(Finish(o, "SUpdateGroupMembersPacket", static_cast<int>(sub)));
    }
    struct MemberForm {
        uint32_t sub;
        uint32_t op;
    };
    // The pairs cover the list, name, single-byte and empty forms, not every operation.
    for (MemberForm f : {MemberForm{0, 1}, MemberForm{1, 0}, MemberForm{1, 2}, MemberForm{1, 4}, MemberForm{1, 6},
                         MemberForm{2, 0}, MemberForm{2, 1}, MemberForm{2, 2}, MemberForm{3, 0}}) {
        WireOut o(108);
        o.U8(f.sub);
        // Sub-type 3 has no operation byte; its 0 is there to fill the struct and form the label.
        if (f.sub <= 2) o.U8(f.op);
        const bool states = f.sub == 0 || (f.sub == 1 && f.op == 0);
        const bool jobs = f.sub == 2 && f.op == 1;
        // Both lists hold a name and a byte per row. The jobs list adds one more byte to each row,
        // so a reader must know which list it has.
        if (states || jobs) {
            o.U8(2);
            o.Str8(kName30);
            o.U8(1);
            if (jobs) o.U8(3);
            o.Str8(u"Friend");
            o.U8(0);
            if (jobs) o.U8(4);
        } else if (f.sub == 1 && f.op >= 1 && f.op <= 3) {
            o.Str8(u"Guildmate");
        } else if ((f.sub == 1 && f.op == 4) || (f.sub == 2 && f.op == 0)) {
            o.U8(5);
        }
        // Operations stay below 10, so the label is unique: sub-type 2 with operation 1 gives 21.
        s.push_back(Finish(o, "SMemberListPacket", static_cast<int>(f.sub * 10 + f.op)));
    }
    // Actions, spells and status.
    for (uint32_t flags : {0xFBu, 0x20u, 0x00u}) {
        WireOut o(8);
        o.U8(flags);
        // The blocks follow from the highest bit down: 0x40, 0x20, 0x10, 0x08. 0xFB has all four,
        // 0x20 just the second, and 0 sends the flag byte alone. The remaining bits of 0xFB add no
        // fields.
        if (flags & 0x40) {
            o.Filler(1, 0x55);
            o.U8(12);
            o.U32(500);
            o.U32(300);
            o.U32(200);
            o.U16(1);
            o.U16(2);
            o.U8(3);
            o.U8(4);
            o.U16(5);
            o.U16(6);
            for (uint32_t v : {10, 11, 12, 13, 14, 15}) o.U8(v);
            o.U32(7);
            o.U16(0xE4E4);
            for (uint32_t v : {1, 2, 3, 4, 5}) o.U8(v);
        }
        if (flags & 0x20) {
            o.U32(450);
            o.U32(300);
            // The value tells the two samples with this block apart: 10 after the 0x40 block,
            // 999999 when the block stands alone.
            o.U32(flags & 0x40 ? 10 : 999999);
        }
        if (flags & 0x10) {
            o.U32(123456);
            o.U16(7);
            o.U32(200000);
        }
        if (flags & 0x08) {
            for (uint32_t v : {1, 2, 3, 4, 5}) o.U8(v);
            o.Str8(u"Blessed");
        }
        s.push_back(Finish(o, "SStatusPacket", static_cast<int>(flags)));
    }
    s.push_back(Finish(WireOut(18), "SUseActionEndPacket", -1));
    {
        WireOut o(44);
        o.U32(31);
        o.U8(1);
        o.U16(910);
        o.U8(2);
        o.Str8(u"Haste");
        o.U8(3);
        o.U32(60);
        o.U32(120);
        s.push_back(Finish(o, "SAddLastingSpellPacket", -1));
    }
    {
        WireOut o(45);
        // The same 31 as in the sample that adds a lasting spell, so the two fit together when
        // sent in order.
        o.U32(31);
        s.push_back(Finish(o, "SRemoveLastingSpellPacket", -1));
    }
    {
        WireOut o(72);
        o.U32(17);
        s.push_back(Finish(o, "SCancelCastSpellPacket", -1));
    }
    {
        WireOut o(82);
        o.U32(18);
        o.U8(2);
        s.push_back(Finish(o, "SCastSpellPacket", -1));
    }
    {
        WireOut o(98);
        o.U8(1);
        o.U8(40);
        o.U16(911);
        o.U8(1);
        o.U8(2);
        o.U8(3);
        o.Str8(u"Fireball");
        o.Str8(u"F");
        o.Str8(u"");
        o.Str8(u"Burns.");
        o.U8(4);
        o.U16(5);
        s.push_back(Finish(o, "SAddActionPacket", -1));
    }
    {
        WireOut o(99);
        // Repeats the 1 and 40 of the action added above, so this sample names that same action.
        o.U8(1);
        o.U8(40);
        s.push_back(Finish(o, "SRemoveActionPacket", -1));
    }
    // Scripts, board and others.
    for (uint32_t sub : {0, 1, 2, 3, 4}) {
        WireOut o(68);
        o.U8(sub);
        // Sub-types 3 and 4 have no name. 2 consists of the name and 3 of nothing beyond the
        // sub-type.
        if (sub != 3 && sub != 4) o.Str8(u"welcome");
        if (sub == 0) {
            o.U32(42);
            o.U32(0xDEADBEEF);
            // The scripts are counted with a u8 here, but with a u16 in sub-type 4, although the
            // rows are the same text and u32.
            o.U8(2);
            o.Str8(u"common");
            o.U32(1);
            o.Str8(u"shop");
            o.U32(2);
            o.U16(2);
            o.Str8(u"name");
            o.Str8(u"Tester");
            o.Str8(u"level");
            o.Str8(u"");
        } else if (sub == 1) {
            // The sub-type and the name stay outside the zipped part, which holds the script text
            // alone.
            o.BeginZip();
            o.RawText(u"function main()\r\n  say(\"hello\")\r\nend\r\n");
            o.EndZip();
        } else if (sub == 4) {
            o.U16(2);
            o.Str8(u"common");
            o.U32(1);
            o.Str8(u"shop");
            o.U32(2);
        }
        s.push_back(Finish(o, "SScriptPacket", static_cast<int>(sub)));
    }
    {
        WireOut o(75);
        // The block includes 0 and 0xFF, so a reader that stops at a zero byte or sign-extends a
        // byte would show it.
        o.Bytes16({0, 1, 2, 0xFE, 0xFF});
        s.push_back(Finish(o, "SBouncePacket", -1));
    }
    {
        WireOut o(97);
        // The same order as WebBoard in the board area: result, base, page.
        o.U8(0);
        o.Str8(u"http://127.0.0.1/board/");
        o.Str8(u"list?page=2");
        s.push_back(Finish(o, "SWebBoardPacket", -1));
    }
    for (uint32_t sub : {0, 1, 2}) {
        WireOut o(113);
        o.U8(sub);
        if (sub == 0) {
            o.U8(1);
            // Two different bytes again: swapped, 258 would be read as 513.
            o.U16(0x0102);
        } else if (sub == 1) {
            o.U8(2);
            o.U32(5012);
            o.Str8(u"Guardian");
            o.U32(80);
            o.U32(100);
            o.U32(3);
            o.U8(4);
        }
        s.push_back(Finish(o, "SProtectorPacket", static_cast<int>(sub)));
    }
    return s;
}

}  // namespace testserver
