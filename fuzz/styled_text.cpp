// Markup comes from other players and the server: any UTF-16 text must parse, and must go into
// a small text pane (width limits, line limits, markers of every kind) without fault.
#include <cstdint>
#include <string>

#include "ui/text/StyledString.h"
#include "ui/text/TextEditPane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    StyledString styled(text.c_str(), Color{1, 2, 3, 255});
    uint32_t last = 0;
    for (int32_t i = 0; i < styled.GetRunCount(); ++i) {
        const StyleRun& run = styled.GetRuns()[i];
        if (run.position < last || run.position > static_cast<uint32_t>(styled.GetLength())) __builtin_trap();
        last = run.position;
    }
    TextEditPane pane(60, 40, 1, Color{255, 255, 255, 255}, Color{0, 0, 0, 255}, 0, size % 2, 0);
    if (size % 3 == 0) pane.SetMaxLines(3);
    if (size % 5 == 0) pane.SetMaxLength(40);
    pane.SetStyledText(text.c_str());
    pane.SetSelection(1, pane.GetLength() / 2);
    std::vector<uint8_t> block;
    pane.GetStyleBlock(0, pane.GetLength(), &block);
    pane.SetStyledText(text.c_str());
    char16_t buffer[8];
    pane.GetText(buffer, 7);
    return 0;
}
