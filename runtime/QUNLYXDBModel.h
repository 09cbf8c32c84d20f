// QUNLYXDBModel (qunlyxdbrt): how a data-aware control reuses the behaviour of its
// non-data-aware counterpart.
//
// A data-aware control descends from its family's data-aware base (so the designer's editors
// for that base serve it), not from its counterpart, and keeps an ownerless counterpart as its
// model: the value, its bounds and its text live in the model, and the control shows what the
// model shows. The published properties of the counterpart are published again as Read/Write
// pairs on the model, so they behave exactly as the counterpart's do, errors included.
#pragma once

#include "vcl/StdCtrls.h"

#include <memory>
#include <type_traits>

namespace QUNLYXDBModel {

template <class F>
struct TSetterArg;
template <class C, class W>
struct TSetterArg<void (C::*)(W)> {
    using Type = W;
};

template <class Base, class Model>
class TQUNModelled : public Base {
public:
    explicit TQUNModelled(TComponent* AOwner, std::unique_ptr<Model> AModel = nullptr)
        : Base(AOwner), FModel(AModel ? std::move(AModel) : std::make_unique<Model>(nullptr)) {
        // The text is the value's, never the control's name.
        this->FControlStyle.Exclude(csSetCaption);
        if constexpr (std::is_base_of_v<TCustomEdit, Base>) this->SetAlignment(FModel->Alignment());
        ShowModel();
    }

    // A published property of the model, read and written through the control.
    template <auto Get>
    auto Read() const -> std::remove_cvref_t<decltype((std::declval<const Model&>().*Get)())> {
        return (*FModel.*Get)();
    }
    template <auto Set>
    void Write(typename TSetterArg<decltype(Set)>::Type AValue) {
        PrepareModel();
        (*FModel.*Set)(AValue);
        ShowModel();
    }

    // A text typed or stored is read by the model, as the counterpart reads it.
    void SetText(const String& AValue) override {
        PrepareModel();
        if constexpr (std::is_base_of_v<TCustomLabel, Base>) FModel->SetCaption(AValue);
        else FModel->SetText(AValue);
        ShowModel();
    }

    // The model names the control in its error messages.
    void SetName(const String& NewName) override {
        Base::SetName(NewName);
        FModel->SetName(NewName);
    }

    // The model checks what the form gave it before the control looks at its field.
    void Loaded() override {
        if (FModel->ComponentState().Contains(csLoading)) FModel->Loaded();
        ShowModel();
        Base::Loaded();
    }

protected:
    Model& TheModel() const { return *FModel; }

    // While a stored form is read, the model takes values and bounds as they come, as the
    // counterpart does, and checks them together when the control has been loaded.
    void PrepareModel() {
        if (this->ComponentState().Contains(csLoading)) FModel->SetLoading(true);
    }

    // Shows what the model shows: an edit's or a combo box's text, a label's caption.
    void ShowModel() {
        if constexpr (std::is_base_of_v<TCustomEdit, Base>) this->SetEditText(FModel->Text());
        else if constexpr (std::is_base_of_v<TCustomComboBox, Base>) this->SetComboText(FModel->Text());
        else this->TControl::SetText(FModel->Caption());
    }

private:
    std::unique_ptr<Model> FModel;
};

} // namespace QUNLYXDBModel
