// Streams: sequences of bytes to read and write, as the class library's streams.
//
// Reading past the end of a stream is an EReadError ("Stream read error") and a write that
// cannot be made an EWriteError; ReadBuffer and WriteBuffer move exactly the count or raise.
#pragma once

#include "rtl/SysUtils.h"

#include <optional>
#include <span>
#include <sys/stat.h>
#include <vector>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    DECLARE_METACLASS(TStream);

    // Moves up to Count bytes; the number moved.
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    Int64 Position() { return Seek(0, soCurrent); }
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    Int64 Size();
    // Copies Count bytes from Source (all from its start when Count is 0); the number copied.
    Int64 CopyFrom(TStream& Source, Int64 Count);
};

// A stream that reads and seeks over bytes in memory; a descendant says where they are.
class TCustomMemoryStream : public TStream {
public:
    DECLARE_METACLASS(TCustomMemoryStream);

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

protected:
    virtual std::span<const Byte> Memory() const = 0;
    size_t FPosition = 0;
};

// A stream over bytes in memory that it owns.
class TMemoryStream : public TCustomMemoryStream {
public:
    DECLARE_METACLASS(TMemoryStream);

    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<Byte> Bytes) : FBytes(std::move(Bytes)) {}

    Int64 Write(const void* Buffer, Int64 Count) override;

    const std::vector<Byte>& Bytes() const { return FBytes; }
    void Clear();
    void LoadFromFile(const String& FileName);
    // Writes the whole stream to the file as ReplaceFile does.
    void SaveToFile(const String& FileName) const;

protected:
    std::span<const Byte> Memory() const override { return FBytes; }

private:
    std::vector<Byte> FBytes;
};

// The largest file a reader takes whole: a form file or a settings store beyond it is no one's,
// and reading it would only exhaust memory.
inline constexpr Int64 MaxReadFileSize = Int64(256) << 20;

// A regular file opened for reading, the one way the class library and the host open a file
// they read. Opening does not wait for a writer (it opens without blocking and looks at what it
// opened before it reads a byte), so a FIFO, a device or a folder is refused at once with
// EInOutError "NAME is not a regular file: it is a folder"; a file that cannot be opened is
// "Cannot open file NAME: why". Reads are bounded: ReadAll refuses a file larger than MaxSize
// with its size, also one that grows past it while it is read.
class TReadFile {
public:
    explicit TReadFile(const String& FileName);
    // Nothing when no file has that name (a dangling link included); errors as the constructor's.
    static std::optional<TReadFile> OpenIfExists(const String& FileName);
    ~TReadFile();
    TReadFile(TReadFile&& Other) noexcept;
    TReadFile& operator=(TReadFile&&) = delete;
    TReadFile(const TReadFile&) = delete;

    const String& Name() const { return FName; }
    int Handle() const { return FFd; }
    // As fstat gave it when the file was opened.
    const struct stat& Status() const { return FStatus; }
    uint64_t Size() const;
    // Count bytes at Offset, all of them: a short read is "Cannot read file NAME: it shrank while read".
    void ReadAt(uint64_t Offset, void* Into, uint64_t Count) const;
    // The file from its start to its end.
    std::vector<Byte> ReadAll(Int64 MaxSize = MaxReadFileSize) const;

private:
    struct TMissing {};
    TReadFile(const String& FileName, TMissing);
    String FName;
    int FFd = -1;
    struct stat FStatus {};
};

// The whole of a regular file, as TReadFile reads it.
std::vector<Byte> ReadFileBytes(const String& FileName, Int64 MaxSize = MaxReadFileSize);

// The file the name finally stands for, following symbolic links (to a target that may not
// exist yet): what ReplaceFile replaces, and the name a lock beside it is taken on, so that a
// writer through a link and one through its target lock and write the same file. Failures are
// EInOutError ("Cannot write file NAME: Too many levels of symbolic links").
String ResolveLinks(const String& FileName);

// An exclusive lock for a change that reads a file and then replaces it, so that two such changes
// come one after the other and the second reads what the first wrote, whatever names (links)
// they reach the file by: an flock on TARGET.lock beside the file the name finally stands for,
// Target(), which the change then reads and replaces. The lock file is made for the time the
// lock is held and removed after (a waiter that then finds the name gone or remade tries again),
// so a form's folder keeps no trace of it. In a folder the user may not write in no lock file
// can be made, and none is needed: nothing can be replaced there, and the replace says why; nor
// beside a name that is no regular file (a device in /dev), which is neither read nor replaced.
// Another holder is waited for up to 10 s, then EInOutError "Cannot write NAME: it is locked by
// process N (TARGET.lock)".
class TFileLock {
public:
    explicit TFileLock(const String& FileName);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    const String& Target() const { return FTarget; }

private:
    String FTarget, FName;
    int FFd = -1;
};

// Replaces the file's contents whole, by way of a temporary file beside it that is synced and
// renamed over it, so a reader or a crash sees the old contents or the new, never a mix. A
// symbolic link is written through: its final target is replaced and the link stays. Only a
// regular file is replaced: a device, a FIFO, a socket or a folder under the name is refused
// ("/dev/full is not a regular file: it is a character device") before anything is written. A
// replaced file keeps its permission bits and, where the writer may give it them (root may),
// its owner and group, as editors keep them; a new one gets NewFileMode less the umask.
// Temporary files that a killed writer left beside the target are removed by the next write,
// once their writer is proved gone. Failures are EInOutError ("Cannot write file NAME: why");
// what CheckReplaceable refuses is refused before anything is written.
void ReplaceFile(const String& FileName, std::span<const Byte> Bytes, unsigned NewFileMode = 0666);

// Raises the EInOutError that ReplaceFile would raise for a file the user may not change, and
// writes nothing: "NAME is not a regular file: ...", "NAME is read-only" for an existing file (a link's target) that the user may
// not write or that has no write permission bit at all, and "Cannot write in /FOLDER: permission
// denied" when the user may not make a file in its folder. The rename that replaces a file
// needs only the folder's permission, so without this a read-only file would be replaced. A file
// without write bits is read-only for root too, as rm and editors treat a write-protected file.
void CheckReplaceable(const String& FileName);
