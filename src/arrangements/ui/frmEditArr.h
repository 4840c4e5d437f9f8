// The arrangement editor (KindEditArr): two tabs with every parameter of the arrangement in
// app().arrEditor.edit. Each change is written into the record and, for most parameters,
// sent at once as a parameter change; the record goes back into its arrangement window
// only through the commit question.
#pragma once

#include <QPalette>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "uikit/ChildWindow.h"
#include "arrangements/EditorHandlers.h"
#include "arrangements/EditorUndo.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QScrollArea;
class QTabWidget;
class QUndoStack;

namespace kelvora {

class ArrWindowBase;

class frmEditArr : public ChildWindow {
    Q_OBJECT
public:
    // Shows the editor on the run's edit record (ArrEditorState); an open editor is refilled
    // from it and comes to the front.
    static frmEditArr* open(MdiHost& main);
    // Asked for again: refilled from the record and shown.
    void bringToFront(int findIndex) override;

    explicit frmEditArr(MdiHost& main);
    ~frmEditArr() override;

    // Decodes the edit record into the controls (EditorFilling guards the handlers).
    void FillEditor();

    // Commit question for pending changes. Yes commits into the source window, No discards.
    // False (and EditorCloseCancelled) on Cancel or when the commit was refused.
    bool AskCommit();
    // CommitEditRecord into the source window; false when refused (read-only file).
    bool Commit();
    // The next close is refused without a question (the question was just answered Cancel).
    void vetoNextClose();

    // AssignProgramToEditor for the highlighted program box: program `index` of the
    // program window image `window`. Sets EditorChanged.
    void AssignProgram(int index, const std::string& window);

    ArrEditorState& state() const;

    // Undo (redo false) or redo of a step: controls, record and the messages they send.
    void replayStep(const EditStep& step, bool redo);

    bool queryUnload() override;
    void unload() override;

    // Controls by their array index.
    QComboBox* combo(int i) const;
    QScrollBar* vscroll(int i) const;
    QScrollBar* hscroll(int i) const;
    QLabel* label(int i) const;
    QLineEdit* text(int i) const;
    QCheckBox* check(int i) const { return check_[std::size_t(i)]; }
    QPushButton* command(int i) const { return command_[std::size_t(i)]; }
    QTabWidget* tabs() const { return tabs_; }

    // Colours of the lit buttons and of a highlighted box.
    static QColor muteColour();
    static QColor soloColour();
    static QColor highlightColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the controls from EditorControlTable, each into its frame's grid.
    void build();
    void placeControl(QGridLayout* grid, const ControlBinding& b, QBoxLayout*& row);
    void fitFirstSize();
    QWidget* makeControl(const ControlBinding& b);
    QComboBox* makeCombo(const ControlBinding& b);
    QScrollBar* makeScroll(const ControlBinding& b);
    QCheckBox* makeCheck(const ControlBinding& b);
    QLineEdit* makeText(const ControlBinding& b);
    QPushButton* makeCommand(const ControlBinding& b);
    QLabel* makeLabel(int i);

    void Form_Load();                               // the window is built
    void Combo1_Click(int i, int listIndex);        // list entry chosen
    void chooseListEntry(int i, int listIndex);
    void Combo1_Change(int i, const QString& text); // text typed into a list
    void VScroll1_Change(int i, int value);         // vertical scroll bar moved
    void HScroll1_Change(int i, int value);         // horizontal scroll bar moved
    void Check1_Click(int i);                       // check box clicked
    void Command1_Click(int i);                     // mute ("M") or solo ("S") button
    void Text1_Click(int i);                        // text box clicked: program box highlight
    void Text1_KeyUp();                             // key released in the name box

    void showView(const EditorView& v, bool whole);
    void showControl(const EditorView& v, const ControlBinding& b);
    void buildUndo();
    // Runs a handler as one step: the record before it and after it go on the stack, unless
    // filling, inside another step or inside a mouse gesture on a scroll bar.
    void recorded(const std::function<void()>& handler, StepKind kind = StepKind::Control);
    void pushStep(EditStep step);
    void scrollGesture(QScrollBar* bar, QEvent* event);
    void apply(const EditorOutcome& out);
    void send(const std::vector<ParamChange>& changes);
    // The instrument still holds the edited record (EditorLive); when it does not although
    // it could be sent to, says once that the changes stay in the editor.
    bool live();
    void setHighlight(int box, bool on);
    void restoreHighlight(int box);
    void paintMuteSolo();
    void updateAssignHook();
    // The window of the edited arrangement, or nullptr.
    ArrWindowBase* sourceWindow() const;

    QTabWidget* tabs_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::map<int, QComboBox*> combo_;
    std::map<int, QScrollBar*> vscroll_;
    std::map<int, QScrollBar*> hscroll_;
    std::map<int, QLabel*> label_;
    std::map<int, QLineEdit*> text_;
    std::array<QCheckBox*, editorctl::kChecks> check_{};
    std::array<QPushButton*, kMuteSoloButtons> command_{};
    QUndoStack* undo_ = nullptr; // the editor's steps; cleared when filled and after a commit
    QPushButton* commUndo_ = nullptr;
    QPushButton* commRedo_ = nullptr;
    int stepDepth_ = 0;
    QScrollBar* gestureBar_ = nullptr;  // scroll bar under a held mouse button
    EditRecord gestureBefore_;
    QPalette normalBox_;
    bool closeVetoed_ = false;
};

} // namespace kelvora
