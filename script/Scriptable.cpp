/*
 * Host objects register with their runner at construction and leave the deleting to it. Script
 * calls try the user-data names first, then the kit's; host events go back out through the runner.
 */
#include "script/Scriptable.h"

#include "script/ScriptRunner.h"
#include "simkin/skInterpreter.h"

Scriptable::Scriptable(ScriptRunner* runner) : runner_(runner) { runner_->AddScriptable(this); }

// Does not touch the runner's list: code deleting an object itself must have RemoveScriptable
// called first, or the runner deletes it again.
Scriptable::~Scriptable() = default;

bool Scriptable::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"GetUserData") {
        const auto it = userData_.find(args[0].str());
        if (it != userData_.end()) result = it->second;
        return true;
    }
    if (name == u"SetUserData") {
        skString key = args[0].str();
        const skRValue& value = args[1];
        // Charged before the store, so a charge that throws leaves the map unchanged.
        ChargeKept(key.size(), value);
        userData_.insert_or_assign(std::move(key), value);
        return true;
    }
    if (name == u"RemoveUserData") {
        const auto it = userData_.find(args[0].str());
        if (it != userData_.end()) userData_.erase(it);
        return true;
    }
    return skExecutable::method(name, args, result);
}

void Scriptable::ChargeKept(size_t units, const skRValue& value) {
    skInterpreter::charge(units + (value.type() == skRValue::Type::String ? value.textLength() : 0));
}

bool Scriptable::CallHandler(const skString& handler, std::initializer_list<skRValue> values, skRValue& result) {
    skRValueArray args;
    args.push_back(skRValue(this, false));
    for (const skRValue& v : values) args.push_back(v);
    return runner_->CallHandler(handler, args, result);
}
