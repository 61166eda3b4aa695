// Base of every host object a server script can hold: it belongs to the runner that made it
// (which deletes it), and keeps the named values the script attaches to it (user data).
//
// The convention of every script-visible class: getValue, setValue and method compare the name
// exactly with the class's own names in a fixed order and answer the first match; any other
// name goes to the base class, ending with this class's user data and then the kit's built-ins.
// Arguments are read by position with the kit's conversions (a missing one is the kit's bounds
// error), host objects are handed out as skRValue(object, false), and a method that yields
// nothing leaves the result as it was passed.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>

#include "simkin/skExecutable.h"

class ScriptRunner;

class Scriptable : public skExecutable {
public:
    using UserData = std::map<skString, skRValue, std::less<>>;

    // Joins the end of the runner's objects list.
    explicit Scriptable(ScriptRunner* runner);
    ~Scriptable() override;

    // "GetUserData" (a name never stored leaves the result as passed), "SetUserData",
    // "RemoveUserData"; then the kit's built-ins.
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    ScriptRunner* GetRunner() const { return runner_; }
    const UserData& GetUserData() const { return userData_; }

    // A host event calls the script function named by handler with this object first and the
    // event's values after it; the runner answers a global function of that name first. False
    // when the call failed or found nothing; the host then goes on.
    bool CallHandler(const skString& handler, std::initializer_list<skRValue> values, skRValue& result);

    // Charges the running entry for what the host keeps of a script's: units of texts it copied,
    // and a text value it holds on to.
    static void ChargeKept(size_t units, const skRValue& value);

private:
    UserData userData_;
    ScriptRunner* runner_;
};
