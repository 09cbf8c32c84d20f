// Streams: sequences of bytes to read and write, as the class library's streams.
//
// Reading past the end of a stream is an EReadError ("Stream read error") and a write that
// cannot be made an EWriteError; ReadBuffer and WriteBuffer move exactly the count or raise.
#pragma once

#include "rtl/SysUtils.h"

#include <span>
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

// Replaces the file's contents whole, by way of a temporary file beside it that is synced and
// renamed over it, so a reader or a crash sees the old contents or the new, never a mix. A
// symbolic link is written through: its final target is replaced and the link stays. A
// replaced file keeps its permission bits; a new one gets NewFileMode less the umask.
// Temporary files that a killed writer left beside the target are removed by the next write,
// once their writer is proved gone. Failures are EInOutError ("Cannot write file NAME: why");
// what CheckReplaceable refuses is refused before anything is written.
void ReplaceFile(const String& FileName, std::span<const Byte> Bytes, unsigned NewFileMode = 0666);

// Raises the EInOutError that ReplaceFile would raise for a file the user may not change, and
// writes nothing: "NAME is read-only" for an existing file (a link's target) that the user may
// not write or that has no write permission bit at all, and "Cannot write in /FOLDER: permission
// denied" when the user may not make a file in its folder. The rename that replaces a file
// needs only the folder's permission, so without this a read-only file would be replaced. A file
// without write bits is read-only for root too, as rm and editors treat a write-protected file.
void CheckReplaceable(const String& FileName);
