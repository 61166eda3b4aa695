// Base of every object a script can hold. Each access of a script to an object is one virtual
// call; a refusal (false) passes the name on to the base class.
#pragma once

#include <cstdint>
#include <memory>

#include "simkin/skRValue.h"
#include "simkin/skString.h"

class skExecutableIterator {
public:
    virtual ~skExecutableIterator() = default;
    virtual bool next(skRValue& value) = 0;
};

class skExecutable {
public:
    skExecutable() = default;
    virtual ~skExecutable();
    skExecutable(const skExecutable&) = delete;
    skExecutable& operator=(const skExecutable&) = delete;

    virtual bool getValue(const skString& name, const skString& attribute, skRValue& value);
    virtual bool setValue(const skString& name, const skString& attribute, const skRValue& value);
    virtual bool getValueAt(const skRValue& index, const skString& attribute, skRValue& value);
    virtual bool setValueAt(const skRValue& index, const skString& attribute, const skRValue& value);
    // The built-ins every object answers: trace, isObject, length, charAt.
    virtual bool method(const skString& name, skRValueArray& args, skRValue& result);
    virtual int32_t intValue() const { return 0; }
    virtual float floatValue() const { return 0.0f; }
    virtual bool boolValue() const { return false; }
    virtual char16_t charValue() const { return u' '; }
    virtual skString strValue() const { return {}; }
    virtual bool equals(const skExecutable* other) const { return other == this; }
    virtual std::unique_ptr<skExecutableIterator> createIterator(const skString* tag);

    // The token whose expiry tells weak values that this object is gone.
    std::weak_ptr<const void> livenessToken() const;

private:
    mutable std::shared_ptr<const char> m_alive;
};
