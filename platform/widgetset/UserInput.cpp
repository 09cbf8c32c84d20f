#include "widgetset/UserInput.h"

#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

namespace UserInput {

void Click(TControl& Control) {
    if (auto* win = dynamic_cast<TWinControl*>(&Control); win && win->TabStop())
        if (TCustomForm* form = GetParentForm(win)) form->SetActiveControl(win);
    Control.Click();
}

bool SelectTab(TTabSheet& Page) {
    if (!Page.PageControl()) throw EInvalidOperation(Page.Name() + " is on no page control");
    return Page.PageControl()->SelectPage(&Page);
}

void Focus(TWinControl& Control) {
    if (TCustomForm* form = GetParentForm(&Control)) form->SetActiveControl(&Control);
    if (auto* edit = dynamic_cast<TCustomEdit*>(&Control); edit && edit->AutoSelect()) edit->SelectAll();
}

void Key(TCustomForm& Form, Word Key, TShiftState Shift, const String& Character) {
    Form.KeyboardInput(Key, Shift, Character);
}

void CloseWindow(TCustomForm& Form) { Form.Close(); }

} // namespace UserInput
