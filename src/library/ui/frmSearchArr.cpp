/*
 * A library search tool window: a line edit whose text is parsed into a LibraryQuery, and a table
 * over LibraryResultsModel, which holds the index rows that LibraryIndex::query returns for the
 * current query and sort key. Refresh lists the sources from the database image and the bank
 * paths, drops files that are gone with retain, and starts a LibraryReader run over the stale
 * ones. A 40 ms timer then moves the read files into the index, requeries and shows progress. A
 * Refresh requested during a run sets again_ and runs once that run ends, and a saved arrangement
 * file is invalidated and refreshed.
 */
#include "library/ui/frmSearchArr.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Catalogue.h"
#include "base/FileIo.h"
#include "formats/DBArr.h"
#include "session/App.h"
#include "session/Registry.h"
#include "uikit/Latin1.h"
#include "uikit/MdiHost.h"

namespace kelvora {

namespace {
constexpr int kPollMs = 40;        // the worker's files are taken into the index this often

// Layout (logical pixels).
constexpr int kWidth = 640, kHeight = 420, kRowHeight = 20;
constexpr int kColumnWidths[] = {110, 110, 50, 150, 50, 50};

// Column index to sort key, in the order of the model's columns: Name, Style, Tempo, File, ID,
// Place.
constexpr LibrarySort kColumnSort[] = {LibrarySort::Name, LibrarySort::Style, LibrarySort::Tempo,
                                       LibrarySort::File, LibrarySort::ID,    LibrarySort::Place};
} // namespace

// Null makes the reader use the disk; set it to read the library from files held in memory.
LibraryFiles* frmSearchArr::libraryFiles = nullptr;

// ---------------------------------------------------------------- the results model

LibraryResultsModel::LibraryResultsModel(const LibraryIndex& index, QObject* parent)
    : QAbstractTableModel(parent), index_(index)
{
}

void LibraryResultsModel::setHeaders(const QStringList& headers) { headers_ = headers; }

void LibraryResultsModel::setQuery(const LibraryQuery& query)
{
    query_ = query;
    requery();
}

void LibraryResultsModel::requery()
{
    // The whole row list is replaced, so attached views are told with a reset rather than row by
    // row.
    beginResetModel();
    rows_ = index_.query(query_, key_, descending_);
    endResetModel();
}

int LibraryResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LibraryResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LibraryResultsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || std::size_t(index.row()) >= rows_.size())
        return {};
    // A LibraryHit is built for every cell that is asked for.
    const LibraryHit h = index_.hit(rows_[std::size_t(index.row())]);
    switch (index.column()) {
    case Name: return Latin1(h.name);
    case Style: return Latin1(h.style);
    case Tempo: return h.tempo;
    case File: return Latin1(h.fileName);
    case ID: return h.fileID;
    case Place: return QString::fromStdString(TwoDigits(h.place));
    default: return {};
    }
}

QVariant LibraryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The first click on a column sorts it ascending.
    if (role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return headers_.at(section);
}

void LibraryResultsModel::sort(int column, Qt::SortOrder order)
{
    // The header starts with sort indicator -1, which the view passes here; it is ignored, so the
    // results stay in natural order until a column is clicked.
    if (column < 0 || column >= ColumnCount)
        return;
    key_ = kColumnSort[column];
    descending_ = order == Qt::DescendingOrder;
    requery();
}

// ---------------------------------------------------------------- opening

frmSearchArr* frmSearchArr::open(MdiHost& main)
{
    auto* w = new frmSearchArr(main);
    // The frame is sized from sizeHint, 640 by 420.
    QMdiSubWindow* sub = w->showInFrame();
    sub->resize(sub->sizeHint());
    w->keepReachable();
    // Indexing begins as soon as the window opens.
    w->Refresh();
    w->TextQuery->setFocus();
    return w;
}

frmSearchArr::frmSearchArr(MdiHost& main) : ChildWindow(main, Family::Tool, "frmSearchArr")
{
    const Notices& n = app().notices;
    // The window image is just the KindSearchArr kind byte.
    image = std::string(1, char(KindSearchArr));
    setWindowTitle(QString::fromStdString(n.text(TextId::SearchArrangements)));

    Label1 = new QLabel(QString::fromStdString(n.text(TextId::SearchLabel)), this);
    Label1->setObjectName("Label1");
    TextQuery = new QLineEdit(this);
    TextQuery->setObjectName("TextQuery");
    Label1->setBuddy(TextQuery);

    model_ = new LibraryResultsModel(index_, this);
    model_->setHeaders({QString::fromStdString(n.text(TextId::ColumnName)), QString::fromStdString(n.text(TextId::ColumnStyle)), "Tempo",
                        "File", "ID", QString::fromStdString(n.text(TextId::ColumnPlace))});
    TableResults = new QTableView(this);
    TableResults->setObjectName("TableResults");
    TableResults->setModel(model_);
    TableResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableResults->setWordWrap(false);
    TableResults->verticalHeader()->hide();
    TableResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableResults->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = TableResults->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    TableResults->setSortingEnabled(true);
    // A column is at least as wide as its header with the sort indicator beside it.
    for (int c = 0; c < LibraryResultsModel::ColumnCount; ++c)
        TableResults->setColumnWidth(c, std::max(kColumnWidths[c], header->sectionSizeHint(c)));

    LabelCount = new QLabel(this);
    LabelCount->setObjectName("LabelCount");

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(TextQuery, 1);
    layout->addLayout(top);
    layout->addWidget(TableResults, 1);
    layout->addWidget(LabelCount);

    poll_ = new QTimer(this);
    poll_->setObjectName("TimerIndex");
    poll_->setInterval(kPollMs);

    connect(TextQuery, &QLineEdit::textChanged, this, &frmSearchArr::TextQuery_Change);
    // Enter in the search box opens the selected row, or the first row when none is selected.
    connect(TextQuery, &QLineEdit::returnPressed, this, [this] { OpenResult(currentResult()); });
    connect(TableResults, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { OpenResult(i.row()); });
    connect(TableResults->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (isActiveChild())
            activate();
    });
    connect(poll_, &QTimer::timeout, this, &frmSearchArr::takeReadFiles);
    connect(&host().events(), &WindowEvents::arrangementsSaved, this, [this](const std::string& path) {
        // invalidate leaves the saved file out of known(), so StaleSources reads it again even if
        // its stamps are unchanged.
        index_.invalidate(path);
        Refresh();
    });
    TableResults->installEventFilter(this);
    TextQuery->installEventFilter(this);
    showCount();
}

frmSearchArr::~frmSearchArr() = default;

QSize frmSearchArr::sizeHint() const { return QSize(kWidth, kHeight); }

WindowFacts frmSearchArr::menuFacts() const
{
    // The results copy as a bank window's rows do.
    WindowFacts f = ChildWindow::menuFacts();
    // Any selected row enables copying, as in a bank window.
    f.selected = f.named = TableResults->selectionModel()->hasSelection();
    return f;
}

void frmSearchArr::bringToFront(int findIndex)
{
    ChildWindow::bringToFront(findIndex);
    // The library is checked again whenever the window comes forward; selecting all lets new
    // typing replace the old query.
    Refresh();
    TextQuery->setFocus();
    TextQuery->selectAll();
}

// ---------------------------------------------------------------- index

void frmSearchArr::Refresh()
{
    if (reader_.running()) {
        // Only one run at a time: the request is kept and takeReadFiles calls Refresh again when
        // the run ends.
        again_ = true;
        return;
    }
    KelvoraApp& a = app();
    // Without a valid database the factory banks are searched alone.
    std::string db;
    // Any result other than DBArrOk empties the image, so LibrarySources yields only banks A and
    // B.
    if (DBArrReadImage(a.db.DBArrPath, db) != DBArrOk)
        db.clear();
    const std::vector<LibrarySource> sources = LibrarySources(db, a.paths.ArrA, a.paths.ArrB);
    // Rows of files that have left the sources disappear now, before any reading.
    if (index_.retain(sources)) {
        model_->requery();
        showCount();
    }
    taken_ = 0;
    // known() makes the run read only files that are new, changed or invalidated.
    reader_.start(sources, index_.known(), a.names, libraryFiles);
    poll_->start();
}

void frmSearchArr::takeReadFiles()
{
    LibraryReader::Taken got = reader_.take();
    taken_ += got.files.size();
    for (LibraryFile& f : got.files)
        index_.put(std::move(f));
    // A model reset happens only when files actually arrived.
    if (!got.files.empty()) {
        model_->requery();
        showCount();
    }
    if (!got.finished) {
        // total stays 0 until the worker has compared stamps, so no progress is shown before then,
        // and none at all when nothing is stale.
        if (got.total > 0)
            showProgress(got.total);
        return;
    }
    poll_->stop();
    // The status is cleared only if a progress line could have been shown.
    if (got.total > 0)
        app().notices.SetStatus(Status::Clear);
    if (again_) {
        again_ = false;
        Refresh();
    }
}

void frmSearchArr::showProgress(std::size_t total)
{
    KelvoraApp& a = app();
    // The status bar may be missing; progress then goes unshown. Example: 12 files taken out of 40
    // gives "12/40" after the text.
    if (a.notices.status)
        a.notices.status->showStatus(a.notices.text(TextId::IndexingArrangements) + std::to_string(taken_) + "/" + std::to_string(total),
                                     false);
}

void frmSearchArr::showCount()
{
    const Notices& n = app().notices;
    // A filter that cannot be read is explained instead of an empty result.
    if (const LibraryQuery& q = model_->query(); !q.valid) {
        LabelCount->setText(QString::fromStdString(QueryErrorText(q, n.LangOffset)));
        return;
    }
    LabelCount->setText(QString::fromStdString(n.text(TextId::Results) + std::to_string(model_->rowCount()) + "    "
                                               + n.text(TextId::FilesSkipped) + std::to_string(index_.skippedCount())));
}

// ---------------------------------------------------------------- query and opening

void frmSearchArr::TextQuery_Change()
{
    // The query is parsed again on every keystroke, and setQuery resets the model.
    model_->setQuery(ParseLibraryQuery(Latin1Bytes(TextQuery->text())));
    showCount();
}

int frmSearchArr::currentResult() const
{
    const QModelIndex current = TableResults->currentIndex();
    // The current row counts only while it is selected; otherwise the first row, or -1 when there
    // are no results.
    if (current.isValid() && TableResults->selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    return model_->rowCount() > 0 ? 0 : -1;
}

void frmSearchArr::OpenResult(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // indexRow maps the view's row to the index row the model holds.
    const LibraryHit h = index_.hit(model_->indexRow(row));
    host().windows().showArrangement(h.fileID, h.base, h.place);
}

bool frmSearchArr::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ChildWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in the table is consumed so the view does not handle it.
    if (watched == TableResults && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        OpenResult(currentResult());
        return true;
    }
    // Down in the query box goes to the results.
    if (watched == TextQuery && key == Qt::Key_Down && model_->rowCount() > 0) {
        TableResults->setFocus();
        // A selection already made is kept when focus moves down to the table.
        if (!TableResults->selectionModel()->hasSelection())
            TableResults->selectRow(0);
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- copy

ClipWindow frmSearchArr::clipDocument() const
{
    const QModelIndexList selected = TableResults->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return ChildWindow::clipDocument();
    // The arrangements of one file go to the clipboard: the file of the current row.
    const int current = currentResult();
    // Only one file's arrangements can be copied: the file of the current row, or of the first
    // selected row when there is no current row.
    const int first = current >= 0 ? current : selected.first().row();
    const LibraryFile& file = index_.fileOf(model_->indexRow(first));
    std::vector<int> places;
    bool others = false;
    for (const QModelIndex& i : selected) {
        const std::uint32_t row = model_->indexRow(i.row());
        if (index_.fileOf(row).source.fileID == file.source.fileID)
            places.push_back(index_.arrangementOf(row).place);
        else
            others = true;
    }
    // The file is read from disk again when copying, not taken from the index.
    DiskLibraryFiles files;
    ClipWindow w;
    // If the file cannot be read as an arrangement file, copying falls back to the base window's
    // document.
    if (!LibraryClipDocument(file.source, places, files, w))
        return ChildWindow::clipDocument();
    KelvoraApp& a = app();
    // When rows of other files were selected, the status names the one file that was copied.
    if (others && a.notices.status)
        a.notices.status->showStatus(fillPlaceholder(a.notices.text(TextId::OnlyFileCopied), file.source.fileName), false);
    return w;
}

// ---------------------------------------------------------------- closing

void frmSearchArr::unload()
{
    // Stopping discards what the worker has read; stopping the timer keeps takeReadFiles from
    // running after unload.
    reader_.stop();
    poll_->stop();
}

} // namespace kelvora
