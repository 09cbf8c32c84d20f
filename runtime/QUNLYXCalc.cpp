#include "QUNLYXCalc.h"

#include "QUNLYXCalcForm.h"

#include <memory>

namespace QUNLYXCalc {

using QUNLYXCalcForm::TQUNCalcForm;

// The option bits are described with the form, in QUNLYXCalcForm.h.
Boolean DisplayCalc(const String& Title, Extended& Value, Byte Option) {
    QUNLYXCalcForm::CheckCalcOption(Option);
    const TOwned<TComponent> owned(CreateComponent(ClassRef<TQUNCalcForm>(), Application));
    auto* form = As<TQUNCalcForm>(owned.get());
    form->SetCaption(Title);
    form->Start(Value, Option);
    if (form->ShowModal() != mrOk) return false;
    Value = form->Result();
    return true;
}

} // namespace QUNLYXCalc
