// The database editor "Edit i5DBArr" (KindEditDBArr): every entry of i5DBArr with its file ID; opens
// the file of an entry, deletes entries and enters every arrangement file of the working
// directory. While it is loaded, DBEditorOpen is set and DBArrImage is its list's image.
#pragma once

#include <array>
#include <string>

#include "uikit/ChildWindow.h"

class QFontMetrics;
class QLabel;
class QListWidget;
class QPushButton;

namespace kelvora {

class DeferredRun;

class frmEditDBArr : public ChildWindow {
    Q_OBJECT
public:
    // mnuWEditDBArr: creates the editor (hidden) and starts its deferred load, or brings the
    // loaded editor to the front.
    static frmEditDBArr* open(MdiHost& main);

    explicit frmEditDBArr(MdiHost& main);

    // Deletes the entry of the selected row (file rows only); button, Delete key and Cut.
    void CommDelete_Click();
    // The Edit menu's Cut deletes the selected entry.
    bool cutOwn() override
    {
        CommDelete_Click();
        return true;
    }
    void CommAddAll_Click(); // "Add All": every arrangement file of the working directory
    void CommApri_Click();   // Apri = open: the selected row's file
    void CommClose_Click();  // close button
    void List1_Click();      // row clicked
    void List1_DblClick();   // row double-clicked: open its file
    // Dimens = sizes: keeps the working directory, shows it in Label4 (shortened to fit) and
    // aligns the headings.
    void EditDBArrDimensHeader();
    // Rebuilds List1 and Label3 from DBArrImage.
    void FillList();

    void activate() override;
    // Cut is offered on a file row (the rows of banks A and B cannot be deleted).
    WindowFacts menuFacts() const override;
    QSize sizeHint() const override;

    // The working directory of the image, trailing spaces removed.
    const std::string& workingDir() const { return workDir_; }
    bool loaded() const { return loaded_; }

    // Text that fits width: the whole text, or its first three characters, "..." and as many
    // characters of its end as fit in width less the width of that first part.
    static std::string ShortenToWidth(const std::string& text, int width, const QFontMetrics& metrics);

    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* CommAddAll = nullptr;
    QPushButton* CommApri = nullptr;
    QPushButton* CommDelete = nullptr;
    QPushButton* CommClose = nullptr;
    std::array<DeferredRun*, 3> Timer{}; // Timer_0 add all, Timer_1 load, Timer_2 open

protected:
    void unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void LoadRun();
    void AddAllRun();
    void OpenRun();
    // The row rule of a selection: Apri, Delete, Cut and the Edit menu.
    void applySelection();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::string workDir_;
    int openRow_ = -1;      // row of the open command's second pass
    bool loaded_ = false;
    bool filling_ = false;
    bool filling() const override { return filling_; }
};

} // namespace kelvora
