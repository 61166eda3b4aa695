// The records of the two chat logs (the chat line's history and the overlay above it): a wrapped
// line of a message with its colour runs, and the splitting of a styled text into such records
// that both logs share. A record has room for 255 characters and 10 runs: a longer wrapped line
// goes on in the next record, and a line with more colour changes keeps its first 10 runs (the
// rest of it takes the tenth colour) while the run in effect at its end goes on in the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "ui/text/StyledString.h"

struct LogLine {
    static constexpr size_t kTextCapacity = 256;
    static constexpr size_t kMaxLength = kTextCapacity - 1;
    static constexpr size_t kMaxRuns = 10;

    // 1 for the first record of a message, 0 for the records that continue it.
    uint32_t firstLine = 0;
    char16_t text[kTextCapacity] = {};
    StyleRun runs[kMaxRuns] = {};
    // At least 1.
    uint8_t runCount = 0;
};

class LogLines {
public:
    // Appends the records of a text wrapped at the width. Without runs the whole text takes the
    // initial colour; the caller's runs are read, never changed. At most maxRecords records are
    // made (the first ones of the text).
    static void Split(const char16_t* text, int32_t width, const Color& initial, uint32_t runCount,
                      const StyleRun* runs, std::vector<LogLine>* out, size_t maxRecords = SIZE_MAX);

    // Where a log takes a text: the text, its initial colour and its colour runs (none: the text
    // takes the initial colour).
    using Sink = std::function<void(const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs)>;
    // A server message's text into a log by its type: nothing for the types no log shows, else in
    // the type's colour, its colour codes read where the type carries them.
    static void AddMessage(uint8_t type, const std::u16string& text, const Sink& add);

    // Draws a record's runs left to right from the pen at x, the text's bottom at y, with the
    // current font on the current canvas. A run's alpha is no opacity: text is drawn solid.
    static void Draw(const LogLine& line, int32_t y, int32_t x);
    // The record's plain text, UTF-8 (for the UI trace).
    static std::string PlainText(const char16_t* text);
};
