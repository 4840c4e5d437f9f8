// The About window: the program title, the folder the program keeps its files in, and
// cmdOK. Not modal; deleted when closed.
#pragma once

#include <QDialog>

namespace kelvora {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent, int langOffset = 0, const QString& dataFolder = QString());
};

} // namespace kelvora
