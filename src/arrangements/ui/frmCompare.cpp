#include "arrangements/ui/frmCompare.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "session/App.h"
#include "uikit/MdiHost.h"
#include "arrangements/ui/ArrWindowBase.h"

namespace kelvora {

namespace {
constexpr int kCaptionId = 166;  // "Compare arrangements"
constexpr int kShowAllId = 164;  // "show all"
constexpr int kWidth = 460, kHeight = 420;
} // namespace

frmCompare* frmCompare::open(MdiHost& main, const Side& first, const Side& second)
{
    auto* w = new frmCompare(main, first, second);
    main.setEnabled("mnuWindow", true);
    w->showInFrame();
    return w;
}

frmCompare::frmCompare(MdiHost& main, const Side& first, const Side& second)
    : ChildWindow(main, Family::Tool, "frmCompare")
{
    setWindowTitle(Latin1(app().notices.text(kCaptionId)));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(Latin1(first.title), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(Latin1(second.title), this);
    Label2->setObjectName("Label2");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(QFont("Courier New"));
    Check1 = new QCheckBox(QString::fromStdString(app().notices.text(kShowAllId)), this);
    Check1->setObjectName("Check1");
    for (QWidget* child : std::initializer_list<QWidget*>{Label1, Label2, List1, Check1})
        layout->addWidget(child);
    resize(kWidth, kHeight);

    all_ = CompareArrangements(app().names, first.edit, second.edit);
    connect(Check1, &QCheckBox::toggled, this, &frmCompare::fillList);
    fillList();
}

// Differing parameters always; identical ones only with "show all", greyed.
void frmCompare::fillList()
{
    List1->clear();
    const bool showAll = Check1->isChecked();
    for (const ParamComparison& c : all_) {
        if (c.same() && !showAll)
            continue;
        auto* item = new QListWidgetItem(Latin1(FormatComparison(c)), List1);
        if (c.same())
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
}

} // namespace kelvora
