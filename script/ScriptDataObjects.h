// The script's data objects: a parameter map (S_Params), a list of values (S_Array), a bag of
// named values (S_DataStruct) and a handle on the canvas that was current (S_Canvas). Each
// lives until its runner goes.
#pragma once

#include <vector>

#include "script/ScriptRunner.h"
#include "script/Scriptable.h"

class Canvas;

// "Has", "Get" (an empty text for an absent key), "Add", "ResetValue", "ResetValues".
class S_Params : public Scriptable {
public:
    // Starts with a copy of source's entries (none for null).
    S_Params(ScriptRunner* runner, const ScriptRunner::Params* source);
    ~S_Params() override;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    const ScriptRunner::Params& GetParams() const { return params_; }

private:
    ScriptRunner::Params params_;
};

// The field "count"; "Clear", "Insert" (value[, index]), "Remove" (index), "Get" (index). An
// index outside the values (0 to count for "Insert", 0 to count - 1 otherwise) does nothing.
class S_Array : public Scriptable {
public:
    explicit S_Array(ScriptRunner* runner);
    ~S_Array() override;
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    const std::vector<skRValue>& GetValues() const { return values_; }

private:
    std::vector<skRValue> values_;
};

// Its named values are its user data.
class S_DataStruct : public Scriptable {
public:
    explicit S_DataStruct(ScriptRunner* runner);
    ~S_DataStruct() override;
};

class S_Canvas : public Scriptable {
public:
    S_Canvas(ScriptRunner* runner, Canvas* canvas);
    ~S_Canvas() override;
    Canvas* GetCanvas() const { return canvas_; }

private:
    Canvas* canvas_;
};
