/*
 * Builds the script fixtures and turns the result of a call into short text that tests can
 * compare. The Fixture constructor loads the document inside a scope of its own interpreter, and
 * run hands over to Call, which opens a scope again for the call itself. Call sorts a returned
 * value, a refusal or a caught exception into an Outcome, and describe renders that as a string.
 */
#include "SimkinHarness.h"

namespace simkintest {

const char* KindName(skErrorKind kind) {
    switch (kind) {
    case skErrorKind::Unknown: return "Unknown";
    case skErrorKind::NotObject: return "NotObject";
    case skErrorKind::ObjectGone: return "ObjectGone";
    case skErrorKind::DivideByZero: return "DivideByZero";
    case skErrorKind::BadLoop: return "BadLoop";
    case skErrorKind::Refused: return "Refused";
    case skErrorKind::Limit: return "Limit";
    case skErrorKind::Document: return "Document";
    }
    return "?";
}

std::string Outcome::describe() const {
    switch (what) {
    case What::Value: {
        // Indexed by the numeric value of type(), so the order here must follow that enumeration.
        static const char* const types[] = {"obj", "str", "int", "float", "char", "bool"};
        return std::string(types[size_t(value.type())]) + " " + skToUtf8(value.str());
    }
    case What::Parse: return "parse";
    case What::Runtime: return std::string("runtime ") + KindName(kind);
    case What::Bounds: return "bounds";
    case What::Sax: return "sax";
    case What::Other: return "other " + message;
    }
    return "?";
}

Outcome Call(skInterpreter& interpreter, skXMLExecutable& exec, const skString& name, skRValueArray args) {
    skInterpreterScope scope(&interpreter);
    Outcome out;
    // The preset shows up in the outcome when a method reports success without writing a result.
    out.value = skRValue(u"preset");
    try {
        if (!exec.method(name, args, out.value)) {
            out.what = Outcome::What::Other;
            out.message = "refused";
        }
    } catch (const skParseException& e) {
        out.what = Outcome::What::Parse;
        out.message = e.what();
    } catch (const skRuntimeException& e) {
        out.what = Outcome::What::Runtime;
        out.kind = e.kind();
        out.message = e.what();
    } catch (const skBoundsException& e) {
        out.what = Outcome::What::Bounds;
        out.message = e.what();
    } catch (const xercesc::SAXParseException& e) {
        // SAXParseException does not derive from std::exception, so without this handler it would
        // pass straight through Call.
        out.what = Outcome::What::Sax;
        out.message = skToUtf8(e.getMessage());
    } catch (const std::exception& e) {
        out.what = Outcome::What::Other;
        out.message = e.what();
    }
    return out;
}

Fixture::Fixture(const skString& body, skSettings settings) : interpreter(std::move(settings)) {
    EnsureXml();
    skInterpreterScope scope(&interpreter);
    interpreter.addGlobalVariable(u"g", skRValue(int32_t(7)));
    // The probe is registered by address, so a Fixture has to stay where it was built.
    interpreter.addGlobalVariable(u"probe", skRValue(&probe, false));
    exec.load(u"Script", FixtureText(body));
}

Outcome Fixture::run(const skString& name) { return Call(interpreter, exec, name); }

}  // namespace simkintest
