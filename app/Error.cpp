#include "app/Error.h"

#include <cerrno>

#include "platform/File.h"
#include "platform/Text.h"

Win32Error::Win32Error() : code_(static_cast<uint32_t>(platform::LastErrorCode())) {}

namespace {

// The system's text for an error code, or empty when it has none.
std::u16string SystemText(uint32_t code) {
    if (code == 0 || code > 0x7FFFFFFF) return {};
    return platform::FromUtf8(platform::ErrorText(static_cast<int>(code)));
}

}  // namespace

void Win32Error::GetDescription(char16_t* buffer) const {
    const std::u16string text = SystemText(code_);
    if (!text.empty()) {
        platform::FormatTo(buffer, kDescriptionCapacity, u"Win32Error: %s", text);
    } else {
        platform::FormatTo(buffer, kDescriptionCapacity, u"Win32Error: 0x%p",
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(code_)));
    }
}

void DDError::GetDescription(char16_t* buffer) const {
    // Display-layer result codes have no system text here.
    platform::FormatTo(buffer, kDescriptionCapacity, u"DirectDrawError(0X%08X)",
                       static_cast<unsigned>(result_));
}

void DescribeOutOfMemory(char16_t* buffer) { Win32Error(ENOMEM).GetDescription(buffer); }
