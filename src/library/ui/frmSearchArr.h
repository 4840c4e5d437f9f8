// The search window (KindSearchArr): a query typed in TextQuery filters every arrangement of the
// library (the factory banks and the database's files) as the user types; Enter or a double
// click opens the arrangement's window with it selected; Copy takes the selected results.
// The index is read on a worker thread (LibraryReader); results appear as files are read.
#pragma once

#include <QAbstractTableModel>

#include "library/LibraryIndex.h"
#include "library/LibraryReader.h"
#include "uikit/ChildWindow.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace kelvora {

// The results as rows of the table: name, style, tempo, file, ID, place.
class LibraryResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Style, Tempo, File, ID, Place, ColumnCount };

    LibraryResultsModel(const LibraryIndex& index, QObject* parent);
    void setHeaders(const QStringList& headers);
    // Runs the query with the current sort order.
    void setQuery(const LibraryQuery& query);
    void requery();
    const LibraryQuery& query() const { return query_; }
    std::uint32_t indexRow(int row) const { return rows_.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const LibraryIndex& index_;
    LibraryQuery query_;
    LibrarySort key_ = LibrarySort::Natural;
    bool descending_ = false;
    std::vector<std::uint32_t> rows_;
    QStringList headers_;
};

class frmSearchArr : public ChildWindow {
    Q_OBJECT
public:
    // mnuWSearchArr (Ctrl+F): shows the window, or brings it to the front.
    static frmSearchArr* open(MdiHost& main);

    explicit frmSearchArr(MdiHost& main);
    ~frmSearchArr() override;

    WindowFacts menuFacts() const override;
    void bringToFront(int findIndex) override;
    QSize sizeHint() const override;
    ClipWindow clipDocument() const override;
    void clipCopied(const ClipWindow&) override {}

    // Reads again the files that changed since they were indexed (on a worker thread).
    void Refresh();
    // The query box's text changed: the query over the index.
    void TextQuery_Change();
    // Opens the arrangement of result row (Enter, double click).
    void OpenResult(int row);
    // The files the worker reads (nullptr: the disk); tests give a stand-in that outlives
    // the window.
    static LibraryFiles* libraryFiles;

    QLabel* Label1 = nullptr;
    QLineEdit* TextQuery = nullptr;
    QTableView* TableResults = nullptr;
    QLabel* LabelCount = nullptr;

protected:
    void unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeReadFiles();
    void showCount();
    void showProgress(std::size_t total);
    int currentResult() const;

    LibraryIndex index_;
    LibraryResultsModel* model_ = nullptr;
    QTimer* poll_ = nullptr;

    LibraryReader reader_;
    std::size_t taken_ = 0;   // files of this run put into the index
    bool again_ = false;      // a refresh asked for while one runs
};

} // namespace kelvora
