// The printer output of the printed list and table: paints a PrintPage on a QPrinter
// (positions in twips, fonts by name, size and weight) and keeps the printer's state
// as it was before the printout.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <functional>
#include <string>

#include "printing/PrintLayout.h"

class QPainter;
class QPrinter;

namespace kelvora {

// Lays out the page for the metrics of the printer it will be painted on.
using PageLayoutFn = std::function<PrintPage(const PrintMetrics&)>;

// Qt font of a printout font. "courier new" (any letter case) resolves to the first
// installed of Courier New and its metric-compatible stand-ins (Liberation Mono, ...).
QFont PrintQFont(const PrintFont& font);

// The printer settings a printout sets and restores: font name, size and weight, and the
// two job settings (page orientation portrait = 1, resolution 300 dpi).
struct PrinterState {
    QFont font;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int resolution = 0;
    bool operator==(const PrinterState& o) const
    {
        return font.family() == o.font.family() && font.pointSize() == o.font.pointSize()
               && font.bold() == o.font.bold() && orientation == o.orientation && resolution == o.resolution;
    }
};

inline constexpr int kPrintResolution = 300;
inline constexpr int kTwipsPerInch = 1440;

// A printer as the printouts use it: the QPrinter and the font it prints in, which stays
// set between printouts as the printer's own state.
class PrintOutput {
public:
    explicit PrintOutput(QPrinter& printer);

    QPrinter& printer;
    QFont font;

    PrinterState state() const;
    void restore(const PrinterState& saved);

    // Line heights of the printout fonts on this printer, in twips.
    PrintMetrics metrics() const;

    // Prints one page as one job: saves the printer state, sets the job settings, lays the
    // page out for this printer's metrics, paints it, ends the job and restores the state.
    // Returns 0 printed, 1 the printer could not start or finish the job.
    int print(const PageLayoutFn& layout);
};

// Paints the lines of page with painter on its device (twips converted with the device's
// resolution; each line's y is the top of its text). The painter's state is kept.
void PaintPage(QPainter& painter, const PrintPage& page);

// Prints one page into a PDF file. The file is written under a temporary name beside the
// target and renamed over it, so a failed printout leaves neither an empty nor a partial
// file. Returns 0, or an errno-style code (EIO when the printout itself failed).
int PrintToPdf(const std::string& path, const PageLayoutFn& layout);

} // namespace kelvora
