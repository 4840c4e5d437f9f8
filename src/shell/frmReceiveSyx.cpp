/*
 * Collects the messages the open MIDI input receives into a Capture and lists each accepted one as
 * a row of time, size and kind. The listener sink registered in the constructor feeds received,
 * which appends to capture_ and adds a row; notices are deferred to the event loop. Save, Open and
 * Clear act on capture_ by row number, which matches its entries because rows are only appended
 * one per accepted entry and both are cleared together. updateButtons reruns on each selection
 * change and each new row, and the destructor removes the sink.
 */
#include "shell/frmReceiveSyx.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/CatalogueIds.h"
#include "base/FileErrors.h"
#include "base/WindowKind.h"
#include "session/App.h"
#include "session/Documents.h"
#include "session/Listening.h"
#include "shell/SyxCommands.h"

namespace kelvora {

namespace {
constexpr int kWidth = 560, kHeight = 320;
constexpr int kTimeWidth = 90, kSizeWidth = 80;
} // namespace

frmReceiveSyx* frmReceiveSyx::open(MdiHost& main)
{
    auto* w = new frmReceiveSyx(main);
    // The frame is sized once at opening; without an open input a notice follows, but the window
    // opens anyway.
    w->showInFrame()->resize(kWidth, kHeight);
    w->keepReachable();
    const KelvoraApp& app = main.app;
    if (!app.midi.MidiInOpen)
        w->noticeLater(TextId::NoInputOpen);
    return w;
}

frmReceiveSyx::frmReceiveSyx(MdiHost& main) : ChildWindow(main, Family::Tool, "frmReceiveSyx")
{
    const Notices& n = app().notices;
    auto text = [&n](TextId id) { return QString::fromStdString(n.text(id)); };
    // The window's image is a single byte holding its kind.
    image = std::string(1, char(KindReceiveSyx));
    setWindowTitle(text(TextId::ReceiveSyx));

    ListMessages = new QTreeWidget(this);
    ListMessages->setObjectName("ListMessages");
    ListMessages->setColumnCount(ColumnCount);
    ListMessages->setHeaderLabels({text(TextId::ColumnTime), text(TextId::ColumnBytes), text(TextId::ColumnKind)});
    ListMessages->setRootIsDecorated(false);
    ListMessages->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListMessages->setColumnWidth(ColumnTime, kTimeWidth);
    ListMessages->setColumnWidth(ColumnSize, kSizeWidth);
    connect(ListMessages, &QTreeWidget::itemSelectionChanged, this, &frmReceiveSyx::updateButtons);

    auto button = [this, &text](const char* name, TextId id, auto handler) {
        auto* b = new QPushButton(text(id), this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    CommSaveSelected = button("CommSaveSelected", TextId::SaveSelected, [this] { save(false); });
    CommSaveAll = button("CommSaveAll", TextId::SaveAll, [this] { save(true); });
    CommOpen = button("CommOpen", TextId::OpenAsDocument, [this] { openDocument(); });
    CommClear = button("CommClear", TextId::Clear, [this] { clear(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CommSaveSelected, CommSaveAll, CommOpen, CommClear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListMessages, 1);
    layout->addLayout(buttons);
    updateButtons();

    // The sink is registered last, after the list and buttons exist, because received writes to
    // them.
    sink_ = app().listener.addSink([this](const ReceivedMessage& m) { received(m); });
}

// Removing the sink on destruction keeps the listener from calling into a destroyed window.
frmReceiveSyx::~frmReceiveSyx() { unload(); }

void frmReceiveSyx::unload() { app().listener.removeSink(sink_); }

// ---------------------------------------------------------------- receiving

void frmReceiveSyx::received(const ReceivedMessage& m)
{
    // Whether the capture was already full is taken before add, so CaptureFull is shown only on
    // the message that fills it, not on every later rejected one.
    const bool full = capture_.capReached();
    if (capture_.add(m)) {
        addRow(capture_.entries().back());
        // The message was kept but cut to the capture's size limit.
        if (m.overCap)
            noticeLater(TextId::MessageCut);
    } else if (!full && capture_.capReached()) {
        noticeLater(TextId::CaptureFull);
    }
}

void frmReceiveSyx::addRow(const Capture::Entry& e)
{
    const CaptureRow row = CaptureRowText(app().notices, e);
    auto* item = new QTreeWidgetItem(ListMessages, {QString::fromStdString(row.time), QString::fromStdString(row.size),
                                                    QString::fromStdString(row.kind)});
    item->setTextAlignment(ColumnSize, Qt::AlignRight | Qt::AlignVCenter);
    updateButtons();
}

// Shown from the event loop, not from inside the frame's poll that delivered the message.
void frmReceiveSyx::noticeLater(TextId id)
{
    // A zero-delay single shot runs the notice after the current delivery returns.
    QTimer::singleShot(0, this, [this, id] {
        app().notices.ShowNotice(Notice::Bare, kNoticeTitle, app().notices.text(id));
    });
}

// ---------------------------------------------------------------- commands

std::vector<std::size_t> frmReceiveSyx::selectedRows() const
{
    std::vector<std::size_t> rows;
    for (QTreeWidgetItem* item : ListMessages->selectedItems())
        rows.push_back(std::size_t(ListMessages->indexOfTopLevelItem(item)));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void frmReceiveSyx::updateButtons()
{
    const std::vector<std::size_t> selected = selectedRows();
    CommSaveSelected->setEnabled(!selected.empty());
    CommSaveAll->setEnabled(ListMessages->topLevelItemCount() > 0);
    // Open as document is enabled only when the selection holds rows that DocumentRows accepts.
    CommOpen->setEnabled(!DocumentRows(capture_, selected).empty());
    CommClear->setEnabled(ListMessages->topLevelItemCount() > 0);
}

void frmReceiveSyx::save(bool all)
{
    KelvoraApp& a = app();
    // Save All passes an empty row list to syxBytes and save; Save Selected with no selection
    // returns before doing anything.
    const std::vector<std::size_t> rows = all ? std::vector<std::size_t>{} : selectedRows();
    if (!all && rows.empty())
        return;
    // When the rows yield no SysEx bytes, a notice shows instead of the dialog.
    if (capture_.syxBytes(rows).empty()) {
        a.notices.ShowNotice(Notice::Bare, kNoticeTitle, a.notices.text(TextId::NothingToSave));
        return;
    }
    FileDialogRequest req;
    req.title = StripEllipsis(a.notices.text(all ? TextId::SaveAll : TextId::SaveSelected));
    req.filter = kSyxFilter;
    req.initialDir = a.settings.ArrFolder;
    const auto path = a.prompts.saveFile(req);
    if (!path || path->empty())
        return;
    // The write repeats while FileErrorNotice returns true, and stops on success or when it
    // returns false.
    for (;;) {
        const int err = capture_.save(*path, rows);
        if (err == 0 || !FileErrorNotice(a.notices, err, FileOp::Write, a.notices.text(TextId::Saving) + NameOf(*path)))
            return;
    }
}

void frmReceiveSyx::openDocument()
{
    KelvoraApp& a = app();
    const std::vector<std::size_t> rows = DocumentRows(capture_, selectedRows());
    // No document is attempted without acceptable rows; both that and a failed build show the same
    // notice.
    const std::optional<SyxDumps> dumps = rows.empty() ? std::nullopt : capture_.document(rows);
    if (!dumps) {
        a.notices.ShowNotice(Notice::Bare, kNoticeTitle, a.notices.text(TextId::NotKelvoraDumps));
        return;
    }
    OpenImportedDumps(host(), *dumps);
}

void frmReceiveSyx::clear()
{
    // The capture and the list are cleared together so row numbers keep matching capture entries.
    capture_.clear();
    ListMessages->clear();
    updateButtons();
}

} // namespace kelvora
