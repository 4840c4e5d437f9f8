// Base of every document and tool window: a widget shown in a QMdiSubWindow of the
// main window, holding its window image. The base raises and lowers the registry
// counter of its family, has the menus drawn again on activation, on a selection in its
// list and after unloading (reading menuFacts()), and splits closing into queryUnload()
// (may refuse) and unload() (cannot).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "base/Bytes.h"
#include "session/Clipboard.h"
#include "session/MenuState.h"
#include "uikit/MdiHost.h"

class QListWidget;
class QMdiSubWindow;

namespace kelvora {

class KelvoraApp;

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    using Family = WindowFamily;

    ChildWindow(MdiHost& main, Family family, const QString& objectName);
    ~ChildWindow() override;

    // Puts the window into the main window's frame (once), raises its counter, shows and
    // activates it.
    QMdiSubWindow* showInFrame();
    // showInFrame, then the frame at (left, top) with the given size.
    QMdiSubWindow* showInFrameAt(int left, int top, int width, int height);
    // Moves the frame to a stored position (left, top); a frame that would be out of reach
    // there is placed inside the main window's visible area instead (keepReachable).
    void placeFrame(int left, int top);
    // A frame larger than the visible area of the main window is limited to it, and a frame
    // not wholly inside it is moved the least distance that brings it in, so that its title
    // bar and close button can be reached. Nothing happens while the main window is not shown.
    void keepReachable();
    // Closes through the frame, asking queryUnload() first (as the user's close does).
    bool closeWindow();
    // Closes without asking (queryUnload is skipped); used by the program itself.
    void unloadNow();
    // Runs unload() once, lowers the counter and redraws the menus: the frame's own unloading of
    // its windows at exit, before it deletes their frames.
    void finishUnload();

    KelvoraApp& app() const;
    MdiHost& host() const { return main_; }
    QMdiSubWindow* subWindow() const { return sub_; }
    Family family() const { return family_; }

    // The window image; byte 0 is the window kind (0 for windows without a kind).
    std::string image;
    int kind() const;
    // Header fields of a document window's image (arrangement and program windows alike):
    // opened read-only (byte 1), new and untitled (byte 17), the path field right-trimmed
    // (user files: the path without its extension).
    bool readOnly() const;
    bool untitled() const;
    std::string documentPath() const;

    // State of the window in the frame: 0 normal, 1 minimised, 2 maximised.
    int windowState() const;
    // The frame's geometry as last shown normal (not minimised or maximised): where it
    // reopens. Qt keeps no normal geometry for an MDI frame. Empty before it is shown.
    QRect normalFrameGeometry() const;
    // unload() has run: the window is closing and no longer counts for the menus.
    bool unloaded() const { return unloaded_; }
    // Caption from the image (MakeWindowCaption); kinds without one keep their title.
    void refreshCaption();
    // A document's caption with Qt's mark of unsaved changes: "[*]" in the title, shown as
    // "*" while documentModified() holds.
    void setDocumentCaption(const QString& caption);
    // The caption without the mark's placeholder (titles of the window's questions).
    QString caption() const;
    // Shows or clears the mark as the document's modified flag says; the main window's
    // updateMenus runs it for every window after every change.
    void showModified();

    // Brings the open window to the front when it is asked for again (WindowDirectory::show);
    // findIndex >= 0 is an arrangement to select and send. The default activates the frame.
    virtual void bringToFront(int findIndex);

    // Called when the frame activates the window. The default draws the menus again.
    virtual void activate();
    // What the menus read of the window: its kind and read-only byte (image bytes 0, 1), and
    // List1's selected row, named when its text is longer than the two-digit number.
    virtual WindowFacts menuFacts() const;
    // The menus were drawn from in: the window's own buttons follow the same state.
    virtual void menusDrawn(const MenuInputs&) {}
    // Asked before the window closes (user close, or program exit with the registry's
    // Closing set). Returning false keeps the window open.
    virtual bool queryUnload() { return true; }
    // Last step before the window goes: store positions, mark slots, release the slot.
    // The counter is lowered and the menus are drawn again after it.
    virtual void unload() {}

    // --- What the Edit menu and the options do with the window ---
    // A cut of the window's own (the database editor deletes its entry): true when done,
    // false when the window leaves Cut to the clipboard.
    virtual bool cutOwn() { return false; }
    // The window's document as the clipboard reads it: the image, List1's rows and selection.
    virtual ClipWindow clipDocument() const;
    // Shows the result of a clipboard command: the image, the selection kept.
    virtual void showClipDocument(const ClipWindow& w);
    // After a copy: the window keeps the image with its selection table (the default).
    virtual void clipCopied(const ClipWindow& w) { image = w.image; }
    // The menu options changed.
    virtual void optionsChanged() {}
    // File > Export SysEx: the dumps of the window's document (an arrangement window its
    // selected arrangements, a program file its programs); empty when the window has none or
    // a builder refused (reported).
    virtual Bytes exportSysEx(int /*channel*/) const { return {}; }

    // --- What a program file window does for the arrangement file beside it ---
    // Places up to the last one that holds a named program (0: none, or not a program file).
    virtual int usedProgramCount() const { return 0; }
    // Dumps places 1..count of the program file to the instrument.
    virtual void sendPrograms(int /*count*/) {}

    // The list that decides the Edit items (child "List1" by default).
    virtual QListWidget* list1() const;
    // The window is the one the main window's commands act on.
    bool isActiveChild() const;

protected:
    // Runs click for every selection the user makes in list, by mouse or keyboard (ListClicks).
    // A selection in list1() first brings the main menus up to date when the window is the
    // active one, so that the Edit items follow every selection.
    void onListClick(QListWidget* list, std::function<void()> click);
    // Rows of a clipboard document (List1 of the arrangement and program windows).
    static constexpr int kClipRows = 64;
    // Selects List1's rows as w.selected says, without selection events.
    void restoreClipSelection(const ClipWindow& w);

    // The form has a fixed layout: a larger (maximized) frame leaves it at its own size,
    // anchored top left, instead of stretching it.
    virtual bool anchoredLayout() const { return false; }
    // The document has changes not yet saved (windows that can be saved say so).
    virtual bool documentModified() const { return false; }

    // True while the window fills or restores its lists: their selection events are ignored.
    virtual bool filling() const { return false; }

    void closeEvent(QCloseEvent* event) override;

private:
    class FrameWatch;

    MdiHost& main_;
    Family family_;
    QMdiSubWindow* sub_ = nullptr;
    bool counted_ = false;
    bool skipQuery_ = false;
    bool unloaded_ = false;
    QRect normalFrame_;
};

} // namespace kelvora
