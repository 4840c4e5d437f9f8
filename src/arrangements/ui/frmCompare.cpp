/*
 * Shows two arrangement records side by side as a list of their parameters. The constructor
 * compares the records once, into all_, and formats the aligned text lines once, into lines_.
 * fillList then rebuilds the list from these two vectors each time the "show all" box toggles.
 * open shows the frame before calling fitLongestLine, because the width it sets includes the
 * frame's title bar and borders. Those are measured as the difference between the sub-window's
 * size and this widget's size.
 */
#include "arrangements/ui/frmCompare.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <QVBoxLayout>

#include "session/App.h"
#include "uikit/MdiHost.h"
#include "arrangements/ui/ArrWindowBase.h"

namespace kelvora {

namespace {
constexpr int kWidth = 460, kHeight = 420;
constexpr int kItemMargins = 16; // the view's padding around an item's text
} // namespace

frmCompare* frmCompare::open(MdiHost& main, const Side& first, const Side& second)
{
    auto* w = new frmCompare(main, first, second);
    w->showInFrame();
    w->fitLongestLine();
    return w;
}

frmCompare::frmCompare(MdiHost& main, const Side& first, const Side& second)
    : ChildWindow(main, Family::Tool, "frmCompare")
{
    setWindowTitle(Latin1(app().notices.text(TextId::CompareArrangements)));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(Latin1(first.title), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(Latin1(second.title), this);
    Label2->setObjectName("Label2");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    List1->setFont(fixed);
    Check1 = new QCheckBox(QString::fromStdString(app().notices.text(TextId::ShowAll)), this);
    Check1->setObjectName("Check1");
    for (QWidget* child : std::initializer_list<QWidget*>{Label1, Label2, List1, Check1})
        layout->addWidget(child);
    resize(kWidth, kHeight);

    // all_ and lines_ run in parallel: lines_[i] is the text of all_[i]. fillList depends on this.
    // Both are computed once, so toggling "show all" only filters them and never compares again.
    all_ = CompareArrangements(app().names, first.edit, second.edit);
    lines_ = ComparisonColumns(all_);
    connect(Check1, &QCheckBox::toggled, this, &frmCompare::fillList);
    fillList();
}

// Differing parameters always; identical ones only with "show all", greyed.
void frmCompare::fillList()
{
    List1->clear();
    const bool showAll = Check1->isChecked();
    for (std::size_t i = 0; i < all_.size(); ++i) {
        const bool same = all_[i].same();
        if (same && !showAll)
            continue;
        auto* item = new QListWidgetItem(Latin1(lines_[i]), List1);
        // Identical parameters take the palette's disabled text colour, so they stand apart from
        // the differing ones when "show all" adds them.
        if (same)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
}

// Wide enough for the longest line, also of those "show all" adds; keepReachable limits the
// frame to the visible area.
void frmCompare::fitLongestLine()
{
    QMdiSubWindow* sub = subWindow();
    // Before the frame exists there is nothing to size, and the decoration could not be measured.
    if (!sub)
        return;
    const QFontMetrics metrics(List1->font());
    int longest = 0;
    // Every line is measured, including those hidden without "show all", so ticking the box later
    // never needs a wider frame.
    for (const std::string& line : lines_)
        longest = std::max(longest, metrics.horizontalAdvance(Latin1(line)));
    // The list's width is the longest text plus the item padding, the list's frame on both sides
    // and a vertical scroll bar's width. The scroll bar is included whether or not it shows.
    const int listWidth = longest + kItemMargins + 2 * List1->frameWidth()
        + List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List1);
    const QMargins margins = layout()->contentsMargins();
    const QSize decoration = sub->size() - size();
    // The frame only grows: each dimension keeps the larger of the current size and the needed
    // size. The height is at least kHeight plus the decoration.
    sub->resize(std::max(sub->width(), listWidth + margins.left() + margins.right() + decoration.width()),
                std::max(sub->height(), kHeight + decoration.height()));
    keepReachable();
}

} // namespace kelvora
