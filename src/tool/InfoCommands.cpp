// info and decode: what the program's readers accept in a file, and what the arrangement
// editor shows for one arrangement.
#include <iostream>

#include "base/WindowKind.h"
#include "base/TextEscape.h"
#include "base/CatalogueIds.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "arrangements/Compare.h"
#include "formats/EditRecord.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

// Only this many leading bytes are read to choose a reader; every magic test in kindOf compares a
// prefix of them.
constexpr std::size_t kSniff = 16;
// Each arrangement or program file has 64 named places, printed by index 0..63.
constexpr int kPlaces = 64;
// Style entry e is printed with the number 48 + e, so the first entry shows as 48.
constexpr int kFirstUserStyle = 48;

enum class Kind { Arr, Sty, Pcg, Db, Unknown };

// The reader a file goes to: by its extension, else by its first bytes and length.
Kind kindOf(const std::string& path, std::string_view head, std::uintmax_t size)
{
    // The extension decides before any content test, so a file named x.arr goes to the arrangement
    // reader even if it starts with the database magic.
    if (endsWithIgnoringCase(path, ".arr"))
        return Kind::Arr;
    if (endsWithIgnoringCase(path, ".sty"))
        return Kind::Sty;
    if (endsWithIgnoringCase(path, ".pcg") || endsWithIgnoringCase(path, ".pcc"))
        return Kind::Pcg;
    // Without a known extension, the database magic is tested first and then the pcc magic.
    if (head.substr(0, dbarr::kMagic.size()) == dbarr::kMagic)
        return Kind::Db;
    const std::string_view magic = head.substr(0, pcgfile::kMagicSize);
    if (magic == pcgfile::kMagicPcc)
        return Kind::Pcg;
    // Files starting with the arrangement magic are told apart by exact length (arrangement size,
    // then program size), then by the style file-type byte, and otherwise default to arrangement.
    if (magic != arrfile::kMagic)
        return Kind::Unknown;
    if (size == arrfile::kSize)
        return Kind::Arr;
    if (size == pcgfile::kSize)
        return Kind::Pcg;
    if (byteAt(head, styfile::kFileType) == styfile::kStyleFileType)
        return Kind::Sty;
    return Kind::Arr;
}

void printPlaces(std::string_view image, std::size_t names, std::size_t nameSize)
{
    for (int k = 0; k < kPlaces; ++k) {
        // Names are fixed-width fields at names + nameSize * k; trailing padding is trimmed, and
        // an empty name prints the index alone.
        const std::string name = rtrim(bytesAt(image, names + nameSize * std::size_t(k), nameSize));
        std::cout << TwoDigits(k) << (name.empty() ? "" : " " + EscapeControls(name)) << '\n';
    }
}

int infoArr(Tool& tool, const std::string& path)
{
    if (!ReadArrangementFile(tool, path))
        return kExitFail;
    std::cout << "type: arr\n";
    printPlaces(tool.buffers.ArrFileImage, arrfile::kNameTable, arrfile::kNameSize);
    return kExitOk;
}

int infoSty(Tool& tool, const std::string& path)
{
    if (!ReadStyleFile(tool, path))
        return kExitFail;
    const Bytes& s = tool.buffers.StyleImage;
    std::cout << "type: sty\n";
    for (std::size_t e = 0; e < styfile::kStyles; ++e) {
        const std::string name = rtrim(bytesAt(s, styfile::kNames + styfile::kNameSize * e, styfile::kNameSize));
        // The little-endian 16-bit length stored in entry e of the table, printed after the name.
        const unsigned length = u16le(s, styfile::kTable + styfile::kEntrySize * e + styfile::kEntryLength);
        std::cout << kFirstUserStyle + int(e) << (name.empty() ? "" : " " + EscapeControls(name)) << ' ' << length << '\n';
    }
    return kExitOk;
}

int infoPcg(Tool& tool, const std::string& path)
{
    if (!ReadProgramFile(tool, path))
        return kExitFail;
    const Bytes& p = tool.buffers.PcgFileImage;
    // The pcc or pcg label comes from the magic inside the file, not from its extension.
    std::cout << "type: " << (pcgfile::IsPccMagic(p.substr(0, pcgfile::kMagicSize)) ? "pcc" : "pcg") << '\n';
    printPlaces(p, pcgfile::kNames, pcgfile::kNameSize);
    return kExitOk;
}

} // namespace

int PrintDatabase(Tool& tool, const std::string& path)
{
    DBArrState state;
    state.DBArrPath = path;
    if (DBArrCheckFile(state, tool.notices, false) != DBArrOk)
        return ReadFailure(tool, path, false);
    std::cout << "type: db\n";
    std::cout << "workdir: " << EscapeControls(DBArrWorkingDir(state.DBArrImage)) << '\n';
    // Rows are "ID\tNAME.arr": the tab is the separator, the name comes from the file.
    for (const std::string& row : DBArrListRows(state.DBArrImage)) {
        // The ID and its tab are printed raw and only the name is escaped: for "12\tSONG.arr", tab
        // is 3, so "12\t" is printed as is and "SONG.arr" through EscapeControls; with no tab,
        // npos + 1 wraps to 0 and the whole row is escaped.
        const std::size_t tab = row.find('\t') + 1;
        std::cout << row.substr(0, tab) << EscapeControls(std::string_view(row).substr(tab)) << '\n';
    }
    return kExitOk;
}

int RunInfo(Tool& tool, const Args& args)
{
    if (args.size() != 1)
        return tool.usage();
    const std::string& path = args[0];
    const std::string title = tool.notices.text(TextId::Opening) + FileNameOf(path);
    bool failed = false;
    const fileio::ReadOutcome head = ReadReported(path, kSniff, tool.notices, title, failed);
    // A read error, a missing file and an empty file all end here; only a missing file without a
    // read error is reported as missing.
    if (failed || head.missing || head.size == 0)
        return ReadFailure(tool, path, !failed && head.missing);
    switch (kindOf(path, head.data, head.size)) {
    case Kind::Arr: return infoArr(tool, path);
    case Kind::Sty: return infoSty(tool, path);
    case Kind::Pcg: return infoPcg(tool, path);
    case Kind::Db: return PrintDatabase(tool, path);
    case Kind::Unknown: break;
    }
    // Content that matched no reader gets the same failure as an unreadable file.
    return ReadFailure(tool, path, false);
}

namespace {

// The window an arrangement file opens in: the factory banks in their own windows, without
// companion files; a user file with its style and program files.
Bytes arrangementWindow(Tool& tool, const std::string& path)
{
    const std::string name = FileNameOf(path);
    // FileNameOf leaves the bare name, and the size test makes the match exact ignoring case:
    // "I5ARRA" matches, "my_i5ArrA" does not.
    if (endsWithIgnoringCase(name, "i5ArrA") && name.size() == 6)
        return BuildArrWindowImage(tool.buffers.ArrFileImage, {}, {}, 0, KindArrA, "Arrangement A");
    if (endsWithIgnoringCase(name, "i5ArrB") && name.size() == 6)
        return BuildArrWindowImage(tool.buffers.ArrFileImage, {}, {}, 0, KindArrB, "Arrangement B");
    return LoadUserArrangementWindow(tool, path);
}

// The edit record of place text of an arrangement file; false when reported.
bool editRecordOf(Tool& tool, const std::string& path, const std::string& placeText, EditRecord& edit)
{
    // The place is parsed before the file is read, so a bad place is reported without touching the
    // file.
    const std::optional<int> place = ParsePlace(placeText);
    if (!place) {
        tool.fail("no arrangement " + placeText + " (places are 11..88)");
        return false;
    }
    if (!ReadArrangementFile(tool, path))
        return false;
    // ReadArrangementFile must come first: arrangementWindow builds from the ArrFileImage it just
    // filled.
    edit = BuildEditRecord(tool.tables, arrangementWindow(tool, path), *place);
    return true;
}

} // namespace

int RunDecode(Tool& tool, const Args& args)
{
    if (args.size() != 2)
        return tool.usage();
    EditRecord edit;
    if (!editRecordOf(tool, args[0], args[1], edit))
        return kExitFail;
    std::cout << FormatEditorView(DecodeEditRecord(tool.tables, edit));
    return kExitOk;
}

int RunDiff(Tool& tool, const Args& args)
{
    if (args.size() != 4) {
        tool.usage();
        return kExitError;
    }
    EditRecord first, second;
    if (!editRecordOf(tool, args[0], args[1], first) || !editRecordOf(tool, args[2], args[3], second))
        return kExitError;
    const std::vector<ParamComparison> differences = ArrangementDifferences(tool.tables, first, second);
    for (const ParamComparison& c : differences)
        std::cout << FormatComparison(c) << '\n';
    // Equal arrangements exit with kExitOk, differing ones with kExitFail; bad arguments and read
    // failures use kExitError instead, so the three outcomes stay distinct.
    return differences.empty() ? kExitOk : kExitFail;
}

} // namespace kelvora::tool
