// The script's data objects and user data: the "data" script's replies, the array's indexes,
// user data keys and values, and host objects that die while a script still refers to them.
#include "script/ScriptDataObjects.h"
#include "tests/script/ScriptRig.h"

namespace objectstest {

using scripttest::MakeRunner;
using scripttest::ScriptRig;
using Lines = std::vector<std::string>;

class ScriptObjects : public ScriptRig {
protected:
    // Runs Main's body in a fresh runner; the runner is returned for a look at its objects.
    ScriptRunner* Run(const std::u16string& body) {
        ScriptRunner* runner = MakeRunner(u"<s><function name=\"Main\" params=\"p\"><![CDATA[" + body + u"]]></function></s>");
        runner->CallMain(nullptr);
        return runner;
    }
};

TEST_F(ScriptObjects, TheDataScriptsReplies) {
    Start("data", 4);
    EXPECT_EQ(TakeSent(), (Lines{"reply data 4 A=3 a=1 b=2",
                                 "reply data 4 absent=[] canvases=true/false count=4 get=2/3,2,4 has=false/true "
                                 "inserted=1,3,2 k=2 removed=3,2,4 reset=false struct=six/five"}));
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptObjects, ArrayIndexesOutsideTheValuesDoNothing) {
    struct Row {
        const char16_t* call;
        const char* values;  // the array 1, 2, 3 afterwards
        const char* result;  // the call's result: a script's call starts from the empty text
    };
    const Row rows[] = {
        {u"a.Insert(9, 0)", "9,1,2,3", ""},
        {u"a.Insert(9, 3)", "1,2,3,9", ""},
        {u"a.Insert(9, 4)", "1,2,3", ""},
        {u"a.Insert(9, -1)", "1,2,3", ""},
        {u"a.Insert(9)", "1,2,3,9", ""},
        {u"a.Remove(0)", "2,3", ""},
        {u"a.Remove(2)", "1,2", ""},
        {u"a.Remove(3)", "1,2,3", ""},
        {u"a.Remove(-1)", "1,2,3", ""},
        {u"a.Get(2)", "1,2,3", "3"},
        {u"a.Get(3)", "1,2,3", ""},
        {u"a.Get(-1)", "1,2,3", ""},
        {u"a.Get(\"1\")", "1,2,3", "2"},
        {u"a.Clear()", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(skToUtf8(row.call));
        ScriptRunner* runner = Run(u"a = CreateArray(); a.Insert(1); a.Insert(2); a.Insert(3); r = CreateParams(); "
                                   u"x = " + std::u16string(row.call) + u"; "
                                   u"s = \"\"; for i = 0 to a.count { if (i > 0) { s = s # \",\"; } s = s # a.Get(i); } "
                                   u"r.Add(\"values\", s); r.Add(\"result\", x); SendReply(r);");
        (void)runner;
        EXPECT_EQ(TakeSent(), Lines{std::string("reply test 7 result=") + row.result + " values=" + row.values});
        delete runner;
    }
    // The kit's own rules hold for fields and indexes of host objects.
    const std::pair<const char16_t*, const char*> refused[] = {
        {u"a = CreateArray(); a.Insert(1); return a[0];", "a[]"},
        {u"d = CreateDataStruct(); return d.x;", "no field"},
        {u"a = CreateArray(); return a.Get();", "Script:"},
    };
    for (const auto& [body, error] : refused) {
        delete Run(body);
        const Lines errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << skToUtf8(body);
        EXPECT_NE(errors[0].find(error), std::string::npos) << errors[0];
    }
    // A write to a field nobody has is ignored.
    delete Run(u"d = CreateDataStruct(); d.x = 1; r = CreateParams(); r.Add(\"ok\", 1); SendReply(r);");
    EXPECT_EQ(TakeSent(), Lines{"reply test 7 ok=1"});
}

// Counts its deletions: an object that must be deleted once.
int g_deleted = 0;
class Counted : public S_DataStruct {
public:
    using S_DataStruct::S_DataStruct;
    ~Counted() override { ++g_deleted; }
};

TEST_F(ScriptObjects, UserDataKeepsCaseAndOrderAndSharesObjects) {
    ScriptRunner* runner = MakeRunner(u"<s><function name=\"Main\" params=\"p, o\"><![CDATA["
                                      u"d = CreateDataStruct(); d.SetUserData(\"key\", 1); d.SetUserData(\"Key\", 2); "
                                      u"d.SetUserData(\"key\", \"text\"); d.SetUserData(\"obj\", o); p.SetUserData(\"obj\", o); "
                                      u"d.RemoveUserData(\"absent\"); x = d.GetUserData(\"never\"); "
                                      u"r = CreateParams(); r.Add(\"key\", d.GetUserData(\"key\")); r.Add(\"Key\", d.GetUserData(\"Key\")); "
                                      u"r.Add(\"never\", x); r.Add(\"same\", d.GetUserData(\"obj\") = o); SendReply(r); "
                                      u"d.RemoveUserData(\"Key\"); return d;"
                                      u"]]></function></s>");
    g_deleted = 0;
    auto* shared = new Counted(runner);
    skRValueArray args;
    args.push_back(skRValue(new S_Params(runner, nullptr), false));
    args.push_back(skRValue(shared, false));
    skRValue result;
    ASSERT_TRUE(runner->method(u"Main", args, result));
    EXPECT_EQ(TakeSent(), Lines{"reply test 7 Key=2 key=text never= same=true"});
    const auto* data = dynamic_cast<const S_DataStruct*>(result.obj());
    ASSERT_NE(data, nullptr);
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : data->GetUserData()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"key", u"obj"}));
    // A name never stored leaves the result as the caller passed it.
    skRValueArray never;
    never.push_back(skRValue(u"never"));
    skRValue kept(u"preset");
    EXPECT_TRUE(result.obj()->method(u"GetUserData", never, kept));
    EXPECT_EQ(kept.str(), u"preset");
    // Held as user data twice, deleted once with the runner.
    runner->End();
    bin.Flush();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(ScriptObjects, AnObjectThatDiedIsGoneForTheScript) {
    ScriptRunner* runner = MakeRunner(u"<s><function name=\"Use\">return kept.Has(\"x\");</function>"
                                      u"<function name=\"Keep\">a = CreateArray(); a.Insert(kept); return a;</function></s>");
    auto* params = new S_Params(runner, nullptr);
    runner->GetInterpreter().addGlobalVariable(u"kept", skRValue(params, false));
    skRValueArray none;
    skRValue held;
    ASSERT_TRUE(runner->method(u"Keep", none, held));
    // The object leaves the runner's list and is deleted by its new owner.
    runner->RemoveScriptable(params);
    delete params;
    skRValue result(u"preset");
    EXPECT_FALSE(runner->method(u"Use", none, result));
    EXPECT_EQ(result.str(), u"preset");
    const auto* array = dynamic_cast<const S_Array*>(held.obj());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetValues().size(), 1u);
    EXPECT_EQ(array->GetValues()[0].obj(), nullptr);
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no longer exists"), std::string::npos) << errors[0];
    delete runner;
}

}  // namespace objectstest
