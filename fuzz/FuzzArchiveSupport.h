// Shared set-up of the archive fuzz targets: message boxes silenced, a scratch folder per
// process, and an archive pool whose slot 0 holds the input.
#pragma once

#include <unistd.h>

#include <cstdlib>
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
        // Every input is written to a file and mapped: a memory-backed folder keeps that cheap.
        std::error_code error;
        const auto base = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path();
        auto path = base / ("morvai-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        // Removed after the path itself is destroyed, so the handler keeps its own copy.
        static const std::string* const removeAtExit = new std::string(path.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removeAtExit, ignored);
        });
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

// Opens the scratch file into slot 0 of a fresh pool; false (error swallowed) when it is refused.
// Paths are absolute: libFuzzer reads and writes its corpus relative to the current folder.
inline bool OpenSlot0(DATFilePool& pool, const std::string& name, bool mapped) {
    pool.CloseAll();
    try {
        return pool.Open(0, platform::FromUtf8((Scratch() / name).string()), mapped);
    } catch (Error* error) {
        delete error;
        return false;
    }
}

}  // namespace fuzzsupport
