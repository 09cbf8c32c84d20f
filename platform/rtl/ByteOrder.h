// ByteOrder: the little-endian integers of the platform's file formats (resources, bitmaps,
// icons, package information). Readers take what the caller has already checked to be there.
#pragma once

#include "rtl/System.h"

#include <cstddef>
#include <span>
#include <vector>

inline Word WordAt(std::span<const Byte> Bytes, size_t At) { return static_cast<Word>(Bytes[At] | Bytes[At + 1] << 8); }
inline Cardinal DwordAt(std::span<const Byte> Bytes, size_t At) {
    return WordAt(Bytes, At) | static_cast<Cardinal>(WordAt(Bytes, At + 2)) << 16;
}

inline void PutWord(std::vector<Byte>& Out, Word W) {
    Out.push_back(static_cast<Byte>(W));
    Out.push_back(static_cast<Byte>(W >> 8));
}
inline void PutDword(std::vector<Byte>& Out, Cardinal D) {
    PutWord(Out, static_cast<Word>(D));
    PutWord(Out, static_cast<Word>(D >> 16));
}
// Overwrites the four bytes at At, for a size known only once what follows is written.
inline void SetDword(std::vector<Byte>& Out, size_t At, Cardinal D) {
    for (size_t i = 0; i < 4; ++i) Out[At + i] = static_cast<Byte>(D >> (8 * i));
}
