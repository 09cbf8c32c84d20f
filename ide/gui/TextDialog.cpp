#include "TextDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace QunlyxIde {

TTextDialog::TTextDialog(const QString& Title, const String& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName("TextDialog");
    setWindowTitle(Title);
    auto* text = new QPlainTextEdit(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())), this);
    text->setObjectName("Text");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("Close");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(480, 400);
}

} // namespace QunlyxIde
