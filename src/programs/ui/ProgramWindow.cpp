/*
 * Shared base of the program windows. It builds List1 for the programs, List2 for the 16 MIDI
 * channels and a Close button. Clicks, right-button releases and the Delete key on the lists are
 * routed to the List1_ and List2_ handlers. The channel lives in the window image at
 * pcgimage::kChannel; picking a List2 row writes it there, passes it to storeChannel and refreshes
 * the caption. buildControls must run before finishControls, which appends to the side column it
 * creates.
 */
#include "programs/ui/ProgramWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "uikit/MidiLink.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {
constexpr int kChannels = 16;
} // namespace

std::string ProgramRowText(int place, std::string_view separator, std::string_view name)
{
    // Gives TwoDigits of the place, then the separator and the name.
    return TwoDigits(place) + std::string(separator) + std::string(name);
}

ProgramWindow::ProgramWindow(MdiHost& main, const QString& objectName)
    : ChildWindow(main, Family::Program, objectName)
{
}

void ProgramWindow::buildControls(bool fixedFont)
{
    auto* layout = new QHBoxLayout(this);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    if (fixedFont) {
        QFont font("courier new");
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        List1->setFont(font);
    }
    List1->setMinimumWidth(200);
    layout->addWidget(List1, 1);

    side_ = new QVBoxLayout;
    layout->addLayout(side_);
    Label1 = new QLabel("MIDI Channel", this);
    Label1->setObjectName("Label1");
    side_->addWidget(Label1);
    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    // Rows 0..15 show channels 1..16, and the row index is the value written to the image.
    for (int c = 1; c <= kChannels; ++c)
        List2->addItem(QString::number(c));
    List2->setMaximumWidth(80);
    side_->addWidget(List2);

    onListClick(List1, [this] {
        if (const int row = selectedRow(List1); row >= 0)
            List1_Click(row);
    });
    onListClick(List2, [this] { List2_Click(); });
    // Mouse releases go to the list's viewport and key presses to the list itself, so both need
    // the filter.
    List1->viewport()->installEventFilter(this);
    List1->installEventFilter(this);
}

void ProgramWindow::finishControls()
{
    side_->addStretch(1);
    CommClose = new QPushButton(QString::fromStdString(app().notices.text(TextId::Close)), this);
    CommClose->setObjectName("CommClose");
    side_->addWidget(CommClose);
    connect(CommClose, &QPushButton::clicked, this, [this] { closeWindow(); });
}

int ProgramWindow::selectedRow(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // Returns -1 when there is no current item or it is not selected, so a click that clears the
    // selection is ignored.
    return item && item->isSelected() ? list->row(item) : -1;
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (List1 && watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        List1_RightRelease();
        return true;
    } else if (List1 && watched == List1 && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            List1_Delete();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

int ProgramWindow::channel() const { return byteAt(image, pcgimage::kChannel); }

void ProgramWindow::updateCaption()
{
    const QString caption = QString::fromLatin1(MakeWindowCaption(image, app().notices));
    if (isProgramFile())
        setDocumentCaption(caption);
    else
        setWindowTitle(caption);
}

bool ProgramWindow::isProgramFile() const { return kind() == KindPcgUser || kind() == KindPcgNew; }

bool ProgramWindow::documentModified() const { return isProgramFile() && byteAt(image, pcgimage::kModified) == 1; }

void ProgramWindow::selectChannel(int channel)
{
    const bool was = loading_;
    loading_ = true;
    // loading_ is raised so List2_Click ignores this selection made by code. Its earlier value is
    // put back, so a call made during a loading phase leaves that phase on.
    List2->setCurrentRow(channel);
    loading_ = was;
}

void ProgramWindow::List2_Click()
{
    if (loading_)
        return;
    const int row = List2->currentRow();
    // Ignores rows out of range and items that are not selected.
    if (row < 0 || row >= kChannels || !List2->currentItem() || !List2->currentItem()->isSelected())
        return;
    setByte(image, pcgimage::kChannel, uint8_t(row));
    storeChannel(row);
    updateCaption();
}

void ProgramWindow::moveTo(int top, int left)
{
    // placeFrame takes left before top.
    placeFrame(left, top);
}

// Returns 0 while the window has no sub-window frame.
int ProgramWindow::frameTop() const { return subWindow() ? subWindow()->y() : 0; }
int ProgramWindow::frameLeft() const { return subWindow() ? subWindow()->x() : 0; }

SysExLink ProgramWindow::link() { return MakeSysExLink(host()); }

void ProgramWindow::trace(const std::string& message) { app().TraceMessage(message); }

bool ProgramWindow::assignToEditor(int row)
{
    // A copy: the editor may clear its hook while it runs.
    const auto hook = host().events().assignProgram;
    // With no hook set, nothing happens and false is returned.
    if (!hook)
        return false;
    hook(row, image);
    return true;
}

std::string ProgramWindow::rowText(int row) const
{
    // Out-of-range rows give an empty string; trailing blanks are trimmed from the row text.
    if (row < 0 || row >= List1->count())
        return {};
    return rtrim(List1->item(row)->text().toLatin1().toStdString());
}

} // namespace kelvora
