// Documents: function text, lookup order, element writes, includes, and hostile documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "SimkinHarness.h"
#include "simkin/skXMLDocument.h"
#include "simkin/skXMLLoader.h"

namespace xmlandsafetytest {

using namespace simkintest;

namespace {

// One document, the name of the function to call in it, and the expected text from
// Outcome::describe.
struct DocRow {
    const char* label;
    skString document;
    const char16_t* call;
    const char* expected;
};

// Name lookup goes from element methods to script functions to built-ins. In the row for it,
// tagName() answers "s" despite a script function of that name, length comes from the script as
// 99, and charAt falls through to the built-in and gives "y".
TEST(XmlDocuments, FunctionsDataAndLookupOrder) {
    // Assigning an element copies its content deeply. After B = A, changing A.T leaves B.T at "x",
    // with k still 1 and two children, hence "x12changed". With A.T = A the copy must be complete
    // before T's content is replaced; A keeps one child, and T then holds only an element and no
    // text of its own. In the enumerate row the loop collects "ab" and reset makes next start over
    // with "a". A write through D.Missing raises no error.
    const DocRow rows[] = {
        {"params split at commas and blanks",
         u"<s><function name=\"T\" params=\" a,b  ,, c\n\">return a # b # c;</function>"
         u"<function name=\"U\">return T(1, 2, 3);</function></s>",
         u"U", "str 123"},
        {"text joined across a comment and a processing instruction",
         u"<s><function name=\"U\">return <!-- c -->1<?pi x?><![CDATA[ + 2]]>;</function></s>", u"U", "int 3"},
        {"code lines count from the function's text",
         u"<s>\n\n<function name=\"U\">x = 1;\n\nreturn nothing;</function></s>", u"U", "runtime Unknown"},
        {"a function under a data element runs with it as self",
         u"<s><Obj k=\"v\"><function name=\"F\">return nodename # self:k;</function></Obj>"
         u"<function name=\"U\">return Obj.F();</function></s>",
         u"U", "str Objv"},
        {"element methods, then functions, then built-ins",
         u"<s><function name=\"tagName\">return \"script\";</function>"
         u"<function name=\"length\" params=\"v\">return 99;</function>"
         u"<function name=\"U\">return tagName() # length(\"ab\") # charAt(\"xy\", 1);</function></s>",
         u"U", "str s99y"},
        {"addElement refuses a bad tag",
         u"<s><function name=\"U\">addElement(\"1 bad\");</function></s>", u"U", "runtime Document"},
        {"addElement and containsElement",
         u"<s><function name=\"U\">addElement(\"Fine\"); Fine = 2; return containsElement(\"Fine\") # Fine;</function></s>",
         u"U", "str true2"},
        {"an element written into another is a deep copy",
         u"<s><A><T k=\"1\">x</T><U/></A><B>old</B>"
         u"<function name=\"U\">B = A; A.T = \"changed\"; return B.T # B.T:k # B.numChildren # A.T;</function></s>",
         u"U", "str x12changed"},
        {"an element written into itself",
         u"<s><A><T>x</T></A><function name=\"U\">A = A; A.T = A; return A.numChildren # A.T;</function></s>",
         u"U", "str 1"},
        {"enumerate with a tag, next until null, reset",
         u"<s><L><I>a</I><J>-</J><I>b</I></L><function name=\"U\">e = L.enumerate(\"I\"); s = \"\"; x = e.next();"
         u" while (x != null) { s = s # x; x = e.next(); } e.reset(); return s # e.next();</function></s>",
         u"U", "str aba"},
        {"for each without a tag, over child elements",
         u"<s><L><I>a</I>text<J>b</J></L><function name=\"U\">s = \"\"; for each x in L { s = s # x.tagName(); } return s;</function></s>",
         u"U", "str IJ"},
        {"for each over a non-object", u"<s><function name=\"U\">for each x in 5 { ; }</function></s>", u"U", "runtime NotObject"},
        {"for each over a host object", u"<s><function name=\"U\">for each x in probe { ; }</function></s>", u"U", "runtime Refused"},
        {"attribute writes on self and on a path",
         u"<s a=\"1\"><D/><function name=\"U\">self:a = 2; D:b = 3; D.Missing:c = 4; return self:a # D:b;</function></s>",
         u"U", "str 23"},
        {"an index writes the child element",
         u"<s><L><I>a</I><I>b</I></L><function name=\"U\">L[1] = \"z\"; L[0]:k = \"v\"; return L[1] # L[0]:k;</function></s>",
         u"U", "str zv"},
        {"an index past the end is refused", u"<s><L/><function name=\"U\">return L[3];</function></s>", u"U", "runtime Refused"},
        {"Interpreter fields accept writes and do nothing",
         u"<s><function name=\"U\">Interpreter.tracing = 1; Interpreter.debugBreak = true; return 1;</function></s>",
         u"U", "int 1"},
        {"a global is reached as an object, never by a bare call",
         u"<s><function name=\"U\">return Add(1, 2);</function></s>", u"U", "runtime Unknown"},
    };
    for (const DocRow& r : rows) {
        EnsureXml();
        // Interpreter and document are new for each row, because several rows write to their
        // elements.
        skInterpreter interpreter;
        Probe probe;
        interpreter.addGlobalVariable(u"probe", skRValue(&probe, false));
        skInterpreterScope scope(&interpreter);
        skXMLExecutable exec(u"Script", r.document);
        const Outcome out = Call(interpreter, exec, r.call);
        EXPECT_EQ(out.describe(), r.expected) << r.label << "\n" << out.message;
    }
}

TEST(XmlDocuments, ErrorsNameTheFunctionAndLine) {
    Fixture f(u"x = 1;\n\nreturn 1 / 0;");
    const Outcome out = f.run();
    EXPECT_EQ(out.describe(), "runtime DivideByZero");
    EXPECT_EQ(out.message.rfind("Script:T:3: ", 0), 0u) << out.message;
}

TEST(XmlDocuments, SecondLoadClearsCompiledForms) {
    EnsureXml();
    skInterpreter interpreter;
    skInterpreterScope scope(&interpreter);
    skXMLExecutable exec(u"Script", u"<s><function name=\"F\">return 1;</function></s>");
    // This call has to come before the second load, since it is what makes the compiled form of F
    // exist.
    EXPECT_EQ(Call(interpreter, exec, u"F").describe(), "int 1");
    exec.load(u"Script", u"<s><function name=\"F\">return 2;</function></s>");
    EXPECT_EQ(Call(interpreter, exec, u"F").describe(), "int 2");
}

TEST(XmlDocuments, IncludedFunctionsComeAfterTheMainOnes) {
    EnsureXml();
    skInterpreter interpreter;
    skInterpreterScope scope(&interpreter);
    // The fixture document already defines Dup twice, with "first" ahead of "second", so T shows
    // the order inside one document as well as across the two.
    skXMLExecutable main(u"Script", FixtureText(u"return Dup() # Only() # Deep();"));
    // For a host call an unknown function is a refusal, not an exception. The failed lookup must
    // not be remembered either, because the same name has to be found once the include is
    // appended.
    EXPECT_EQ(Call(interpreter, main, u"Only").describe(), "other refused");
    skXMLExecutable include(u"Script", u"<i><function name=\"Dup\">return \"included\";</function>"
                                       u"<function name=\"Only\">return \"-only-\";</function>"
                                       u"<Nest><function name=\"Deep\">return \"deep\";</function></Nest></i>");
    main.appendFunctionsOf(include);
    // Dup still comes from the main document, Only comes from the include, and Deep is found
    // although it sits below a data element there.
    EXPECT_EQ(Call(interpreter, main, u"T").describe(), "str first-only-deep");
    main.appendFunctionsOf(main);  // the same document: a live list must not run away
    EXPECT_EQ(Call(interpreter, main, u"T").describe(), "str first-only-deep");
}

TEST(XmlDocuments, HostChangesReachScriptsAfterDocumentChanged) {
    Fixture f(u"return Added;");
    EXPECT_EQ(f.run().describe(), "runtime Unknown");  // the root's index is built now
    // The new nodes are created by the element's own document, because DOM refuses to append a
    // node that belongs to another one.
    auto* doc = f.exec.getElement()->getOwnerDocument();
    auto* added = doc->createElement(u"Added");
    added->appendChild(doc->createTextNode(u"yes"));
    f.exec.getElement()->appendChild(added);
    // The change was made behind the executable's back, so it has to be told; the index built by
    // the first run does not hold Added.
    f.exec.documentChanged();
    EXPECT_EQ(f.run().describe(), "obj yes");
}

// The text takes two routes: L returns it as a literal through the script parser, and D reads it
// as the content of an element.
TEST(XmlDocuments, KoreanTextRoundTripsUnchanged) {
    const skString korean = u"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8";
    EnsureXml();
    skInterpreter interpreter;
    skInterpreterScope scope(&interpreter);
    skXMLExecutable exec(u"Script", u"<s><K>" + korean + u"</K><function name=\"L\">return \"" + korean +
                                        u"\";</function><function name=\"D\">return K;</function></s>");
    skRValue literal, element;
    // The method call takes its arguments by non-const reference, so an empty named array is
    // needed; both calls can share it.
    skRValueArray none;
    exec.method(u"L", none, literal);
    exec.method(u"D", none, element);
    EXPECT_EQ(literal.str(), korean);
    EXPECT_EQ(element.str(), korean);
}

// A host whose method calls back into the script; the nested call's error is caught there.
class Reenter : public skExecutable {
public:
    // Not owned. It must be set before a script calls the host, and the executable must outlive
    // those calls.
    skXMLExecutable* exec = nullptr;
    // Runs the script function named by the first argument, without arguments of its own. Script
    // errors become a plain false, while exceptions of other types still pass through.
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name != u"Call") return skExecutable::method(name, args, result);
        skRValueArray none;
        try {
            return exec->method(args[0].str(), none, result);
        } catch (const skException&) {
            return false;
        }
    }
};

TEST(XmlDocuments, ReentryFailureIsARefusedCallForTheCaller) {
    Fixture f(u"x = 1; y = host.Call(\"Five\"); host.Call(\"T2\"); return x;");
    f.exec.appendFunctionsOf(skXMLExecutable(u"Script", u"<i><function name=\"T2\">return 1 / 0;</function></i>"));
    Reenter host;
    host.exec = &f.exec;
    // Added after the fixture is built but before run, which is when T looks the name up.
    f.interpreter.addGlobalVariable(u"host", skRValue(&host, false));
    const Outcome out = f.run();
    EXPECT_EQ(out.describe(), "runtime Unknown");
    EXPECT_NE(out.message.find("Script:T:1:"), std::string::npos) << out.message;
    // A further call on the same fixture shows that the failed nested call left the interpreter
    // usable.
    EXPECT_EQ(f.run(u"Five").describe(), "int 5");
}

// Hostile and odd documents: each row is the outcome of load, then of calling F.
struct LoadRow {
    const char* label;
    skString document;
    // False means that load must throw; the call column is not looked at then.
    bool loads;
    const char* call;  // outcome of F when it loads
};

// Gives each test a directory of its own with a marker file, whose content must not turn up in an
// error message.
class XmlSafety : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureXml();
        // The random seed and the address of the test object go into the name, to keep runs that
        // share the temporary directory apart.
        dir = std::filesystem::temp_directory_path() / ("simkin_xml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        secret = dir / "secret.txt";
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a test can refer to it.
        std::ofstream(secret) << "SECRET-TEXT-42";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Read when a test builds its document, after SetUp has filled in the path.
    skString secretUrl() const { return skFromUtf8("file://" + secret.string()); }
    std::filesystem::path dir, secret;
};

TEST_F(XmlSafety, RefusalsLeaveNoFunctionsAndSafeDocumentsLoad) {
    // A thousand uses of a predefined entity must still load, so the limit that stops nested
    // entities must not stop these.
    skString lts;
    for (int i = 0; i < 1000; ++i) lts += u"&lt;";
    // Each level holds ten of the one below: a is 10 characters, b 100, c 1,000 and d 10,000.
    // Expanding d once takes 1 + 10 + 100 + 1,000 = 1,111 entity expansions.
    const skString bomb = u"<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><s>&d;</s>";
    // Even a DOCTYPE without entities is refused, also when a comment and an XML declaration come
    // first. The text is handed over as UTF-16 already, so an encoding named in the declaration
    // must not change how it is read. In the last row the expected bytes end before the A, because
    // the hex escape would otherwise take the A as another digit.
    const LoadRow rows[] = {
        {"external entity", u"<!DOCTYPE s [<!ENTITY e SYSTEM \"" + secretUrl() + u"\">]><s>&e;<function name=\"F\">return 1;</function></s>", false, ""},
        {"external DTD", u"<!DOCTYPE s SYSTEM \"x.dtd\"><s><function name=\"F\">return 1;</function></s>", false, ""},
        {"nested entity bomb", bomb, false, ""},
        {"DOCTYPE after a comment and a declaration",
         u"<?xml version=\"1.0\"?>\n<!-- hi -->\n<!DOCTYPE s><s><function name=\"F\">return 1;</function></s>", false, ""},
        {"unclosed root", u"<s><function name=\"F\">return 1;</function>", false, ""},
        {"not XML at all", u"return 1;", false, ""},
        {"empty text", u"", false, ""},
        {"byte-order mark", u"\uFEFF<s><function name=\"F\">return 1;</function></s>", true, "int 1"},
        {"declared encoding is overridden",
         u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s><function name=\"F\">return \"\uD55C\u00e9\";</function></s>", true,
         "str \xED\x95\x9C\xC3\xA9"},
        {"a thousand &lt; load", u"<s><function name=\"F\">x = \"" + lts + u"\"; return length(x) # charAt(x, 999);</function></s>", true,
         "str 1000<"},
        {"character references", u"<s><function name=\"F\">return \"&#xD55C;&#65;\";</function></s>", true, "str \xED\x95\x9C" "A"},
    };
    for (const LoadRow& r : rows) {
        skInterpreter interpreter;
        skInterpreterScope scope(&interpreter);
        // Starts from a document that works, so that a refused load can be seen to remove the
        // functions that were there before.
        skXMLExecutable exec(u"Script", FixtureText(u"return 1;"));
        bool loaded = true;
        std::string message;
        try {
            exec.load(u"Script", r.document);
        } catch (const xercesc::SAXParseException& e) {
            loaded = false;
            message = skToUtf8(e.getMessage());
        }
        EXPECT_EQ(loaded, r.loads) << r.label << ": " << message;
        // Checked for loaded rows as well, where the message is simply empty.
        EXPECT_EQ(message.find("SECRET"), std::string::npos) << r.label;
        if (!loaded) {
            // After a refused load there is no root element, and neither the old function Five nor
            // the new F can be called.
            EXPECT_EQ(exec.getElement(), nullptr) << r.label;
            EXPECT_EQ(Call(interpreter, exec, u"Five").describe(), "other refused") << r.label;
            EXPECT_EQ(Call(interpreter, exec, u"F").describe(), "other refused") << r.label;
        } else {
            EXPECT_EQ(Call(interpreter, exec, u"F").describe(), r.call) << r.label;
        }
    }
}

// Without the prolog scan the parser's own settings still refuse: the resolver sees the
// external entity and refuses it, the entity limit stops the bomb, a DTD is refused.
TEST_F(XmlSafety, ParserSettingsRefuseOnTheirOwn) {
    skSettings settings;
    int requests = 0;
    // The first field turns the prolog scan off and the second counts the requests that reach the
    // resolver.
    skXMLLoader::Options open{false, &requests};
    const skString external = u"<!DOCTYPE s [<!ENTITY e SYSTEM \"" + secretUrl() + u"\">]><s>&e;</s>";
    // Written as a try block and not as EXPECT_THROW, because the message of the exception is
    // examined too.
    try {
        skXMLLoader::load(u"Script", external, settings, open);
        ADD_FAILURE() << "external entity loaded";
    } catch (const xercesc::SAXParseException& e) {
        EXPECT_EQ(skToUtf8(e.getMessage()).find("SECRET"), std::string::npos);
    }
    // At least one request shows that the parser got as far as asking for the entity, so the
    // refusal did not come from an earlier check.
    EXPECT_GE(requests, 1);
    const skString bomb = u"<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><s>&d;</s>";
    EXPECT_THROW(skXMLLoader::load(u"Script", bomb, settings, open), xercesc::SAXParseException);
    EXPECT_THROW(skXMLLoader::load(u"Script", u"<!DOCTYPE s SYSTEM \"x.dtd\"><s/>", settings, open), xercesc::SAXParseException);
    // A DOCTYPE with neither entities nor an external part gives the resolver and the entity limit
    // nothing to act on, so this refusal must come from the parser's settings alone.
    EXPECT_THROW(skXMLLoader::load(u"Script", u"<!DOCTYPE s><s/>", settings, open), xercesc::SAXParseException);
}

}  // namespace

}  // namespace xmlandsafetytest
