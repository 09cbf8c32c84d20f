#include "designintf/StandardPalette.h"

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace StandardPalette {

namespace {

template <size_t N>
void RegisterPage(const char* Page, const TComponentClass (&Classes)[N]) {
    RegisterComponents(Page, Classes, static_cast<int>(N) - 1);
}

} // namespace

void Register() {
    const TComponentClass standard[] = {&TLabel::Class(),    &TEdit::Class(),     &TButton::Class(),  &TCheckBox::Class(),
                                        &TComboBox::Class(), &TGroupBox::Class(), &TPanel::Class()};
    const TComponentClass additional[] = {&TBitBtn::Class(), &TSpeedButton::Class(), &TBevel::Class()};
    const TComponentClass win32[] = {&TPageControl::Class()};
    RegisterPage("Standard", standard);
    RegisterPage("Additional", additional);
    RegisterPage("Win32", win32);
}

} // namespace StandardPalette
