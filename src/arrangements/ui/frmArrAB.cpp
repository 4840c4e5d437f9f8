#include "arrangements/ui/frmArrAB.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QComboBox>

#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"

namespace kelvora {

namespace {
constexpr std::size_t kNumberWidth = 2;

const char* bankTitle(int bank) { return bank == 1 ? "Arrangement A" : "Arrangement B"; }
} // namespace

void frmArrAB::bringToFront(int findIndex)
{
    ChildWindow::bringToFront(findIndex);
    if (findIndex >= 0)
        clickArrangement(findIndex);
}

frmArrAB* frmArrAB::openBank(MdiHost& main, int bank, int findIndex)
{
    KelvoraApp& app = main.app;
    const std::string& path = bank == 1 ? app.paths.ArrA : app.paths.ArrB;
    FileBuffers read;
    if (ArrFileRead(ResolvePath(path), read, app.notices) != 0) {
        app.notices.ShowNotice(bank == 1 ? Notice::BankAMissing : Notice::BankBMissing, "");
        return nullptr;
    }
    auto* w = new frmArrAB(main, bank, read.ArrFileImage, findIndex);
    w->showInFrame();
    const BankWindowRecord& pos = app.settings.BankWindows[bank - 1];
    w->placeFrame(pos.Left, pos.Top);
    return w;
}

frmArrAB::frmArrAB(MdiHost& main, int bank, const Bytes& file, int findIndex)
    : ArrWindowBase(main, "frmArrAB"), bank_(bank)
{
    saveOnClose_ = &DocSave;
    setObjectName(bank == 1 ? "frmArrAB_A" : "frmArrAB_B");
    Form_Load(file, findIndex);
}

void frmArrAB::Form_Load(const Bytes& file, int findIndex)
{
    KelvoraApp& a = app();
    // Controls.
    loading_ = true;
    buildControls(Latin1(a.notices.text(TextId::Close)));
    auto* label = new QLabel("Style", this);
    label->setObjectName("Label1");
    sideColumn()->addWidget(Text1);
    sideColumn()->addWidget(label);
    sideColumn()->addWidget(Combo1);
    buttonColumn()->addStretch(1);

    // The image (built first: the list is made from it).
    Bytes w = baseImage(bank_, bankTitle(bank_), file);
    BankWindowRecord& pos = a.settings.BankWindows[bank_ - 1];
    if (pos.Initialised == 0) {
        pos.Top = 0;
        pos.Left = 0;
    }
    pos.Initialised = kWindowOpenAtExit;
    setByte(w, arrimage::kState, pos.Initialised);
    image = w;

    // List, and one style entry per arrangement with a factory style.
    fillList();
    addFactoryStyles(false);

    // Caption.
    updateCaption();

    // Bank number.
    Text1->setText(bank_ == 1 ? " 1" : " 2");

    // Find request.
    findIndex_ = findIndex;
    selectFindRequest();
    loading_ = false;
}

std::string frmArrAB::listLine(int k) const
{
    return TwoDigits(k) + "  " + bytesAt(image, arrimage::nameOffset(k), arrimage::kNameSize);
}

QString frmArrAB::text1Of(int, const std::string& line) const
{
    // " 1" + "23" for arrangement 23 of bank A.
    return QString(" %1").arg(bank_) + Latin1(line.substr(0, kNumberWidth));
}

void frmArrAB::clickSend(int k, const std::string&)
{
    KelvoraApp& a = app();
    // The row is shown (showRow); Edit follows the send. The record, then ARR PLAY.
    sendRecord(k);
    SysExLink l = link();
    ModeArrPlay(l);
    // The editor follows.
    editorFollow(k);
    // Status line cleared.
    a.notices.SetStatus(Status::Clear);
}

void frmArrAB::unload()
{
    KelvoraApp& a = app();
    BankWindowRecord& pos = a.settings.BankWindows[bank_ - 1];
    if (subWindow()) {
        const QRect g = normalFrameGeometry();
        pos.Top = g.y();
        pos.Left = g.x();
    }
    // Open at exit reopens at the next start; closed by the user stays closed.
    pos.Initialised = a.registry.Closing ? kWindowOpenAtExit : kWindowClosedByUser;
}

} // namespace kelvora
