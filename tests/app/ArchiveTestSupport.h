// Fixtures of the archive, language and configuration tests: a temporary client folder (with
// its own XDG folders) that is the current folder while the test runs, a recorder of message
// boxes, and an archive pool.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "app/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

namespace archivetest {

struct Box {
    std::u16string title;
    std::u16string text;
};

class ClientFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(xdg_.Dir().Join("client"));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        platform::SetMessageBoxHook([this](std::u16string_view title, std::u16string_view text,
                                           platform::MessageBoxButtons) {
            boxes_.push_back({std::u16string(title), std::u16string(text)});
            return platform::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        pool_.reset();
        platform::SetMessageBoxHook({});
        std::filesystem::current_path(previous_);
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        worldgen::WriteFileBytes(folder_ / name, bytes);
    }
    DATFilePool& Pool() {
        if (!pool_) pool_ = std::make_unique<DATFilePool>();
        return *pool_;
    }

    testsupport::IsolatedXdg xdg_;
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    std::vector<Box> boxes_;
    std::unique_ptr<DATFilePool> pool_;
};

// The code of the Win32Error that f throws (the error is deleted); nullopt when f returns or
// throws another kind of Error.
template <typename F>
std::optional<uint32_t> ThrownWin32Code(F&& f) {
    try {
        f();
    } catch (Error* error) {
        const auto* win32 = dynamic_cast<Win32Error*>(error);
        std::optional<uint32_t> code;
        if (win32) code = win32->GetCode();
        delete error;
        return code;
    }
    return std::nullopt;
}

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace archivetest
