/*
 * Gives script objects their defaults: reads, writes and iteration are refused, a few built-in
 * methods are answered, and a token lets weak values notice the object's end.
 */
#include "simkin/skExecutable.h"

#include "simkin/skInterpreter.h"

skExecutable::~skExecutable() { m_alive.reset(); }

// Made on first request; m_alive stays the owner, so the weak pointer handed out expires when the
// destructor resets it.
std::weak_ptr<const void> skExecutable::livenessToken() const {
    if (!m_alive) m_alive = std::make_shared<const char>(0);
    return m_alive;
}

bool skExecutable::getValue(const skString&, const skString&, skRValue&) { return false; }
bool skExecutable::setValue(const skString&, const skString&, const skRValue&) { return false; }
bool skExecutable::getValueAt(const skRValue&, const skString&, skRValue&) { return false; }
bool skExecutable::setValueAt(const skRValue&, const skString&, const skRValue&) { return false; }

std::unique_ptr<skExecutableIterator> skExecutable::createIterator(const skString*) { return nullptr; }

bool skExecutable::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"trace") {
        if (args.size() > 0) skInterpreter::current().trace(args[0].str());
        return true;
    }
    // From here on a wrong argument count falls through to false, just as an unknown name does;
    // trace takes any count and looks only at the first.
    if (name == u"isObject" && args.size() == 1) {
        result = skRValue(args[0].isObject());
        return true;
    }
    if (name == u"length" && args.size() == 1) {
        result = skRValue(int32_t(args[0].textLength()));
        return true;
    }
    if (name == u"charAt" && args.size() == 2) {
        const skString* shared = args[0].textPtr();  // a text value: no copy
        const skString text = shared ? skString() : args[0].str();
        const skString& t = shared ? *shared : text;
        const int32_t i = args[1].intValue();
        // An index outside the text gives a default value instead of an error: with "abc", 1 gives
        // b, while 3 and -1 give skRValue().
        result = (i >= 0 && size_t(i) < t.size()) ? skRValue(t[size_t(i)]) : skRValue();
        return true;
    }
    return false;
}
