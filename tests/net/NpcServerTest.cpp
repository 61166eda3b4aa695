// The test server's Grey Wolf conversation over a real connection, read and answered with the
// client's message classes: every step in order, each answer checked against the step it
// answers (refusals leave the step open), begun by the control line or by a click on the wolf.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/packets/CMerchantPacket.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/SMerchantPacket.h"
#include "tests/net/WorldServerTest.h"

namespace npcserver {
namespace {

using testsupport::RawPlayer;

// The log position decides what Logged can find: it searches from the last Mark on, so a line
// written for an earlier answer can't pass for the one awaited. Without a Mark it searches from
// the start.
class NpcServer : public nettest::WorldServerTest {
protected:
    NpcServer() : WorldServerTest({{u"ann", u"secret1"}}) {}

    static std::unique_ptr<SMerchantPacket> Next(RawPlayer& player) {
        // Ownership moves from the general pointer to the typed one without a copy. A null after
        // the time-out passes through as null, which is why the tests check each step before they
        // read it.
        std::unique_ptr<SPacket> packet = player.Wait(SMerchantPacket::kType);
        return std::unique_ptr<SMerchantPacket>(static_cast<SMerchantPacket*>(packet.release()));
    }
    // Answers the step as its dialog would, with a value and the tail of its kind.
    void Answer(RawPlayer& player, const SMerchantPacket& step, uint16_t value, std::u16string first = {},
                std::u16string second = {}, uint8_t byte = 0, uint32_t number = 0) {
        CMerchantPacket m;
        // The message lives on the stack, so nothing that handles it may delete it.
        m.SetAutoDelete(false);
        // Kind, context and number are handed back from the step, as the server uses them to match
        // the answer to it. A number of 0 means the step's own, so a test that wants a wrong one
        // has to pass another value.
        m.kind = step.subCode;
        m.context = step.context;
        m.number = number ? number : step.number;
        m.value = value;
        m.firstText = std::move(first);
        m.secondText = std::move(second);
        m.answer = byte;
        player.Send(m);
    }
    bool Logged(const std::string& text) { return server->WaitForLog(text, 5000, from_); }
    void Mark() { from_ = server->Log().size(); }

    size_t from_ = 0;
};

TEST_F(NpcServer, TheWholeConversationWithARefusalAtEachKind) {
    RawPlayer ann;
    ASSERT_TRUE(Enter(ann, u"ann", u"secret1"));
    ASSERT_TRUE(server->Control("npc"));
    std::unique_ptr<SMerchantPacket> step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 0);
    // Must end the test when it fails, as the choices are indexed below.
    ASSERT_EQ(step->choices.size(), 3u);
    EXPECT_EQ(step->choices[1].value, 200);

    Mark();
    // The step offers three values and 250 is not among them. The refusal leaves the step open, so
    // the same object can be answered again.
    Answer(ann, *step, 250);
    EXPECT_TRUE(Logged("npc answer refused: value 250 was not offered"));
    // The value is a good one here, so only the number, one too high, can cause the refusal.
    Answer(ann, *step, 200, {}, {}, 0, step->number + 1);
    EXPECT_TRUE(Logged("answer no open step"));
    Answer(ann, *step, 200);
    EXPECT_TRUE(Logged("npc answer accepted: kind 0 value 200"));

    step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 2);
    // An empty text is a valid answer to this kind.
    Answer(ann, *step, step->value, u"");
    EXPECT_TRUE(Logged("npc answer accepted: kind 2 value 210 text \"\""));

    step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 4);
    ASSERT_EQ(step->wares.size(), 2u);
    EXPECT_EQ(step->wares[0].icon, 0x8001);
    Mark();
    // A ware is chosen by its name, which must match one of the two on offer exactly; the value is
    // the step's own in both answers.
    Answer(ann, *step, step->value, u"Gold Crown");
    EXPECT_TRUE(Logged("ware \"Gold Crown\" was not offered"));
    Answer(ann, *step, step->value, step->wares[1].name);
    EXPECT_TRUE(Logged("npc answer accepted: kind 4 value 410 ware \"Wolf Fang\""));

    step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 5);
    Mark();
    // The slot travels in the answer byte. 19 is the first number past the end and 18 the last one
    // allowed, so the two answers test both sides of the limit.
    Answer(ann, *step, step->value, {}, {}, 19);
    EXPECT_TRUE(Logged("slot 19 is not one of 1 to 18"));
    Answer(ann, *step, step->value, {}, {}, 18);
    EXPECT_TRUE(Logged("npc answer accepted: kind 5 value 510 slot 18"));

    step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 1);
    EXPECT_EQ(step->argument, u"bargain");
    Mark();
    // The value is one of the choices, so the refusal is due to the argument alone, which has to
    // come back just as the step sent it.
    Answer(ann, *step, step->choices[0].value, u"steal");
    EXPECT_TRUE(Logged("argument \"steal\" is not the step's \"bargain\""));
    Answer(ann, *step, step->choices[1].value, step->argument);
    EXPECT_TRUE(Logged("npc answer accepted: kind 1 value 120"));

    step = Next(ann);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->subCode, 3);
    // The first text carries the step's argument back and the second holds what the player typed.
    Answer(ann, *step, step->value, step->argument, u"I swear");
    EXPECT_TRUE(Logged("npc answer accepted: kind 3 value 310 text \"I swear\", conversation ended"));
    Mark();
    // The same kind of answer that was just accepted is refused now, since the end of the
    // conversation closed its last step.
    Answer(ann, *step, step->value, step->argument, u"again");
    EXPECT_TRUE(Logged("npc answer refused: no conversation step is open"));
}

// A click on the wolf (map 1's monster 2001) begins it; the farewell ends it at once.
TEST_F(NpcServer, AClickOnTheWolfBeginsItAndFarewellEndsIt) {
    RawPlayer ann;
    ASSERT_TRUE(Enter(ann, u"ann", u"secret1"));
    CObjectInfoRequestPacket click;
    click.SetAutoDelete(false);
    click.kind = 1;
    click.objectId = 2001;
    ann.Send(click);
    std::unique_ptr<SMerchantPacket> step = Next(ann);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->subCode, 0);
    // 300 is the farewell among the choices. It is accepted like any other value, but no further
    // step follows.
    Answer(ann, *step, 300);
    EXPECT_TRUE(Logged("npc answer accepted: kind 0 value 300, conversation ended"));
}

}  // namespace
}  // namespace npcserver
