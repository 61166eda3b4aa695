/*
 * Passes text to and from a replaceable backend, converting between UTF-16 and UTF-8. One
 * function-local static state holds the backend, the registered formats and a single private
 * block. Put records the text it placed, and the format queries read the backend again and compare
 * the two before they offer the block.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

#include <map>

#include "platform/Text.h"

namespace platform {

namespace {

class SdlClipboard : public ClipboardBackend {
public:
    bool SetText(const std::string& utf8) override { return SDL_SetClipboardText(utf8.c_str()) == 0; }
    bool GetText(std::string* utf8) override {
        if (!SDL_HasClipboardText()) return false;
        char* text = SDL_GetClipboardText();
        if (!text) return false;
        *utf8 = text;
        SDL_free(text);
        return true;
    }
};

struct State {
    std::unique_ptr<ClipboardBackend> backend = std::make_unique<SdlClipboard>();
    std::map<std::u16string, uint32_t> formats;
    // The private block placed with the desktop text it belongs to.
    uint32_t format = 0;
    std::vector<uint8_t> block;
    std::string placedText;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

std::unique_ptr<ClipboardBackend> Clipboard::UseBackend(std::unique_ptr<ClipboardBackend> backend) {
    State& state = GetState();
    if (!backend) backend = std::make_unique<SdlClipboard>();
    // After the swap the parameter holds the previous backend, whose ownership goes to the caller.
    // The private block is dropped because it belonged to text placed there.
    std::swap(state.backend, backend);
    state.format = 0;
    state.block.clear();
    return backend;
}

uint32_t Clipboard::RegisterFormat(std::u16string_view name) {
    State& state = GetState();
    // An existing name keeps its entry, so it gets its first number back. Entries are never
    // removed, so the size before insertion gives the next number: 0xC000, then 0xC001.
    auto [it, added] = state.formats.emplace(std::u16string(name), 0xC000u + static_cast<uint32_t>(state.formats.size()));
    return it->second;
}

bool Clipboard::Put(std::u16string_view text, uint32_t format, const std::vector<uint8_t>* block) {
    State& state = GetState();
    // The old block goes before the backend is asked, so a failed SetText cannot leave it paired
    // with the new text.
    state.format = 0;
    state.block.clear();
    state.placedText = ToUtf8(text);
    if (!state.backend->SetText(state.placedText)) return false;
    if (block) {
        state.format = format;
        state.block = *block;
    }
    return true;
}

bool Clipboard::IsTextAvailable() {
    std::string text;
    return GetState().backend->GetText(&text);
}

bool Clipboard::IsFormatAvailable(uint32_t format) {
    State& state = GetState();
    // Zero means that no block is held, so it must not match the empty state.
    if (format == 0 || state.format != format) return false;
    std::string text;
    return state.backend->GetText(&text) && text == state.placedText;
}

bool Clipboard::GetText(std::u16string* out) {
    std::string text;
    if (!GetState().backend->GetText(&text)) return false;
    *out = FromUtf8(text);
    return true;
}

bool Clipboard::GetFormat(uint32_t format, std::vector<uint8_t>* out) {
    if (!IsFormatAvailable(format)) return false;
    *out = GetState().block;
    return true;
}

}  // namespace platform
