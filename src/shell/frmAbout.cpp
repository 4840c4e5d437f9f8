/*
 * Builds the About dialog in its constructor. Four centred labels form a column: the title in bold
 * at twice the default point size, the program line, the instrument line and the data folder. An
 * OK button sits below them, centred between two stretches. The window title and the folder
 * caption come from the catalogue at langOffset, and the folder text can be selected with the
 * mouse so it can be copied.
 */
#include "shell/frmAbout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Catalogue.h"
#include "base/Version.h"

namespace kelvora {

frmAbout::frmAbout(QWidget* parent, int langOffset, const QString& dataFolder) : QDialog(parent)
{
    setObjectName("frmAbout");
    // The dialog frees itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setModal(false);
    setWindowTitle(QString::fromLatin1(catalogueText(TextId::AboutKelvora, langOffset).c_str()));

    auto* title = new QLabel("Kelvora", this);
    title->setObjectName("Label1");
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(kProgramLine, this);
    version->setObjectName("Label2");
    auto* instrument = new QLabel("KORG i5M / i5S", this);
    instrument->setObjectName("Label3");
    // The folder is shown after the catalogue caption, separated by one space.
    auto* folder = new QLabel(QString::fromStdString(catalogueText(TextId::DataFolder, langOffset)) + " " + dataFolder, this);
    folder->setObjectName("Label4");
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    // OK closes the dialog, which also deletes it because of WA_DeleteOnClose.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    // Each label is centred and stacked in this order above the button row.
    for (QLabel* label : {title, version, instrument, folder}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace kelvora
