// The fixture of the script kit's tests: a document with data and functions, a probe host
// object, and a runner that reports what a call gave or threw.
#pragma once

#include <string>
#include <vector>

#include <xercesc/sax/SAXParseException.hpp>

#include "simkin/skException.h"
#include "simkin/skInterpreter.h"
#include "simkin/skXMLExecutable.h"
#include "simkin/skXMLPlatform.h"

namespace simkintest {

inline void EnsureXml() { static skXMLPlatform platform; }

// getValue("v") gives 42, setValue("v") records, Add(a, b) returns a + b; everything else refused.
class Probe : public skExecutable {
public:
    std::vector<skString> writes;
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override {
        if (name == u"v" && attribute.empty()) {
            value = skRValue(int32_t(42));
            return true;
        }
        return skExecutable::getValue(name, attribute, value);
    }
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override {
        if (name == u"v" && attribute.empty()) {
            writes.push_back(u"v=" + value.str());
            return true;
        }
        return skExecutable::setValue(name, attribute, value);
    }
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name == u"Add") {
            result = skRValue(int32_t(args[0].intValue() + args[1].intValue()));
            return true;
        }
        return skExecutable::method(name, args, result);
    }
};

inline skString FixtureText(const skString& body) {
    return u"<s><Texts lang=\"en\"><Title kind=\"h1\">Hello</Title><Body>World</Body></Texts><Count>3</Count>"
           u"<Flags><On>1</On><Yes>true</Yes></Flags><List><Item>a</Item><Other/><Item>b</Item></List>"
           u"<function name=\"Five\">return 5;</function><function name=\"ReadX\">return x;</function>"
           u"<function name=\"ReadG\">return g;</function>"
           u"<function name=\"Echo\" params=\"a, b\">return a # \"/\" # b;</function>"
           u"<function name=\"Dup\">return \"first\";</function><function name=\"Dup\">return \"second\";</function>"
           u"<function name=\"Bad\">return (;</function><function name=\"Rec\" params=\"n\">return Rec(n + 1);</function>"
           u"<function name=\"T\"><![CDATA[" + body + u"]]></function></s>";
}

// What one call gave: a value, or the kind of error it threw.
struct Outcome {
    enum class What { Value, Parse, Runtime, Bounds, Sax, Other } what = What::Value;
    skRValue value;
    skErrorKind kind = skErrorKind::Unknown;
    std::string message;

    // "int 7", "str abc", "runtime Limit", "parse", "bounds" ...
    std::string describe() const;
};

const char* KindName(skErrorKind kind);

// Calls name on the executable inside a scope of the interpreter, with result preset to "preset".
Outcome Call(skInterpreter& interpreter, skXMLExecutable& exec, const skString& name, skRValueArray args = {});

// A fixture: interpreter with g = 7 and probe; the document with T's body.
struct Fixture {
    explicit Fixture(const skString& body, skSettings settings = {});
    Outcome run(const skString& name = u"T");
    skInterpreter interpreter;
    Probe probe;
    skXMLExecutable exec;
};

}  // namespace simkintest
