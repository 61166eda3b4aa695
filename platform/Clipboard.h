// The desktop clipboard. The desktop holds UTF-8 text only; a private format (a byte block
// registered by name) stays inside the process together with the text it was copied with, and
// is offered only while the desktop text still equals that text, so a copy made in another
// program since then wins. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the desktop's text lives: SDL's clipboard, or memory for headless runs.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual bool SetText(const std::string& utf8) = 0;
    // False when the desktop holds no text.
    virtual bool GetText(std::string* utf8) = 0;
};

// Also plays the desktop for tests: text put there "from outside" with SetText.
class MemoryClipboard : public ClipboardBackend {
public:
    bool SetText(const std::string& utf8) override {
        text = utf8;
        return true;
    }
    bool GetText(std::string* utf8) override {
        if (!text) return false;
        *utf8 = *text;
        return true;
    }
    std::optional<std::string> text;
};

class Clipboard {
public:
    // Installs a backend (null: SDL's again); returns the previous one.
    static std::unique_ptr<ClipboardBackend> UseBackend(std::unique_ptr<ClipboardBackend> backend);
    // A number for a private format name, the same for the same name; never fails.
    static uint32_t RegisterFormat(std::u16string_view name);
    // Empties the clipboard, then places the text (as UTF-8) and, when given, the private block.
    static bool Put(std::u16string_view text, uint32_t format, const std::vector<uint8_t>* block);
    static bool IsTextAvailable();
    static bool IsFormatAvailable(uint32_t format);
    // The desktop text (invalid UTF-8 becomes U+FFFD).
    static bool GetText(std::u16string* out);
    static bool GetFormat(uint32_t format, std::vector<uint8_t>* out);
};

}  // namespace platform
