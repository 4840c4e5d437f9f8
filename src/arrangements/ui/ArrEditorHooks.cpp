// The arrangement windows' calls into the arrangement editor (frmEditArr, kind 16).
// Until the editor window exists these find no editor and do nothing.
#include "app/Registry.h"
#include "app/ui/frmMain.h"
#include "arrangements/ui/ArrWindowBase.h"

namespace kelvora {

bool ArrWindowBase::editorOpen() const { return mainWindow().childOfKind(KindEditArr) != nullptr; }

// The edit record's origin is this window: its kind (1, 2) or kind 3 with this window's slot.
bool ArrWindowBase::editorShowsThisWindow() const { return false; }

// Pending changes: ask, and commit into the source window on yes.
void ArrWindowBase::editorCommitOrDiscard() {}

bool ArrWindowBase::editorClose()
{
    ChildWindow* editor = mainWindow().childOfKind(KindEditArr);
    return !editor || editor->closeWindow();
}

// Commit or discard first, then BuildEditRecord of index and show it in the editor.
void ArrWindowBase::editorRefresh(int) {}

// BuildEditRecord of index and show frmEditArr.
void ArrWindowBase::openEditor(int) {}

} // namespace kelvora
