// The kit's own errors. Thrown by value; the host catches skException (or std::exception).
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "simkin/skString.h"

class skException : public std::exception {
public:
    const char* what() const noexcept override { return m_what.c_str(); }
    const skString& location() const { return m_location; }
    int line() const { return m_line; }
    const skString& message() const { return m_message; }
    // True once the error knows the function and line where it happened.
    bool located() const { return !m_location.empty(); }
    void locate(const skString& location, int line);

protected:
    skException(skString location, int line, skString message);

private:
    void compose();
    skString m_location;
    int m_line;
    skString m_message;
    std::string m_what;
};

enum class skErrorKind {
    Unknown,       // a name, field or method nobody answers
    NotObject,     // a field, method, index or iteration on a value that is no object
    ObjectGone,    // the object the value referred to no longer exists
    DivideByZero,
    BadLoop,       // a "for" whose step never reaches its end
    Refused,       // an object refused a read, an index or an attribute write
    Limit,         // one of the limits of skSettings
    Document,      // the document refused a change
};

class skRuntimeException : public skException {
public:
    skRuntimeException(skErrorKind kind, skString message, skString location = {}, int line = 0)
        : skException(std::move(location), line, std::move(message)), m_kind(kind) {}
    skErrorKind kind() const { return m_kind; }

private:
    skErrorKind m_kind;
};

class skBoundsException : public skException {
public:
    explicit skBoundsException(skString message) : skException({}, 0, std::move(message)) {}
};

struct skParseError {
    skString location;
    int line = 0;
    skString message;
    skString token;
};

class skParseException : public skException {
public:
    explicit skParseException(std::vector<skParseError> errors);
    const std::vector<skParseError>& errors() const { return m_errors; }

private:
    std::vector<skParseError> m_errors;
};
