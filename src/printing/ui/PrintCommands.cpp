/*
 * Runs the print menu commands for a window image. PrintWindowImage first checks that the window's
 * kind offers the printout, then builds a layout function carrying today's date. It prints on the
 * default printer found by the replaceable printerLookup, or, when there is none, into a PDF
 * chosen in a save dialog. Both paths paint through PrintOutput and report failures through
 * Notices, returning kPrinted, kPrintFailed or kPrintCancelled.
 */
#include "printing/ui/PrintCommands.h"
#include "session/MenuState.h"

#include <QDate>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "base/MenuModel.h"
#include "base/Notices.h"
#include "session/Registry.h"
#include "formats/ArrImage.h"
#include "formats/NameTables.h"
#include "base/FileErrors.h"

namespace kelvora {

namespace {

constexpr const char* kPdfFilter = "PDF (*.pdf)";

// Swapped by SetPrinterLookup; a lookup that returns a null QPrinterInfo sends printouts to a PDF
// file.
PrinterLookup printerLookup = &QPrinterInfo::defaultPrinter;

bool endsWithPdf(const std::string& path)
{
    // Compares the last four characters without regard to case, so "list.PDF" keeps its name.
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4)).compare(".pdf", Qt::CaseInsensitive) == 0;
}

// Default name of the PDF file: the window's file name or bank title.
std::string pdfName(const std::string& image)
{
    std::string name = printFileName(image);
    // An image with no file name gives "Kelvora.pdf".
    return (name.empty() ? std::string("Kelvora") : name) + ".pdf";
}

int printToChosenPdf(const std::string& image, const PageLayoutFn& layout, Notices& notices)
{
    FileDialogRequest request;
    request.title = notices.text(TextId::Print);
    request.filter = kPdfFilter;
    request.initialName = pdfName(image);
    std::optional<std::string> chosen = notices.prompts->saveFile(request);
    // A dismissed dialog or an empty name counts as cancelled.
    if (!chosen || chosen->empty())
        return kPrintCancelled;
    std::string path = *chosen;
    if (!endsWithPdf(path))
        path += ".pdf";
    // Writes again each time FileErrorNotice returns true for the error; when it returns false,
    // the printout is reported as failed.
    for (;;) {
        const int err = PrintToPdf(path, layout);
        if (err == 0)
            return kPrinted;
        const std::string title = notices.text(TextId::Saving) + fileio::NameOf(path);
        if (!FileErrorNotice(notices, err, FileOp::Write, title))
            return kPrintFailed;
    }
}

int printOnPrinter(const QPrinterInfo& info, const PageLayoutFn& layout, Notices& notices, QWidget* parent, bool preview)
{
    QPrinter printer(info, QPrinter::HighResolution);
    PrintOutput output(printer);
    int result = kPrinted;
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        bool painted = false;
        // The preview dialog calls this for each repaint, and every call lays out and paints anew,
        // so the last result counts. The printer's current font is carried over to the temporary
        // PrintOutput.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
            PrintOutput target(*p);
            target.font = output.font;
            result = target.print(layout) == 0 ? kPrinted : kPrintFailed;
            painted = true;
        });
        if (dialog.exec() != QDialog::Accepted)
            return kPrintCancelled;
        // A dialog accepted without any paint means nothing was printed, which counts as
        // cancelled.
        if (!painted)
            return kPrintCancelled;
    } else {
        result = output.print(layout) == 0 ? kPrinted : kPrintFailed;
    }
    // Only failures show a notice here; a cancel is silent.
    if (result == kPrintFailed)
        notices.ShowNotice(Notice::Wrong, kNoticeTitle, notices.text(TextId::Print));
    return result;
}

} // namespace

std::string TodayShortDate()
{
    const QByteArray date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toLatin1();
    return date.toStdString();
}

PageLayoutFn PrintoutLayout(Printout what, const std::string& image, const NameTables& tables, const std::string& date)
{
    if (what == Printout::List)
        return [image, &tables, date](const PrintMetrics& m) { return PrintList(image, tables, date, m); };
    return [image](const PrintMetrics& m) { return PrintTable(image, m); };
}

PrinterLookup SetPrinterLookup(PrinterLookup lookup)
{
    // Returns the previous lookup so a caller can put it back.
    return std::exchange(printerLookup, lookup);
}

int PrintWindowImage(Printout what, const std::string& image, const NameTables& tables, Notices& notices,
                     QWidget* parent, bool preview)
{
    const PrintMenuState offered = PrintMenuFor(byteAt(image, arrimage::kKind));
    // Asks the menu state for the image's kind byte; a printout the menu would not offer returns
    // cancelled without printing.
    if (what == Printout::List ? !offered.list : !offered.table)
        return kPrintCancelled;
    const PageLayoutFn layout = PrintoutLayout(what, image, tables, TodayShortDate());
    const QPrinterInfo info = printerLookup();
    if (info.isNull())
        return printToChosenPdf(image, layout, notices);
    return printOnPrinter(info, layout, notices, parent, preview);
}

} // namespace kelvora
