// One program per data folder: the program holds a lock file in its folder for the whole
// run, and listens on a local socket named after the folder, on which a later start on the
// same folder asks it to bring its main window to the front and to open the files named on
// its command line.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <string>
#include <utility>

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
    // Files handed over before there was a window to open them in (the first run's language
    // window was up); emptied.
    QStringList takeWaitingFiles() { return std::exchange(waiting_, {}); }

    // A later start: asks the running program to raise its window, and to open files (absolute
    // paths) when there are any; false when none answered.
    bool askToRaise(const QStringList& files = {});

    // Name of the local socket of a folder: a full path in XDG_RUNTIME_DIR when there is one
    // (and the path is short enough for a socket), else a name in the system's temporary
    // folder that carries the user.
    static QString socketName(const std::string& dir);

signals:
    // A later start handed over these files (absolute paths).
    void filesToOpen(const QStringList& files);

private:
    void answer();
    void raiseWindow();

    QLockFile lock_;
    QString socketName_;
    QLocalServer server_;
    QPointer<QWidget> window_;
    QStringList waiting_;
};

} // namespace kelvora
