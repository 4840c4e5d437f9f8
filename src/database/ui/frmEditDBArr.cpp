/*
 * Builds the database editor window and drives it through three deferred passes: Timer_1 reads the
 * i5DBArr image and fills the list before the window is first shown, Timer_0 enters every
 * arrangement file of the working directory, and Timer_2 opens the file of a chosen row. Each list
 * row is a file ID, a tab and a name; rows below kFirstFileRow are the factory banks and cannot be
 * deleted. While loaded, the editor shares DBArrImage with the database code and installs
 * DBEditorRefresh so database changes rebuild its list; unload removes that hook and cancels the
 * passes.
 */
#include "database/ui/frmEditDBArr.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/Latin1.h"
#include "uikit/MdiHost.h"
#include "uikit/ToolWindow.h"
#include "formats/DBArr.h"

namespace kelvora {

namespace {
constexpr const char* kCaption = "Edit i5DBArr";
constexpr const char* kDBName = "i5DBArr";
constexpr const char* kListFont = "Arial";
constexpr std::size_t kExtensionSize = 4;
// Characters of the working directory kept at the start when ShortenToWidth cuts it.
constexpr std::size_t kHeadSize = 3;
constexpr const char* kEllipsis = "...";
// Rows 0 and 1 are the bank A and B entries; Delete and Cut act only from this row on.
constexpr int kFirstFileRow = 2;

// Layout (logical pixels).
constexpr int kWidth = 470, kHeight = 360;
constexpr int kMargin = 8, kLineHeight = 18, kHeadingTop = 30, kListTop = 50;
constexpr int kButtonWidth = 104, kButtonHeight = 26, kButtonGap = 6;
// Label1 starts this far right of Label2, so the two headings sit over the ID and name columns.
constexpr int kIdColumn = 80; // the list's tab stop

} // namespace

// ---------------------------------------------------------------- opening

frmEditDBArr* frmEditDBArr::open(MdiHost& main)
{
    // Only one editor is kept: a loaded one is brought to the front, and one whose load pass is
    // still pending is returned as it is, so a second menu click creates no second window.
    for (frmEditDBArr* w : main.widget()->findChildren<frmEditDBArr*>()) {
        if (w->loaded_ && w->subWindow()) {
            main.mdiArea()->setActiveSubWindow(w->subWindow());
            return w;
        }
        if (w->Timer[1]->pending())
            return w;
    }
    auto* w = new frmEditDBArr(main);
    // First pass: the window stays hidden until the second pass has filled it.
    w->Timer[1]->start(main.app.notices, Status::Opening, kDBName);
    return w;
}

frmEditDBArr::frmEditDBArr(MdiHost& main) : ChildWindow(main, Family::Tool, "frmEditDBArr")
{
    // Parented to the host widget so open() finds it among the host's children; hidden until
    // LoadRun shows it in a frame.
    setParent(main.widget());
    hide();
    // A one-byte image holding only the window kind.
    image = std::string(1, char(KindEditDBArr));
    setWindowTitle(kCaption);
    buildControls();
}

void frmEditDBArr::buildControls()
{
    resize(kWidth, kHeight);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    Label1 = label("Label1", Latin1(app().notices.text(TextId::FileName)));
    Label2 = label("Label2", "ID");
    Label3 = label("Label3", QString());
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = label("Label4", QString());
    Label4->setFont(QFont(kListFont));

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(QFont(kListFont));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filters catch the Delete key on the list and right-button releases on its viewport; see
    // eventFilter.
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    // filling_ keeps the clicks caused by clearing and refilling the list from acting as user
    // selections.
    onListClick(List1, [this] {
        if (!filling_)
            List1_Click();
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    auto button = [this](const char* name, const QString& caption, void (frmEditDBArr::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    CommApri = button("CommApri", Latin1(app().notices.text(TextId::Open)), &frmEditDBArr::CommApri_Click);
    CommDelete = button("CommDelete", "Delete", &frmEditDBArr::CommDelete_Click);
    CommAddAll = button("CommAddAll", "Add All", &frmEditDBArr::CommAddAll_Click);
    CommClose = button("CommClose", "&Close", &frmEditDBArr::CommClose_Click);

    // Indices match the Timer_0..Timer_2 names; each pass runs later, after its status text.
    Timer[0] = new DeferredRun(this, "Timer_0", [this] { AddAllRun(); });
    Timer[1] = new DeferredRun(this, "Timer_1", [this] { LoadRun(); });
    Timer[2] = new DeferredRun(this, "Timer_2", [this] { OpenRun(); });
    layoutControls();
}

QSize frmEditDBArr::sizeHint() const { return QSize(kWidth, kHeight); }

void frmEditDBArr::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    layoutControls();
}

void frmEditDBArr::layoutControls()
{
    const int w = width(), h = height();
    // Example at the default width of 470: the list is 470 - 24 - 104 = 342 wide and the buttons
    // sit at x = 358; the list never gets narrower than a button.
    const int listWidth = std::max(kButtonWidth, w - 3 * kMargin - kButtonWidth);
    List1->setGeometry(kMargin, kListTop, listWidth, std::max(kLineHeight, h - kListTop - kMargin));
    int y = kListTop;
    // Buttons stack down the right edge from the list's top, 26 + 6 = 32 pixels apart.
    for (QPushButton* b : {CommApri, CommDelete, CommAddAll, CommClose}) {
        b->setGeometry(w - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
        y += kButtonHeight + kButtonGap;
    }
    Label4->setGeometry(kMargin, kMargin, std::max(kLineHeight, w - 2 * kMargin), kLineHeight);
    // The headings follow the list's new geometry and Label4 is shortened again to its new width.
    EditDBArrDimensHeader();
}

// ---------------------------------------------------------------- load

void frmEditDBArr::LoadRun()
{
    KelvoraApp& a = app();
    MdiHost& main = host();
    std::string read;
    if (DBArrReadImage(a.db.DBArrPath, read) != DBArrOk) {
        // The file changed since the menu was enabled: report it as the start-up check does
        // and leave the database commands off.
        DBArrCheckFile(a.db, a.notices, false);
        main.updateMenus();
        // The editor was never shown; it is destroyed before setting DBEditorOpen or the refresh
        // hook.
        deleteLater();
        return;
    }
    // From here DBArrImage is the image the list and the database commands share.
    a.db.DBArrImage = std::move(read);
    EditDBArrDimensHeader();
    FillList();
    // No row is selected after filling, so Open and Delete start disabled.
    CommDelete->setEnabled(false);
    CommApri->setEnabled(false);
    CommClose->setEnabled(true);
    a.db.DBEditorOpen = true;
    // The hook captures this window; unload clears it.
    a.db.DBEditorRefresh = [this] { FillList(); };
    // Set before showing, so open() finds a loaded editor from now on.
    loaded_ = true;
    QMdiSubWindow* sub = showInFrame();
    sub->adjustSize();
    // Placed at the position unload stored last time.
    const ToolWindowRecord& pos = a.settings.ToolWindows[ToolEditDBArr];
    placeFrame(pos.Left, pos.Top);
}

void frmEditDBArr::EditDBArrDimensHeader()
{
    // workDir_ is refreshed on every layout; it is the folder Add All and Open use.
    workDir_ = DBArrWorkingDir(app().db.DBArrImage);
    Label4->setText(Latin1(ShortenToWidth(workDir_, Label4->width(), QFontMetrics(Label4->font()))));
    const QRect list = List1->geometry();
    const int frame = List1->frameWidth() + 2;
    Label2->setGeometry(list.left() + frame, kHeadingTop, kIdColumn, kLineHeight);
    Label1->setGeometry(list.left() + frame + kIdColumn, kHeadingTop, list.width() / 2, kLineHeight);
    // Room for the counter text "0000/999" plus a margin; Label3 ends at the list's right edge.
    const int counterWidth = QFontMetrics(Label3->font()).horizontalAdvance("0000/999") + kMargin;
    Label3->setGeometry(list.right() + 1 - counterWidth, kHeadingTop, counterWidth, kLineHeight);
}

std::string frmEditDBArr::ShortenToWidth(const std::string& text, int width, const QFontMetrics& metrics)
{
    // Texts of three characters or fewer are returned whole, since the head alone would be no
    // shorter.
    if (metrics.horizontalAdvance(Latin1(text)) <= width || text.size() <= kHeadSize)
        return text;
    const std::string head = text.substr(0, kHeadSize) + kEllipsis;
    const int room = width - metrics.horizontalAdvance(Latin1(head));
    std::string tail;
    // Characters are taken from the end one at a time until the next would overflow room. Example
    // with every character 7 pixels wide and width 70: a 15-character text (105) is cut, the head
    // "abc..." takes 42, room is 28, so the tail keeps the last 4 characters and the result is 70
    // wide. The tail never reaches the three head characters; a negative room leaves it empty.
    for (std::size_t i = text.size(); i > kHeadSize; --i) {
        const std::string longer = text.substr(i - 1, 1) + tail;
        if (metrics.horizontalAdvance(Latin1(longer)) > room)
            break;
        tail = longer;
    }
    return head + tail;
}

void frmEditDBArr::FillList()
{
    // Set so the click handler ignores the selection changes that clear() and addItem() cause.
    filling_ = true;
    List1->clear();
    for (const std::string& row : DBArrListRows(app().db.DBArrImage))
        List1->addItem(Latin1(row));
    Label3->setText(Latin1(DBArrCounterText(std::size_t(List1->count()))));
    filling_ = false;
    CommDelete->setEnabled(false);
    CommApri->setEnabled(false);
}

// ---------------------------------------------------------------- selection

namespace {
int selectedRow(const QListWidget* list)
{
    // A current item that is not selected counts as no selection, -1.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->currentRow() : -1;
}
} // namespace

void frmEditDBArr::List1_Click() { applySelection(); }

void frmEditDBArr::applySelection()
{
    const int row = selectedRow(List1);
    // With no selection the buttons keep their state.
    if (row < 0)
        return;
    CommApri->setEnabled(true);
    // Open works on any row, Delete only on file rows.
    CommDelete->setEnabled(row >= kFirstFileRow);
}

void frmEditDBArr::activate()
{
    ChildWindow::activate();
    // Reactivation re-applies the row rule, so the buttons and the Edit menu match the current
    // row.
    applySelection();
}

WindowFacts frmEditDBArr::menuFacts() const
{
    WindowFacts f = ChildWindow::menuFacts();
    // Cut is offered only when the window is selected and a file row is chosen.
    f.named = f.selected && selectedRow(List1) >= kFirstFileRow;
    return f;
}

bool frmEditDBArr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            if (selectedRow(List1) >= kFirstFileRow)
                CommDelete_Click();
            // Delete is consumed on every row, so on a bank row it does nothing at all.
            return true;
        }
    }
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // A right-click release on the rows pops up the host's mnuModifica menu at the cursor; the
        // event is consumed even when the host has no such menu.
        if (QMenu* edit = host().menu(MenuItem::mnuModifica))
            edit->popup(QCursor::pos());
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- delete

void frmEditDBArr::CommDelete_Click()
{
    const int row = selectedRow(List1);
    // Covers no selection (-1) and the bank rows.
    if (row < kFirstFileRow)
        return;
    KelvoraApp& a = app();
    // DBArrDeleteRow changes the database and returns the row to select next; below 0 it failed
    // and the list stays as it is.
    const int next = DBArrDeleteRow(a.db, row, a.notices);
    if (next < 0)
        return;
    // The row is removed directly rather than by refilling, under filling_ so the removal triggers
    // no click handling.
    filling_ = true;
    delete List1->takeItem(row);
    List1->clearSelection();
    Label3->setText(Latin1(DBArrCounterText(std::size_t(List1->count()))));
    filling_ = false;
    // The next row is made current after filling_ is cleared; Delete stays off until the user
    // selects again, while Open follows whether that row ended up selected.
    List1->setCurrentRow(next);
    CommDelete->setEnabled(false);
    CommApri->setEnabled(selectedRow(List1) >= 0);
    // Cut depends on the selection, so the menus are refreshed.
    host().updateMenus();
}

// ---------------------------------------------------------------- add all

void frmEditDBArr::CommAddAll_Click()
{
    // A click while the pass is pending is dropped rather than queued.
    if (!Timer[0]->pending())
        Timer[0]->start(app().notices, Status::Update, kDBName);
}

void frmEditDBArr::AddAllRun()
{
    KelvoraApp& a = app();
    // A successful run rebuilds the list through DBEditorRefresh.
    DBArrAddAll(a.db, workDir_, a.notices);
}

// ---------------------------------------------------------------- open

void frmEditDBArr::List1_DblClick() { CommApri_Click(); }

void frmEditDBArr::CommApri_Click()
{
    const int row = selectedRow(List1);
    // A second open while one is pending is ignored.
    if (row < 0 || Timer[2]->pending())
        return;
    // Kept for OpenRun, which reads the row's text again when it runs.
    openRow_ = row;
    const std::string text = Latin1Bytes(List1->item(row)->text());
    // The name is the text after the first tab; with no tab, find gives npos and npos + 1 is 0, so
    // the whole text is used.
    const std::string name = text.substr(text.find('\t') + 1);
    // Factory rows show the bank file's name, file rows end in ".arr" already.
    Timer[2]->start(app().notices, Status::Opening, name);
}

void frmEditDBArr::OpenRun()
{
    // The list may have been refilled or shortened before this pass runs, so the stored row is
    // checked first.
    if (openRow_ < 0 || openRow_ >= List1->count())
        return;
    const std::string text = Latin1Bytes(List1->item(openRow_)->text());
    openRow_ = -1;
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return;
    KelvoraApp& a = app();
    MdiHost& main = host();
    // The text before the tab is the file ID; atoi gives 0 when it is not a number.
    const int id = std::atoi(text.substr(0, tab).c_str());
    a.db.DBArrCurrentID = id;
    // The bank entries open the factory bank window instead of a file.
    if (id == kBankAFileID || id == kBankBFileID) {
        main.windows().show(id == kBankAFileID ? KindArrA : KindArrB);
        return;
    }
    std::string name = text.substr(tab + 1);
    // Drops the four-character extension: "Song.arr" becomes "Song"; a name shorter than that
    // becomes empty.
    name = name.size() >= kExtensionSize ? name.substr(0, name.size() - kExtensionSize) : std::string();
    // This open is not a find, so the flag is cleared before any window opens.
    a.db.FindInProgress = false;
    // A window already on this file is brought to the front instead of reading the file again.
    if (ChildWindow* open = main.windows().byPath(workDir_ + kPathSeparator + name)) {
        main.mdiArea()->setActiveSubWindow(open->subWindow());
        return;
    }
    // Opened with index -1, unlike the find window, which passes the arrangement it found.
    main.windows().openArrFile(workDir_ + kPathSeparator + name, -1);
}

// ---------------------------------------------------------------- close

void frmEditDBArr::CommClose_Click() { closeWindow(); }

void frmEditDBArr::unload()
{
    KelvoraApp& a = app();
    // Pending passes are cancelled so none runs on an unloaded editor.
    for (DeferredRun* t : Timer)
        t->cancel();
    loaded_ = false;
    a.db.DBEditorOpen = false;
    // The refresh hook captures this window, so it is removed here.
    a.db.DBEditorRefresh = nullptr;
    StoreToolPosition(*this, ToolEditDBArr, FrameGeometry::Normal);
}

} // namespace kelvora
