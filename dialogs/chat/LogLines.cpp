/*
 * Turns message text into fixed-size records and draws them again. AddMessage picks the colour
 * and, for styled types, the runs, and hands them to the caller's sink. Split wraps a text and
 * gives each record its own runs, counted from the record's start, so Draw can paint a record
 * without knowing its neighbours. The colour that reaches past a line's end is carried over by
 * moving its run, which makes the order of steps inside Split matter.
 */
#include "dialogs/chat/LogLines.h"

#include <algorithm>

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "platform/Text.h"
#include "ui/core/MessageTypes.h"

namespace {

// Adds a run to a record under construction; beyond the record's room the runs are dropped.
void AddLogRun(LogLine& line, uint32_t position, uint16_t font, const Color& color) {
    // Split steps past a dropped run as well, so the colour carried into the next record is still
    // the right one.
    if (line.runCount >= LogLine::kMaxRuns) return;
    line.runs[line.runCount++] = StyleRun{position, font, color};
}

}  // namespace

void LogLines::Split(const char16_t* text, int32_t width, const Color& initial, uint32_t runCount,
                     const StyleRun* runs, std::vector<LogLine>* out, size_t maxRecords) {
    FontImageLib* fonts = FontImageLib::Instance();
    if (!text || !fonts || maxRecords == 0) return;
    std::vector<LineSpan> wrapped;
    fonts->WrapLines(text, width, &wrapped, INT32_MAX);
    // The run in effect at a line's end moves to that end, so that the next line copies it again:
    // on a copy, since the caller's runs may be a string's own.
    std::vector<StyleRun> pending;
    if (runCount > 0 && runs) pending.assign(runs, runs + runCount);
    size_t k = 0;
    bool copied = false;
    size_t made = 0;
    for (const LineSpan& span : wrapped) {
        // A wrapped line longer than a record goes on in the records after it.
        for (uint32_t offset = 0; offset < span.length; offset += static_cast<uint32_t>(LogLine::kMaxLength)) {
            if (made >= maxRecords) return;
            const uint32_t start = span.start + offset;
            const uint32_t length = std::min<uint32_t>(span.length - offset, LogLine::kMaxLength);
            const uint32_t end = start + length;
            LogLine& line = out->emplace_back();
            ++made;
            line.firstLine = offset == 0 && &span == &wrapped.front() ? 1 : 0;
            std::copy(text + start, text + end, line.text);
            line.text[length] = 0;
            if (pending.empty()) {
                AddLogRun(line, 0, 0, initial);
            } else {
                // Until the first run has been copied, text ahead of it has no colour of its own,
                // so the record opens with the initial one. Later records open with a carried run
                // instead.
                if (!copied && pending[0].position != 0) AddLogRun(line, 0, 0, initial);
                while (k < pending.size() && pending[k].position < end) {
                    // A carried run may sit before this record's start when wrapping left
                    // characters out between lines; it is then pulled up to 0.
                    const uint32_t from = std::max(pending[k].position, start) - start;
                    AddLogRun(line, from, pending[k].font, pending[k].color);
                    copied = true;
                    ++k;
                }
                const bool nextBeginsHere = k < pending.size() && pending[k].position == end;
                // With runs at 0 and 5 and a record ending at 10, k is 2; the second run moves to
                // 10 and k drops to 1, so the next record starts with it. A run that begins
                // exactly at the end needs no carry.
                if (!nextBeginsHere && k > 0) pending[--k].position = end;
            }
        }
    }
}

void LogLines::AddMessage(uint8_t type, const std::u16string& text, const Sink& add) {
    if (MessageTypes::IsFilteredType(type)) return;
    Color color;
    MessageTypes::GetTypeColor(type, &color);
    if (MessageTypes::IsStyledType(type)) {
        const StyledString styled(text.c_str(), color);
        // The sink gets the address of a local colour, and styled ends with this branch too, so a
        // sink must copy what it wants to keep.
        add(styled.GetText(), &color, static_cast<uint32_t>(styled.GetRunCount()), styled.GetRuns());
    } else {
        add(text.c_str(), &color, 0, nullptr);
    }
}

void LogLines::Draw(const LogLine& line, int32_t y, int32_t x) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas || !fonts) return;
    int32_t length = 0;
    while (length < static_cast<int32_t>(LogLine::kMaxLength) && line.text[length]) ++length;
    const int32_t count = std::min<int32_t>(line.runCount, LogLine::kMaxRuns);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = std::min<int32_t>(static_cast<int32_t>(line.runs[i].position), length);
        // A run ends where the next begins, and the clamp keeps that from running backwards.
        // Positions 0, 4, 4 in a text of 9 draw 0 to 4, skip the empty run, then draw 4 to 9.
        const int32_t to = i + 1 < count ? std::clamp<int32_t>(static_cast<int32_t>(line.runs[i + 1].position), from, length)
                                         : length;
        if (to <= from) continue;
        Color color = line.runs[i].color;
        color.a = 255;
        canvas->SetColor(color);
        fonts->DrawText(line.text + from, Point{y, x}, to - from);
        x += fonts->GetTextWidth(line.text + from, to - from);
    }
}

std::string LogLines::PlainText(const char16_t* text) { return platform::ToUtf8(text ? std::u16string_view(text) : u""); }
