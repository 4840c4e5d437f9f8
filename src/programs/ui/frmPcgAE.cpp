/*
 * Shows one factory program bank A to E: BankWindowImage builds a read-only image from that bank's
 * factory name table, and fillList draws one row per program from it. A row click goes first to
 * the editor's assignment hook, then puts the program name in the status bar and selects the
 * program. A right-button release on a selected row pops up the Edit menu.
 */
#include "programs/ui/frmPcgAE.h"

#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {
constexpr std::size_t kTrailingZeros = 960;
constexpr uint8_t kBankContent = 2;
constexpr std::size_t kRowPrefix = 4;   // two digits and two spaces
const char* const kTitles[] = {"Program A", "Program B", "Program C", "Program D", "Program E"};
} // namespace

std::string BankWindowImage(const NameTables& tables, int kind, int channel)
{
    // The bank index is the kind's distance from KindPcgA, and it picks both the title and the
    // factory name table.
    const int bank = kind - KindPcgA;
    std::string w(pcgimage::kTitle, '\0');
    w += padded(kTitles[bank], pcgimage::kTitleSize);
    w += padded(tables.ProgramNameTable[std::size_t(bank)], pcgimage::kNameSize * pcgimage::kPrograms);
    w += std::string(kTrailingZeros, '\0');
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kReadOnly, 1);
    setByte(w, pcgimage::kContent, kBankContent);
    setByte(w, pcgimage::kChannel, uint8_t(channel));
    setByte(w, pcgimage::kInitialised, 1);
    return w;
}

frmPcgAE::frmPcgAE(MdiHost& main, int kind) : BankWindow(main, kind, "frmPcgAE")
{
    buildControls(true);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection); // the clipboard takes several rows
    finishControls();
}

std::string frmPcgAE::buildImage(int channel) const { return BankWindowImage(app().names, kind_, channel); }

void frmPcgAE::fillList()
{
    List1->clear();
    for (int p = 0; p < pcgimage::kPrograms; ++p)
        List1->addItem(QString::fromLatin1(
            ProgramRowText(p, "  ", bytesAt(image, pcgimage::bankNameOffset(p), pcgimage::kNameSize))));
}

void frmPcgAE::List1_Click(int row)
{
    if (loading() || row < 0 || row >= List1->count())
        return;
    if (assignToEditor(row))
        return;
    const std::string text = List1->item(row)->text().toLatin1().toStdString();
    // The row text without its four-character number prefix, with trailing spaces trimmed, is the
    // program name; a row no longer than the prefix gives an empty name.
    host().statusLabel(StatusPanel::ProgramName)->setText(QString::fromLatin1(rtrim(text.size() > kRowPrefix ? text.substr(kRowPrefix) : "")));
    selectProgram(row);
}

void frmPcgAE::List1_RightRelease()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected())
        return;
    if (QMenu* edit = host().menu(MenuItem::mnuModifica))
        edit->popup(QCursor::pos());
}

} // namespace kelvora
