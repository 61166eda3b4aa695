// The runner: its document with the includes merged, replies and the end, the running table's
// entry, the map screen's leave notification, and how script errors are written.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "app/Message.h"
#include "app/UITrace.h"
#include "script/ScriptDataObjects.h"
#include "tests/script/ScriptRig.h"
#include "ui/core/PaneMan.h"
#include "world/MapPane.h"

namespace runnertest {

using scripttest::MakeRunner;
using scripttest::ScriptRig;
using scripttest::ScriptText;
using Lines = std::vector<std::string>;

// The names of the document's function elements, in document order.
std::vector<std::string> FunctionNames(const ScriptRunner& runner) {
    std::vector<std::string> names;
    // A runner without a root element gives an empty list, so a test can compare it with the names
    // it expects instead of crashing here.
    const xercesc::DOMElement* root = runner.getElement();
    if (!root) return names;
    // The search starts at the owner document and covers all depths, so functions merged from
    // includes are found too. The list belongs to the document and must not be deleted here.
    xercesc::DOMNodeList* list = root->getOwnerDocument()->getElementsByTagName(u"function");
    for (XMLSize_t i = 0; i < list->getLength(); ++i)
        names.push_back(skToUtf8(static_cast<xercesc::DOMElement*>(list->item(i))->getAttribute(u"name")));
    return names;
}

class ScriptRunning : public ScriptRig {};

TEST_F(ScriptRunning, IncludesJoinAfterTheMainFunctionsAndLoseToThem) {
    const ScriptRunner* lib = Start("inc-main", 11);
    EXPECT_EQ(FunctionNames(*lib), (std::vector<std::string>{"Main", "Who", "Lib"}));
    const ScriptRunner* own = Start("inc-own", 12);
    // The include's Who is still in the document, as the third name, yet the reply says who=own.
    // Duplicates are kept rather than replaced, and a call takes the earlier one, so the order of
    // merging decides which function runs.
    EXPECT_EQ(FunctionNames(*own), (std::vector<std::string>{"Main", "Who", "Who", "Lib"}));
    EXPECT_EQ(TakeSent(), (Lines{"reply inc-main 11 lib=yes who=lib", "reply inc-own 12 lib=yes who=own"}));
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptRunning, ABodyThatIsNotWellFormedLeavesARunnerWithoutFunctions) {
    ScriptRunner* runner = Start("badxml");
    EXPECT_EQ(FunctionNames(*runner), std::vector<std::string>{});
    EXPECT_EQ(TakeSent(), Lines{});
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning of the line, so this is a
    // prefix test; the parser's own wording after it stays free.
    EXPECT_EQ(errors[0].rfind("script error badxml Script:", 0), 0u) << errors[0];
    // A broken include ends the loading there: the main body's functions stay.
    ScriptRunner* partial = MakeRunner(u"<s><function name=\"Main\">return 1;</function></s>",
                                       {u"<i><function name=\"A\">return 2;</function></i>", u"<broken", ScriptText("inc-lib")});
    // The first include was merged before the broken second one stopped the loading. The third is
    // a usable library, but it comes after the break and adds nothing.
    EXPECT_EQ(FunctionNames(*partial), (std::vector<std::string>{"Main", "A"}));
    EXPECT_EQ(TakeErrors().size(), 1u);
    delete partial;
    // Null texts count as empty documents.
    ScriptRunner* empty = new ScriptRunner(u"empty", 1, nullptr, 0, nullptr);
    empty->CallMain(nullptr);
    EXPECT_EQ(TakeSent(), Lines{});
    delete empty;
}

TEST_F(ScriptRunning, RepliesGoInKeyOrderAndEndingAfterThemSendsNoEnd) {
    Start("twice", 21);
    EXPECT_EQ(TakeSent(), (Lines{"reply twice 21 a=1 b=2", "reply twice 21 a=1 b=2"}));
    // The script has ended by itself: its entry is gone, and because it had replied, no "end twice
    // 21" stands among the lines above.
    EXPECT_EQ(host.FindRunning(u"twice"), nullptr);

    // End only hands the runner to the bin, so this pointer stays usable until bin.Flush deletes
    // the object. The calls on it below must come before the flush.
    ScriptRunner* bye = Start("bye", 22);
    EXPECT_TRUE(bye->IsEnded());
    EXPECT_EQ(TakeSent(), Lines{"end bye 22"});
    // A second end neither sends nor hands the runner to the bin again.
    bye->End();
    EXPECT_EQ(TakeSent(), Lines{});
    bin.Flush();
    EXPECT_EQ(host.LiveCount(), 0u);

    ScriptRunner* hello = Start("hello", 23);
    EXPECT_EQ(TakeSent(), Lines{"reply hello 23"});
    ScriptRunner::Params params;
    params.SetValue(u"key", u"v");
    // Main has already replied, and a further reply from the host's side is still accepted. The
    // End after it stays silent.
    EXPECT_TRUE(hello->SendReply(&params));
    hello->End();
    EXPECT_EQ(TakeSent(), Lines{"reply hello 23 key=v"});
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptRunning, RunParametersReachMainAndLongTextsAreCutInTheReply) {
    ScriptRunner::Params params;
    params.SetValue(u"b", u"2");
    // Keys differ by case and sort by code unit: B is 0x42, a is 0x61 and b is 0x62, hence B, a, b
    // in the reply whatever the order of insertion.
    params.SetValue(u"B", u"3");
    params.SetValue(u"a", u"1");
    params.SetValue(u"long", std::u16string(300, u'x'));
    Start("hello", 5, &params);
    EXPECT_EQ(TakeSent(), Lines{"reply hello 5 B=3 a=1 b=2 long=" + std::string(255, 'x')});
}

TEST_F(ScriptRunning, ASecondRunOfARunningNameStaysOutsideTheTable) {
    ScriptRunner* first = Start("hello", 1);
    ScriptRunner* second = Start("hello", 2);
    EXPECT_EQ(host.FindRunning(u"hello"), first);
    // The second one's end leaves the first one's entry, so the server can still stop it.
    second->End();
    EXPECT_EQ(host.FindRunning(u"hello"), first);
    first->End();
    // An End that erased the entry by name alone would pass this check but fail the one made after
    // the second runner's end.
    EXPECT_EQ(host.FindRunning(u"hello"), nullptr);
    EXPECT_EQ(TakeSent(), (Lines{"reply hello 1", "reply hello 2"}));
}

TEST_F(ScriptRunning, AReplyPastOneMessageIsNotSentAndTheEndFollows) {
    ScriptRunner* runner = Start("bigreply", 9);
    EXPECT_EQ(TakeSent(), Lines{});
    // A refused reply does not count as a reply, which is why End still sends its line below. If
    // it counted, the server would hear nothing more about run 9.
    EXPECT_FALSE(runner->HasReplied());
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("does not fit one message"), std::string::npos) << errors[0];
    runner->End();
    EXPECT_EQ(TakeSent(), Lines{"end bigreply 9"});
}

TEST_F(ScriptRunning, CurCanvasMakesANewObjectAtEveryRead) {
    ScriptRunner* runner = MakeRunner(u"<s><function name=\"Main\">a = curCanvas; b = curCanvas; "
                                      u"r = CreateParams(); r.Add(\"same\", a = b); SendReply(r);</function></s>");
    runner->CallMain(nullptr);
    EXPECT_EQ(TakeSent(), Lines{"reply test 7 same=false"});
    size_t canvases = 0;
    // Each successful cast adds 1. Objects stay in the runner's list although the script no longer
    // needs them, so every read of curCanvas in a script makes the list longer.
    for (const Scriptable* object : runner->GetObjects()) canvases += dynamic_cast<const S_Canvas*>(object) != nullptr;
    EXPECT_EQ(canvases, 2u);
    EXPECT_EQ(runner->GetObjects().size(), 4u);  // Main's parameters and the reply's too
    delete runner;
}

// Without a map screen a runner attaches to nothing; with one, its leave notification ends the
// script, and either side may go first.
TEST_F(ScriptRunning, LeavingTheGameEndsTheScript) {
    PaneMan panes;
    auto map = std::make_unique<MapPane>(0x0100007F, 7000);
    // This script never replies, so its end shows up as a sent line. A hello runner has replied
    // and would end without a trace.
    ScriptRunner* broken = Start("badxml", 3);
    ScriptRunner* gone = Start("hello", 4);
    // Deleted while the map lives: the notice below must not reach this runner any more.
    delete gone;
    TakeSent();
    Message quit(MapPane::kQuitNotice);
    map->Notify(&quit);
    EXPECT_TRUE(broken->IsEnded());
    EXPECT_EQ(TakeSent(), Lines{"end badxml 3"});
    bin.Flush();

    Start("bye", 5);
    ScriptRunner* running = Start("badxml", 6);
    bin.Flush();
    TakeSent();
    // No Notify is called this time: destroying the pane is enough to end the script.
    map.reset();
    EXPECT_TRUE(running->IsEnded());
    EXPECT_EQ(TakeSent(), Lines{"end badxml 6"});
    bin.Flush();
    // Other notifications pass by.
    ScriptRunner* front = Start("hello", 8);
    // A multi-character constant that differs from kQuitNotice. The handler is called directly
    // because no map is left to send the message.
    Message other('MPxx');
    front->OnNotify(nullptr, &other);
    EXPECT_FALSE(front->IsEnded());
}

TEST_F(ScriptRunning, ErrorLinesNameTheScriptEscapedAndStopAtTwenty) {
    ScriptRunner* runner = MakeRunner(u"<s><function name=\"Main\">return x;</function></s>", {}, u"two\nlines\\ \x85");
    // The calls past the limit still fail and return false; only the log goes quiet after 20
    // lines.
    for (int i = 0; i < 25; ++i) {
        skRValueArray none;
        skRValue result;
        EXPECT_FALSE(runner->method(u"Int2Str", none, result));
    }
    runner->CallMain(nullptr);
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 20u);
    EXPECT_EQ(errors[0].rfind("script error two\\u000alines\\\\ \\u0085 ", 0), 0u) << errors[0];
    for (const std::string& line : errors) EXPECT_EQ(line.find('\n'), std::string::npos);
    delete runner;
    // The kit's trace writes lines of its own, escaped alike.
    ScriptRunner* tracer = MakeRunner(u"<s><function name=\"Main\">trace(\"a\" # '\\n' # \"b\"); s = \"x\"; "
                                      u"for i = 0 to 12 { s = s # s; } trace(s);</function></s>", {}, u"t");
    // The end of a for range is not reached, so s doubles 12 times, to 4,096 characters, of which
    // 1,024 are logged.
    tracer->CallMain(nullptr);
    // A long text is cut in the log.
    EXPECT_EQ(UITrace::Take(), (Lines{"script trace t a\\u000ab", "script trace t " + std::string(1024, 'x')}));
    delete tracer;
}

TEST_F(ScriptRunning, AFailedHandlerIsOneLineAndTheHostGoesOn) {
    ScriptRunner* runner = MakeRunner(u"<s><function name=\"Main\">return 1;</function>"
                                      u"<function name=\"Bad\" params=\"self, n\">return n / 0;</function>"
                                      u"<function name=\"Good\" params=\"self, n\">return n + 1;</function></s>");
    auto* data = new S_DataStruct(runner);
    skRValue result(u"preset");
    // Only n is passed: CallHandler puts the object itself in front as self. That is how Good
    // below gets n = 4 and returns 5. A failed handler leaves the result as it was.
    EXPECT_FALSE(data->CallHandler(u"Bad", {skRValue(int32_t(4))}, result));
    EXPECT_EQ(result.str(), u"preset");
    EXPECT_TRUE(data->CallHandler(u"Good", {skRValue(int32_t(4))}, result));
    EXPECT_EQ(result.intValue(), 5);
    // A handler named like a global function calls the global function.
    EXPECT_TRUE(data->CallHandler(u"Dispose", {}, result));
    // The document has no function called Dispose, so the ended runner shows that the global one
    // ran. The bin owns the runner from here on, hence no delete.
    EXPECT_TRUE(runner->IsEnded());
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("division by zero"), std::string::npos) << errors[0];
}

}  // namespace runnertest
