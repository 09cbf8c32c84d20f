#include "OrderDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace QunlyxIde {

TOrderDialog::TOrderDialog(const QString& Name, const QString& Title, const QString& Prompt,
                           const std::vector<TComponent*>& Components, QWidget* Parent)
    : QDialog(Parent), FList(new QListWidget(this)) {
    setObjectName(Name);
    setWindowTitle(Title);
    FList->setObjectName("Items");
    for (const TComponent* c : Components) {
        auto* item = new QListWidgetItem(QString::fromStdString(c->Name() + ": " + c->ClassName()), FList);
        item->setData(Qt::UserRole, QString::fromStdString(c->Name()));
    }
    if (FList->count()) FList->setCurrentRow(0);
    FList->installEventFilter(this);

    auto* up = new QPushButton("&Up", this);
    up->setObjectName("Up");
    auto* down = new QPushButton("&Down", this);
    down->setObjectName("Down");
    // The list keeps the focus, so that the keys go on choosing and moving after a click.
    for (QPushButton* b : {up, down}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up, &QPushButton::clicked, this, [this] { MoveChosen(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveChosen(1); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(FList, 1);
    middle->addLayout(moves);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Prompt, this));
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    resize(360, 320);
}

std::vector<String> TOrderDialog::Order() const {
    std::vector<String> names;
    for (int i = 0; i < FList->count(); ++i) names.push_back(FList->item(i)->data(Qt::UserRole).toString().toStdString());
    return names;
}

void TOrderDialog::MoveChosen(int By) {
    const int row = FList->currentRow();
    const int to = row + By;
    if (row < 0 || to < 0 || to >= FList->count()) return;
    QListWidgetItem* item = FList->takeItem(row);
    FList->insertItem(to, item);
    FList->setCurrentRow(to);
}

bool TOrderDialog::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FList && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->modifiers() & Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveChosen(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace QunlyxIde
