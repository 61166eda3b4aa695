// Files by UTF-16 path. '\' in a path becomes '/', names are UTF-8 on disk.
// Game data (archives, skins, pictures) is opened with PathLookup::GameData: a file or folder
// not found under its exact name is matched again ignoring ASCII case, since the data files
// were named on a case-insensitive system. The files the program writes itself (profiles,
// registry, screenshots, caches, logs) are opened with PathLookup::Exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PathLookup { Exact, GameData };

// The native (UTF-8, '/'-separated) form of a program path; with GameData, each component
// that does not exist is replaced by an existing one that differs only in ASCII case.
std::string NativePath(std::u16string_view path, PathLookup lookup = PathLookup::Exact);

// The errno of the last failed platform call on this thread (the "last error" of the program).
int LastErrorCode();
void SetLastErrorCode(int code);
// The last error of an open that found something other than a regular file (a pipe, a device,
// a socket) where a file was expected.
constexpr int kErrorNotRegularFile = 0x10001;
// The text of an error code (an errno value or one of the codes above), thread-safe; empty when
// the system has none. A damaged file (EBADMSG) says what the user can do about it.
std::string ErrorText(int code);

class File {
public:
    enum class Mode {
        Read,             // existing file, read only
        ReadNoFollow,     // existing file, read only; a symbolic link fails (kErrorNotRegularFile)
        ReadWrite,        // existing file
        CreateTruncate,   // create or truncate, write only
        CreateExclusive,  // create; fails when the name is taken
        Append,           // create or open, writes go to the end
    };
    enum class Origin { Begin, Current, End };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Only regular files open; anything else (a pipe, a device) fails at once with
    // kErrorNotRegularFile, without blocking (a folder with EISDIR).
    bool Open(std::u16string_view path, Mode mode, PathLookup lookup = PathLookup::Exact);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read (0 at the end), or -1 on failure.
    int64_t Read(void* buffer, size_t size);
    // Bytes written, or -1 on failure.
    int64_t Write(const void* buffer, size_t size);
    // The new position, or -1 on failure.
    int64_t Seek(int64_t offset, Origin origin);
    int64_t Size() const;
    bool Flush();

private:
    int fd_ = -1;
};

// A whole file mapped read-only. An empty file opens with Size() 0 and a non-null Data().
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Open(std::u16string_view path, PathLookup lookup = PathLookup::GameData);
    void Close();
    bool IsOpen() const { return open_; }
    const uint8_t* Data() const { return data_; }
    uint64_t Size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    bool open_ = false;
};

// Reads a whole file; false when it cannot be opened or read, or (EFBIG) when it holds more
// than maxBytes: its size is checked before reading, and nothing past the cap is read.
bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out,
                   PathLookup lookup = PathLookup::Exact, size_t maxBytes = SIZE_MAX);
// ReadWholeFile for a file the program expects to be small: one larger than maxBytes is
// refused, and standard error says which file and why (a damaged or planted file, not a read
// error the caller could explain).
bool ReadBoundedFile(std::u16string_view path, std::vector<uint8_t>& out, size_t maxBytes,
                     PathLookup lookup = PathLookup::Exact);
// Writes a new file beside the target, flushes it to the disk and renames it over the target,
// so that a crash never leaves a half-written file. A replaced file keeps its permissions.
bool WriteFileAtomic(std::u16string_view path, const void* data, size_t size);

// True when anything (a file or a folder) has that name.
bool FileExists(std::u16string_view path, PathLookup lookup = PathLookup::Exact);
bool IsDirectory(std::u16string_view path, PathLookup lookup = PathLookup::Exact);
// Fsyncs the folder holding a native path, so that a new entry in it survives a crash.
void SyncParentFolder(const std::string& nativePath);
// Creates one folder; fails (EEXIST) when it is there already, or when its parent is missing.
// A new folder is made durable in its parent, as are those CreatePrivateDirectories makes.
bool CreateDirectory(std::u16string_view path);
bool DeleteFile(std::u16string_view path);
// Creates every missing folder of a path, each private to the user (0700); true when the whole
// path is a folder afterwards.
bool CreatePrivateDirectories(std::u16string_view path);
// Renames, replacing an existing target.
bool RenameFile(std::u16string_view from, std::u16string_view to);

// The current folder in the program's '\' form.
std::u16string GetCurrentDirectory();
bool SetCurrentDirectory(std::u16string_view path);
// The running executable's full path (/proc/self/exe), in the program's '\' form.
std::u16string GetExecutablePath();
// What stands in for the Windows folder (where crash logs wait for the next start): the user's
// $XDG_STATE_HOME/Zemko, by default ~/.local/state/Zemko, created private to the user when
// missing; in the program's '\' form. Empty when there is no such folder and none can be made.
std::u16string GetWindowsDirectory();

// Find-first/next over a folder with a '*' and '?' pattern in the last component, matched
// ignoring ASCII case as the program's searches always were ("*.*" matches every name).
// "." and ".." are never found. First and Next fail with ENOENT when nothing more matches.
class FindFile {
public:
    // A symbolic link is found as the link (isLink) with what it names (isDirectory, size); a
    // link that names nothing is found too, as no folder of size 0, so that it can be removed.
    struct Entry {
        std::u16string name;
        bool isDirectory = false;
        bool isLink = false;
        uint64_t size = 0;
    };
    FindFile() = default;
    ~FindFile();
    FindFile(const FindFile&) = delete;
    FindFile& operator=(const FindFile&) = delete;

    bool First(std::u16string_view pattern, Entry& out, PathLookup lookup = PathLookup::Exact);
    bool Next(Entry& out);
    void Close();

private:
    void* dir_ = nullptr;
    std::u16string pattern_;
    std::string folder_;
};

}  // namespace platform
