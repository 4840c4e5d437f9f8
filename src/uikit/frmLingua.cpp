/*
 * Builds the modal first-run language dialog and turns its use into a code. Each radio button
 * click sets LanguageCode, OK accepts only once a code is set, and leaving by close or reject
 * without OK raises StartupAbort. choose() runs the dialog and reads Confirmed and LanguageCode
 * afterwards.
 */
#include "uikit/frmLingua.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Notices.h"
#include "base/Catalogue.h"

namespace kelvora {

namespace {
// A text in the language at langOffset, without its access-key mark.
QString plain(TextId id, int langOffset)
{
    return QString::fromStdString(catalogueText(id, langOffset)).remove('&');
}
} // namespace

frmLingua::frmLingua(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLingua");
    setWindowTitle(QString::fromLatin1(kNoticeTitle));
    setModal(true);

    // The caption is written in both languages, since no language has been chosen when this window
    // appears.
    label_ = new QLabel(plain(TextId::Language, kItalianOffset) + " / " + plain(TextId::Language, kEnglishOffset), this);
    label_->setObjectName("Label1");
    option_[0] = new QRadioButton(plain(TextId::Italian, kItalianOffset), this);
    option_[0]->setObjectName("Option1_0");
    option_[1] = new QRadioButton(plain(TextId::English, kEnglishOffset), this);
    option_[1]->setObjectName("Option1_1");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("CommOK");
    ok_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(option_[0]);
    layout->addWidget(option_[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    // Capturing i gives each button its own handler, so button 0 yields code 1 and button 1 yields
    // code 2.
    for (int i = 0; i < 2; ++i)
        connect(option_[i], &QRadioButton::clicked, this, [this, i] { optionClicked(i); });
    connect(ok_, &QPushButton::clicked, this, &frmLingua::okClicked);
}

int frmLingua::choose(QWidget* parent)
{
    frmLingua window(parent);
    window.exec();
    // A click alone sets LanguageCode, so a window left without OK returns 0 even when an option
    // was clicked.
    return window.Confirmed ? window.LanguageCode : 0;
}

void frmLingua::optionClicked(int index)
{
    if (index == 0)
        LanguageCode = 1;
    else if (index == 1)
        LanguageCode = 2;
}

void frmLingua::okClicked()
{
    // With no option chosen OK does nothing and the window stays open.
    if (LanguageCode == 0)
        return;
    Confirmed = true;
    accept();
}

void frmLingua::closeEvent(QCloseEvent* event)
{
    // Escape in a QDialog calls reject(), so both ways out without OK set the flag; setting it
    // twice changes nothing.
    if (!Confirmed)
        StartupAbort = true;
    QDialog::closeEvent(event);
}

void frmLingua::reject()
{
    if (!Confirmed)
        StartupAbort = true;
    QDialog::reject();
}

} // namespace kelvora
