// Script code from outside: the input is the body of a function in a document with data and
// functions, run against a probe host object with small limits. Anything but the kit's four
// error types aborts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tests/simkin/SimkinHarness.h"

using namespace simkintest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const skString body = skFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (body.find(u"]]>") != skString::npos) return 0;  // would end the code's CDATA section
    skSettings settings;
    settings.stepBudget = 10000;
    settings.timeBudgetMs = 100;
    settings.maxTextLength = 65536;
    settings.maxCallDepth = 50;
    settings.textBudget = 1048576;
    try {
        Fixture f(body, settings);
        for (const skString& name : {skString(u"T"), skString(u"Five")}) {
            const Outcome out = f.run(name);
            if (out.what == Outcome::What::Other) std::abort();
        }
    } catch (const xercesc::SAXParseException&) {
        // characters XML does not allow: no document, nothing to run
    } catch (...) {
        std::abort();
    }
    return 0;
}
