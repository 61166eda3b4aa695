/*
 * Handlers compare the called name branch by branch, and a name that no branch takes goes on to
 * Scriptable. A true return means only that the name was known, even if the call changed nothing.
 * What a script adds is charged before it is stored, so a charge that throws leaves the object as
 * it was.
 */
#include "script/ScriptDataObjects.h"

#include "simkin/skInterpreter.h"

S_Params::S_Params(ScriptRunner* runner, const ScriptRunner::Params* source) : Scriptable(runner) {
    if (source) params_ = *source;
}

S_Params::~S_Params() = default;

bool S_Params::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"Has") {
        result = skRValue(params_.GetValue(args[0].str()) != nullptr);
        return true;
    }
    if (name == u"Get") {
        const char16_t* value = params_.GetValue(args[0].str());
        result = value ? skRValue(value) : skRValue();
        return true;
    }
    if (name == u"Add") {
        const skString key = args[0].str();
        const skString value = args[1].str();
        // Both texts count: a key of 4 units with a value of 10 charges 14.
        skInterpreter::charge(key.size() + value.size());
        params_.SetValue(key, value);
        return true;
    }
    if (name == u"ResetValue") {
        params_.ResetValue(args[0].str());
        return true;
    }
    if (name == u"ResetValues") {
        params_.ResetValues();
        return true;
    }
    return Scriptable::method(name, args, result);
}

S_Array::S_Array(ScriptRunner* runner) : Scriptable(runner) {}

S_Array::~S_Array() = default;

bool S_Array::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (name == u"count" && attribute.empty()) {
        value = skRValue(static_cast<int32_t>(values_.size()));
        return true;
    }
    return Scriptable::getValue(name, attribute, value);
}

bool S_Array::method(const skString& name, skRValueArray& args, skRValue& result) {
    // Gives the position of a value, or end() for an index outside. With three values 2 is found,
    // while 3 and -1 give end(); the sign is tested first because -1 cast to size_t would be huge.
    const auto at = [this](const skRValue& index) {
        const int32_t i = index.intValue();
        return i >= 0 && static_cast<size_t>(i) < values_.size() ? values_.begin() + i : values_.end();
    };
    if (name == u"Clear") {
        values_.clear();
        return true;
    }
    if (name == u"Insert") {
        const skRValue& value = args[0];
        if (args.size() == 1) {
            ChargeKept(0, value);
            values_.push_back(value);
            return true;
        }
        // One past the last value is a place to insert too.
        const int32_t i = args[1].intValue();
        // With three values, index 3 appends and 4 is ignored without a charge.
        if (i < 0 || static_cast<size_t>(i) > values_.size()) return true;
        ChargeKept(0, value);
        values_.insert(values_.begin() + i, value);
        return true;
    }
    if (name == u"Remove") {
        const auto it = at(args[0]);
        if (it != values_.end()) values_.erase(it);
        return true;
    }
    if (name == u"Get") {
        const auto it = at(args[0]);
        // For an index outside, result keeps what the caller put in it.
        if (it != values_.end()) result = *it;
        return true;
    }
    return Scriptable::method(name, args, result);
}

S_DataStruct::S_DataStruct(ScriptRunner* runner) : Scriptable(runner) {}

S_DataStruct::~S_DataStruct() = default;

S_Canvas::S_Canvas(ScriptRunner* runner, Canvas* canvas) : Scriptable(runner), canvas_(canvas) {}

S_Canvas::~S_Canvas() = default;
