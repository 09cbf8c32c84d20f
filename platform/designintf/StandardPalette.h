// StandardPalette: the class library's own controls on the component palette, so that a form
// can be built from them without any design package.
//
// The IDE registers them as its platform's design package, before it loads a package, on the
// pages a classic form designer has them: Standard (TLabel, TEdit, TButton, TCheckBox,
// TComboBox, TGroupBox, TPanel), Additional (TBitBtn, TSpeedButton, TBevel) and Win32 (TPageControl; a
// tab sheet is added by the page control's editor, not dropped). Each class's palette picture
// is a bitmap resource of the class library itself, named by the class in upper case.
#pragma once

namespace StandardPalette {
// Registers the classes with the registry installed (RegisterComponents).
void Register();
} // namespace StandardPalette
