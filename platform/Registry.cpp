#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/File.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The store of one root as it is on disk. A text file in UTF-8, one record a line, fields
// separated by tabs; '%', tabs, line ends and other control characters are written as %XX:
//   K <tab> key path
//   S <tab> value name <tab> text      (a string value of the key above)
//   N <tab> value name <tab> decimal   (a number value of the key above)
// Lines that cannot be read are skipped, so a damaged file loses only what is damaged.
struct Value {
    std::u16string name;
    bool isNumber = false;
    std::u16string text;
    uint32_t number = 0;
};

// Names and paths compare ignoring ASCII case: their folded form is the key of the lookups.
std::u16string Fold(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

struct Key {
    std::u16string path;
    std::vector<Value> values;
    std::unordered_map<std::u16string, size_t> byName;

    const Value* FindValue(std::u16string_view name) const {
        const auto it = byName.find(Fold(name));
        return it == byName.end() ? nullptr : &values[it->second];
    }
    // Replaces the value of that name (whatever its type), or adds it.
    void Put(Value value) {
        const auto [it, added] = byName.emplace(Fold(value.name), values.size());
        if (added) {
            values.push_back(std::move(value));
        } else {
            values[it->second] = std::move(value);
        }
    }
    bool Erase(std::u16string_view name) {
        const auto it = byName.find(Fold(name));
        if (it == byName.end()) return false;
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(it->second));
        byName.clear();
        for (size_t i = 0; i < values.size(); ++i) byName.emplace(Fold(values[i].name), i);
        return true;
    }
};

// Parsed once per read, in one pass: the keys in file order and a map from the folded path.
struct Store {
    std::vector<Key> keys;
    std::unordered_map<std::u16string, size_t> byPath;

    Key* Find(std::u16string_view path) {
        const auto it = byPath.find(Fold(path));
        return it == byPath.end() ? nullptr : &keys[it->second];
    }
    Key& Add(std::u16string path) {
        byPath.emplace(Fold(path), keys.size());
        keys.push_back({std::move(path), {}, {}});
        return keys.back();
    }
};

constexpr size_t kMaxStoreBytes = 16u << 20;
std::mutex g_storeMutex;

// "Software\\Zemko\\\\Morvai\\" -> "Software\Zemko\Morvai": empty components are dropped.
std::u16string NormalizePath(std::u16string_view path) {
    std::u16string out;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find(u'\\', pos);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > pos) {
            if (!out.empty()) out.push_back(u'\\');
            out.append(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return out;
}

std::string Encode(std::u16string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : ToUtf8(text)) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || b == '%') {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

bool Decode(std::string_view field, std::u16string& out) {
    std::string bytes;
    for (size_t k = 0; k < field.size(); ++k) {
        if (field[k] != '%') {
            bytes.push_back(field[k]);
            continue;
        }
        if (k + 2 >= field.size()) return false;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int hi = hex(field[k + 1]);
        const int lo = hex(field[k + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        k += 2;
    }
    out = FromUtf8(bytes);
    return true;
}

std::string Serialize(const Store& store) {
    std::string out = "# Zemko settings store; written by the game, edit with care\n";
    for (const Key& key : store.keys) {
        out += "K\t" + Encode(key.path) + "\n";
        for (const Value& v : key.values) {
            if (v.isNumber) out += "N\t" + Encode(v.name) + "\t" + std::to_string(v.number) + "\n";
            else out += "S\t" + Encode(v.name) + "\t" + Encode(v.text) + "\n";
        }
    }
    return out;
}

Store Parse(std::string_view text) {
    Store store;
    constexpr size_t kNoKey = SIZE_MAX;
    size_t current = kNoKey;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() < 2 || line[1] != '\t') continue;
        const std::string_view rest = line.substr(2);
        if (line[0] == 'K') {
            std::u16string path;
            current = kNoKey;
            if (!Decode(rest, path)) continue;
            path = NormalizePath(path);
            if (Key* found = store.Find(path)) {
                current = static_cast<size_t>(found - store.keys.data());
            } else {
                store.Add(std::move(path));
                current = store.keys.size() - 1;
            }
            continue;
        }
        if (current == kNoKey || (line[0] != 'S' && line[0] != 'N')) continue;
        const size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) continue;
        Value v;
        if (!Decode(rest.substr(0, tab), v.name)) continue;
        const std::string_view data = rest.substr(tab + 1);
        if (line[0] == 'N') {
            if (data.empty() || data.size() > 10) continue;
            uint64_t n = 0;
            bool digits = true;
            for (char c : data) {
                if (c < '0' || c > '9') digits = false;
                else n = n * 10 + static_cast<uint64_t>(c - '0');
            }
            if (!digits || n > 0xFFFFFFFFu) continue;
            v.isNumber = true;
            v.number = static_cast<uint32_t>(n);
        } else if (!Decode(data, v.text)) {
            continue;
        }
        store.keys[current].Put(std::move(v));
    }
    return store;
}

// $XDG_CONFIG_HOME/Zemko, else ~/.config/Zemko; empty when neither can be found.
std::string StoreFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/Zemko";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/Zemko";
    return {};
}

std::string StoreFile(const std::string& folder, RegistryRoot root) {
    return folder + (root == RegistryRoot::LocalMachine ? "/machine.reg" : "/user.reg");
}

// One change or read of a root's store, under the process's lock and a lock on the folder that
// other processes honour too, so that two read-modify-write passes never lose each other's change.
class StoreSession {
public:
    StoreSession(RegistryRoot root, bool write) : lock_(g_storeMutex), root_(root) {
        folder_ = StoreFolder();
        if (folder_.empty()) {
            SetLastErrorCode(ENOENT);
            return;
        }
        if (write && !CreatePrivateDirectories(FromUtf8(folder_))) return;
        folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd_ >= 0) {
            while (::flock(folderFd_, write ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        }
        // A store that exists but cannot be read is never replaced: writing would lose it.
        // Its size is checked before anything is read (a store may be a link to a device).
        std::vector<uint8_t> bytes;
        const std::u16string path = FromUtf8(StoreFile(folder_, root_));
        if (!ReadWholeFile(path, bytes, PathLookup::Exact, kMaxStoreBytes)) {
            ok_ = LastErrorCode() == ENOENT;
            return;
        }
        store_ = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ok_ = true;
    }
    ~StoreSession() {
        if (folderFd_ >= 0) ::close(folderFd_);
    }
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    bool Ok() const { return ok_; }
    Store& Data() { return store_; }

    bool Save() {
        const std::string text = Serialize(store_);
        return WriteFileAtomic(FromUtf8(StoreFile(folder_, root_)), text.data(), text.size());
    }

private:
    std::lock_guard<std::mutex> lock_;
    RegistryRoot root_;
    std::string folder_;
    int folderFd_ = -1;
    bool ok_ = false;
    Store store_;
};

}  // namespace

RegistryKey::RegistryKey(RegistryRoot root, std::u16string path, Access access)
    : root_(root), path_(NormalizePath(path)), access_(access) {}

std::unique_ptr<RegistryKey> RegistryKey::Open(RegistryRoot root, std::u16string_view path,
                                               Access access, bool create) {
    const std::u16string normalized = NormalizePath(path);
    StoreSession session(root, create);
    if (!session.Ok()) return nullptr;
    Store& store = session.Data();
    // A key exists when it was created or lies on the way to one that was (the root always does).
    auto exists = [&](std::u16string_view p) {
        if (p.empty()) return true;
        for (const Key& k : store.keys) {
            if (CompareNoCase(std::u16string_view(k.path).substr(0, p.size()), p) == 0 &&
                (k.path.size() == p.size() || k.path[p.size()] == u'\\')) {
                return true;
            }
        }
        return false;
    };
    if (!exists(normalized)) {
        if (!create) {
            SetLastErrorCode(ENOENT);
            return nullptr;
        }
        store.Add(normalized);
        if (!session.Save()) return nullptr;
    }
    return std::make_unique<RegistryKey>(root, normalized, access);
}

std::optional<std::u16string> RegistryKey::GetString(std::u16string_view name) const {
    StoreSession session(root_, false);
    if (Key* key = session.Ok() ? session.Data().Find(path_) : nullptr) {
        const Value* v = key->FindValue(name);
        if (v && !v->isNumber) return v->text;
    }
    SetLastErrorCode(ENOENT);
    return std::nullopt;
}

std::optional<uint32_t> RegistryKey::GetNumber(std::u16string_view name) const {
    StoreSession session(root_, false);
    if (Key* key = session.Ok() ? session.Data().Find(path_) : nullptr) {
        const Value* v = key->FindValue(name);
        if (v && v->isNumber) return v->number;
    }
    SetLastErrorCode(ENOENT);
    return std::nullopt;
}

namespace {

// Applies a change to a key's values and writes the store; false when nothing could be written.
template <typename Change>
bool Modify(RegistryRoot root, const std::u16string& path, RegistryKey::Access access, Change change) {
    if (access != RegistryKey::Access::ReadWrite) {
        SetLastErrorCode(EACCES);
        return false;
    }
    StoreSession session(root, true);
    if (!session.Ok()) return false;
    Store& store = session.Data();
    Key* key = store.Find(path);
    if (!key) {
        // Deleted by someone else meanwhile, or a key that lies on the way to another: it
        // becomes a key of its own.
        key = &store.Add(path);
    }
    if (!change(*key)) return false;
    return session.Save();
}

}  // namespace

bool RegistryKey::SetString(std::u16string_view name, std::u16string_view value) {
    return Modify(root_, path_, access_, [&](Key& key) {
        key.Put({std::u16string(name), false, std::u16string(value), 0});
        return true;
    });
}

bool RegistryKey::SetNumber(std::u16string_view name, uint32_t value) {
    return Modify(root_, path_, access_,
                  [&](Key& key) {
                      key.Put({std::u16string(name), true, {}, value});
                      return true;
                  });
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
    return Modify(root_, path_, access_, [&](Key& key) {
        if (key.Erase(name)) return true;
        SetLastErrorCode(ENOENT);
        return false;
    });
}

}  // namespace platform
