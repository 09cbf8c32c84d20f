#include "PackagesDialog.h"

#include "PackageReport.h"
#include "qt/QtGraphics.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sstream>

namespace QunlyxIde {

using QtGraphics::ToQString;

TPackagesDialog::TPackagesDialog(TSession& Session, QWidget* Parent) : QDialog(Parent), FSession(Session) {
    setObjectName("PackagesDialog");
    setWindowTitle("Install Packages");
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Design packages:", this));
    FList = new QTreeWidget(this);
    FList->setObjectName("PackageList");
    FList->setHeaderLabels({"Package", "Description", "File"});
    FList->setRootIsDecorated(false);
    FList->header()->resizeSection(0, 130);
    FList->header()->resizeSection(1, 250);
    layout->addWidget(FList, 2);
    FDetails = new QPlainTextEdit(this);
    FDetails->setObjectName("PackageDetails");
    FDetails->setReadOnly(true);
    FDetails->setFont(QFont("Monospace", 9));
    layout->addWidget(FDetails, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Package:", this));
    FName = new QLineEdit(this);
    FName->setObjectName("PackageName");
    FName->setPlaceholderText("qunlyxdbdsgn");
    row->addWidget(FName, 1);
    auto* add = new QPushButton("&Add", this);
    add->setObjectName("AddButton");
    add->setAutoDefault(false);
    row->addWidget(add);
    auto* remove = new QPushButton("&Remove", this);
    remove->setObjectName("RemoveButton");
    remove->setAutoDefault(false);
    row->addWidget(remove);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("CloseButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        const String name = FName->text().trimmed().toStdString();
        if (!name.empty()) Run([&] { FSession.Load(name); });
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = FList->currentItem()) {
            const String name = item->text(0).toStdString();
            Run([&] {
                if (BeforeUnload) BeforeUnload(name);
                FSession.Unload(name);
            });
        }
    });
    connect(FList, &QTreeWidget::currentItemChanged, this, [this] { ShowDetails(); });
    Fill();
}

void TPackagesDialog::Fill() {
    FList->clear();
    for (const TLoadedPackage& p : FSession.Host().Packages().Packages()) {
        auto* item = new QTreeWidgetItem(FList);
        item->setText(0, ToQString(p.Name));
        item->setCheckState(0, p.Installed ? Qt::Checked : Qt::Unchecked);
        item->setText(1, ToQString(p.File->Description));
        item->setText(2, ToQString(p.FileName));
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
    ShowDetails();
}

void TPackagesDialog::ShowDetails() {
    FDetails->clear();
    const QTreeWidgetItem* item = FList->currentItem();
    if (!item) return;
    const TPackageManager& packages = FSession.Host().Packages();
    for (const TLoadedPackage& p : packages.Packages()) {
        if (ToQString(p.Name) != item->text(0)) continue;
        std::ostringstream text;
        PrintPackage(text, TPackageReport{p.Name, p.FileName, p.Installed, packages.RequiredBy(p.Name), p.File});
        FDetails->setPlainText(ToQString(text.str()));
    }
}

void TPackagesDialog::Run(const std::function<void()>& Change) {
    try {
        Change();
    } catch (const Exception& e) {
        QMessageBox box(QMessageBox::Critical, "Install Packages", ToQString(e.Message()), QMessageBox::Ok, this);
        box.setObjectName("ErrorBox");
        box.exec();
        return;
    }
    Fill();
    if (OnChanged) OnChanged();
}

} // namespace QunlyxIde
