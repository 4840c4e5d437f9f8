/*
 * Parses an arrangement ID typed into a small tool window and, on a deferred pass, opens that
 * arrangement: bank IDs go to the factory bank window, and other IDs are looked up in a fresh read
 * of i5DBArr to find the file's name, whose window is then reopened with the arrangement selected.
 * FindInProgress and FoundIndex are set for the duration of the search, and the window's position
 * and open state are saved in the settings when it unloads.
 */
#include "database/ui/frmFindID.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/MdiHost.h"
#include "formats/DBArr.h"

namespace kelvora {

namespace {
constexpr std::size_t kMinLength = 3;
constexpr std::size_t kPlaceDigits = 2;
// Each place digit runs 1..8, so an index covers 8 x 8 = 64 arrangements.
constexpr int kPerRow = 8;
constexpr std::size_t kMaxFileIdDigits = 3;
constexpr int kNoSuchFile = DBArrMaxID + 1; // a file ID no entry can have

// Layout (logical pixels).
constexpr int kWidth = 260, kHeight = 90;
constexpr int kMargin = 10, kLabelWidth = 24, kTextWidth = 110, kRowHeight = 24, kButtonWidth = 80;

std::string trim(const std::string& s)
{
    // Only spaces are trimmed; an all-space text gives an empty string.
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool placeDigit(char c) { return c >= '1' && c <= '8'; }
} // namespace

bool ParseArrangementID(const std::string& s, int& fileID, int& index)
{
    // Every character must be a digit, so signs, spaces and letters fail.
    if (s.size() < kMinLength)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    const char t = s[s.size() - 2];
    const char u = s[s.size() - 1];
    if (!placeDigit(t) || !placeDigit(u))
        return false;
    std::string file = s.substr(0, s.size() - kPlaceDigits);
    // Leading zeros are dropped; a file part of only zeros becomes empty and so file ID 0.
    file.erase(0, std::min(file.find_first_not_of('0'), file.size()));
    // More than three significant digits cannot name an entry, and kNoSuchFile keeps stoi away
    // from long numbers. Examples: "01234" gives file 12, "123456" gives kNoSuchFile, "00011"
    // gives 0.
    fileID = file.empty() ? 0 : file.size() > kMaxFileIdDigits ? kNoSuchFile : std::stoi(file);
    // The tens digit picks the group of eight and the units digit the place: "...34" gives (3-1)*8
    // + (4-1) = 19, "...88" gives 63.
    index = (t - '1') * kPerRow + (u - '1');
    return true;
}

// ---------------------------------------------------------------- opening

frmFindID* frmFindID::open(MdiHost& main)
{
    auto* w = new frmFindID(main);
    // Set before showing, so the window counts as loaded once framed.
    w->loaded_ = true;
    QMdiSubWindow* sub = w->showInFrame();
    sub->adjustSize();
    // Placed where unload last recorded it.
    const FindWindowRecord& pos = main.app.settings.FindWindow;
    w->placeFrame(pos.Left, pos.Top);
    return w;
}

frmFindID::frmFindID(MdiHost& main) : ChildWindow(main, Family::Tool, "frmFindID")
{
    image = std::string(1, char(KindFindID));
    setWindowTitle(QString::fromStdString(caption()));
    resize(kWidth, kHeight);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(kMargin + kLabelWidth, kMargin, kTextWidth, kRowHeight);
    Text1->clear();
    Label1 = new QLabel("ID", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(kMargin, kMargin, kLabelWidth, kRowHeight);
    CommOK = new QPushButton("&OK", this);
    CommOK->setObjectName("CommOK");
    CommOK->setGeometry(kMargin + kLabelWidth + kTextWidth + kMargin, kMargin, kButtonWidth, kRowHeight);

    connect(Text1, &QLineEdit::returnPressed, this, &frmFindID::CommOK_Click);
    connect(CommOK, &QPushButton::clicked, this, &frmFindID::CommOK_Click);
    Timer = new DeferredRun(this, "Timer", [this] { Search(); });
}

QSize frmFindID::sizeHint() const { return QSize(kWidth, kHeight); }

std::string frmFindID::caption() const { return app().notices.text(TextId::FindArrangementId); }

void frmFindID::activate()
{
    ChildWindow::activate();
    // Focus and a selected text let the next ID typed replace the last one.
    Text1->setFocus();
    Text1->selectAll();
}

// ---------------------------------------------------------------- search

void frmFindID::CommOK_Click()
{
    // While a search is pending, further OK presses and Return keys are ignored.
    if (Timer->pending())
        return;
    Timer->start(app().notices, Status::Opening, "ID =" + trim(Text1->text().toLatin1().toStdString()));
}

void frmFindID::Search()
{
    KelvoraApp& a = app();
    const std::string s = trim(Text1->text().toLatin1().toStdString());
    // The trimmed text is written back so the field shows what was searched.
    Text1->setText(QString::fromLatin1(s.data(), qsizetype(s.size())));
    int fileID = 0;
    int index = 0;
    if (!ParseArrangementID(s, fileID, index)) {
        a.notices.ShowNotice(Notice::Wrong, caption(), "ID");
        return;
    }
    // The flag is set only while the bank or file window is opened, and is cleared whatever the
    // outcome.
    a.db.FindInProgress = true;
    a.db.FoundIndex = index;
    if (fileID == kBankAFileID || fileID == kBankBFileID)
        findInBank(fileID, index);
    else
        findInDatabase(fileID, index, s);
    a.db.FindInProgress = false;
}

void frmFindID::findInBank(int bank, int index)
{
    KelvoraApp& a = app();
    a.db.DBArrCurrentID = bank;
    // An open bank window selects and sends the arrangement; a new one selects it.
    host().windows().show(bank, index);
}

void frmFindID::findInDatabase(int fileID, int index, const std::string& id)
{
    KelvoraApp& a = app();
    MdiHost& main = host();
    const std::string title = caption();
    // The file is read afresh: the editor's image is not used.
    std::string db;
    switch (DBArrReadImage(a.db.DBArrPath, db)) {
    case DBArrOk: break;
    case DBArrMissing: a.notices.ShowNotice(Notice::DBNotFound, title); return;
    case DBArrInvalid: a.notices.ShowNotice(Notice::DBDataError, title); return;
    default: a.notices.ShowNotice(Notice::ReadingError, title); return;
    }
    // IDs 0 and above 999 name no entry (0 would match the empty slot that ends the list).
    std::string name;
    bool found = false;
    // The slot scan runs in order and stops at the first ID 0, the end of the used entries.
    if (fileID >= dbarr::kFirstSlot && fileID <= DBArrMaxID) {
        for (int n = dbarr::kFirstSlot; n <= DBArrMaxID; ++n) {
            const std::size_t slot = dbarr::slotOffset(n);
            const int slotID = u16le(db, slot + dbarr::kIdField);
            if (slotID == 0)
                break;
            if (slotID == fileID) {
                // Entry names are space-padded, so the padding is removed; an entry with a blank
                // name counts as not found.
                name = rtrim(bytesAt(db, slot, dbarr::kNameSize));
                found = true;
                break;
            }
        }
    }
    if (!found || name.empty()) {
        a.notices.ShowNotice(Notice::NamedFileNotFound, title, "ID = " + id);
        return;
    }
    const std::string dir = DBArrWorkingDir(db);
    const std::string base = dir + kPathSeparator + name;
    // A window of the same file is closed first (it asks about unsaved changes); the file is
    // then read afresh. A window kept open ends the search.
    if (ChildWindow* open = main.windows().byPath(base)) {
        if (!open->closeWindow())
            return;
    }
    // DBArrCurrentID changes only when the file window opened.
    if (!main.windows().openArrFile(base, index))
        return;
    a.db.DBArrCurrentID = fileID;
}

// ---------------------------------------------------------------- closing

void frmFindID::unload()
{
    KelvoraApp& a = app();
    Timer->cancel();
    loaded_ = false;
    FindWindowRecord& record = a.settings.FindWindow;
    // The position is recorded only while the window still has its frame.
    if (subWindow()) {
        const QRect g = normalFrameGeometry();
        record.Top = g.y();
        record.Left = g.x();
    }
    // Reopened at the next start when it was open at exit.
    record.Flag = a.registry.Closing ? 1 : 0;
}

} // namespace kelvora
