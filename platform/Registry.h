// The registry: keys with string and number values under a machine root and a user root, kept
// in one file per root under $XDG_CONFIG_HOME/Zemko (default ~/.config/Zemko). Every change is
// written atomically (a new file renamed over the old), so a crash never leaves half a file.
// Key paths use '\' as on Windows ("Software\Zemko\Morvai") and compare ignoring ASCII case.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

class RegistryKey {
public:
    enum class Access { Read, ReadWrite };
    // Opens a key; with create, a missing key is made. Null when it cannot be opened (the
    // reason is in LastErrorCode()).
    static std::unique_ptr<RegistryKey> Open(RegistryRoot root, std::u16string_view path,
                                             Access access, bool create);

    std::optional<std::u16string> GetString(std::u16string_view name) const;
    std::optional<uint32_t> GetNumber(std::u16string_view name) const;
    // False (with LastErrorCode()) when the key was opened read-only or the store can't be written.
    bool SetString(std::u16string_view name, std::u16string_view value);
    bool SetNumber(std::u16string_view name, uint32_t value);
    bool DeleteValue(std::u16string_view name);

    RegistryKey(RegistryRoot root, std::u16string path, Access access);

private:
    RegistryRoot root_;
    std::u16string path_;
    Access access_;
};

}  // namespace platform
