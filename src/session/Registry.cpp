/*
 * Builds document window captions from a window's byte image, toggles the option flags of the
 * settings, tracks the windows reopened at start-up and the was-open flags of file slots. Captions
 * read the kind, read-only, slot, untitled and path bytes shared by arrangement and program
 * images, plus the program channel, file signature and title. ScheduleRestore must run before
 * RestoreStepDone, since it sets the target count and resets the tally that each restore step then
 * advances.
 */
#include "session/Registry.h"

#include <algorithm>
#include <cctype>

#include "base/CatalogueIds.h"
#include "base/Bytes.h"
#include "formats/ArrFile.h"
#include "formats/ArrImage.h"
#include "formats/PcgImage.h"
#include "session/Documents.h"
#include "base/Notices.h"
#include "formats/Settings.h"
#include "base/Catalogue.h"

namespace kelvora {

namespace {

// Header bytes shared by the arrangement and program window images.
constexpr std::size_t kImageKind = arrimage::kKind;
constexpr std::size_t kImageReadOnly = arrimage::kReadOnly;
constexpr std::size_t kImageSlot = arrimage::kSlot;
constexpr std::size_t kImageUntitled = arrimage::kUntitled; // the same byte in program images
constexpr std::size_t kImagePath = arrimage::kPath;
constexpr std::size_t kImagePathSize = arrimage::kPathSize;

// A program file as it is named on disk when its extension tells its format ("BANK.PCG"),
// else its name with the extension of its format.
std::string programFileName(const std::string& name, const std::string& formatExt)
{
    // The remainder after the stem is compared with formatExt, lowering only the name's
    // characters. The four-iterator std::equal yields false when the lengths differ, so a name
    // with no extension gets formatExt appended. For example, "BANK.PCG" against ".pcg" keeps the
    // name as it is.
    const std::string stem = StripProgramExtension(name);
    const std::string own = name.substr(stem.size());
    const bool same = std::equal(own.begin(), own.end(), formatExt.begin(), formatExt.end(),
                                 [](char a, char b) { return std::tolower((unsigned char)a) == b; });
    return same ? name : stem + formatExt;
}

} // namespace

std::string MakeWindowCaption(const std::string& image, int langOffset)
{
    auto cat = [langOffset](TextId id) { return catalogueText(id, langOffset); };
    // A local copy of the kind, because a saved new window is recaptioned below as a user window.
    int kind = byteAt(image, kImageKind);
    const std::string path = rtrim(bytesAt(image, kImagePath, kImagePathSize));
    std::string name = NameOf(path);
    // An arrangement file is named as it is on disk ("SONG1.ARR").
    const std::string arrName = NameOf(ArrFileOnDisk(path));
    std::string number = " (" + std::to_string(byteAt(image, kImageSlot)) + ")";
    // The channel byte counts from 0 and is shown from 1: byte 0 gives "MIDI Channel 1". This
    // field, the extension and the title are read for every kind but used only by the program
    // cases.
    std::string channel = " - MIDI Channel " + std::to_string(byteAt(image, pcgimage::kChannel) + 1);
    // The four signature bytes at kPcgFile choose ".pcg"; anything else gives ".pcc".
    std::string pcgExt = bytesAt(image, pcgimage::kPcgFile, 4) == "KORG" ? ".pcg" : ".pcc";

    // A new file saved under a name is a user file from then on, and is captioned like one.
    const bool saved = byteAt(image, kImageUntitled) == 0;
    if (kind == KindArrNew && saved)
        kind = KindArrUser;
    else if (kind == KindPcgNew && saved)
        kind = KindPcgUser;

    std::string caption;
    switch (kind) {
    case KindArrA:
    case KindArrB: caption = name; break;
    // User files use a fixed English prefix, while new files take theirs from the catalogue in the
    // run's language.
    case KindArrUser: caption = "File Arrangement " + arrName + number; break;
    case KindArrNew: caption = cat(TextId::NewFileArrangement) + " " + arrName + number; break;
    case KindPcgUser: caption = "File Program " + programFileName(name, pcgExt) + number + channel; break;
    case KindPcgNew: caption = cat(TextId::NewFileProgram) + " " + programFileName(name, pcgExt) + number + channel; break;
    default:
        // The factory program windows from KindPcgA through KindPerc take their stored title. Any
        // other kind returns an empty caption before the read-only suffix is considered.
        if (kind >= KindPcgA && kind <= KindPerc) {
            caption = rtrim(bytesAt(image, pcgimage::kTitle, pcgimage::kTitleSize)) + channel;
            break;
        }
        return {};
    }
    // Still-untitled new windows never get the suffix, and only a byte of exactly 1 counts as
    // read-only.
    if (kind != KindArrNew && kind != KindPcgNew && byteAt(image, kImageReadOnly) == 1)
        caption += " - " + cat(TextId::ReadOnlyFile);
    return caption;
}

std::string MakeWindowCaption(const std::string& image, const Notices& notices)
{
    return MakeWindowCaption(image, notices.LangOffset);
}

bool ToggleOption(SettingsData& data, MenuItem item)
{
    struct Simple {
        MenuItem item;
        bool SettingsData::*flag;
    };
    // The plain toggles are kept as pointers to members, so one loop flips whichever flag matches
    // item.
    static const Simple simple[] = {
        {MenuItem::mnuCaricaStiliArr, &SettingsData::LoadStylesArr},
        {MenuItem::mnuCaricaStiliNuovoArr, &SettingsData::LoadStylesNewArr},
        {MenuItem::mnuChangeProgram, &SettingsData::ChangeProgram},
        {MenuItem::mnuRdOnly, &SettingsData::ReadOnly},
        {MenuItem::mnuCaricaArr, &SettingsData::LoadArr},
        {MenuItem::mnuVisBarraStato, &SettingsData::StatusBarShown},
        {MenuItem::mnuAddi5DBArr, &SettingsData::DBArrAutoUpdate},
    };
    for (const Simple& s : simple) {
        if (item == s.item) {
            data.*s.flag = !(data.*s.flag);
            return true;
        }
    }
    if (item == MenuItem::mnuCaricaPrograms) {
        data.LoadPrograms = !data.LoadPrograms;
        // Turning program loading on also turns showing on, keeping the rule that loaded programs
        // are shown.
        if (data.LoadPrograms)
            data.ShowPrograms = true;
        return true;
    }
    if (item == MenuItem::mnuVisualizzaPrograms) {
        // Programs cannot be loaded without being shown.
        if (!data.ShowPrograms || !data.LoadPrograms)
            data.ShowPrograms = !data.ShowPrograms;
        return true;
    }
    return false;
}

std::vector<int> ScheduleRestore(Registry& reg, const SettingsData& data)
{
    std::vector<int> timers;
    // Restore numbers are queued with the find window first, then banks 0 and 1 as KindArrA+i,
    // then program windows 0..6 as KindPcgA+i.
    if (data.FindWindow.Flag >= 1)
        timers.push_back(KindFindID);
    for (int i = 0; i < 2; ++i)
        if (data.BankWindows[i].Initialised == kWindowOpenAtExit)
            timers.push_back(KindArrA + i);
    for (int i = 0; i < 7; ++i)
        if (data.ProgramWindows[i].Initialised == kWindowOpenAtExit)
            timers.push_back(KindPcgA + i);
    reg.RestoreCount = int(timers.size());
    reg.RestoreDone = 0;
    return timers;
}

bool RestoreStepDone(Registry& reg, int k)
{
    // Kinds outside the restore set return false without counting. Completion is an exact match,
    // so with three scheduled the third counted call returns true. With none scheduled, no call
    // ever does.
    bool counted = k == KindArrA || k == KindArrB || (k >= KindPcgA && k <= KindPerc) || k == KindFindID;
    if (!counted)
        return false;
    reg.RestoreDone += 1;
    return reg.RestoreDone == reg.RestoreCount;
}

std::vector<int> ArrSlotsToReopen(const SettingsData& data)
{
    std::vector<int> slots;
    for (int i = 0; i < kSlotCount; ++i)
        if (data.ArrSlots[i].Open)
            slots.push_back(i);
    return slots;
}

void ClearWasOpenFlags(SettingsData& data)
{
    // Covers both arrangement and program slots; this is the only place both are cleared together.
    for (auto& s : data.ArrSlots)
        s.Open = 0;
    for (auto& s : data.PcgSlots)
        s.Open = 0;
}

int WasOpenFlagOnUnload(const Registry& reg, int windowState)
{
    // A window that unloads while the main window stays open leaves 0, so it is not reopened.
    // While closing, state 0 gives 1, state 1 gives 2, and any other state gives 0.
    if (!reg.Closing)
        return 0;
    if (windowState == 0)
        return 1;
    if (windowState == 1)
        return 2;
    return 0;
}

} // namespace kelvora
