// The About window: the program title and cmdOK. Not modal; deleted when closed.
#pragma once

#include <QDialog>

namespace kelvora {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // langOffset: the catalogue offset of the session's language.
    frmAbout(QWidget* parent, int langOffset);
};

} // namespace kelvora
