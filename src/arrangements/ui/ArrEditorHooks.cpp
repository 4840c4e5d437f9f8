// The arrangement windows' calls into the arrangement editor (frmEditArr, kind 16).
#include "app/Registry.h"
#include "app/ui/App.h"
#include "app/ui/frmMain.h"
#include "arrangements/ui/ArrWindowBase.h"
#include "arrangements/ui/frmEditArr.h"

namespace kelvora {

bool ArrWindowBase::editorOpen() const { return mainWindow().childOfKind(KindEditArr) != nullptr; }

// The edit record's origin is this window: its kind (1, 2) or kind 3 with this window's slot.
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
    if (frmEditArr* editor = frmEditArr::Find(mainWindow()); editor && !editor->AskCommit())
        editor->vetoNextClose();
}

bool ArrWindowBase::editorClose()
{
    ChildWindow* editor = mainWindow().childOfKind(KindEditArr);
    return !editor || editor->closeWindow();
}

// Commit or discard first, then BuildEditRecord of index and show it in the editor.
// A cancelled question leaves the editor on its arrangement.
void ArrWindowBase::editorRefresh(int index)
{
    frmEditArr* editor = frmEditArr::Find(mainWindow());
    if (!editor || !editor->AskCommit())
        return;
    app().arrEditor.edit = BuildEditRecord(app().names, image, index);
    frmEditArr::Open(mainWindow());
}

// BuildEditRecord of index and show frmEditArr (pending changes of an open editor first).
void ArrWindowBase::openEditor(int index)
{
    if (frmEditArr* editor = frmEditArr::Find(mainWindow()); editor && !editor->AskCommit())
        return;
    app().arrEditor.edit = BuildEditRecord(app().names, image, index);
    frmEditArr::Open(mainWindow());
}

} // namespace kelvora
