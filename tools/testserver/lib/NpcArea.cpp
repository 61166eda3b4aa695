/*
 * Plays a fixed conversation with an NPC, in which each connection has at most one open step.
 * Start sends the opening step, and Send both writes a step and stores it as the one the
 * connection must answer. Answer checks a reply against that stored step, closes it and lets After
 * choose the next one, or none when the talk is over. The TestServer members at the end join this
 * to the world: a click or a control line begins the talk, and an accepted answer sends the step
 * that follows.
 */
#include "tools/testserver/lib/NpcArea.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kStepType = 47;
// The steps' kinds.
constexpr uint8_t kLinks = 0;
// The two kinds with "Arg" carry an argument text that the answer must bring back unchanged.
constexpr uint8_t kArgLinks = 1;
constexpr uint8_t kInput = 2;
constexpr uint8_t kArgInput = 3;
constexpr uint8_t kWares = 4;
constexpr uint8_t kOwnItems = 5;
constexpr uint8_t kTalkContext = 1;
// The first step's answers: who the wolf is, the trade, farewell.
constexpr uint16_t kWhoAnswer = 100;
constexpr uint16_t kTradeAnswer = 200;
constexpr uint16_t kFarewellAnswer = 300;
constexpr uint16_t kNameValue = 210;
constexpr uint16_t kWaresValue = 410;
constexpr uint16_t kOwnItemsValue = 510;
constexpr uint16_t kAgreedAnswer = 110;
constexpr uint16_t kTooDearAnswer = 120;
constexpr uint16_t kOathValue = 310;
// The inventory slots accepted in an answer to the own-items step, both ends included.
constexpr uint32_t kFirstSlot = 1;
constexpr uint32_t kLastSlot = 18;
// The answer's fields as the server reads them: context, number, value, then the tail.
constexpr size_t kContextField = 0;
// An answer must hold at least the numbers up to the value; the slot behind it is read only for
// the own-items step.
constexpr size_t kNumberField = 1;
constexpr size_t kValueField = 2;
constexpr size_t kSlotField = 3;

std::string NpcNarrow(const std::u16string& text) { return platform::ToUtf8(text); }

}  // namespace

// One list serves both the offer written by Send and the check in Answer, so the names offered and
// accepted cannot drift apart.
const std::vector<NpcArea::Ware>& NpcArea::Wares() {
    static const std::vector<Ware> wares = {{0x8001, 120, u"Red Potion"}, {0x8002, 40, u"Wolf Fang"}};
    return wares;
}

// May be called in the middle of a conversation: the new first step replaces the open one, and
// answers to the old step no longer fit.
ServerMessage NpcArea::Start(int connection) {
    Step step;
    step.kind = kLinks;
    step.values = {kWhoAnswer, kTradeAnswer, kFarewellAnswer};
    return Send(connection, step, u"The Grey Wolf looks up at you.\nWhat brings you here?",
                {{u"Who are you?", kWhoAnswer}, {u"I want to trade.", kTradeAnswer}, {u"Farewell.", kFarewellAnswer}});
}

// The kind of the open step, which the answer itself does not carry. With no step open it gives
// -1, the value ReadClientMessage takes for an unknown form.
int NpcArea::Form(int connection) const {
    const auto found = open_.find(connection);
    return found == open_.end() ? -1 : found->second.kind;
}

// Callers set only the kind, the values and, for the argument kinds, the argument; context and
// number are filled in here. The numbers come from one counter shared by all connections, so a
// step's number differs from that of the step before it.
ServerMessage NpcArea::Send(int connection, Step step, const std::u16string& text,
                            const std::vector<std::pair<std::u16string, uint16_t>>& links) {
    step.context = kTalkContext;
    step.number = nextNumber_++;
    WireOut o(kStepType);
    o.U8(step.kind);
    o.U8(step.context);
    o.U32(step.number);
    o.U8(0);
    o.U16(0);
    o.U8(0);
    o.Filler(4);
    o.Str16(text);
    if (step.kind == kArgLinks || step.kind == kArgInput) o.Str8(step.argument);
    // Link steps send a value with each label, and the client picks one. The other kinds send just
    // the first value, so `values` must not be empty for them.
    if (step.kind == kLinks || step.kind == kArgLinks) {
        o.U8(static_cast<uint32_t>(links.size()));
        for (const auto& [label, value] : links) {
            o.Str8(label);
            o.U16(value);
        }
    } else {
        o.U16(step.values.front());
    }
    if (step.kind == kWares) {
        o.Str8(u"Wares");
        o.U16(static_cast<uint32_t>(Wares().size()));
        for (const Ware& ware : Wares()) {
            o.U16(ware.icon);
            o.U32(ware.number);
            o.Str8(ware.name);
            o.Str8(u"From the wolf's den.");
        }
    }
    // Stored with its new number, replacing any earlier step of this connection; Answer compares
    // against this copy.
    open_[connection] = step;
    return Finish(o, "SMerchantPacket", step.kind);
}

// Checks the answer in turn: an open step, enough fields, context and number, value, argument,
// then the part that belongs to the kind. A refusal leaves the step open, so the player can answer
// it again; `said` then holds the reason, otherwise a description of the answer.
bool NpcArea::Answer(int connection, const ClientMessage& m, std::optional<ServerMessage>* next, std::string* said) {
    const auto found = open_.find(connection);
    if (found == open_.end()) {
        *said = "no conversation step is open";
        return false;
    }
    // A copy, because the entry is erased below while the step is still needed to choose the next
    // one.
    const Step step = found->second;
    if (m.numbers.size() <= kValueField) {
        *said = "the answer lacks its fields";
        return false;
    }
    const uint32_t value = m.numbers[kValueField];
    // The number catches late answers: if the talk was begun again and step 7 replaced step 6, an
    // answer carrying 6 is refused.
    if (m.numbers[kContextField] != step.context || m.numbers[kNumberField] != step.number) {
        *said = "context " + std::to_string(m.numbers[kContextField]) + " number " + std::to_string(m.numbers[kNumberField]) +
                " answer no open step (" + std::to_string(step.context) + " " + std::to_string(step.number) + ")";
        return false;
    }
    // Only values sent with the step pass. The first step takes 100, 200 or 300, so 110 is refused
    // there although a later step offers it.
    if (std::find(step.values.begin(), step.values.end(), value) == step.values.end()) {
        *said = "value " + std::to_string(value) + " was not offered by the kind-" + std::to_string(step.kind) + " step";
        return false;
    }
    const auto text = [&](size_t i) { return i < m.texts.size() ? m.texts[i] : std::u16string(); };
    const bool argumentKind = step.kind == kArgLinks || step.kind == kArgInput;
    if (argumentKind && (m.texts.empty() || text(0) != step.argument)) {
        *said = "argument \"" + NpcNarrow(text(0)) + "\" is not the step's \"" + NpcNarrow(step.argument) + "\"";
        return false;
    }
    std::string tail;
    if (step.kind == kInput || step.kind == kArgInput) {
        // In the argument kind the returned argument is text 0, which moves the typed text to 1.
        const size_t at = step.kind == kArgInput ? 1 : 0;
        if (m.texts.size() <= at) {
            *said = "the typed text is missing";
            return false;
        }
        tail = " text \"" + NpcNarrow(text(at)) + "\"";
    } else if (step.kind == kWares) {
        const auto& wares = Wares();
        // The ware is recognised by its exact name, not by its place in the list.
        const bool offered = std::any_of(wares.begin(), wares.end(), [&](const Ware& w) { return text(0) == w.name; });
        if (!offered) {
            *said = "ware \"" + NpcNarrow(text(0)) + "\" was not offered";
            return false;
        }
        tail = " ware \"" + NpcNarrow(text(0)) + "\"";
    } else if (step.kind == kOwnItems) {
        // A missing slot field counts as 0 and so fails the range test. Only the range is checked,
        // not whether an item lies in the slot.
        const uint32_t slot = m.numbers.size() > kSlotField ? m.numbers[kSlotField] : 0;
        if (slot < kFirstSlot || slot > kLastSlot) {
            *said = "slot " + std::to_string(slot) + " is not one of 1 to 18";
            return false;
        }
        tail = " slot " + std::to_string(slot);
    }
    *said = "kind " + std::to_string(step.kind) + " value " + std::to_string(value) + tail;
    // Closed before After runs, since After opens the next step under the same connection. If it
    // opens none, the connection is left without a step and the conversation is over.
    open_.erase(found);
    *next = After(connection, step, static_cast<uint16_t>(value));
    if (!next->has_value()) *said += ", conversation ended";
    return true;
}

// The kinds follow one another as 0, 2, 4, 5, 1, 3. At the first step only the trade answer, 200,
// goes on, while 100 and 300 end the talk. At the bargain both 110 and 120 lead to the oath, and
// the answer to the oath ends it.
std::optional<ServerMessage> NpcArea::After(int connection, const Step& answered, uint16_t value) {
    Step step;
    switch (answered.kind) {
    case kLinks:
        if (value != kTradeAnswer) return std::nullopt;
        step.kind = kInput;
        step.values = {kNameValue};
        return Send(connection, step, u"Tell me your name, traveller.", {});
    case kInput:
        step.kind = kWares;
        step.values = {kWaresValue};
        return Send(connection, step, u"Pick one of my wares.", {});
    case kWares:
        step.kind = kOwnItems;
        step.values = {kOwnItemsValue};
        return Send(connection, step, u"And what will you give me for it?", {});
    case kOwnItems:
        step.kind = kArgLinks;
        step.values = {kAgreedAnswer, kTooDearAnswer};
        step.argument = u"bargain";
        return Send(connection, step, u"A fair bargain?", {{u"Agreed.", kAgreedAnswer}, {u"Too dear.", kTooDearAnswer}});
    case kArgLinks:
        step.kind = kArgInput;
        step.values = {kOathValue};
        step.argument = u"oath";
        return Send(connection, step, u"Swear it: type your oath.", {});
    default: return std::nullopt;
    }
}

std::vector<TestServer::HandlerRow> TestServer::ConversationArea() {
    return {{NpcArea::kAnswerType, &TestServer::OnMerchantAnswer}};
}

void TestServer::StartConversation(Connection& c) {
    AddLog("#" + std::to_string(c.id) + " npc conversation begun");
    Send(c, npcs_.Start(c.id));
}

bool TestServer::TalkerClicked(Connection& c, const ClientMessage& m) {
    // The second number of the click must be the talker, and the player must stand on the talker's
    // map. False leaves the click to the caller.
    if (m.numbers.size() < 2 || m.numbers[1] != NpcArea::kTalker || MapInWorld(c) != NpcArea::kTalkerMap) return false;
    StartConversation(c);
    return true;
}

void TestServer::OnMerchantAnswer(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    std::optional<ServerMessage> next;
    std::string said;
    // A refused answer is only logged; the client is sent nothing and its step stays open.
    if (!npcs_.Answer(c.id, m, &next, &said)) {
        AddLog(who + " npc answer refused: " + said);
        return;
    }
    AddLog(who + " npc answer accepted: " + said);
    if (next) Send(c, *next);
}

bool TestServer::RunNpcControl(const std::string& line) {
    // The whole line must be "npc". From here on the result is true even when nobody is in the
    // world, because the line was recognised.
    if (line != "npc") return false;
    Connection* c = NewestInWorld();
    if (!c) {
        AddLog("control: npc: nobody in the world");
        return true;
    }
    StartConversation(*c);
    return true;
}

}  // namespace testserver
