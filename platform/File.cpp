#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Text.h"

namespace platform {

namespace {

thread_local int t_lastError = 0;

// Records errno as the last error; every failure path ends here.
bool Fail() {
    t_lastError = errno != 0 ? errno : EIO;
    return false;
}

bool Fail(int code) {
    errno = code;
    return Fail();
}

bool Exists(const std::string& native) {
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case; the smallest such name
// when several differ only in case, so the choice does not depend on the folder's order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view candidate(e->d_name);
        if (CompareNoCase(candidate, name) == 0 && (!any || candidate < found)) {
            found.assign(candidate);
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

// Matches a name against a pattern of '*' and '?' ignoring ASCII case, as the program's
// file searches did. "*.*" matches every name, with or without a dot.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*" || pattern == u"*") return true;
    auto fold = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? c + 32 : c; };
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

std::u16string ProgramForm(std::string_view native) {
    std::u16string path = FromUtf8(native);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

}  // namespace

std::string NativePath(std::u16string_view path, PathLookup lookup) {
    std::string native = ToUtf8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    if (lookup == PathLookup::Exact || native.empty() || Exists(native)) return native;

    // Rebuild the path component by component, replacing each missing one by an existing name
    // that differs only in ASCII case. Once a component cannot be found the rest stays as given.
    std::string result;
    size_t pos = 0;
    if (native[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool resolving = true;
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        const std::string component = native.substr(pos, end - pos);
        std::string chosen = component;
        if (resolving && !component.empty() && component != "." && component != "..") {
            const std::string candidate = result + component;
            if (!Exists(candidate)) {
                std::string found;
                if (FindNoCase(result, component, found)) chosen = found;
                else resolving = false;
            }
        }
        result += chosen;
        if (end < native.size()) result += '/';
        pos = end + 1;
    }
    return result;
}

int LastErrorCode() { return t_lastError; }
void SetLastErrorCode(int code) { t_lastError = code; }

// -------------------------------------------------------------------------------------------
// File

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::Open(std::u16string_view path, Mode mode, PathLookup lookup) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        case Mode::CreateExclusive: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
        case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    const std::string native = NativePath(path, lookup);
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail();
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return Fail(code);
    }
    fd_ = fd;
    return true;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int64_t File::Read(void* buffer, size_t size) {
    if (fd_ < 0) return Fail(EBADF), -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(), -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::Write(const void* buffer, size_t size) {
    if (fd_ < 0) return Fail(EBADF), -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(), -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::Seek(int64_t offset, Origin origin) {
    if (fd_ < 0) return Fail(EBADF), -1;
    const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) return Fail(), -1;
    return static_cast<int64_t>(r);
}

int64_t File::Size() const {
    struct stat st;
    if (fd_ < 0) return Fail(EBADF), -1;
    if (::fstat(fd_, &st) != 0) return Fail(), -1;
    return static_cast<int64_t>(st.st_size);
}

bool File::Flush() {
    if (fd_ < 0) return Fail(EBADF);
    if (::fsync(fd_) != 0) return Fail();
    return true;
}

// -------------------------------------------------------------------------------------------
// MappedFile

namespace {
// Where an empty file "maps": a valid address of no bytes.
const uint8_t kEmptyMapping[1] = {0};
}  // namespace

MappedFile::~MappedFile() { Close(); }

bool MappedFile::Open(std::u16string_view path, PathLookup lookup) {
    Close();
    // One descriptor for the size and the mapping, so both describe the same file.
    const int fd = ::open(NativePath(path, lookup).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail();
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return Fail(code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    if (st.st_size == 0) {
        data_ = kEmptyMapping;
    } else {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            const int code = errno;
            ::close(fd);
            return Fail(code);
        }
        data_ = static_cast<const uint8_t*>(p);
    }
    ::close(fd);
    size_ = static_cast<uint64_t>(st.st_size);
    open_ = true;
    return true;
}

void MappedFile::Close() {
    if (open_ && size_ > 0) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

// -------------------------------------------------------------------------------------------
// Whole files and folders

bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out, PathLookup lookup) {
    out.clear();
    File file;
    if (!file.Open(path, File::Mode::Read, lookup)) return false;
    const int64_t size = file.Size();
    if (size < 0) return false;
    // The size is only a hint: the file may change while it is read.
    out.resize(static_cast<size_t>(size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const int64_t n = file.Read(out.data() + used, out.size() - used);
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    return true;
}

bool WriteFileAtomic(std::u16string_view path, const void* data, size_t size) {
    const std::string target = NativePath(path, PathLookup::Exact);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return Fail(EISDIR);
    std::string temp = (slash == std::string::npos ? std::string() : folder) + "." + base + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail();
    // Keep the permissions of the file being replaced; a new one gets the usual 0644.
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(code);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileExists(std::u16string_view path, PathLookup lookup) {
    struct stat st;
    if (::stat(NativePath(path, lookup).c_str(), &st) != 0) return Fail();
    return true;
}

bool IsDirectory(std::u16string_view path, PathLookup lookup) {
    struct stat st;
    if (::stat(NativePath(path, lookup).c_str(), &st) != 0) return Fail();
    if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR);
    return true;
}

bool CreateDirectory(std::u16string_view path) {
    if (::mkdir(NativePath(path).c_str(), 0755) != 0) return Fail();
    return true;
}

bool CreatePrivateDirectories(std::u16string_view path) {
    const std::string native = NativePath(path);
    for (size_t pos = 1; pos <= native.size(); ++pos) {
        if (pos < native.size() && native[pos] != '/') continue;
        if (::mkdir(native.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return Fail();
    }
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return Fail();
    if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR);
    return true;
}

bool DeleteFile(std::u16string_view path) {
    if (::unlink(NativePath(path).c_str()) != 0) return Fail();
    return true;
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
    if (::rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0) return Fail();
    return true;
}

std::u16string GetCurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) break;
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            Fail();
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return ProgramForm(buffer);
}

bool SetCurrentDirectory(std::u16string_view path) {
    if (::chdir(NativePath(path).c_str()) != 0) return Fail();
    return true;
}

std::u16string GetExecutablePath() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
        if (n >= 0) errno = ENAMETOOLONG;
        Fail();
        return {};
    }
    buffer.resize(static_cast<size_t>(n));
    return ProgramForm(buffer);
}

std::u16string GetWindowsDirectory() {
    std::string folder;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/') folder = std::string(state) + "/Zemko";
    else if (home && home[0] == '/') folder = std::string(home) + "/.local/state/Zemko";
    else {
        Fail(ENOENT);
        return {};
    }
    const std::u16string path = ProgramForm(folder);
    return CreatePrivateDirectories(path) ? path : std::u16string();
}

// -------------------------------------------------------------------------------------------
// FindFile

FindFile::~FindFile() { Close(); }

void FindFile::Close() {
    if (dir_) {
        ::closedir(static_cast<DIR*>(dir_));
        dir_ = nullptr;
    }
    pattern_.clear();
    folder_.clear();
}

bool FindFile::First(std::u16string_view pattern, Entry& out, PathLookup lookup) {
    Close();
    std::u16string full(pattern);
    std::replace(full.begin(), full.end(), u'\\', u'/');
    const size_t slash = full.rfind(u'/');
    std::u16string_view folder = u".";
    pattern_ = full;
    if (slash != std::u16string::npos) {
        folder = slash == 0 ? std::u16string_view(u"/") : std::u16string_view(full).substr(0, slash);
        pattern_.erase(0, slash + 1);
    }
    folder_ = NativePath(folder, lookup);
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) {
        const bool failed = Fail();
        Close();
        return failed;
    }
    dir_ = dir;
    if (Next(out)) return true;
    Close();
    return Fail(ENOENT);
}

bool FindFile::Next(Entry& out) {
    if (!dir_) return Fail(EBADF);
    DIR* dir = static_cast<DIR*>(dir_);
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        // "." and ".." are never results: the program only looks for files and subfolders.
        if (name == "." || name == "..") continue;
        const std::u16string wide = FromUtf8(name);
        if (!MatchPattern(pattern_, wide)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;  // vanished or dangling
        out.name = wide;
        out.isDirectory = S_ISDIR(st.st_mode);
        out.size = out.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
        return true;
    }
    return Fail(errno != 0 ? errno : ENOENT);
}

}  // namespace platform
