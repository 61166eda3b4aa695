/*
 * Starts programs and hands addresses to the desktop's browser. OpenAddress lets through a web
 * address, or a file address that LocalPageAddress recorded earlier in the same run, so a local
 * page has to be built before it can be opened. HandOver then chooses the receiver: the installed
 * opener, the file named by MORVAI_OPENER, or xdg-open through Spawn, which StartProcess uses too.
 * One mutex guards the opener and the recorded pages. Refusals made here set the last error code.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/File.h"
#include "platform/Text.h"

extern char** environ;

namespace platform {

namespace {

// Records the code and yields false, so that a caller can refuse in one return statement.
bool Fail(int code) {
    SetLastErrorCode(code);
    return false;
}

// Runs the path as given, with no search of PATH. The args are the whole argv, argv[0] included;
// when they are empty the path stands in as argv[0]. The pointers borrow the callers' strings,
// which outlive the spawn call.
bool Spawn(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, whatever the game set.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return Fail(ENOMEM);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The handling of these two signals cannot be changed, so they are left out of the set to
    // reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno.
    if (r != 0) return Fail(r);
    // Nobody waits for the programs we start; reap them so that they leave no zombies.
    std::thread([pid] {
        int status;
        // Only an interrupted wait is repeated; the exit status is dropped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool HasScheme(std::u16string_view address, std::u16string_view scheme) {
    return address.size() > scheme.size() && CompareNoCase(address.substr(0, scheme.size()), scheme) == 0;
}

constexpr char kLocalScheme[] = "file://";

// Guards both the opener and the map of local pages.
std::mutex g_openerMutex;
AddressOpener g_opener;
// The local page addresses built in this run, with their files: the only file addresses that may
// be opened, so that one from anywhere else (a server, a setting) never is, whatever it names.
std::map<std::string, std::string> g_localPages;

// stat follows links, so a link to a regular file passes, while a folder or a missing file does
// not.
bool IsRegularFile(const std::string& native) {
    struct stat info;
    return ::stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsPlainPathByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Every byte of the UTF-8 path but the plain ones as %XX, so that a space, a non-ASCII letter
// or a '#' in a folder's name reaches the browser as part of the path.
std::string EncodeLocalPath(const std::string& native) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = kLocalScheme;
    for (const char ch : native) {
        // Unsigned, because a negative char shifted right would index kHex below its start. A
        // space, 0x20, becomes "%20": 0x20 >> 4 is 2 and 0x20 & 15 is 0.
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlainPathByte(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// The relative name's parts; false for an empty part, "." or "..".
bool SplitPageName(std::u16string_view name, std::u16string* out) {
    size_t start = 0;
    // The bound includes size(), so an empty name or a trailing separator yields an empty part and
    // is refused. "help/index.html" appends "\help\index.html". On false, out may already hold
    // some parts, and the caller must discard it.
    while (start <= name.size()) {
        size_t end = name.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = name.size();
        const std::u16string_view part = name.substr(start, end - start);
        if (part.empty() || part == u"." || part == u"..") return false;
        out->append(u"\\").append(part);
        start = end + 1;
    }
    return true;
}

bool HandOver(const std::string& address) {
    AddressOpener opener;
    {
        std::lock_guard<std::mutex> hold(g_openerMutex);
        // Copied so that the opener runs without the lock and may call back into these functions.
        opener = g_opener;
    }
    if (opener) return opener(FromUtf8(address));
    const std::string file = GetEnvironmentValue("MORVAI_OPENER");
    if (!file.empty()) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Fail(errno);
        const std::string line = address + "\n";
        // A short write counts as a failure, since the line would be incomplete.
        const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::close(fd);
        return written || Fail(EIO);
    }
    // Fixed places instead of a PATH search; the first executable one is used, and the address
    // stays one argument.
    for (const char* program : {"/usr/bin/xdg-open", "/bin/xdg-open"}) {
        if (::access(program, X_OK) == 0) return Spawn(program, {"xdg-open", address});
    }
    return Fail(ENOENT);
}

}  // namespace

bool StartProcess(std::u16string_view absolutePath, const std::vector<std::u16string>& args) {
    const std::string path = NativePath(absolutePath, PathLookup::Exact);
    // A path that does not come out absolute is refused, as it would depend on the current folder.
    if (path.empty() || path[0] != '/') return Fail(EINVAL);
    std::vector<std::string> native;
    native.reserve(args.size());
    for (const std::u16string& a : args) native.push_back(ToUtf8(a));
    return Spawn(path, native);
}

bool IsWebAddress(std::u16string_view address) {
    if (!HasScheme(address, u"http://") && !HasScheme(address, u"https://")) return false;
    for (const char16_t c : address) {
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

std::u16string LocalPageAddress(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    if (folder.empty() || !SplitPageName(name, &path)) return {};
    const std::string native = NativePath(path, PathLookup::GameData);
    if (native.empty() || native[0] != '/' || !IsRegularFile(native)) return {};
    std::string address = EncodeLocalPath(native);
    {
        std::lock_guard<std::mutex> hold(g_openerMutex);
        // Keyed by the encoded address, the exact text OpenAddress looks up; building the same
        // page again just rewrites its entry.
        g_localPages[address] = native;
    }
    return FromUtf8(address);
}

bool OpenAddress(std::u16string_view address) {
    if (IsWebAddress(address)) return HandOver(ToUtf8(address));
    const std::string local = ToUtf8(address);
    std::string path;
    {
        std::lock_guard<std::mutex> hold(g_openerMutex);
        const auto built = g_localPages.find(local);
        if (built != g_localPages.end()) path = built->second;
    }
    // An empty path means the address was not found, since LocalPageAddress records only absolute
    // paths.
    if (path.empty()) return Fail(EINVAL);
    // Checked again, because the file may have gone since its address was built.
    if (!IsRegularFile(path)) return Fail(ENOENT);
    return HandOver(local);
}

void SetAddressOpener(AddressOpener opener) {
    std::lock_guard<std::mutex> hold(g_openerMutex);
    g_opener = std::move(opener);
}

}  // namespace platform

namespace platform {

// A null name gives an empty string, and a variable set to nothing looks the same as an unset one.
std::string GetEnvironmentValue(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

}  // namespace platform
