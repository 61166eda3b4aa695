// Runs compiled functions and holds the global variables. One per script; made current on the
// thread before each call (skInterpreterScope).
#pragma once

#include <functional>
#include <unordered_map>

#include "simkin/skExecutable.h"
#include "simkin/skSettings.h"

struct skFunction;

class skInterpreter : public skExecutable {
public:
    explicit skInterpreter(skSettings settings = {});
    ~skInterpreter() override;

    static skInterpreter* getInterpreter();
    static void setInterpreter(skInterpreter* interpreter);
    // The current interpreter, or a default one of this thread when none was made current.
    static skInterpreter& current();

    void addGlobalVariable(const skString& name, const skRValue& value);
    void removeGlobalVariable(const skString& name);
    bool findGlobalVariable(const skString& name, skRValue& value) const;
    const skRValue* globalVariable(const skString& name) const;
    void setTraceSink(std::function<void(const skString&)> sink);
    void trace(const skString& text) const;

    const skSettings& settings() const { return m_settings; }
    skSettings& settings() { return m_settings; }

    // Runs fn with self; args bind its parameters; result is set by return and call statements.
    void runFunction(const skFunction& fn, skExecutable* self, skRValueArray& args, skRValue& result);

    // Charges the entry running on this thread for texts the host copies into its own storage
    // and for host objects it makes for the script; past a budget, a runtime error of kind Limit.
    // Outside any entry it does nothing.
    static void charge(uint64_t textUnits, uint64_t objects = 0);
    // Looks at the entry's time budget now: the kit's own look comes every 1,024 steps, which a
    // host call that takes long (a network request, a text layout) would stretch. Past the
    // budget, a runtime error of kind Limit; outside any entry it does nothing.
    static void checkTime();
    // True while a script function runs on this thread.
    static bool running();

    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;

private:
    skSettings m_settings;
    std::unordered_map<skString, skRValue> m_globals;
    std::function<void(const skString&)> m_trace;
};

// Makes an interpreter the current one of the thread; restores the previous one.
class skInterpreterScope {
public:
    explicit skInterpreterScope(skInterpreter* interpreter) : m_previous(skInterpreter::getInterpreter()) {
        skInterpreter::setInterpreter(interpreter);
    }
    ~skInterpreterScope() { skInterpreter::setInterpreter(m_previous); }
    skInterpreterScope(const skInterpreterScope&) = delete;
    skInterpreterScope& operator=(const skInterpreterScope&) = delete;

private:
    skInterpreter* m_previous;
};
