// The server's script messages against the host's tables: runs that start at once or wait, the
// bodies that release them (newest first) and re-ask for the names passed over, prefetches,
// stops, clears and repeated parameters; and the end of the program with scripts running and
// runs waiting.
#include <sstream>

#include "tests/script/ScriptRig.h"
#include "tools/worldgen/lib/ScriptCacheWriter.h"

namespace scriptmessagestest {

using Lines = std::vector<std::string>;
using scripttest::MessageRig;

// The scripts of the table: P and Q use the library A; R replies; S stays silent; B, C and X
// are libraries nobody calls.
std::u16string MessageScript(const std::string& name) {
    const std::u16string who = skFromUtf8(name);
    if (name == "P" || name == "Q")
        return u"<s><function name=\"Main\" params=\"p\">p.Add(\"who\", \"" + who +
               u"\"); p.Add(\"lib\", Lib()); SendReply(p);</function></s>";
    if (name == "R") return u"<s><function name=\"Main\" params=\"p\">p.Add(\"who\", \"R\"); SendReply(p);</function></s>";
    // Main ends here without SendReply, so a later stop still has an end to send: "stop S" gives
    // "end S 4", while "stop R" after R's reply gives nothing.
    if (name == "S") return u"<s><function name=\"Main\" params=\"p\">return 0;</function></s>";
    // The result has as many letters "a" as the name has characters, so A returns "a". The lib=a
    // in a reply thus shows that P or Q really called into its include.
    return u"<lib><function name=\"Lib\">return \"" + std::u16string(who.size(), u'a') + u"\";</function></lib>";
}

// Turns short step lines into server messages, so that a case can be written as lists of strings.
// Each step goes through Deliver and therefore through the packet decoder as well as the host.
class ScriptMessages : public MessageRig {
protected:
    // The CRC is taken from the same text that the tests write to the cache and send as a body, so
    // a record matches its cached file unless a step overrides the CRC.
    static testserver::ScriptRecord Record(const std::string& name) {
        return {skFromUtf8(name), testserver::TextCrc(MessageScript(name))};
    }

    // "run NAME ID [INCLUDE|crc=N|KEY=VALUE]...", "body NAME", "prefetch NAME...", "stop NAME",
    // "clear".
    void Step(const std::string& step) {
        std::istringstream words(step);
        std::string verb;
        std::string name;
        // "clear" has no second word: the extraction fails and name stays empty, which that branch
        // never reads.
        words >> verb >> name;
        if (verb == "run") {
            uint32_t id = 0;
            words >> id;
            // By default the run announces the CRC of the script's own text, a cache hit when the
            // file is there. "crc=1" replaces it and makes the same cached text a miss.
            uint32_t crc = Record(name).crc;
            std::vector<testserver::ScriptRecord> includes;
            testserver::ScriptPairs pairs;
            for (std::string word; words >> word;) {
                const size_t equals = word.find('=');
                // Tested before the general KEY=VALUE form, because "crc=1" contains an equals
                // sign too and would otherwise be sent as a parameter.
                if (word.rfind("crc=", 0) == 0)
                    crc = static_cast<uint32_t>(std::stoul(word.substr(4)));
                else if (equals != std::string::npos)
                    pairs.emplace_back(skFromUtf8(word.substr(0, equals)), skFromUtf8(word.substr(equals + 1)));
                else
                    includes.push_back(Record(word));
            }
            Deliver(testserver::ScriptRun(skFromUtf8(name), id, crc, includes, pairs));
        } else if (verb == "body") {
            Deliver(testserver::ScriptBody(skFromUtf8(name), MessageScript(name)));
        } else if (verb == "prefetch") {
            // The first name was already read along with the verb, so the list starts with it and
            // the loop adds the rest in the order written, which is the order of the asks.
            std::vector<testserver::ScriptRecord> records{Record(name)};
            for (std::string more; words >> more;) records.push_back(Record(more));
            Deliver(testserver::ScriptPrefetch(records));
        } else if (verb == "stop") {
            Deliver(testserver::ScriptStop(skFromUtf8(name)));
        } else {
            // Any other verb fails here, so a mistyped step cannot pass as a clear.
            ASSERT_EQ(verb, "clear");
            Deliver(testserver::ScriptClear());
        }
    }
};

// Each case fills a cache folder, plays its steps and compares everything visible afterwards:
// messages, awaited names, waiting runs, files, running count and errors. All cases share one
// host, so each has to leave it empty for the next.
TEST_F(ScriptMessages, RunsBodiesPrefetchesStopsAndClears) {
    struct Case {
        const char* what;
        // Scripts written straight into the cache folder before the first step, without any
        // message to the host.
        Lines cached;
        Lines steps;
        Lines sent;
        // Names still awaited, in the order of their latest asks. After "prefetch A B C" and "body
        // C", B and then A are asked for again, so the list is B, A and no longer A, B.
        Lines pending;
        Lines queued;
        Lines files;
        // Scripts in the running table, which holds a name once. With "run R 3", "run R 4" and
        // "body R", run 4 starts first and takes the entry; run 3 replies as well but stays
        // outside, so the count is 1.
        size_t running;
    } cases[] = {
        {"every body cached and none awaited: the run starts at once", {"P", "A"}, {"run P 1 A"},
         {"reply P 1 lib=a who=P"}, {}, {}, {"A.dat", "P.dat"}, 1},
        {"a missing include is asked for and the run waits", {"P"}, {"run P 1 A"}, {"ask A"}, {"A"}, {"P 1"},
         {"P.dat"}, 0},
        {"the include's body starts the run, which reads it from the cache", {"P"}, {"run P 1 A", "body A"},
         {"ask A", "reply P 1 lib=a who=P"}, {}, {}, {"A.dat", "P.dat"}, 1},
        {"two runs wait for one asked body and start newest first", {"P", "Q"}, {"run P 1 A", "run Q 2 A", "body A"},
         {"ask A", "reply Q 2 lib=a who=Q", "reply P 1 lib=a who=P"}, {}, {}, {"A.dat", "P.dat", "Q.dat"}, 2},
        {"a prefetched name makes a cached run wait", {"R"}, {"prefetch B", "run R 3"}, {"ask B"}, {"B"}, {"R 3"},
         {"R.dat"}, 0},
        {"until its body comes", {"R"}, {"prefetch B", "run R 3", "body B"}, {"ask B", "reply R 3 who=R"}, {}, {},
         {"B.dat", "R.dat"}, 1},
        {"a body out of turn asks again for the names before it, last first", {},
         {"prefetch A B C", "body C"}, {"ask A", "ask B", "ask C", "ask B", "ask A"}, {"B", "A"}, {}, {"C.dat"}, 0},
        {"a body nobody awaits asks again for the awaited ones", {}, {"prefetch A", "body X"}, {"ask A", "ask A"},
         {"A"}, {}, {"X.dat"}, 0},
        {"a body with nothing awaited is only cached", {}, {"body X"}, {}, {}, {}, {"X.dat"}, 0},
        {"the same text under another CRC is a miss", {"R"}, {"run R 3 crc=1"}, {"ask R"}, {"R"}, {"R 3"}, {"R.dat"}, 0},
        {"runs of an awaited name ask once and start newest first, the second outside the table", {},
         {"run R 3", "run R 4", "body R"}, {"ask R", "reply R 4 who=R", "reply R 3 who=R"}, {}, {}, {"R.dat"}, 1},
        {"a stop for a script not running does nothing", {}, {"stop R"}, {}, {}, {}, {}, 0},
        {"a stop after a reply sends nothing", {"R"}, {"run R 3", "stop R"}, {"reply R 3 who=R"}, {}, {}, {"R.dat"}, 0},
        {"a stop before any reply sends the end", {"S"}, {"run S 4", "stop S"}, {"end S 4"}, {}, {}, {"S.dat"}, 0},
        {"a clear empties the cache and leaves the waiting alone", {"R", "A"}, {"prefetch B", "run R 3", "clear"},
         {"ask B"}, {"B"}, {"R 3"}, {}, 0},
        {"a repeated parameter keeps its last value", {"R"}, {"run R 3 k=1 k=2"}, {"reply R 3 k=2 who=R"}, {}, {},
         {"R.dat"}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps the files of earlier cases out of the cache and out
        // of the file list.
        UseFolder("case" + std::to_string(++n));
        MakeScriptFolder();
        for (const std::string& name : c.cached)
            ASSERT_TRUE(worldgen::WriteScriptCacheFile(CachePath(name + ".dat"), MessageScript(name)));
        for (const std::string& step : c.steps) Step(step);
        // Flushed before the checks, so that a message sent during the flush still counts for this
        // case.
        bin.Flush();
        EXPECT_EQ(TakeSent(), c.sent);
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(ScriptFolder(), c.files);
        EXPECT_EQ(host.RunningCount(), c.running);
        EXPECT_EQ(TakeErrors(), Lines{});
        // Drops what the case left behind. The second case, for one, ends with A awaited and "P 1"
        // queued, which would otherwise make later runs wait and change their asks.
        host.Empty();
    }
}

// Covers both states at once: R has started and replied, P still waits for its bodies. Emptying
// the host must drop the two without a message and leave no runner, queued run or awaited name.
TEST_F(ScriptMessages, QuittingWithAScriptRunningAndARunWaitingSendsNothing) {
    MakeScriptFolder();
    ASSERT_TRUE(worldgen::WriteScriptCacheFile(CachePath("R.dat"), MessageScript("R")));
    Step("run R 3");
    // Neither text is cached, so both are asked for, the include A before the script P itself.
    Step("run P 5 A");
    // Taking the lines here also clears the record, so the check after Empty sees only what Empty
    // itself sent.
    EXPECT_EQ(TakeSent(), (Lines{"reply R 3 who=R", "ask A", "ask P"}));
    EXPECT_EQ(Queued(), Lines{"P 5"});
    host.Empty();
    EXPECT_EQ(TakeSent(), Lines{});
    EXPECT_EQ(host.LiveCount(), 0u);
    EXPECT_EQ(host.RunningCount(), 0u);
    EXPECT_EQ(Queued(), Lines{});
    EXPECT_EQ(Pending(), Lines{});
}

}  // namespace scriptmessagestest
