// Page layout of the printed list and table of a window: lines of text with their
// positions (twips, 567 to the centimetre) and fonts, painted later by the printer output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

struct NameTables;

struct PrintFont {
    std::string name;
    int size = 0; // points
    bool bold = false;
};

struct PrintLine {
    int x = 0; // twips from the left of the page
    int y = 0; // twips from the top of the page
    std::string text;
    PrintFont font;
};

struct PrintPage {
    std::vector<PrintLine> lines;
};

// Height of a printed line of the font, in twips; the printer output passes the real
// metric, the default is an estimate for Courier New.
struct PrintMetrics {
    int listLineHeight = 249;  // courier new 11
    int tableLineHeight = 294; // courier new 13
};

// The arrangement list of an arrangement window image (IsArrangementKind): header line with the
// file name and date (today's date in the system's short form), column header and one
// line per arrangement. Other kinds give an empty page.
PrintPage PrintList(std::string_view image, const NameTables& tables, const std::string& date,
                    const PrintMetrics& metrics = {});

// The name table of an arrangement or program window image: centred title and 16 lines
// of four cells. Kinds without a table give the title line only (empty title).
PrintPage PrintTable(std::string_view image, const PrintMetrics& metrics = {});

// File name of the window's path field (the part after the last separator), right-trimmed.
std::string printFileName(std::string_view image);

} // namespace kelvora
