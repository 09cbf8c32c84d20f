#include "rtl/Streams.h"

#include "rtl/MetaClass.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string_view>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

IMPLEMENT_METACLASS(TStream, TObject)

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    // A negative count raises before Read is called. After a short read Buffer may already hold
    // part of the data and the position may have moved.
    if (Count < 0 || Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    if (Count < 0 || Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::Size() {
    // Measured by seeking to the end and back, so a descendant's Seek must return the new position
    // counted from the start.
    const Int64 pos = Seek(0, soCurrent);
    const Int64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // Holds at most 64 KiB at a time: a count of 150000 moves in pieces of 65536, 65536 and 18928
    // bytes.
    std::vector<Byte> buffer(static_cast<size_t>(std::min<Int64>(Count, 65536)));
    Int64 left = Count;
    while (left > 0) {
        const Int64 n = std::min<Int64>(left, static_cast<Int64>(buffer.size()));
        // Raises when the source ends early; the pieces written before that stay in this stream.
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

IMPLEMENT_METACLASS(TCustomMemoryStream, TStream)

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
    const std::span<const Byte> bytes = Memory();
    // Seek permits a position past the end, which reads as nothing; the test also keeps the
    // unsigned subtraction below from wrapping round.
    if (Count <= 0 || FPosition >= bytes.size()) return 0;
    const size_t n = std::min(static_cast<size_t>(Count), bytes.size() - FPosition);
    std::memcpy(Buffer, bytes.data() + FPosition, n);
    FPosition += n;
    return static_cast<Int64>(n);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    Int64 base = 0;
    if (Origin == soCurrent) base = static_cast<Int64>(FPosition);
    if (Origin == soEnd) base = static_cast<Int64>(Memory().size());
    const Int64 target = base + Offset;
    if (target < 0) throw EReadError("Stream seek error: before the start");
    FPosition = static_cast<size_t>(target);
    return target;
}

IMPLEMENT_METACLASS(TMemoryStream, TCustomMemoryStream)

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    const size_t n = static_cast<size_t>(Count);
    // Grows the array only when the write passes its end, with zeros in a gap: 10 bytes held,
    // position 12 and 4 bytes written give 16 bytes, of which 10 and 11 are zero.
    if (FPosition + n > FBytes.size()) FBytes.resize(FPosition + n);
    std::memcpy(FBytes.data() + FPosition, Buffer, n);
    FPosition += n;
    return Count;
}

void TMemoryStream::Clear() {
    FBytes.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    FBytes = ReadFileBytes(FileName);
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const String& FileName) const { ReplaceFile(FileName, FBytes); }

namespace {

// What a name that is no regular file stands for, as a message says it.
String KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

[[noreturn]] void NotRegular(const String& file, mode_t mode) {
    throw EInOutError(file + " is not a regular file: it is " + KindOf(mode));
}

String SizeText(Int64 bytes) {
    constexpr Int64 MiB = Int64(1) << 20;
    return bytes % MiB == 0 ? IntToStr(bytes / MiB) + " MiB" : IntToStr(bytes) + " bytes";
}

} // namespace

TReadFile::TReadFile(const String& FileName) : TReadFile(FileName, TMissing{}) {
    if (FFd < 0) throw EInOutError("Cannot open file " + FileName + ": " + std::strerror(ENOENT));
}

// A look before the open keeps a device from being opened at all (opening some has effects of
// its own); the look at what was opened is the one that counts, as the name may have changed.
TReadFile::TReadFile(const String& FileName, TMissing) : FName(FileName) {
    struct stat st;
    if (::stat(FileName.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw EInOutError("Cannot open file " + FileName + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) NotRegular(FileName, st.st_mode);
    FFd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FFd < 0) {
        if (errno == ENOENT) return;
        throw EInOutError("Cannot open file " + FileName + ": " + std::strerror(errno));
    }
    if (::fstat(FFd, &FStatus) != 0) {
        const int error = errno;
        ::close(std::exchange(FFd, -1));
        throw EInOutError("Cannot read file " + FileName + ": " + std::strerror(error));
    }
    if (!S_ISREG(FStatus.st_mode)) {
        ::close(std::exchange(FFd, -1));
        NotRegular(FileName, FStatus.st_mode);
    }
}

std::optional<TReadFile> TReadFile::OpenIfExists(const String& FileName) {
    TReadFile file(FileName, TMissing{});
    if (file.FFd < 0) return std::nullopt;
    return file;
}

TReadFile::~TReadFile() {
    if (FFd >= 0) ::close(FFd);
}

TReadFile::TReadFile(TReadFile&& Other) noexcept
    : FName(std::move(Other.FName)), FFd(std::exchange(Other.FFd, -1)), FStatus(Other.FStatus) {}

uint64_t TReadFile::Size() const { return static_cast<uint64_t>(FStatus.st_size); }

void TReadFile::ReadAt(uint64_t Offset, void* Into, uint64_t Count) const {
    auto* bytes = static_cast<char*>(Into);
    while (Count > 0) {
        const ssize_t n = ::pread(FFd, bytes, static_cast<size_t>(std::min<uint64_t>(Count, SSIZE_MAX)), static_cast<off_t>(Offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EInOutError("Cannot read file " + FName + ": " + (n < 0 ? std::strerror(errno) : "it shrank while read"));
        bytes += n;
        Offset += static_cast<uint64_t>(n);
        Count -= static_cast<uint64_t>(n);
    }
}

// Read to the end rather than to the size fstat gave: a file that another writer is extending
// in place, or one of the kernel's that gives no size, is read as it is.
std::vector<Byte> TReadFile::ReadAll(Int64 MaxSize) const {
    const auto tooLarge = [&](const String& size) {
        throw EInOutError("File " + FName + " is too large to read: " + size + "more than " + SizeText(MaxSize));
    };
    if (FStatus.st_size > MaxSize) tooLarge(IntToStr(static_cast<Int64>(FStatus.st_size)) + " bytes, ");
    std::vector<Byte> bytes(static_cast<size_t>(std::max<off_t>(FStatus.st_size, 0)) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (static_cast<Int64>(done) > MaxSize) tooLarge({});
            bytes.resize(std::min<size_t>(bytes.size() * 2 + 4096, static_cast<size_t>(MaxSize) + 1));
        }
        const ssize_t n = ::pread(FFd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EInOutError("Cannot read file " + FName + ": " + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

std::vector<Byte> ReadFileBytes(const String& FileName, Int64 MaxSize) { return TReadFile(FileName).ReadAll(MaxSize); }

namespace {

String FolderOf(const String& file) {
    const size_t slash = file.rfind('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/d/a.ini" gives "/d".
    if (slash == String::npos) return ".";
    return slash == 0 ? String("/") : file.substr(0, slash);
}

String BaseNameOf(const String& file) {
    const size_t slash = file.rfind('/');
    return slash == String::npos ? file : file.substr(slash + 1);
}

[[noreturn]] void CannotWrite(const String& file, int error) {
    throw EInOutError("Cannot write file " + file + ": " + std::strerror(error));
}

// The folder is named in full: "." or a relative path says little in an error message.
[[noreturn]] void CannotWriteIn(const String& target, int error) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(FolderOf(target), ec);
    if (ec) folder = FolderOf(target);
    const String why = error == EACCES || error == EPERM ? String("permission denied")
                       : error == EROFS                  ? String("read-only file system")
                                                         : String(std::strerror(error));
    String shown = folder.lexically_normal().string();
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    throw EInOutError("Cannot write in " + shown + ": " + why);
}

bool IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The file the name finally stands for, following symbolic links (to a target that may not
// exist yet), so that the replacement lands on the target and the links stay links.
String FollowLinks(const String& name) {
    String path = name;
    // Each turn resolves one link; the limit ends a circle of links with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0) CannotWrite(name, errno);
        // readlink cuts a long target without an error, so a completely filled buffer is treated
        // as a cut one.
        if (static_cast<size_t>(n) == sizeof target) CannotWrite(name, ENAMETOOLONG);
        const String link(target, static_cast<size_t>(n));
        // A relative target counts from the link's own folder: /d/a.ini pointing to ../e/b.ini
        // becomes /d/../e/b.ini.
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    CannotWrite(name, ELOOP);
}

// Temporary files are named FILE.tmp-PID-SUFFIX, so that a later writer can tell whose they are.
String TemporaryPrefix(const String& target) { return target + ".tmp-"; }

// Removes the temporary files of writers that no longer run; one whose process id is alive
// (perhaps reused) stays, as it may be a write in progress.
void RemoveStaleTemporaries(const String& target) {
    DIR* folder = ::opendir(FolderOf(target).c_str());
    if (!folder) return;
    const String prefix = BaseNameOf(TemporaryPrefix(target));
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        pid_t pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        // Digits and then a dash must follow the prefix: for x.reg, x.reg.tmp-812-55 yields 812,
        // while x.reg.tmp-812 is left alone. Zero and negative numbers are refused because kill
        // takes them as process groups.
        if (ec != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') continue;
        // Signal 0 only probes. ESRCH alone proves the process gone; EPERM means that it runs
        // under another user.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// A temporary file that is removed again unless it took the target's name.
class TTemporaryFile {
public:
    TTemporaryFile(const String& target, const String& shownName, unsigned mode) {
        std::random_device random;
        for (;;) {
            FName = TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(random());
            FFd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (FFd >= 0) return;
            // The file itself may be writable: what failed is making one beside it.
            if (IsPermissionError(errno)) CannotWriteIn(target, errno);
            if (errno != EEXIST && errno != EINTR)
                throw EInOutError("Cannot create file " + shownName + ": " + std::strerror(errno));
        }
    }
    ~TTemporaryFile() {
        if (FFd >= 0) ::close(FFd);
        if (!FKept) ::unlink(FName.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int Fd() const { return FFd; }
    const String& Name() const { return FName; }
    // The descriptor is given up before close reports, so the destructor cannot close the same
    // number again after a failure.
    bool Close() { return ::close(std::exchange(FFd, -1)) == 0; }
    void Keep() { FKept = true; }

private:
    String FName;
    int FFd = -1;
    bool FKept = false;
};

// The name finally stands for target, which is no link; only a regular file is replaced.
void CheckRegular(const String& FileName, const String& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) NotRegular(FileName, st.st_mode);
}

void CheckWritable(const String& FileName, const String& target) {
    CheckRegular(FileName, target);
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if ((st.st_mode & 0222) == 0) throw EInOutError(FileName + " is read-only");
        // The effective ids decide, as they decide the open a write would make.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno == EROFS) CannotWriteIn(target, errno);
            if (errno == EACCES || errno == EPERM) throw EInOutError(FileName + " is read-only");
        }
    }
    // A missing folder is left to the write, which names the file it could not make.
    if (::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0 && IsPermissionError(errno))
        CannotWriteIn(target, errno);
}

} // namespace

String ResolveLinks(const String& FileName) { return FollowLinks(FileName); }

TFileLock::TFileLock(const String& FileName) : FTarget(FollowLinks(FileName)), FName(FTarget + ".lock") {
    // Nor is one needed beside what is no regular file (a device in /dev): it is neither read
    // nor replaced, and the reading or the replacing says so.
    struct stat target;
    if (::lstat(FTarget.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const int fd = ::open(FName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (IsPermissionError(errno) || errno == ENOENT) return;  // the replace will say why
            throw EInOutError("Cannot lock " + FileName + ": " + FName + ": " + std::strerror(errno));
        }
        int locked;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (locked != 0) {
            const int error = errno;
            char holder[32] = {};
            const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
            ::close(fd);
            if (error != EWOULDBLOCK) throw EInOutError("Cannot lock " + FileName + ": " + FName + ": " + std::strerror(error));
            long pid = 0;
            const bool known = n > 0 && std::from_chars(holder, holder + n, pid).ec == std::errc() && pid > 0;
            throw EInOutError("Cannot write " + FileName + ": it is locked by " +
                              (known ? "process " + std::to_string(pid) : String("another process")) + " (" + FName + ")");
        }
        // The holder before may have removed the file this lock is on: then it locks nothing.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::lstat(FName.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            FFd = fd;
            const String pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(FFd, 0) == 0) (void)!::pwrite(FFd, pid.data(), pid.size(), 0);
            return;
        }
        ::close(fd);
    }
}

// Removed while still held, so that no one locks it between; a waiter on it then finds it gone.
TFileLock::~TFileLock() {
    if (FFd < 0) return;
    ::unlink(FName.c_str());
    ::close(FFd);
}

void CheckReplaceable(const String& FileName) { CheckWritable(FileName, FollowLinks(FileName)); }

void ReplaceFile(const String& FileName, std::span<const Byte> Bytes, unsigned NewFileMode) {
    const String target = FollowLinks(FileName);
    CheckWritable(FileName, target);
    RemoveStaleTemporaries(target);
    TTemporaryFile temporary(target, FileName, NewFileMode);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        // Owner first: a change of owner may clear the set-id bits that the mode then gives back.
        // Only root may give a file to another user; anyone may keep a group they are in, and
        // a writer who may do neither makes the file theirs, as an editor does.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(temporary.Fd(), st.st_uid, st.st_gid) != 0) {
            if (::geteuid() == 0) CannotWrite(FileName, errno);
            (void)!::fchown(temporary.Fd(), static_cast<uid_t>(-1), st.st_gid);
        }
        if (::fchmod(temporary.Fd(), st.st_mode & 07777) != 0) CannotWrite(FileName, errno);
    }
    size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(temporary.Fd(), Bytes.data() + done, Bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CannotWrite(FileName, errno);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(temporary.Fd()) != 0 || !temporary.Close()) CannotWrite(FileName, errno);
    // A device or a FIFO put under the name while the bytes were written is refused as well:
    // the rename would put a regular file in its place.
    CheckRegular(FileName, target);
    if (::rename(temporary.Name().c_str(), target.c_str()) != 0) CannotWrite(FileName, errno);
    temporary.Keep();
    // The rename itself lasts once the folder is synced; the file is already whole either way.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}
