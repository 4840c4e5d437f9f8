// The arrangement windows' calls into the arrangement editor (frmEditArr, KindEditArr).
#include <QListWidget>

#include "session/Registry.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "arrangements/ui/ArrWindowBase.h"
#include "arrangements/ui/frmEditArr.h"

namespace kelvora {

bool ArrWindowBase::editorOpen() const { return host().windows().byKind(KindEditArr) != nullptr; }

// The edit record's origin is this window: its kind (KindArrA, KindArrB) or KindArrUser with this window's slot.
bool ArrWindowBase::editorShowsThisWindow() const
{
    if (!editorOpen())
        return false;
    const EditRecord& edit = app().arrEditor.edit;
    return edit.kind() == kind() && (kind() != KindArrUser || edit.slot() == slot());
}

// Pending changes: ask, and commit into the source window on yes. A cancelled question
// keeps the editor open through the close that follows.
void ArrWindowBase::editorCommitOrDiscard()
{
    if (frmEditArr* editor = host().windows().first<frmEditArr>(); editor && !editor->AskCommit())
        editor->vetoNextClose();
}

bool ArrWindowBase::editorLetsGo()
{
    frmEditArr* editor = host().windows().first<frmEditArr>();
    if (!editor || !app().arrEditor.flags.EditorChanged || editor->AskCommit())
        return true;
    const int back = editorShowsThisWindow() ? app().arrEditor.edit.index() : clickedRow_;
    const bool was = loading_;
    loading_ = true;
    if (back >= 0 && back < List1->count())
        List1->setCurrentRow(back, QItemSelectionModel::ClearAndSelect);
    else
        List1->clearSelection();
    loading_ = was;
    return false;
}

bool ArrWindowBase::editorClose()
{
    ChildWindow* editor = host().windows().byKind(KindEditArr);
    return !editor || editor->closeWindow();
}

// Commit or discard first, then the edit record of index shown in the editor, which
// stays where it is: the clicked window keeps the front. A cancelled question leaves the
// editor on its arrangement.
void ArrWindowBase::editorRefresh(int index)
{
    frmEditArr* editor = host().windows().first<frmEditArr>();
    if (!editor || !editor->AskCommit())
        return;
    giveEditor(index);
    editor->FillEditor();
}

void ArrWindowBase::giveEditor(int index)
{
    ArrEditorState& s = app().arrEditor;
    s.edit = editRecord(index);
    s.InstrumentSerial = instrumentHolds(index) ? app().midi.ArrangementSerial : kEditsOffline;
    s.OfflineNoticeShown = false;
}

// The edit record of index shown in frmEditArr (pending changes of an open editor first).
void ArrWindowBase::openEditor(int index)
{
    if (frmEditArr* editor = host().windows().first<frmEditArr>(); editor && !editor->AskCommit())
        return;
    giveEditor(index);
    frmEditArr::open(host());
}

} // namespace kelvora
