/*
 * Builds a fixed notice dialog, a word-wrapped label above a centred default OK button that
 * accepts it; setText fills the label, and each showing resizes the dialog and centres it over the
 * main window.
 */
#include "uikit/frmAvviso2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Notices.h"

namespace kelvora {

frmAvviso2::frmAvviso2(QWidget* main) : QDialog(main), main_(main)
{
    setObjectName("frmAvviso2");
    setWindowTitle(QString::fromLatin1(kNoticeTitle));
    label_ = new QLabel(this);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setMinimumWidth(260);
    auto* close = new QPushButton("OK", this);
    close->setObjectName("CommClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    row->addStretch();
    layout->addLayout(row);
}

void frmAvviso2::setText(const QString& text) { label_->setText(text); }

void frmAvviso2::showEvent(QShowEvent* event)
{
    // Sizing first makes width() and height() fit the current text, so the centring uses the final
    // size: a 800x600 main window at (100,50) and a 300x120 dialog put the dialog at (350,290).
    adjustSize();
    if (main_) {
        // Halves of the main window's size, in its own frame.
        const QRect m = main_->geometry();
        move(m.left() + m.width() / 2 - width() / 2, m.top() + m.height() / 2 - height() / 2);
    }
    QDialog::showEvent(event);
}

} // namespace kelvora
