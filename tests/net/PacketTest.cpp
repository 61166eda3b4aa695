// The message base classes, the factory and the hand-written edge cases of the connection
// messages, byte by byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/net/EncodedPacket.h"
#include "tools/testserver/lib/Messages.h"

namespace {

using Bytes = std::vector<uint8_t>;

using nettest::Encoded;

// The buffer starts at zlib's worst-case size so that compress has room; compress then writes the
// real length into size, and the resize drops the unused tail.
Bytes Compressed(const Bytes& data) {
    uLongf size = compressBound(data.size());
    Bytes out(size);
    compress(out.data(), &size, data.data(), data.size());
    out.resize(size);
    return out;
}

// High byte first: 300 becomes 1, 44. Bits above the lower sixteen are lost, so v must stay below
// 65536.
void PutU16(Bytes& out, size_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

class Packets : public ::testing::Test {
protected:
    Packets() {
        UniAPI::SetCurrentCodePage(437);
        factory.RegisterAll();
    }

    // The first payload byte picks the class, so an empty payload makes at() throw. Null stands
    // for both an unknown code and a failed decode. The kind is checked before the cast to T, and
    // the caller owns the result.
    template <typename T>
    std::unique_ptr<T> Decoded(const Bytes& payload) {
        std::unique_ptr<SPacket> packet(factory.Create(payload.at(0)));
        if (!packet || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()))) return nullptr;
        EXPECT_TRUE(packet->IsKindOf(&T::classRecord));
        return std::unique_ptr<T>(static_cast<T*>(packet.release()));
    }

    PacketFactory factory;
};

TEST_F(Packets, TheFactoryMakesServerClassesOnly) {
    std::unique_ptr<SPacket> version(factory.Create(0));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version->GetName(), "SVersionCheckPacket");
    EXPECT_TRUE(version->IsKindOf(&SPacket::classRecord));
    EXPECT_TRUE(version->IsKindOf(&Packet::classRecord));
    EXPECT_FALSE(version->IsKindOf(&CPacket::classRecord));
    // Code 0 names a different class in each direction: Create used the server's, this lookup
    // gives the client's.
    EXPECT_EQ(factory.GetClientClass(0), &CVersionPacket::classRecord);
    EXPECT_EQ(factory.Create(1), nullptr);
    EXPECT_EQ(factory.Create(9), nullptr);  // a client-only code
    // Create goes by the code it is asked for, not by the type the message reports: SCheckPacket
    // has type 2 but is now made for code 1.
    factory.SetServerClass(1, &SCheckPacket::classRecord);
    std::unique_ptr<SPacket> check(factory.Create(1));
    EXPECT_STREQ(check->GetName(), "SCheckPacket");
}

// A message that tells when it is gone.
struct Counted : CPacket {
    // The destructor writes through the pointer, so the counter must outlive the message.
    explicit Counted(int* deaths) : CPacket(14), deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    const char* GetName() const override { return "Counted"; }
    int* deaths_;
};

TEST_F(Packets, SendWithoutASocketDeletesOnlyAutoDeleteMessages) {
    int deaths = 0;
    (new Counted(&deaths))->Send();
    EXPECT_EQ(deaths, 1);
    Counted kept(&deaths);
    // This message lives on the stack, so auto-delete has to be off before Send, which would
    // otherwise delete it.
    kept.SetAutoDelete(false);
    kept.Send();
    EXPECT_EQ(deaths, 1);
}

TEST_F(Packets, TheReleaserDeletesOnlyAutoDeleteMessages) {
    auto* kept = new SCheckPacket();
    // With auto-delete off the releaser leaves the message to its owner, hence the delete by hand
    // below.
    kept->SetAutoDelete(false);
    SPacket::Release(kept);
    EXPECT_EQ(kept->GetType(), 2);  // still alive for the sanitizer
    delete kept;
    SPacket::Release(new SCheckPacket());
    SPacket::Release(nullptr);
}

TEST_F(Packets, EncodingThatDoesNotFitGivesNoBytes) {
    CExceptionPacket big;
    big.text = std::u16string(9996, u'x');  // type, kind, 2-byte length: 9999 bytes, no spare
    EXPECT_TRUE(Encoded(big).empty());
    // One character less gives 1 + 1 + 2 + 9995 = 9999 bytes, which still fits; the text before
    // made 10000.
    big.text.pop_back();
    EXPECT_EQ(Encoded(big).size(), 9999u);
}

TEST_F(Packets, ClientMessagesByteByByte) {
    CVersionPacket version;
    // The number goes out as two bytes, high byte first. The last byte is 'D' plus the second
    // argument: 1 gives 'E', 7 gives 'K'.
    version.Set(102, 1);
    EXPECT_EQ(Encoded(version), (Bytes{0, 0, 102, 'A', 'E'}));
    version.Set(0x1234, 7);
    EXPECT_EQ(Encoded(version), (Bytes{0, 0x12, 0x34, 'A', 'K'}));

    CMultiServerPacket current;
    current.subType = CMultiServerPacket::kCurrent;
    current.serverId = 7;
    EXPECT_EQ(Encoded(current), (Bytes{0x57, 0x00, 0x07}));
    // A sub-type without an encoding gives no bytes at all, the same result as a message that does
    // not fit.
    current.subType = 2;
    EXPECT_TRUE(Encoded(current).empty());

    CTransferServerPacket transfer;
    // The ticket has no length in front of it: one type byte and 20 ticket bytes make 21.
    transfer.ticket.assign(20, 0x5A);
    const Bytes ticket = Encoded(transfer);
    ASSERT_EQ(ticket.size(), 21u);
    EXPECT_EQ(ticket[0], 16);

    CNewUserPacket user;
    // Each text is a length byte and its characters, so the empty club account is a single 0.
    // Describe shows stars in place of the password.
    user.languageIndex = 1;
    user.userId = u"ab";
    user.password = u"pw";
    user.clubAccount = u"";
    EXPECT_EQ(Encoded(user), (Bytes{2, 2, 'a', 'b', 2, 'p', 'w', 0}));
    EXPECT_EQ(user.Describe(), "\"ab\" *** \"\"");
    // The language index changes the layout: with 3, the password is followed by the first detail
    // (1, 'x'), a 0 and the ISP code.
    user.languageIndex = 3;
    user.firstDetail = u"x";
    user.ispCode = 9;
    EXPECT_EQ(Encoded(user), (Bytes{2, 2, 'a', 'b', 2, 'p', 'w', 1, 'x', 0, 9}));

    CMetaDataPacket announce;
    EXPECT_EQ(Encoded(announce), (Bytes{15, 3}));
    CQuitPacket quit;
    EXPECT_EQ(Encoded(quit), (Bytes{11}));
}

TEST_F(Packets, VersionAnswerCarriesTheKeyWithANulAndRefusesOtherResults) {
    // Type, result, four CRC bytes with the high one first, table mode, and the key's length 9
    // ahead of its characters. The key has no NUL on the wire, so the string comparison below
    // holds only if decoding adds one.
    Bytes payload{0, 0, 0x11, 0x22, 0x33, 0x44, 5, 9};
    for (char c : std::string("Trabu7Lx.")) payload.push_back(static_cast<uint8_t>(c));
    payload.push_back(0);  // no agent servers
    auto answer = Decoded<SVersionCheckPacket>(payload);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->listCrc, 0x11223344u);
    EXPECT_EQ(answer->tableMode, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer->key), "Trabu7Lx.");
    EXPECT_EQ(answer->Describe(), "0 287454020 5 9 5472616275374c782e 0");
    EXPECT_EQ(Decoded<SVersionCheckPacket>(Bytes{0, 3, 0}), nullptr);
}

TEST_F(Packets, CheckValueAndTruncatedListsAreRefused) {
    // The check value fills the last four bytes, high byte first; flipping its lowest bit below
    // changes just the final byte.
    const auto badGuy = [](uint32_t check) {
        return Bytes{74, 1, 0, static_cast<uint8_t>(check >> 24), static_cast<uint8_t>(check >> 16),
                     static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check)};
    };
    EXPECT_NE(Decoded<SBadGuyPacket>(badGuy(kBadGuyCheckValue)), nullptr);
    EXPECT_EQ(Decoded<SBadGuyPacket>(badGuy(kBadGuyCheckValue ^ 1)), nullptr);

    // One server record whose last text is cut short inside the compressed list.
    Bytes list{1, 0, 1, 0, 0, 127, 0x1B, 0x58, 0, 1, 'A', 0, 3, 'x'};
    // Type 86, then the compressed size in two bytes, then the zlib data. The compression itself
    // is intact, so the refusal comes from the list inside, whose last text claims 3 characters
    // and has 1.
    Bytes payload{86};
    Bytes zipped = Compressed(list);
    PutU16(payload, zipped.size());
    payload.insert(payload.end(), zipped.begin(), zipped.end());
    EXPECT_EQ(Decoded<SMultiServerPacket>(payload), nullptr);
    list.back() = 0;
    // The claimed length 3 becomes 0, and the pop removes the character that followed it.
    list[list.size() - 2] = 0;  // ... "A", "", "" : complete
    list.pop_back();
    zipped = Compressed(list);
    payload = {86};
    PutU16(payload, zipped.size());
    payload.insert(payload.end(), zipped.begin(), zipped.end());
    auto servers = Decoded<SMultiServerPacket>(payload);
    ASSERT_NE(servers, nullptr);
    ASSERT_EQ(servers->servers.size(), 1u);
    EXPECT_EQ(servers->servers[0].port, 7000);
    EXPECT_EQ(servers->listBytes, list);
    EXPECT_EQ(servers->Describe(), "{1 0 16777343 7000 0 \"A\" \"\" \"\"}");
}

TEST_F(Packets, AMetadataBlobBelongsToTheMessageUntilTaken) {
    const Bytes payload{24, 1, 0, 1, 'n', 0, 0, 0, 9, 0, 3, 7, 8, 9};
    auto taken = Decoded<SMetaDataPacket>(payload);
    ASSERT_NE(taken, nullptr);
    uint32_t size = 0;
    // Taking the blob passes ownership to the caller, who frees it with delete[]; a second take
    // gives null.
    uint8_t* blob = taken->TakeBlob(&size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(Bytes(blob, blob + 3), (Bytes{7, 8, 9}));
    delete[] blob;
    EXPECT_EQ(taken->TakeBlob(&size), nullptr);
    // Deleting a message nobody took the blob from frees it (the sanitizer watches).
    EXPECT_NE(Decoded<SMetaDataPacket>(payload), nullptr);
    // A count beyond the bytes present fails.
    Bytes cut = payload;
    // Index 10 is the low byte of the blob's count: it now claims 4 bytes where 3 follow.
    cut[10] = 4;
    EXPECT_EQ(Decoded<SMetaDataPacket>(cut), nullptr);
}

TEST_F(Packets, TermsTextUpToItsLimitDecodesWhole) {
    struct Case {
        std::u16string text;
        bool decodes;
    };
    const Case cases[] = {{u"", true},
                          {u"Be kind.", true},
                          {std::u16string(SStipulationPacket::kMaxText, u'a'), true},
                          {std::u16string(SStipulationPacket::kMaxText + 1, u'a'), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        // The payload comes from the test server's own builder, so its encoding and the client's
        // decoding are checked against each other. The limit is inclusive: kMaxText characters
        // pass, one more fails.
        const auto terms = Decoded<SStipulationPacket>(testserver::StipulationText(c.text).payload);
        ASSERT_EQ(terms != nullptr, c.decodes);
        if (terms) {
            EXPECT_EQ(terms->text, c.text);
        }
    }
}

TEST_F(Packets, AShortBodyYieldsNoMessage) {
    // A length of 3 with two characters behind it.
    EXPECT_EQ(Decoded<SCheckPacket>(Bytes{2, 0, 3, 'a', 'b'}), nullptr);
    // The ticket announces 2 bytes and brings 1.
    EXPECT_EQ(Decoded<STransferServerPacket>(Bytes{3, 1, 0, 0, 127, 0, 80, 2, 1}), nullptr);
    EXPECT_EQ(Decoded<SStipulationPacket>(Bytes{96, 2}), nullptr);
}

}  // namespace
