#include "rtl/Streams.h"

#include "rtl/MetaClass.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

IMPLEMENT_METACLASS(TStream, TObject)

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    if (Count < 0 || Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    if (Count < 0 || Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::Size() {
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
    std::vector<Byte> buffer(static_cast<size_t>(std::min<Int64>(Count, 65536)));
    Int64 left = Count;
    while (left > 0) {
        const Int64 n = std::min<Int64>(left, static_cast<Int64>(buffer.size()));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

IMPLEMENT_METACLASS(TCustomMemoryStream, TStream)

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
    const std::span<const Byte> bytes = Memory();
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
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw EInOutError("Cannot open file " + FileName + ": " + std::strerror(errno));
    FBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw EInOutError("Cannot read file " + FileName);
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const String& FileName) const {
    const String temporary = FileName + ".tmp-" + std::to_string(getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    // The temporary is ours; the user knows only the file they named.
    if (!f) throw EInOutError("Cannot create file " + FileName + ": " + std::strerror(errno));
    const bool written = FBytes.empty() || std::fwrite(FBytes.data(), 1, FBytes.size(), f) == FBytes.size();
    const bool synced = written && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!(written && synced && closed) || std::rename(temporary.c_str(), FileName.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw EInOutError("Cannot write file " + FileName + ": " + std::strerror(error));
    }
}
