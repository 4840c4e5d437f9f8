// What a window may ask of the frame it lives in: the MDI area, the status bar, the menus
// drawn again after a change the menus follow (a selection, an opening, a closing), the
// other windows (WindowDirectory) and the events between windows (WindowEvents). The main
// window implements it; windows never see the main window's class, and never switch menu
// items themselves.
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <string>

#include "base/MenuModel.h"
#include "session/MenuState.h"

class QLabel;
class QMdiArea;
class QMenu;
class QWidget;

namespace kelvora {

class ChildWindow;
class KelvoraApp;

// Which registry counter a window belongs to.
enum class WindowFamily { Arrangement, Program, Tool };

// How a user arrangement file opens in a window slot.
struct ArrUOpen {
    int slot = 0;            // registry slot 1..16
    std::string path;        // path without ".arr"
    bool readOnly = false;   // the open dialog's read-only answer
    bool autoChain = false;  // arm the automatic loading chain (menu, recent files)
    bool fromMenu = false;   // opened through the open dialog: brought to the front at the end
    int findIndex = -1;      // opened by the find command: the arrangement to select
    bool findSends = true;   // ... and then send (TimerFindID); the search selects only
};

// The open windows, found one way, and the windows a window may open.
class WindowDirectory {
public:
    virtual ~WindowDirectory() = default;

    virtual QList<ChildWindow*> all() const = 0;
    // The first window of kind (window image byte 0), or nullptr.
    virtual ChildWindow* byKind(int kind) const = 0;
    // The user arrangement file window (KindArrUser, KindArrNew) on path (without ".arr"; also the file's
    // real name when only the letter case differs), or nullptr.
    virtual ChildWindow* byPath(const std::string& path) const = 0;
    // The user arrangement file window of slot 1..16, or nullptr.
    virtual ChildWindow* byArrSlot(int slot) const = 0;

    template <class T> QList<T*> allOf() const
    {
        QList<T*> out;
        for (ChildWindow* w : all())
            if (T* t = qobject_cast<T*>(w))
                out << t;
        return out;
    }
    template <class T> T* first() const
    {
        const QList<T*> found = allOf<T>();
        return found.isEmpty() ? nullptr : found.first();
    }

    // Opens the window of a kind that has one window at most (banks A and B, the program
    // banks, the tool windows), or brings it to the front.
    virtual ChildWindow* show(int kind, int findIndex = -1) = 0;
    // Reads dir/name.arr (the file's real name when only the letter case differs) and opens it
    // in the lowest free arrangement slot; nullptr when no slot is free or it cannot be read
    // (reported). The file is not entered into the database.
    virtual ChildWindow* openArrFile(const std::string& base, int findIndex) = 0;
    // Shows arrangement index (0..63) of file fileID (1, 2: the factory banks; otherwise the
    // user file at base, without ".arr") selected and not sent: an open window of the file is
    // brought to the front, another is opened as the find opens it. nullptr when the file
    // cannot be opened (reported) or no slot is free.
    virtual ChildWindow* showArrangement(int fileID, const std::string& base, int index) = 0;
    // A user program window: KindPcgUser on the file at path, KindPcgNew a new file (path ignored).
    virtual ChildWindow* openPcgFile(int kind, const std::string& path, bool readOnly) = 0;
    // A user program window (KindPcgUser) on file, the program file already read from path.
    virtual ChildWindow* openPcgImage(const std::string& path, const std::string& file, bool readOnly) = 0;
};

// Events between windows. A window that reacts connects to the signal; the sender does not
// know who listens.
class WindowEvents : public QObject {
    Q_OBJECT
public:
    // Set by the arrangement editor while one of its program boxes is highlighted: a click in
    // a program window hands it the row index and the program window's image. Empty while no
    // box is highlighted.
    std::function<void(int index, const std::string& image)> assignProgram;

signals:
    // The editor's record changed the keyboard's split point (a note number).
    void editorSplitChanged(int note);
    // An arrangement window was saved: the user file's path without ".arr", or the factory
    // bank's file.
    void arrangementsSaved(const std::string& path);
};

// The panels of the main window's status bar, Label1..Label6 left to right.
enum class StatusPanel : int {
    Text = 1,        // the status line
    Program = 2,     // the program's name and version
    Mode = 3,        // the instrument's mode
    StyleFile = 4,   // the style file last sent
    Arrangement = 5, // the arrangement last clicked in an arrangement window
    ProgramName = 6, // the program last clicked in a program window
};

class MdiHost {
public:
    explicit MdiHost(KelvoraApp& app) : app(app) {}
    virtual ~MdiHost() = default;

    KelvoraApp& app;

    virtual QWidget* widget() = 0;           // parent of the windows' dialogs
    virtual QMdiArea* mdiArea() const = 0;
    virtual QMenu* menu(MenuItem item) const = 0;   // a submenu, to pop up (the Edit menu)
    virtual QLabel* statusLabel(StatusPanel panel) const = 0;
    // Label4: the style file last sent ("" when none).
    virtual void showStyleName(const std::string& name) = 0;

    // The menu items drawn again from the program's state (ComputeMenus): after a window's
    // selection, opening or closing, the clipboard, the database or an option changed.
    virtual void updateMenus() = 0;
    // What the menus are drawn from now.
    virtual MenuInputs menuInputs() const = 0;
    // The registry counters.
    virtual void raiseCounter(WindowFamily family) = 0;
    virtual void lowerCounter(WindowFamily family) = 0;
    virtual ChildWindow* activeChild() const = 0;

    // The Edit menu's Cut on the active window (a window's pop-up menu offers it too).
    virtual void cutActive() = 0;

    virtual WindowDirectory& windows() = 0;
    virtual WindowEvents& events() = 0;
};

} // namespace kelvora
