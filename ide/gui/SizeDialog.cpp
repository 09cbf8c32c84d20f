#include "SizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace QunlyxIde {

TSizeDialog::TSizeDialog(QWidget* Parent) : QDialog(Parent) {
    setObjectName("SizeDialog");
    setWindowTitle("Size");
    auto* axes = new QHBoxLayout;
    axes->addWidget(MakeAxis("Width", "Width", FWidth));
    axes->addWidget(MakeAxis("Height", "Height", FHeight));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addWidget(buttons);
}

QWidget* TSizeDialog::MakeAxis(const QString& Name, const QString& Title, TAxis& Axis) {
    auto* box = new QGroupBox(Title, this);
    const auto radio = [&](const char* suffix, const QString& text) {
        auto* b = new QRadioButton(text, box);
        b->setObjectName(Name + suffix);
        return b;
    };
    Axis.Unchanged = radio("Unchanged", "&No change");
    Axis.Smallest = radio("Smallest", "&Shrink to smallest");
    Axis.Largest = radio("Largest", "&Grow to largest");
    Axis.Exact = radio("Exact", Name == "Width" ? "&Width:" : "&Height:");
    Axis.Value = new QSpinBox(box);
    Axis.Value->setObjectName(Name + "Value");
    Axis.Value->setRange(0, 32767);
    Axis.Value->setEnabled(false);
    Axis.Unchanged->setChecked(true);
    QSpinBox* value = Axis.Value;
    connect(Axis.Exact, &QRadioButton::toggled, value, [value](bool on) {
        value->setEnabled(on);
        if (on) value->setFocus();
    });
    auto* grid = new QGridLayout(box);
    grid->addWidget(Axis.Unchanged, 0, 0, 1, 2);
    grid->addWidget(Axis.Smallest, 1, 0, 1, 2);
    grid->addWidget(Axis.Largest, 2, 0, 1, 2);
    grid->addWidget(Axis.Exact, 3, 0);
    grid->addWidget(Axis.Value, 3, 1);
    return box;
}

TSizeRule TSizeDialog::Rule(const TAxis& Axis) {
    if (Axis.Smallest->isChecked()) return {TSizeRule::Smallest};
    if (Axis.Largest->isChecked()) return {TSizeRule::Largest};
    if (Axis.Exact->isChecked()) return {TSizeRule::Exact, Axis.Value->value()};
    return {TSizeRule::Unchanged};
}

} // namespace QunlyxIde
