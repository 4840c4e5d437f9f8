// The About window: the program title, the folder the program keeps its files in, and
// cmdOK. Not modal; deleted when closed.
#pragma once

#include <QDialog>

namespace kelvora {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // langOffset: the catalogue offset of the session's language; dataFolder: the folder in use.
    frmAbout(QWidget* parent, int langOffset, const QString& dataFolder = QString());
};

} // namespace kelvora
