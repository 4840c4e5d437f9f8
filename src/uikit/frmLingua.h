// Language choice of the first run: Option1_0 Italian, Option1_1 English, CommOK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvora {

class frmLingua : public QDialog {
    Q_OBJECT
public:
    explicit frmLingua(QWidget* parent = nullptr);

    // Shows the window modally: 1 Italian, 2 English, 0 closed without a choice.
    static int choose(QWidget* parent = nullptr);

    int LanguageCode = 0;
    bool Confirmed = false;
    bool StartupAbort = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void optionClicked(int index);
    void okClicked();

    QRadioButton* option_[2];
    QPushButton* ok_;
    QLabel* label_;
};

} // namespace kelvora
