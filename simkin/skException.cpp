/*
 * Builds the text of an error whenever its place is set, so what() only hands out a stored string;
 * a parse error shows its first entry and keeps the whole list.
 */
#include "simkin/skException.h"

skException::skException(skString location, int line, skString message)
    : m_location(std::move(location)), m_line(line), m_message(std::move(message)) {
    compose();
}

void skException::locate(const skString& location, int line) {
    m_location = location;
    m_line = line;
    compose();
}

void skException::compose() {
    m_what = skToUtf8(m_location) + ":" + std::to_string(m_line) + ": " + skToUtf8(m_message);
}

static skParseError FirstOf(const std::vector<skParseError>& errors) {
    return errors.empty() ? skParseError{} : errors.front();
}

// The base is initialised before m_errors, so FirstOf still reads a full list here; the move comes
// last.
skParseException::skParseException(std::vector<skParseError> errors)
    : skException(FirstOf(errors).location, FirstOf(errors).line,
                  FirstOf(errors).message + (FirstOf(errors).token.empty() ? skString() : u" at '" + FirstOf(errors).token + u"'")),
      m_errors(std::move(errors)) {}
