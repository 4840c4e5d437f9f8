// One program per data folder: the program holds a lock file in its folder for the whole
// run, and listens on a local socket named after the folder, on which a later start on the
// same folder asks it to bring its main window to the front.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>

namespace kelvora {

class DataFolderGuard : public QObject {
    Q_OBJECT
public:
    explicit DataFolderGuard(const std::string& dir);
    ~DataFolderGuard() override;

    enum class Lock {
        Taken,       // this run holds the folder (a stale lock of a crashed run is taken over)
        HeldByOther, // a running program holds it
        Unavailable, // no lock file can be made there (a read-only folder): run without one
    };
    Lock acquire();

    // The running program: answers later starts, raising window once it is set.
    void listen();
    void setWindow(QWidget* window) { window_ = window; }

    // A later start: asks the running program to raise its window; false when none answered.
    bool askToRaise();

    // Name of the local socket of a folder: a full path in XDG_RUNTIME_DIR when there is one
    // (and the path is short enough for a socket), else a name in the system's temporary
    // folder that carries the user.
    static QString socketName(const std::string& dir);

private:
    void answer();
    void raiseWindow();

    QLockFile lock_;
    QString socketName_;
    QLocalServer server_;
    QPointer<QWidget> window_;
};

} // namespace kelvora
