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

void ChooseItem(TCustomComboBox& Box, Longint Index) {
    Focus(Box);
    Box.SetItemIndex(Index);
}

void CloseWindow(TCustomForm& Form) { Form.Close(); }

void Move(TCustomForm& Form, Longint Left, Longint Top) { Form.SetBounds(Left, Top, Form.Width(), Form.Height()); }

void Resize(TCustomForm& Form, Longint ClientWidth, Longint ClientHeight) {
    if (Form.BorderStyle() != bsSizeable && Form.BorderStyle() != bsSizeToolWin) return;
    Form.SetClientWidth(ClientWidth);
    Form.SetClientHeight(ClientHeight);
}

Word KeyCodeOf(const String& Character) {
    if (Character.size() != 1) return 0;
    const char c = Character[0];
    if (c >= 'a' && c <= 'z') return static_cast<Word>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    switch (c) {
    case '+': return VK_ADD;
    case '-': return VK_SUBTRACT;
    case '*': return VK_MULTIPLY;
    case '/': return VK_DIVIDE;
    case '.': return VK_DECIMAL;
    case ' ': return VK_SPACE;
    default: return 0;
    }
}

} // namespace UserInput
