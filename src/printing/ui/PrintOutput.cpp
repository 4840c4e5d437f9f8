/*
 * Paints PrintPage layouts with Qt. PrintOutput::print saves the QPrinter's orientation and
 * resolution, forces portrait at kPrintResolution, and measures the Courier line heights on that
 * printer. It then asks the layout function for a page, paints it with PaintPage and restores the
 * saved state. PaintPage converts twips to device pixels and draws each line down from its top.
 * PrintToPdf runs the same print into a temporary PDF beside the target, renames it into place,
 * and turns each failure into an errno-style code.
 */
#include "printing/ui/PrintOutput.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kelvora {

namespace {

// Courier New and the fonts that share its metrics, in order of preference.
const QStringList kCourierFamilies = {"Courier New", "Liberation Mono", "Cousine", "Nimbus Mono PS",
                                      "Courier", "DejaVu Sans Mono"};

// The comparison ignores case, so "Courier New" and "courier new" pick the same family list.
bool isCourierNew(const std::string& name) { return QString::fromStdString(name).compare("courier new", Qt::CaseInsensitive) == 0; }

bool sameFont(const PrintFont& a, const PrintFont& b) { return a.name == b.name && a.size == b.size && a.bold == b.bold; }

// Twips are 1/1440 inch, so 60 pixels on a 300 dpi device is 288 twips.
double toTwips(double px, const QPaintDevice& device) { return px * kTwipsPerInch / device.logicalDpiY(); }

// Text of a line, one byte per character; control bytes (NUL padding of a name) print blank.
QString lineText(const std::string& text)
{
    // fromLatin1 maps each byte to one character, which keeps the fixed columns built by place
    // aligned.
    QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return s;
}

} // namespace

QFont PrintQFont(const PrintFont& font)
{
    QFont f;
    if (isCourierNew(font.name)) {
        f.setFamilies(kCourierFamilies);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else {
        f.setFamily(QString::fromStdString(font.name));
    }
    // A size of 0 keeps the default point size.
    if (font.size > 0)
        f.setPointSize(font.size);
    f.setBold(font.bold);
    return f;
}

// ---------------------------------------------------------------- PrintOutput

PrintOutput::PrintOutput(QPrinter& printer) : printer(printer) {}

PrinterState PrintOutput::state() const
{
    return {font, printer.pageLayout().orientation(), printer.resolution()};
}

void PrintOutput::restore(const PrinterState& saved)
{
    font = saved.font;
    printer.setPageOrientation(saved.orientation);
    printer.setResolution(saved.resolution);
}

PrintMetrics PrintOutput::metrics() const
{
    auto height = [this](int size) {
        // Measured on the printer after print has set its resolution, so the heights match the
        // device being painted; each height is rounded to the nearest twip.
        QFontMetricsF fm(PrintQFont({"courier new", size, true}), &printer);
        return int(toTwips(fm.height(), printer) + 0.5);
    };
    PrintMetrics m;
    m.listLineHeight = height(11);
    m.tableLineHeight = height(13);
    return m;
}

int PrintOutput::print(const PageLayoutFn& layout)
{
    const PrinterState saved = state();
    // The job settings are set before metrics is called, because the metrics depend on the
    // printer's resolution.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(kPrintResolution);

    const PrintPage page = layout(metrics());
    int result = 0;
    QPainter painter;
    if (!painter.begin(&printer)) {
        result = 1;
    } else {
        // The page's first font becomes the output's font and stays set after the job; an empty
        // page keeps the previous font.
        if (!page.lines.empty())
            font = PrintQFont(page.lines.front().font);
        painter.setFont(font);
        PaintPage(painter, page);
        if (!painter.end())
            result = 1;
    }
    // The state is restored on success and failure alike.
    restore(saved);
    return result;
}

void PaintPage(QPainter& painter, const PrintPage& page)
{
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    painter.save();
    painter.setPen(Qt::black);
    // Pixels per twip: at 300 dpi this is 300 / 1440, so y = 1134 twips lands at 236.25 pixels.
    const double scale = double(device->logicalDpiY()) / kTwipsPerInch;
    const PrintFont* current = nullptr;
    double ascent = 0;
    for (const PrintLine& line : page.lines) {
        // The font is changed, and its ascent measured, only when a line's font differs from the
        // previous line's. current points into page, which outlives the loop.
        if (!current || !sameFont(*current, line.font)) {
            painter.setFont(PrintQFont(line.font));
            ascent = QFontMetricsF(painter.font(), device).ascent();
            current = &line.font;
        }
        // The line's y is the top of the text; Qt draws from the baseline.
        painter.drawText(QPointF(line.x * scale, line.y * scale + ascent), lineText(line.text));
    }
    painter.restore();
}

int PrintToPdf(const std::string& path, const PageLayoutFn& layout)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A bare file name is resolved against the current directory.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (target.filename().empty())
        return EISDIR;
    if (!fs::is_directory(dir, ec))
        return ENOENT;
    if (fs::is_directory(target, ec))
        return EISDIR;

    // Removed on destruction unless renamed over the target before.
    QTemporaryFile temp(QString::fromStdString((dir / ".kelvora-print-XXXXXX.pdf").string()));
    // The temporary name ends in .pdf and sits in the target's directory, so the final rename
    // stays within one directory.
    if (!temp.open())
        return EACCES;
    // Owner can read and write; group and others can read.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString tempName = temp.fileName();
    temp.close();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempName);
    PrintOutput output(printer);
    // An output file of zero size counts as a failed printout too.
    if (output.print(layout) != 0 || QFile(tempName).size() <= 0)
        return EIO;
    fs::rename(tempName.toStdString(), target, ec);
    if (ec) {
        QFile::remove(tempName);
        // A rename error with value 0 is reported as EIO, so a failure is never returned as 0.
        return ec.value() ? ec.value() : EIO;
    }
    return 0;
}

} // namespace kelvora
