/*
 * Turns a window image into PrintPage line lists. PrintList lays out the arrangement list and
 * PrintTable the four-column name table. Both write fields into fixed-width, space-filled strings
 * with place and step y down the page in twips. Names, styles, tempos and keyboard programs are
 * read straight from the image at the offsets of arrrecord, arrimage and pcgimage. The window kind
 * read from the image decides the title, the table and the name offsets. Line heights come from
 * the caller's PrintMetrics, so the layout follows the printer's measured font height.
 */
#include "printing/PrintLayout.h"

#include <algorithm>

#include "base/WindowKind.h"
#include "base/Version.h"
#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "formats/StyFile.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace ai = arrimage;
namespace pi = pcgimage;

namespace {

constexpr int kStyles = int(styfile::kStyles);
// Left margin of every printed line, in twips: 900 twips is about 1.6 cm at 567 to the centimetre.
constexpr int kLeft = 900;
constexpr const char* kFontName = "courier new";

// Writes text into line from 1-based column col, within the line's width.
void place(std::string& line, std::size_t col, std::string_view text)
{
    // A column of 0 or past the line's end writes nothing. Text running past the end is cut, so
    // the line never grows: "ABCD" at column 79 of an 80-character line puts "AB" in the last two
    // places.
    if (col < 1 || col > line.size())
        return;
    std::size_t pos = col - 1;
    line.replace(pos, std::min(text.size(), line.size() - pos), text.substr(0, line.size() - pos));
}

// True when the record's style number falls in the kStyles numbers starting at ai::kFirstUserStyle
// and its style bank byte is 0. PrintTable marks such arrangements with a "+".
bool usesUserStyle(std::string_view image, std::size_t rec)
{
    int s = byteAt(image, rec + arrrecord::kStyle);
    return s >= ai::kFirstUserStyle && s < ai::kFirstUserStyle + kStyles && byteAt(image, rec + arrrecord::kStyleBank) == 0;
}

std::string recordName(std::string_view image, int k)
{
    return padded(bytesAt(image, ai::recordOffset(k), ai::kNameSize), ai::kNameSize);
}

// Printed text of the KBD1 (part 1) or KBD2 (part 2) program of arrangement 1..64.
std::string keyboardProgramText(const NameTables& tables, std::string_view image, int arrangement, int part)
{
    return ProgramRefText(tables, image, arrangement, part);
}

// Style name of arrangement record rec by the style rule of the name tables.
std::string styleText(const NameTables& tables, std::string_view image, std::size_t rec)
{
    return StyleRefName(tables, byteAt(image, rec + arrrecord::kStyle), byteAt(image, rec + arrrecord::kStyleBank), image);
}

// Title by window kind. The two factory arrangement banks get fixed titles, user and new files get
// the file name with .ARR or .PCG, and program banks get "i5M Program" plus a letter counted from
// KindPcgA. Any other kind gets an empty title.
std::string tableTitle(std::string_view image)
{
    int kind = WindowKindOf(image);
    switch (kind) {
    case KindArrA: return "i5M Arrangement A";
    case KindArrB: return "i5M Arrangement B";
    case KindArrUser:
    case KindArrNew: return printFileName(image) + ".ARR";
    case KindPcgUser:
    case KindPcgNew: return printFileName(image) + ".PCG";
    default:
        if (IsProgramBankKind(kind))
            return std::string("i5M Program ") + char('A' + kind - KindPcgA);
        return {};
    }
}

// Name of entry p of the window's table, 10 characters.
std::string tableName(std::string_view image, int kind, int p)
{
    // Arrangement windows take record names, program banks the bank name table, and every other
    // kind the user file's name table.
    if (IsArrangementKind(kind))
        return recordName(image, p);
    if (IsProgramBankKind(kind))
        return padded(bytesAt(image, pi::bankNameOffset(p), pi::kNameSize), pi::kNameSize);
    return padded(bytesAt(image, pi::userNameOffset(p), pi::kNameSize), pi::kNameSize);
}

} // namespace

std::string printFileName(std::string_view image)
{
    std::string path = rtrim(bytesAt(image, ai::kPath, ai::kPathSize));
    std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

PrintPage PrintList(std::string_view image, const NameTables& tables, const std::string& date, const PrintMetrics& metrics)
{
    PrintPage page;
    // Only arrangement windows have a list; any other kind gets a page with no lines.
    if (!IsArrangementKind(WindowKindOf(image)))
        return page;
    const PrintFont font{kFontName, 11, true};
    const int h = metrics.listLineHeight;
    // The header sits 0.6 cm (340 twips) below the top of the page.
    int y = 567 * 60 / 100;

    std::string header(80, ' ');
    // On an 80-column line, the program line goes at column 1, the file name at 35 and the date at
    // 60.
    place(header, 1, kProgramLine);
    place(header, 35, printFileName(image) + ".ARR");
    place(header, 60, date);
    page.lines.push_back({kLeft, y, header, font});
    y += h;

    // A gap of a fifth of a centimetre (113 twips) comes before the column header.
    y += 567 / 5;
    page.lines.push_back({kLeft, y, "No  Arrangement    Style         Tempo   KBD2             KBD1", font});
    y += h;

    // Places are numbered in groups of eight, 11..18, 21..28 and so on, because n jumps by 3 after
    // every eighth arrangement: k = 8 prints 18 and k = 9 prints 21.
    int n = 11;
    for (int k = 1; k <= ai::kArrangements; ++k) {
        std::size_t rec = ai::recordOffset(k - 1);
        std::string line(80, ' ');
        place(line, 1, std::to_string(n));
        std::string name = recordName(image, k - 1);
        place(line, 5, name);
        // An empty name marks an unused place, so only its number and blank name are printed.
        if (!rtrim(name).empty()) {
            place(line, 20, styleText(tables, image, rec));
            // The stored tempo byte is 30 below the tempo, and the text is right-aligned in three
            // columns: a byte of 90 prints "120", a byte of 0 prints " 30".
            std::string tempo = std::to_string(byteAt(image, rec + arrrecord::kTempo) + 30);
            place(line, 36, std::string(3 - std::min<std::size_t>(3, tempo.size()), ' ') + tempo);
            // KBD2 is placed before KBD1 to match the column header.
            place(line, 42, keyboardProgramText(tables, image, k, 2));
            place(line, 59, keyboardProgramText(tables, image, k, 1));
        }
        page.lines.push_back({kLeft, y, line, font});
        // List lines are drawn 567 / 35 = 16 twips closer together than the font's line height.
        y += h - 567 / 35;
        n += (k % 8 == 0) ? 3 : 1;
    }
    return page;
}

PrintPage PrintTable(std::string_view image, const PrintMetrics& metrics)
{
    PrintPage page;
    const PrintFont font{kFontName, 13, true};
    const int h = metrics.tableLineHeight;
    // The table starts 2 cm (1134 twips) down the page.
    int y = 1134;
    int kind = WindowKindOf(image);

    std::string title = tableTitle(image);
    std::string titleLine(64, ' ');
    // The title is centred on a 64-column line: a 17-character title starts at column 32 - 8 = 24,
    // and titles of 62 or more characters start at column 1.
    int col = 32 - int(title.size() / 2);
    place(titleLine, std::size_t(std::max(col, 1)), title);
    page.lines.push_back({kLeft, y, titleLine, font});
    y += 2 * h; // the title and an empty line

    bool arrangements = IsArrangementKind(kind);
    bool programs = IsProgramBankKind(kind) || IsProgramFileKind(kind);
    // Kinds without a table keep the title line alone.
    if (!arrangements && !programs)
        return page;
    // Each of the 16 rows holds four 16-character cells. Cell c of row r shows entry 16(c-1) + r,
    // so the entries run down the columns.
    for (int r = 0; r < 16; ++r) {
        std::string line(64, ' ');
        for (int c = 1; c <= 4; ++c) {
            int p = 16 * (c - 1) + r;
            std::size_t cell = 16 * std::size_t(c - 1);
            // Numbering skips the same gaps as the list: row 0 is 11, row 7 is 18 and row 8 is 21.
            // Each column adds 20, so column 2 runs 31..48.
            int number = (r < 8 ? 11 + r : 13 + r) + 20 * (c - 1);
            place(line, cell + 1, std::to_string(number));
            if (arrangements && usesUserStyle(image, ai::recordOffset(p)))
                place(line, cell + 4, "+");
            place(line, cell + 5, tableName(image, kind, p));
        }
        page.lines.push_back({kLeft, y, line, font});
        y += h + 56;
        // An extra line height after row 7 separates the two groups of eight rows.
        if (r == 7)
            y += h;
    }
    return page;
}

} // namespace kelvora
