// The clipboard commands of the main window's Edit menu (mnuCopia_Click and
// mnuIncolla_Click here, mnuTaglia_Click in frmMainOpen.cpp).
#include "app/ui/ClipboardCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/Bytes.h"
#include "app/Paths.h"
#include "app/Registry.h"
#include "app/ui/App.h"
#include "app/ui/frmMain.h"
#include "arrangements/ArrImage.h"
#include "arrangements/Clipboard.h"
#include "arrangements/NameTables.h"
#include "arrangements/ui/ArrWindowBase.h"
#include "instrument/StyFile.h"
#include "programs/ui/frmPcgUN.h"

namespace kelvora {

namespace {

constexpr int kRows = 64;

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }

template <class T> T* control(ChildWindow& window, const char* name) { return window.findChild<T*>(name); }

bool isArrangementDocument(int kind) { return kind == KindArrUser || kind == KindArrNew; }
bool isProgramDocument(int kind) { return kind == KindPcgUser || kind == KindPcgNew; }

// Combo1 shows style names right-trimmed; the clipboard core names factory styles by their
// 10 characters and user styles right-trimmed.
std::string comboEntryForCore(const std::string& entry, const NameTables& names)
{
    const std::string full = padded(entry, arrimage::kNameSize);
    for (const std::string& factory : names.StyleNameTable)
        if (factory == full)
            return full;
    return entry;
}

// The window as the clipboard core sees it.
ClipWindow readWindow(ChildWindow& window, const NameTables& names)
{
    ClipWindow w;
    w.image = window.image;
    w.rows.assign(kRows, std::string());
    w.selected.assign(kRows, false);
    if (QListWidget* list = window.list1()) {
        for (int i = 0; i < kRows && i < list->count(); ++i) {
            w.rows[std::size_t(i)] = bytes(list->item(i)->text());
            w.selected[std::size_t(i)] = list->item(i)->isSelected();
        }
    }
    if (auto* combo = control<QComboBox>(window, "Combo1")) {
        for (int i = 0; i < combo->count(); ++i)
            w.combo.push_back(comboEntryForCore(bytes(combo->itemText(i)), names));
        w.comboText = bytes(combo->currentText());
    }
    if (auto* text1 = control<QLineEdit>(window, "Text1"))
        w.text1 = bytes(text1->text());
    if (auto* load = control<QPushButton>(window, "CommLoad"))
        w.commLoad = load->isEnabled();
    if (auto* ls = control<QPushButton>(window, "CommLS"))
        w.commLS = ls->isEnabled();
    return w;
}

// Shows the result in the window: image, list (refilled from the image), Combo1, Text1,
// the buttons and the caption; the selection stays.
void showWindow(ChildWindow& window, const ClipWindow& w)
{
    QListWidget* list = window.list1();
    std::vector<bool> selected = w.selected;
    if (auto* arr = qobject_cast<ArrWindowBase*>(&window)) {
        arr->setWindowImage(w.image);
    } else if (auto* programs = qobject_cast<frmPcgUN*>(&window)) {
        programs->image = w.image;
        programs->fillList();
        programs->updateCaption();
    } else {
        window.image = w.image;
    }
    if (list) {
        const QSignalBlocker block(list);
        for (int i = 0; i < kRows && i < list->count(); ++i)
            list->item(i)->setSelected(selected[std::size_t(i)]);
    }
    if (auto* combo = control<QComboBox>(window, "Combo1")) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const std::string& entry : w.combo)
            combo->addItem(latin1(rtrim(entry)));
        combo->setEditText(latin1(w.comboText));
    }
    if (auto* text1 = control<QLineEdit>(window, "Text1"))
        text1->setText(latin1(w.text1));
    if (auto* load = control<QPushButton>(window, "CommLoad"))
        load->setEnabled(w.commLoad);
    if (auto* ls = control<QPushButton>(window, "CommLS"))
        ls->setEnabled(w.commLS);
}

// The factory style file beside the program, whole; nothing when it cannot be read.
FactoryStyleReader factoryStyles(KelvoraApp& app)
{
    return [&app]() -> std::optional<Bytes> {
        FileBuffers buffers;
        if (StyFileRead(ResolvePath(app.paths.Sty), buffers, app.notices) != kReadOk)
            return std::nullopt;
        return buffers.StyleImage.substr(0, std::size_t(buffers.StyFileLength));
    };
}

// The main menus after a clipboard command: the window's own activation rules.
void refreshMenus(ChildWindow& window) { window.activate(); }

} // namespace

void ClipboardCopy(frmMain& main, ChildWindow& window)
{
    ClipWindow w = readWindow(window, main.app.names);
    ClipCopy(main.app.clipboard, w);
    window.image = w.image;
    refreshMenus(window);
}

void ClipboardCut(frmMain& main, ChildWindow& window)
{
    const int kind = window.kind();
    if (!isArrangementDocument(kind) && !isProgramDocument(kind))
        return;
    if (byteAt(window.image, arrimage::kReadOnly) == 1)
        return;
    KelvoraApp& app = main.app;
    ClipWindow w = readWindow(window, main.app.names);
    // A failed cut (the factory style file unreadable) leaves the window as it was.
    if (ClipCut(app.clipboard, w, app.notices, app.names, factoryStyles(app), app.paths.Sty) != 0)
        return;
    showWindow(window, w);
    refreshMenus(window);
}

void ClipboardPaste(frmMain& main, ChildWindow& window)
{
    KelvoraApp& app = main.app;
    ClipWindow w = readWindow(window, main.app.names);
    if (ClipPaste(app.clipboard, w, app.notices, app.names) != 0)
        return;
    showWindow(window, w);
    refreshMenus(window);
}

void frmMain::mnuCopia_Click()
{
    if (ChildWindow* child = activeChild())
        ClipboardCopy(*this, *child);
}

void frmMain::mnuIncolla_Click()
{
    if (ChildWindow* child = activeChild())
        ClipboardPaste(*this, *child);
}

} // namespace kelvora
