// Shared set-up of the archive fuzz targets: message boxes silenced, a scratch folder per
// process, and an archive pool whose slot 0 holds the input.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "app/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace fuzzsupport {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("morvai-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        platform::SetMessageBoxHook([](std::u16string_view, std::u16string_view, platform::MessageBoxButtons) {
            return platform::MessageBoxResult::Ok;
        });
        return path;
    }();
    return folder;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(Scratch() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Opens the file into slot 0 of a fresh pool; false (error swallowed) when it is refused.
inline bool OpenSlot0(DATFilePool& pool, const std::string& name, bool mapped) {
    pool.CloseAll();
    try {
        return pool.Open(0, platform::FromUtf8(name), mapped);
    } catch (Error* error) {
        delete error;
        return false;
    }
}

}  // namespace fuzzsupport
