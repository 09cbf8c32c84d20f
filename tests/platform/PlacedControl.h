// How the tests build a dialog by hand, as the form reader would: each control owned by the form,
// placed on it, named and put at its place.
#pragma once

#include "vcl/Controls.h"

template <class T>
T* PlaceControl(TWinControl* Form, const char* Name, Longint Left, Longint Top) {
    auto* control = new T(Form);
    control->SetName(Name);
    control->SetParent(Form);
    control->SetLeft(Left);
    control->SetTop(Top);
    return control;
}
