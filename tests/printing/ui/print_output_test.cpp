/*
 * Tests the printing of arrangement and program-bank windows and the print commands around it.
 * Window images are built byte by byte, laid out with PrintoutLayout, written to a PDF by
 * PrintToPdf and read back with pdfLines, so numberedLine and at can check text at fixed columns.
 * Other tests check the font PrintQFont resolves, that PrintOutput gives back the printer and font
 * state after each job, that PaintPage keeps the painter's state, the line heights from metrics,
 * failed PDF writes, which window kinds offer which printouts, and the print commands with
 * NoPrinter sending output to a chosen PDF file.
 */
#include <QAction>
#include <QFontInfo>
#include <QPrinterInfo>
#include <filesystem>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

#include "base/WindowKind.h"
#include "PdfText.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "shell/ui/ShellFixture.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "support/Tables.h"
#include "formats/Fixtures.h"
#include "printing/ui/PrintCommands.h"
#include "session/MenuState.h"
#include "printing/ui/PrintOutput.h"

using namespace kelvora;
using namespace kelvora::test;
namespace ai = kelvora::arrimage;
namespace pi = kelvora::pcgimage;

namespace {

// Writes the name in two places, the start of arrangement k's record and its name-table entry,
// each padded to ten characters. It then sets the style, tempo and a style bank of 0.
void setArrangement(Bytes& w, int k, const std::string& name, int style, int tempo)
{
    const std::size_t rec = ai::recordOffset(k);
    putBytes(w, rec, padded(name, 10));
    putBytes(w, ai::nameOffset(k), padded(name, 10));
    setByte(w, rec + arrrecord::kStyle, uint8_t(style));
    setByte(w, rec + arrrecord::kStyleBank, 0);
    setByte(w, rec + arrrecord::kTempo, uint8_t(tempo));
}

// Sets the program and bank bytes of one track of arrangement k. The tracks used here are kKbd1
// and kKbd2.
void setKeyboardProgram(Bytes& w, int k, int track, int program, int bank)
{
    const std::size_t t = ai::recordOffset(k) + arrrecord::trackOffset(track);
    setByte(w, t + arrrecord::kTrackProgram, uint8_t(program));
    setByte(w, t + arrrecord::kTrackBank, uint8_t(bank));
}

// Track indices of the two keyboard parts. The list prints KBD2 before KBD1.
constexpr int kKbd1 = 6, kKbd2 = 7;

// A user arrangement window "SONG1" whose arrangements are all empty but the ones set.
Bytes songWindow()
{
    Bytes arr = arrFile();
    for (int k = 0; k < ai::kArrangements; ++k) {
        // Every name-table entry and every 131-byte record is blanked to ten spaces of name and
        // 121 zero bytes, so only the slots set afterwards print anything.
        putBytes(arr, arrfile::kNameTable + 10 * std::size_t(k), std::string(10, ' '));
        putBytes(arr, arrfile::kRecords + 131 * std::size_t(k), std::string(10, ' ') + std::string(121, '\0'));
    }
    // Kind 3 is the arrangement kind that the menu test below offers both List and Table for.
    return arrWindow(3, "/home/user/SONG1", arr);
}

Bytes bankWindow(int kind)
{
    // The bank image starts as all spaces with its first 20 bytes zeroed. Only the kind, the title
    // and the name table are filled in.
    Bytes w(pi::kBankImageSize, ' ');
    putBytes(w, 0, Bytes(20, '\0'));
    setByte(w, pi::kKind, uint8_t(kind));
    putBytes(w, pi::kTitle, padded("Program", pi::kTitleSize));
    // kind must be at least KindPcgA, because the name table is picked by the distance from it:
    // KindPcgA + 1 selects the second table, printed as "Program B".
    putBytes(w, pi::kBankNames, tables().ProgramNameTable[std::size_t(kind - KindPcgA)]);
    return w;
}

// Each call overwrites out.pdf in dir. EXPECT_EQ rather than ASSERT lets a failed print still
// return the lines, which are then checked as missing.
std::vector<std::string> printed(const TempDir& dir, Printout what, const Bytes& image, const std::string& date = TodayShortDate())
{
    const std::string pdf = dir.file("out.pdf");
    EXPECT_EQ(PrintToPdf(pdf, PrintoutLayout(what, image, tables(), date)), 0);
    return pdfLines(pdf);
}

} // namespace

TEST(PrintOutput, CourierNewResolvesToAMonospacedFontOfItsMetrics)
{
    const QFont font = PrintQFont({"courier new", 11, true});
    const QFontInfo info(font);
    // Either family passes, because the system may substitute a font with the same metrics. The
    // fixed pitch, weight and size must still match.
    EXPECT_TRUE(info.family() == "Courier New" || info.family() == "Liberation Mono") << info.family().toStdString();
    EXPECT_TRUE(info.fixedPitch());
    EXPECT_TRUE(info.bold());
    EXPECT_EQ(info.pointSize(), 11);
    // Upper case in the name makes no difference.
    EXPECT_EQ(QFontInfo(PrintQFont({"Courier New", 13, false})).family(), info.family());
}

TEST(PrintOutput, ListHeaderHoldsTitleFileNameAndDate)
{
    TempDir dir;
    const std::string today = TodayShortDate();
    ASSERT_FALSE(today.empty());
    const auto lines = printed(dir, Printout::List, songWindow());
    // lineFrom cuts the header at the title, so the columns passed to at below count from the
    // title's first character.
    const std::string header = lineFrom(lines, "Kelvora Console v 3.1 - 2004");
    ASSERT_FALSE(header.empty());
    // The file name is taken from the window's path and printed in upper case with the .ARR
    // extension.
    EXPECT_EQ(at(header, 35, 9), "SONG1.ARR");
    EXPECT_EQ(at(header, 60, today.size()), today);
    const std::string columns = lineFrom(lines, "No  Arrangement");
    EXPECT_EQ(columns, "No  Arrangement    Style         Tempo   KBD2             KBD1");
}

TEST(PrintOutput, ListLinesStandAtTheirColumns)
{
    TempDir dir;
    Bytes w = songWindow();
    // Arrangement 0 prints on line "11". The expected tempo is the stored byte plus 30: 90 prints
    // as "120" here, and 5 prints as " 35" further down, right-aligned in three columns.
    setArrangement(w, 0, "Rocky", 2, 90);
    setKeyboardProgram(w, 0, kKbd1, 0, 0);  // A11
    // Bank 3 with program 73 expects E22. Programs from 64 fall in the second table of the bank,
    // 73 − 64 = 9, and index 9 in the eight-per-ten numbering is 22. Its name is the tenth
    // ten-character entry of table 4.
    setKeyboardProgram(w, 0, kKbd2, 73, 3); // E22
    setArrangement(w, 9, "Slow", 5, 5);
    // Slot 12 has no name: its style, tempo and programs are not printed.
    setArrangement(w, 1, "", 3, 90);
    setKeyboardProgram(w, 1, kKbd1, 0, 0);
    const NameTables& t = tables();
    const auto lines = printed(dir, Printout::List, w);

    const std::string rocky = numberedLine(lines, "11");
    EXPECT_EQ(at(rocky, 5, 10), "Rocky     ");
    EXPECT_EQ(at(rocky, 20, 10), t.StyleNameTable[2]);
    EXPECT_EQ(at(rocky, 36, 3), "120");
    EXPECT_EQ(at(rocky, 42, 14), "E22 " + t.ProgramNameTable[4].substr(90, 10));
    EXPECT_EQ(at(rocky, 59, 14), "A11 " + t.ProgramNameTable[0].substr(0, 10));

    // For the unnamed slot, only the number is printed.
    EXPECT_EQ(numberedLine(lines, "12"), "12");

    const std::string slow = numberedLine(lines, "22");
    EXPECT_EQ(at(slow, 5, 10), "Slow      ");
    EXPECT_EQ(at(slow, 36, 3), " 35");
    // Numbering after eight lines jumps to the next ten.
    EXPECT_EQ(numberedLine(lines, "18"), "18");
    // Slot i prints as (i / 8 + 1)(i % 8 + 1). So 7 gives 18, 8 gives 21 and 63 gives 88, and no
    // line reads 19.
    EXPECT_EQ(numberedLine(lines, "88"), "88");
    EXPECT_EQ(numberedLine(lines, "19"), "");
}

TEST(PrintOutput, BankBTableStartsWithTheFirstNameOfEachColumn)
{
    TempDir dir;
    const auto lines = printed(dir, Printout::Table, bankWindow(KindPcgA + 1));
    EXPECT_EQ(trim(lineFrom(lines, "i5M Program")), "i5M Program B");
    const std::string first = numberedLine(lines, "11");
    // Each of the four columns holds sixteen programs: 11–28, 31–48, 51–68 and 71–88.
    EXPECT_EQ(first, "11  SopranoSax  31  SquareWave  51  Ice Rain    71  Metal Bell");
    EXPECT_EQ(numberedLine(lines, "21").substr(0, 2), "21");
    EXPECT_EQ(numberedLine(lines, "28").substr(16, 2), "48");
}

TEST(PrintOutput, TableMarksArrangementsOfUserStyles)
{
    TempDir dir;
    Bytes w = songWindow();
    // Style 49 is expected with a "+" before the name; style 2 below is not.
    setArrangement(w, 0, "Mine", 49, 90);
    setArrangement(w, 16, "Factory", 2, 90);
    const auto lines = printed(dir, Printout::Table, w);
    EXPECT_EQ(trim(lineFrom(lines, "SONG1")), "SONG1.ARR");
    const std::string first = numberedLine(lines, "11");
    EXPECT_EQ(at(first, 1, 10), "11 +Mine  ");
    // Slot 16 is 31, the top of the second column, which starts at column 17.
    EXPECT_EQ(at(first, 17, 12), "31  Factory ");
}

TEST(PrintOutput, PrinterStateIsRestoredAfterEachPrintout)
{
    TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("state.pdf")));
    printer.setResolution(96);
    // The printer is deliberately set to landscape at 96 dpi with a light font, so every value
    // that the job changes can be seen coming back afterwards.
    printer.setPageOrientation(QPageLayout::Landscape);
    PrintOutput output(printer);
    output.font = QFont("DejaVu Sans", 8);
    output.font.setBold(false);
    const PrinterState before = output.state();

    for (Printout what : {Printout::List, Printout::Table}) {
        PrinterState during;
        const PageLayoutFn layout = PrintoutLayout(what, songWindow(), tables(), "1/1/04");
        // The wrapper records the state while the job runs and then hands over to the real layout.
        ASSERT_EQ(output.print([&](const PrintMetrics& m) {
            during = output.state();
            return layout(m);
        }), 0);
        // The job ran portrait at 300 dpi; the printer, its font, size and weight are back.
        EXPECT_EQ(during.orientation, QPageLayout::Portrait);
        EXPECT_EQ(during.resolution, kPrintResolution);
        // The whole state must be equal again, checked on each of the two passes, so a second
        // printout starts from the same state.
        EXPECT_TRUE(output.state() == before);
        EXPECT_EQ(output.font.family(), "DejaVu Sans");
        EXPECT_EQ(output.font.pointSize(), 8);
        EXPECT_FALSE(output.font.bold());
        EXPECT_EQ(printer.resolution(), 96);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }
}

TEST(PrintOutput, PaintingKeepsThePainterState)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans", 7);
    painter.setFont(font);
    painter.setPen(Qt::red);
    PrintPage page;
    // Line positions are in twips. 100 and 400 twips are about 7 and 27 pixels at 96 dpi, so both
    // lines fall inside the 200 × 60 area scanned below.
    page.lines.push_back({100, 100, "11  Rocky", {"courier new", 13, true}});
    page.lines.push_back({100, 400, "12  Slow", {"courier new", 11, false}});
    PaintPage(painter, page);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    painter.end();
    // Something was drawn in black near the first line's position (twips at 96 dpi).
    bool ink = false;
    for (int y = 0; y < 60 && !ink; ++y)
        for (int x = 0; x < 200 && !ink; ++x)
            ink = image.pixelColor(x, y).black() > 200;
    EXPECT_TRUE(ink);
}

TEST(PrintOutput, MetricsAreTheLineHeightsOfThePrinterFonts)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kPrintResolution);
    const PrintMetrics m = PrintOutput(printer).metrics();
    // A line is a little more than the font size: 11 pt = 220 twips, 13 pt = 260 twips.
    EXPECT_GT(m.listLineHeight, 220);
    EXPECT_LT(m.listLineHeight, 300);
    EXPECT_GT(m.tableLineHeight, m.listLineHeight);
    EXPECT_LT(m.tableLineHeight, 360);
}

TEST(PrintOutput, PdfFailuresLeaveNoFileBehind)
{
    TempDir dir;
    const PageLayoutFn layout = PrintoutLayout(Printout::Table, songWindow(), tables(), "");
    // The failure cases are a missing folder, a target that is a directory and a folder without
    // write permission. Each must return non-zero.
    EXPECT_NE(PrintToPdf(dir.file("missing/out.pdf"), layout), 0);
    std::filesystem::create_directory(dir.file("folder.pdf"));
    EXPECT_NE(PrintToPdf(dir.file("folder.pdf"), layout), 0);
    std::filesystem::create_directory(dir.file("locked"));
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        Unprivileged user; // root would write anyway
        EXPECT_NE(PrintToPdf(dir.file("locked/out.pdf"), layout), 0);
    }
    // The write into the read-only folder left no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("locked/out.pdf")));
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_all);
    // An existing file is replaced whole; no temporary file stays beside it.
    dir.write("old.pdf", std::string(300000, 'x'));
    ASSERT_EQ(PrintToPdf(dir.file("old.pdf"), layout), 0);
    EXPECT_EQ(dir.read("old.pdf").substr(0, 5), "%PDF-");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.dir()))
        if (e.is_regular_file())
            names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"old.pdf"});
}

TEST(PrintMenu, EachWindowKindOffersItsPrintouts)
{
    struct Case {
        int kind;
        bool print, list, table;
    };
    // Kinds 5 and 9 are the Program A and E bank windows, 10 and 11 drum and percussion, and 12
    // and 13 user program files. Bank and program-file windows offer only a table, and drum and
    // percussion windows offer nothing.
    const Case cases[] = {
        {1, true, true, true},   {2, true, true, true},   {3, true, true, true},  {4, true, false, true},
        {5, true, false, true},  {9, true, false, true},  {10, false, false, false}, {11, false, false, false},
        {12, true, false, true}, {13, true, false, true}, {14, false, false, false}, {16, false, false, false},
        {18, false, false, false}, {0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const PrintMenuState offered = PrintMenuFor(c.kind);
        EXPECT_EQ(offered.print, c.print);
        EXPECT_EQ(offered.list, c.list);
        EXPECT_EQ(offered.table, c.table);
    }
}

// The system without a printer, whatever this machine has.
struct NoPrinter {
    // SetPrinterLookup returns the previous lookup. It is kept here and put back by the
    // destructor, so the empty printer lasts only for one test.
    PrinterLookup old = SetPrinterLookup([] { return QPrinterInfo(); });
    ~NoPrinter() { SetPrinterLookup(old); }
};

class PrintCommand : public ::testing::Test {
protected:
    NoPrinter noPrinter;
    TempDir dir;
    ScriptedPrompts prompts;
    // Members are built in declaration order, so prompts exists before notices is given it.
    Notices notices{prompts, 200};
};

TEST_F(PrintCommand, WithoutAPrinterThePrintoutGoesToTheChosenPdfFile)
{
    // The chosen name has no extension, and the printout is expected in bank.pdf.
    prompts.saveNames = {dir.file("bank")};
    ASSERT_EQ(PrintWindowImage(Printout::Table, bankWindow(KindPcgA + 1), tables(), notices), kPrinted);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].title, "Print");
    EXPECT_EQ(prompts.dialogs[0].filter, "PDF (*.pdf)");
    EXPECT_EQ(numberedLine(pdfLines(dir.file("bank.pdf")), "11").substr(0, 14), "11  SopranoSax");
    // A successful print shows no notice.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PrintCommand, CancelledOrNotOfferedPrintsNothing)
{
    // Only the first call reaches the dialog and consumes the single cancelled answer. The two
    // calls after it must return without asking.
    prompts.saveNames = {std::nullopt};
    EXPECT_EQ(PrintWindowImage(Printout::List, songWindow(), tables(), notices), kPrintCancelled);
    // The list of a program bank and any printout of the drum window are not offered: no dialog.
    EXPECT_EQ(PrintWindowImage(Printout::List, bankWindow(KindPcgA), tables(), notices), kPrintCancelled);
    Bytes drum = bankWindow(KindPcgA);
    // Byte 0 is read as the window kind, as the editor-hook test in the banks tests shows, so this
    // turns the image into a drum window.
    setByte(drum, 0, uint8_t(KindDrum));
    EXPECT_EQ(PrintWindowImage(Printout::Table, drum, tables(), notices), kPrintCancelled);
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    // Neither the cancelled print nor the ones not offered wrote anything to disk.
    EXPECT_TRUE(std::filesystem::is_empty(dir.dir()));
}

TEST_F(PrintCommand, AnUnwritableFileIsReportedAsAWriteError)
{
    prompts.saveNames = {dir.file("nofolder/list.pdf")};
    EXPECT_EQ(PrintWindowImage(Printout::List, songWindow(), tables(), notices), kPrintFailed);
    ASSERT_TRUE(prompts.last());
    EXPECT_EQ(prompts.last()->title, "Saving list.pdf");
    // A failed print must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nofolder")));
}

class PrintMenuShell : public Shell {
protected:
    NoPrinter noPrinter;
};

TEST_F(PrintMenuShell, TheMenuItemsPrintTheActiveWindow)
{
    start();
    auto* child = new TestChild(*main, 3, ChildWindow::Family::Arrangement);
    child->image = songWindow();
    setArrangement(child->image, 0, "Rocky", 2, 90);
    child->showInFrame();
    // The two names are consumed in order, by the List and then the Table menu item.
    prompts.saveNames = {dir.file("list.pdf"), dir.file("table.pdf")};
    trigger("mnuStampaLista");
    trigger("mnuStampaTabella");
    EXPECT_EQ(at(numberedLine(pdfLines(dir.file("list.pdf")), "11"), 36, 3), "120");
    EXPECT_EQ(numberedLine(pdfLines(dir.file("table.pdf")), "11").substr(0, 9), "11  Rocky");
    child->closeWindow();
}
