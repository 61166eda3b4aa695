/*
 * Runs the program's file work on POSIX calls. Paths come in as UTF-16 with backslashes, go
 * through NativePath to reach the system, and return through ProgramForm. File and MappedFile both
 * get their descriptor from OpenRegular, and the bounded and whole-file readers are layered on
 * File, while WriteFileAtomic drives its own temporary file. Failures are recorded by Fail in a
 * per-thread code, so a caller sees false, -1 or an empty result and then asks LastErrorCode.
 * FindFile keeps a folder open between First and Next.
 */
#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/Text.h"

namespace platform {

namespace {

// Success does not reset this, so the value means something only after a call on the same thread
// has reported failure.
thread_local int t_lastError = 0;

// Records errno as the last error; every failure path ends here.
bool Fail() {
    // A zero errno becomes EIO, so a failure never reads as "no error".
    t_lastError = errno != 0 ? errno : EIO;
    return false;
}

// For callers that choose the code themselves, or saved it before a cleanup call could overwrite
// errno.
bool Fail(int code) {
    errno = code;
    return Fail();
}

// Opens without blocking (a pipe would wait for a writer), then refuses anything that is not a
// regular file and makes the descriptor blocking again.
int OpenRegular(const std::string& native, int flags, mode_t mode) {
    int fd;
    do {
        // O_NONBLOCK is added to the caller's flags here and taken off again below; mode matters
        // only when the flags include O_CREAT.
        fd = ::open(native.c_str(), flags | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    // The comma drops Fail's false after it has recorded errno, and the function yields -1.
    if (fd < 0) return Fail(), -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the cause is saved first.
        const int code = errno;
        ::close(fd);
        return Fail(code), -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // Opening a folder read-only succeeds in open itself, so EISDIR has to be supplied here.
        return Fail(S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegularFile), -1;
    }
    // F_SETFL replaces the whole set of status flags. Reading them first keeps O_APPEND, without
    // which Mode::Append would lose its effect.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return Fail(code), -1;
    }
    return fd;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name and
// is not replaced by a case variant.
bool Exists(const std::string& native) {
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case; the smallest such name
// when several differ only in case, so the choice does not depend on the folder's order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
    // NativePath passes an empty folder for the first component of a relative path, which means
    // the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view candidate(e->d_name);
        // Byte order decides between variants: of "Data" and "DATA" the second wins, because 'A'
        // (65) sorts before 'a' (97).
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
    // Beyond these shortcuts, the loop matches greedily and remembers only the latest '*'. On a
    // mismatch that star takes one more unit and matching resumes behind it. For "*.log" and
    // "a.b.log", the first '.' matches but 'l' fails against 'b', so the star grows until it
    // covers "a.b" and the rest fits.
    if (pattern == u"*.*" || pattern == u"*") return true;
    auto fold = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? c + 32 : c; };
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        // '?' takes exactly one UTF-16 unit, so a character stored as two units needs two of them.
        if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // The star first matches nothing; starN marks where its text would begin to grow.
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
    // The name is used up, so a pattern with anything but stars left over fails: "ab?" against
    // "ab" stops at p = 2 of 3.
    return p == pattern.size();
}

// The result can be handed back to the functions here, since NativePath turns the separators round
// again.
std::u16string ProgramForm(std::string_view native) {
    std::u16string path = FromUtf8(native);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

}  // namespace

std::string NativePath(std::u16string_view path, PathLookup lookup) {
    std::string native = ToUtf8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    // An exact match always wins, and folders are scanned only when the path as given does not
    // exist.
    if (lookup == PathLookup::Exact || native.empty() || Exists(native)) return native;

    // Rebuild the path component by component, replacing each missing one by an existing name
    // that differs only in ASCII case. Once a component cannot be found the rest stays as given.
    std::string result;
    // With "data/skin.bmp" on disk, "Data\Skin.BMP" is rebuilt in two rounds: "Data" becomes
    // "data", then "Skin.BMP" is looked up inside "data/" and becomes "skin.bmp".
    size_t pos = 0;
    if (native[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool resolving = true;
    // The last component sets pos to size() + 1, which ends the loop. Doubled or trailing slashes
    // give empty components, which are copied without a lookup.
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        const std::string component = native.substr(pos, end - pos);
        std::string chosen = component;
        if (resolving && !component.empty() && component != "." && component != "..") {
            // result already holds the corrected names and is empty or ends in '/', so the lookup
            // happens in the folder that really exists.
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

std::string ErrorText(int code) {
    // This test must precede the range check: 0x10001 is above 4095 and would come back empty.
    if (code == kErrorNotRegularFile) return "Not a regular file";
    if (code == EBADMSG) return "The file is damaged; please reinstall the game";
    if (code <= 0 || code > 4095) return {};
    char buffer[256];
    // The GNU form: the text may be a static string instead of the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    // The library answers an unknown code with "Unknown error N"; callers get an empty text
    // instead, so they can tell that there is none.
    if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}

int LastErrorCode() { return t_lastError; }
void SetLastErrorCode(int code) { t_lastError = code; }

// -------------------------------------------------------------------------------------------
// File

File::~File() { Close(); }

// The source gives up the descriptor, so exactly one object closes it.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    // Without this check, assigning a File to itself would close its descriptor and lose the file.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::Open(std::u16string_view path, Mode mode, PathLookup lookup) {
    // The old file is closed even if the new open then fails, so after a failure IsOpen is false.
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadNoFollow: flags |= O_RDONLY | O_NOFOLLOW; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        case Mode::CreateExclusive: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
        case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    // 0644 applies only to a file created here, and the process umask can narrow it further.
    const int fd = OpenRegular(NativePath(path, lookup), flags, 0644);
    if (fd < 0) {
        // With O_NOFOLLOW, open answers ELOOP when the last component is a symbolic link; it is
        // reported like any other non-regular file. Links among the parent folders are still
        // followed.
        if (mode == Mode::ReadNoFollow && LastErrorCode() == ELOOP) SetLastErrorCode(kErrorNotRegularFile);
        return false;
    }
    fd_ = fd;
    return true;
}

// Calling it again does nothing, which lets Open and the destructor call it in any state.
void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Repeats read until size bytes have arrived or the file ends, so a smaller count means the end
// was reached. An error returns -1 even when earlier rounds already filled part of the buffer.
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

// A short write is continued from where it stopped, so success returns the full size. After -1,
// part of the data may already be in the file.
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

// Seek(0, Origin::Current) tells the position without moving it. A position past the end is
// accepted, as lseek allows it.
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

// Write passes bytes straight to the system with no buffer of its own, so fsync is all that is
// needed to push them to the disk.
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
    const int fd = OpenRegular(NativePath(path, lookup), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return Fail(code);
    }
    // mmap refuses a length of zero, so an empty file points at the static byte instead.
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
    // The mapping outlives its descriptor, so only the address and the size have to be kept for
    // Close.
    size_ = static_cast<uint64_t>(st.st_size);
    open_ = true;
    return true;
}

void MappedFile::Close() {
    // An empty file points at kEmptyMapping, which was never mapped and must not be unmapped; its
    // size of 0 tells the two cases apart.
    if (open_ && size_ > 0) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

// -------------------------------------------------------------------------------------------
// Whole files and folders

bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out, PathLookup lookup, size_t maxBytes) {
    // Cleared before anything can fail, and again on later errors, so a false return always leaves
    // out empty.
    out.clear();
    File file;
    if (!file.Open(path, File::Mode::Read, lookup)) return false;
    const int64_t size = file.Size();
    if (size < 0) return false;
    if (static_cast<uint64_t>(size) > maxBytes) return Fail(EFBIG);
    // The size is only a hint: the file may change while it is read. One byte past the cap
    // is the most ever read.
    const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    // The spare byte lets the end show without growing the buffer: a 100-byte file gets 101 bytes,
    // the first Read returns 100 and the second returns 0.
    out.resize(std::min(static_cast<size_t>(size) + 1, limit));
    size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            // A full buffer at the limit means maxBytes + 1 bytes arrived, so the file grew beyond
            // the cap after its size was checked.
            if (used >= limit) {
                out.clear();
                return Fail(EFBIG);
            }
            // Files that report size 0 yet have content, as under /proc, start with 1 byte and
            // grow to 64, 128 and so on.
            out.resize(std::min(std::max<size_t>(out.size() * 2, 64), limit));
        }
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

namespace {

// Makes a change of a folder's entries (a new file or folder, a rename) durable.
void SyncFolder(const std::string& folder) {
    // Best effort: the change itself has already succeeded, so an error here is not reported.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file of WriteFileAtomic left behind by a process killed while writing: named
// "." + base + "." + six characters, and untouched for a minute (a writer of the same file
// in another process is never that slow).
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const std::string prefix = "." + base + ".";
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        // The exact length protects temporaries of other files: for base "a", ".a.cfg.Ab12Cd"
        // begins with ".a." but has 13 characters instead of 9.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // Files of other users stay, and so does one whose time lies in the future, since the
        // difference is then negative.
        if (st.st_uid != ::getuid() || now - st.st_mtime < 60) continue;
        ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

void SyncParentFolder(const std::string& path) {
    // The search starts before the last character, so a trailing slash is not taken for the
    // separator: "/a/b/" gives "/a", "/a" gives "/", and a bare name gives ".".
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    SyncFolder(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool ReadBoundedFile(std::u16string_view path, std::vector<uint8_t>& out, size_t maxBytes, PathLookup lookup) {
    if (ReadWholeFile(path, out, lookup, maxBytes)) return true;
    // Only the size refusal is printed; other failures are left to the caller through
    // LastErrorCode.
    if (LastErrorCode() == EFBIG) {
        std::fprintf(stderr, "%s is larger than %zu bytes and was not read.\n", NativePath(path, lookup).c_str(),
                     maxBytes);
    }
    return false;
}

bool WriteFileAtomic(std::u16string_view path, const void* data, size_t size) {
    const std::string target = NativePath(path, PathLookup::Exact);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A path that is empty or ends in a slash names no file to write.
    if (base.empty()) return Fail(EISDIR);
    RemoveStaleTemporaries(slash == std::string::npos ? std::string() : folder, base);
    // The temporary lives in the target's own folder because rename cannot cross file systems.
    // mkostemp writes the chosen name into this string.
    std::string temp = (slash == std::string::npos ? std::string() : folder) + "." + base + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail();
    // Keep the permissions of the file being replaced; a new one gets the usual 0644.
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // mkostemp creates the file as 0600, so the mode is set explicitly; fchmod ignores the umask.
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of no bytes sets no errno and could repeat forever, so it is turned into an
            // error.
            if (n == 0) errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename does, or a crash could leave the target name
    // on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Saved before close can change it; the value counts only when ok is false, and the first
    // error is the one kept.
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    // The rename is the last step that can fail, so on this path the target still has its old
    // content.
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(code);
    }
    // Make the rename itself durable.
    SyncFolder(folder);
    return true;
}

bool FileExists(std::u16string_view path, PathLookup lookup) {
    struct stat st;
    // stat follows links, so unlike Exists this is false for a link that names nothing.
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
    const std::string native = NativePath(path);
    if (::mkdir(native.c_str(), 0755) != 0) return Fail();
    SyncParentFolder(native);
    return true;
}

bool CreatePrivateDirectories(std::u16string_view path) {
    const std::string native = NativePath(path);
    // Starts at 1 to skip a leading slash. "/a/b" makes "/a" at pos 2 and "/a/b" at pos 4, where
    // the end of the string counts as a separator.
    for (size_t pos = 1; pos <= native.size(); ++pos) {
        if (pos < native.size() && native[pos] != '/') continue;
        const std::string folder = native.substr(0, pos);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            SyncParentFolder(folder);
        } else if (errno != EEXIST) {
            return Fail();
        }
    }
    // EEXIST above is accepted for a plain file too, so the final path is checked to be a folder.
    // Existing folders keep their permissions.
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
    // rename works only within one file system; across two it fails with EXDEV.
    if (::rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0) return Fail();
    return true;
}

std::u16string GetCurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) break;
        // ERANGE means the buffer was too small, so it doubles; any other error, or a buffer
        // already above 1 MiB, gives up.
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
    // readlink cuts a long path without an error, so a completely filled buffer may be incomplete
    // and is refused.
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
    // Only absolute values count. An unset or relative XDG_STATE_HOME falls through to HOME, and
    // without either the result is empty with ENOENT.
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
    // "skins\*.bmp" splits into folder "skins" and pattern "*.bmp"; without a slash the current
    // folder is searched. Only the folder part depends on lookup, as the pattern ignores case
    // anyway.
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
    // A First that finds nothing leaves the search closed, so a Next after it fails with EBADF.
    if (Next(out)) return true;
    Close();
    return Fail(ENOENT);
}

bool FindFile::Next(Entry& out) {
    if (!dir_) return Fail(EBADF);
    DIR* dir = static_cast<DIR*>(dir_);
    // readdir returns null both at the end and on an error, and only errno can tell them apart, so
    // it is cleared beforehand.
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        // "." and ".." are never results: the program only looks for files and subfolders.
        if (name == "." || name == "..") continue;
        const std::u16string wide = FromUtf8(name);
        if (!MatchPattern(pattern_, wide)) continue;
        struct stat own;
        if (::fstatat(::dirfd(dir), e->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
        struct stat st;
        const bool link = S_ISLNK(own.st_mode);
        // own describes the entry itself, st what it leads to. If this second look fails, an
        // ordinary entry is skipped but a link is still reported.
        const bool named = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0;
        if (!named && !link) continue;  // vanished
        out.name = wide;
        out.isLink = link;
        out.isDirectory = named && S_ISDIR(st.st_mode);
        // st is filled only when named is true, so named is tested before its size is read.
        out.size = !named || out.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
        return true;
    }
    return Fail(errno != 0 ? errno : ENOENT);
}

}  // namespace platform
