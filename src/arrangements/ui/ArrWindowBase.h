// What the user arrangement window (frmArrU) and the factory bank windows (frmArrAB) share:
// the arrangement list, the style combo, the ID box, ARR PLAY, Edit and Close, the deferred
// click that sends the selected arrangement, the editor hooks and the save question on closing.
#pragma once

#include <QList>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uikit/ChildWindow.h"
#include "uikit/Latin1.h"
#include "formats/ArrFile.h"
#include "formats/EditRecord.h"
#include "midi/SysEx.h"
#include "session/TransferSequence.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace kelvora {

class DeferredRun;

// The save operations' context for a document window: the image goes back into that window,
// and Save As updates its registry entry, the folders and its caption.
DocContext DocContextFor(ChildWindow& window);

class ArrWindowBase : public ChildWindow {
    Q_OBJECT
public:
    ArrWindowBase(MdiHost& main, const QString& objectName);

    // The selected row's facts, with whether the instrument holds its record.
    WindowFacts menuFacts() const override;
    // CommEdit follows EditorOffered.
    void menusDrawn(const MenuInputs& in) override;

    // The clipboard's view of the window: List1, the style names of Combo1, Text1 and the
    // load buttons.
    ClipWindow clipDocument() const override;
    void showClipDocument(const ClipWindow& w) override;

    // --- Calls of other windows ---
    // Selects arrangement index (0..63) and runs List1_Click (its send follows on Timer_0).
    void clickArrangement(int index);
    // Selected index of List1, -1 when none.
    int selectedIndex() const;
    // True when the list line of index is an empty slot (right-trimmed, only its number).
    bool isEmptySlot(int index) const;
    // The selected rows of List1, in list order.
    std::vector<int> selectedRows() const;
    // The window holds a companion style file (image byte 8).
    bool hasStyles() const;
    // Name of arrangement index, right-trimmed.
    std::string arrangementName(int index) const;
    // The edit record of arrangement index.
    EditRecord editRecord(int index) const;
    // The editor's record goes back into place edit.index() (CommitEditRecord): a read-only
    // user file refuses it; a typed name renames its list line.
    CommitResult updateRecord(const EditRecord& edit, EditorFlags& flags);
    // The selected arrangements (the whole file when none), then the styles when it has them.
    Bytes exportSysEx(int channel) const override;
    // Registry slot (image byte 14).
    int slot() const;
    // Replaces the window image and rebuilds the list and the caption (clipboard, editor).
    void setWindowImage(const std::string& w);
    // Marks the window as opened by the find command: index is selected once loaded.
    void setFindRequest(int index) { findIndex_ = index; }
    // Selects arrangement index as the find does, without sending it.
    void selectArrangement(int index)
    {
        findIndex_ = index;
        selectFindRequest();
    }
    // The editor may open on the selected row now (EditorOffered).
    bool editorOffered() const;

    // --- Arrangement editor hooks (bodies in ArrEditorHooks.cpp, filled by the editor) ---
    // The editor window is open.
    virtual bool editorOpen() const;
    // The editor shows an arrangement of this window.
    virtual bool editorShowsThisWindow() const;
    // Offers to save the editor's pending changes (a yes answer commits them).
    virtual void editorCommitOrDiscard();
    // A click on an arrangement while the editor has pending changes: the commit question
    // first. False on Cancel (or a refused commit): the list goes back to the arrangement it
    // showed and nothing is sent.
    bool editorLetsGo();
    // Closes the editor; false when it refused to close.
    virtual bool editorClose();
    // Selection changed while the editor is open: commit or discard first, then show index.
    virtual void editorRefresh(int index);
    // CommEdit: builds the edit record of index and shows the editor.
    virtual void openEditor(int index);
    // The instrument holds (or is being sent) the record of row index as it stands.
    bool instrumentHolds(int index) const;

    // --- Handlers ---
    // Row clicked. First pass: status text, then Timer_0 runs List1_ClickRun.
    void List1_Click();
    void List1_ClickRun();                 // second pass: send the arrangement
    // Double click or Enter on an occupied row: CommEdit.
    void List1_DblClick();
    void List1_MouseUp(const QPoint& pos); // button released on the list: the Edit pop-up
    void CommArrPlay_Click();              // "ARR PLAY": the instrument's arrangement play mode
    void CommEdit_Click();                 // "Edit": the arrangement editor on the row
    void CommClose_Click();                // close button

    QListWidget* List1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CommArrPlay = nullptr;
    QPushButton* CommEdit = nullptr;
    QPushButton* CommClose = nullptr;
    QPushButton* CommLoad = nullptr;   // file windows: send the arrangements
    QPushButton* CommLS = nullptr;     // file windows: send the styles
    DeferredRun* Timer0 = nullptr; // Timer_0: the click's second pass

protected:
    // The end of a transfer's steps: one stopped by a failure or a lost output leaves no
    // step's text on the status line; a Cancel leaves its own.
    void transferEnded(SequenceEnd how);
    // Line of arrangement k in List1.
    virtual std::string listLine(int k) const = 0;
    // Line of arrangement k of a user or new file: number, the marker " +" of a user style
    // (48..51, bank 0), name. A slot whose name is blank shows its number only: a cut keeps
    // the record's style bytes, and the slot must stay empty for a later paste.
    std::string fileLine(int k) const;
    // Program source of arrangement k: "User" when a track slot holds a user program (bank 1,
    // program 64..127), else "Internal"; the verdict of the last track slot stays.
    std::string programSource(int k) const;
    // Second pass of the click on an occupied slot k (line = its list text): showRow, then
    // the sending.
    virtual void clickSend(int k, const std::string& line) = 0;
    // Second pass of the click on an empty slot.
    virtual void clickEmpty();
    // What a selected row shows beside the list, however it was selected: Text1 (text1Of)
    // and the style of occupied slot k (line = its list text); an empty slot clears them.
    virtual void showRow(int k, const std::string& line);
    virtual QString text1Of(int k, const std::string& line) const = 0;
    // showRow of the selected row (none selected: nothing).
    void showSelectedRow();
    // The save of the yes answer on closing (ArrSaveOnClose, DocSave): 0 saved.
    using SaveOperation = int (*)(Bytes&, DocContext&);
    SaveOperation saveOnClose_ = nullptr;

    bool queryUnload() override;
    bool filling() const override { return loading_; }
    bool anchoredLayout() const override { return true; }
    // Image byte 3: the arrangements changed since the last save.
    bool documentModified() const override;

    // Builds List1, Combo1, Text1 and the three common buttons; the subclass adds its own
    // controls to buttonColumn() and sideColumn().
    void buildControls(const QString& closeCaption);
    QVBoxLayout* buttonColumn() const { return buttons_; }
    QVBoxLayout* sideColumn() const { return side_; }
    // The image of an arrangement window up to the end of the file area: header (kind, content
    // flag, path field), the arrangement file image, and the spaces behind it.
    static Bytes baseImage(int kind, const std::string& path, const Bytes& file);
    // Adds the factory style names used by the arrangements to Combo1 (once each when unique).
    void addFactoryStyles(bool unique);
    // Fills List1 with the 64 lines while the loading flag is set.
    void fillList();
    std::string lineText(int index) const;
    // Style number and style bank of arrangement k.
    uint8_t recordStyle(int k) const;
    uint8_t recordStyleBank(int k) const;
    // Combo1 shows the style name of arrangement k.
    void showRecordStyle(int k);
    // Trace an empty line, dump record k, trace SysExBuffer.
    void sendRecord(int k);
    // The end of a click's send: record k, then sendStyles when styles, then ARR PLAY. When
    // styleBytes is given, nothing goes unless a dump of that size can follow the record whole
    // (false).
    bool sendRecordAndStyles(int k, bool styles, std::optional<std::size_t> styleBytes,
                             const std::function<void()>& sendStyles);
    // After a send: the editor follows the selection when it is open.
    void editorFollow(int k);
    // Selects the find command's arrangement, if any.
    void selectFindRequest();
    // The caption from the image.
    virtual void updateCaption();
    SysExLink link();

    bool loading_ = false;
    int findIndex_ = -1;
    bool openedByFind_ = false;
    int clickedRow_ = -1; // the row of the last click that went ahead
    long dumpFirst_ = 0; // 1-based window positions of the range last dumped
    long dumpLast_ = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Delete in an arrangement file: the notice of a file opened read-only, otherwise Cut.
    void deleteRows();
    // The editor's record becomes row index's; its changes go out while the instrument holds it.
    void giveEditor(int index);

    QVBoxLayout* buttons_ = nullptr;
    QVBoxLayout* side_ = nullptr;
};

} // namespace kelvora
