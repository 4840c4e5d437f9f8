// A small notice window (Label1 and CommClose), centred on the main window when shown.
#pragma once

#include <QDialog>

class QLabel;

namespace kelvora {

class frmAvviso2 : public QDialog {
    Q_OBJECT
public:
    // main: the window to centre on (the main window).
    explicit frmAvviso2(QWidget* main);

    void setText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* main_;
    QLabel* label_;
};

} // namespace kelvora
