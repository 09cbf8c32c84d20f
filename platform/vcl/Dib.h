// Dib: the bytes of a Windows device-independent bitmap, read into a TBitmap and written from one.
//
// A bitmap resource is a BITMAPINFOHEADER (40 bytes, or one of its longer successors), a colour
// table of RGBQUAD entries (blue, green, red, zero) and the rows of pixels, each row padded to a
// DWORD, the bottom row first unless the height is negative. A .bmp file puts a 14-byte file
// header ("BM", the file size, two reserved words, the offset of the pixels) in front of it.
// Read here: 4 and 8 bits per pixel, uncompressed (BI_RGB), the colours as TColor values. Every
// size and offset is checked against the bytes before it is used; what does not hold is an
// EInvalidGraphic that names the bytes (Where) and what is wrong.
//
// Written here: 4 bits per pixel with the classic 16-colour table (StandardColors), bottom-up,
// which is what palette bitmaps and 16-colour icons are made of.
#pragma once

#include "vcl/Graphics.h"

#include <array>
#include <span>

// The classic 16 colours, in the order of the 16-colour table: index 0 is black, 7 silver,
// 8 gray, 15 white.
extern const std::array<TColor, 16> StandardColors;

// The index of the colour in StandardColors; an EInvalidGraphic naming it when it has none.
Byte StandardColorIndex(TColor Color);

// A bitmap resource's bytes: the information header, its colour table and the pixels after it.
void ReadDib(std::span<const Byte> Bytes, const String& Where, TBitmap& Bitmap);
// Whether ReadDib would read the bytes: the same checks and the same EInvalidGraphic, no picture.
void CheckDib(std::span<const Byte> Bytes, const String& Where);
// A .bmp file's bytes, its file header first.
void ReadBitmapFile(std::span<const Byte> Bytes, const String& Where, TBitmap& Bitmap);

// The bitmap as a 4-bit resource; a pixel that is not one of StandardColors is an
// EInvalidGraphic naming the pixel.
std::vector<Byte> WriteDib4(const TBitmap& Bitmap);
// The same, as a .bmp file.
std::vector<Byte> WriteBitmapFile4(const TBitmap& Bitmap);
