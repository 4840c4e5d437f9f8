/*
 * Shows the drum kits of a drum or percussion window: DrumWindowImage builds a read-only image
 * from the factory kit names, and fillList draws one row per kit from that image. A click is
 * ignored while loading or outside the list, is then offered to the editor's assignment hook, and
 * only otherwise selects the kit.
 */
#include "programs/ui/frmDrum.h"

#include <QListWidget>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "midi/SysEx.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {
// Kit names follow the title field, which is where DrumWindowImage writes them.
constexpr std::size_t kDrumNames = pcgimage::kTitle + pcgimage::kTitleSize;
} // namespace

std::string DrumWindowImage(const NameTables& tables, int kind, int channel)
{
    std::string w(pcgimage::kTitle, '\0');
    w += padded(kind == KindDrum ? "Drum" : "Percussion", pcgimage::kTitleSize);
    // The table is padded to exactly one name size per kit, so kit k sits at a fixed stride from
    // kDrumNames.
    w += padded(tables.DrumKitNameTable, pcgimage::kNameSize * sysex::kDrumTableSize);
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kReadOnly, 1);
    setByte(w, pcgimage::kChannel, uint8_t(channel));
    return w;
}

frmDrum::frmDrum(MdiHost& main, int kind) : BankWindow(main, kind, "frmDrum")
{
    buildControls(true);
    finishControls();
}

std::string frmDrum::buildImage(int channel) const { return DrumWindowImage(app().names, kind_, channel); }

void frmDrum::fillList()
{
    List1->clear();
    for (int k = 0; k < sysex::kDrumTableSize; ++k)
        List1->addItem(QString::fromLatin1(
            ProgramRowText(k, "  ", bytesAt(image, kDrumNames + pcgimage::kNameSize * std::size_t(k), pcgimage::kNameSize))));
}

void frmDrum::List1_Click(int row)
{
    if (loading() || row < 0 || row >= List1->count())
        return;
    if (assignToEditor(row))
        return;
    selectProgram(row);
}

} // namespace kelvora
