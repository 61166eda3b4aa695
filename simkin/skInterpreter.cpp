/*
 * Runs script functions and keeps the globals and the thread's current interpreter. The outermost
 * call begins an entry in the run state; nested calls share that entry, whichever interpreter they
 * go through, and stack their locals above the caller's. CallFrame undoes each level on return or
 * exception. Errors leave with the function and line of the innermost call, and Xerces exceptions
 * leave as the kit's own.
 */
#include "simkin/skInterpreter.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "simkin/skEvaluator.h"
#include "simkin/skException.h"
#include "simkin/skNode.h"
#include "simkin/skRunState.h"

namespace {

thread_local skInterpreter* t_current = nullptr;

// Leaves a call: drops its locals, and ends the entry with the outermost call.
struct CallFrame {
    skRunState& state;
    size_t base;
    CallFrame(skRunState& s, size_t b) : state(s), base(b) { ++state.depth; }
    // Runs on exceptions too, so a failed call leaves the caller's locals and depth as they were;
    // the settings pointer is cleared so that it does not outlast the entry.
    ~CallFrame() {
        state.locals.resize(base);
        if (--state.depth == 0) state.settings = nullptr;
    }
};

}  // namespace

skInterpreter::skInterpreter(skSettings settings) : m_settings(std::move(settings)) {
    addGlobalVariable(u"Interpreter", skRValue(this, false));
}

skInterpreter::~skInterpreter() {
    // Only the destroying thread's pointer can be cleared, as t_current is thread_local.
    if (t_current == this) t_current = nullptr;
}

skInterpreter* skInterpreter::getInterpreter() { return t_current; }

void skInterpreter::setInterpreter(skInterpreter* interpreter) { t_current = interpreter; }

skInterpreter& skInterpreter::current() {
    if (t_current) return *t_current;
    // Built on first need with default settings and kept until the thread ends; it is not made
    // current, so getInterpreter() still returns null.
    static thread_local skInterpreter fallback;
    return fallback;
}

void skInterpreter::addGlobalVariable(const skString& name, const skRValue& value) { m_globals[name] = value; }

void skInterpreter::removeGlobalVariable(const skString& name) { m_globals.erase(name); }

bool skInterpreter::findGlobalVariable(const skString& name, skRValue& value) const {
    const skRValue* v = globalVariable(name);
    if (v) value = *v;
    return v != nullptr;
}

// The pointer leads into the map: it survives later additions, but not the removal of this name,
// and an overwrite shows through it.
const skRValue* skInterpreter::globalVariable(const skString& name) const {
    auto it = m_globals.find(name);
    return it == m_globals.end() ? nullptr : &it->second;
}

void skInterpreter::setTraceSink(std::function<void(const skString&)> sink) { m_trace = std::move(sink); }

void skInterpreter::trace(const skString& text) const {
    if (m_trace) m_trace(text);
}

bool skInterpreter::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (attribute.empty() && (name == u"tracing" || name == u"debugBreak")) {
        value = skRValue(false);
        return true;
    }
    return skExecutable::getValue(name, attribute, value);
}

bool skInterpreter::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    // Accepted and ignored: there is no call tracing and no debugger.
    if (attribute.empty() && (name == u"tracing" || name == u"debugBreak")) return true;
    return skExecutable::setValue(name, attribute, value);
}

bool skInterpreter::running() { return skRunState::get().depth > 0; }

void skInterpreter::charge(uint64_t textUnits, uint64_t objects) {
    skRunState& state = skRunState::get();
    if (state.depth == 0) return;
    if (textUnits) state.chargeText(textUnits);
    if (objects) state.chargeObjects(objects);
}

void skInterpreter::checkTime() {
    skRunState& state = skRunState::get();
    if (state.depth > 0) state.checkClock();
}

void skInterpreter::runFunction(const skFunction& fn, skExecutable* self, skRValueArray& args, skRValue& result) {
    skRunState& state = skRunState::get();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (state.depth == 0) state.begin(m_settings, here);
    // Slot n of this call lives at base + n, so base must be read before the locals grow.
    const size_t base = state.locals.size();
    CallFrame frame(state, base);
    skEvaluator ev(*this, state, fn, self, base);
    try {
        // The frame has already counted this call: with a limit of 3, the fourth nested call
        // fails. Checking inside the try gives the error a location, and the frame takes the count
        // back.
        if (state.depth > state.settings->maxCallDepth)
            throw skRuntimeException(skErrorKind::Limit, u"calls nested too deeply");
        state.checkStack(here);
        state.step();
        state.locals.resize(base + fn.localNames.size());
        // Surplus arguments are ignored and missing ones leave their slots as resize made them:
        // with 3 parameters and 2 arguments, only base + 0 and base + 1 are bound.
        const size_t bound = std::min(fn.paramCount, args.size());
        for (size_t i = 0; i < bound; ++i) state.locals[base + i] = skLocal{args[i], true};
        ev.run(result);
    } catch (skException& e) {
        // The innermost call sets the place first; outer calls find the error located and pass it
        // on unchanged. The bare throw keeps its dynamic type.
        if (!e.located()) e.locate(fn.location, ev.line());
        throw;
    } catch (const xercesc::DOMException& e) {
        // The message may be null, and it is copied because the Xerces exception ends with this
        // handler.
        throw skRuntimeException(skErrorKind::Document, skString(e.getMessage() ? e.getMessage() : u"document error"),
                                 fn.location, ev.line());
    } catch (const xercesc::XMLException& e) {
        throw skRuntimeException(skErrorKind::Document, skString(e.getMessage() ? e.getMessage() : u"document error"),
                                 fn.location, ev.line());
    }
}
