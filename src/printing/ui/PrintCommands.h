// The print menu of the main window: which printouts the active window offers, and the
// list and table printouts of a window image on the default printer or, where the system
// has no printer, into a PDF file.
#pragma once

#include <string>

#include "printing/ui/PrintOutput.h"

class QPrinterInfo;
class QWidget;

namespace kelvora {

class Notices;
struct NameTables;

enum class Printout { List, Table };

// Today's date in the system's short date form.
std::string TodayShortDate();

// Layout of a printout of a window image; date is the list's header date.
PageLayoutFn PrintoutLayout(Printout what, const std::string& image, const NameTables& tables,
                            const std::string& date);

// Result codes of PrintWindowImage.
inline constexpr int kPrinted = 0;
inline constexpr int kPrintFailed = 1;    // notice shown
inline constexpr int kPrintCancelled = 2; // nothing printed: not offered, dialog cancelled

// mnuStampaLista / mnuStampaTabella on the image of the active window: a preview and the
// default printer when the system has one (preview = false prints at once), else a PDF file
// chosen in the save dialog of notices' prompts.
// Where PrintWindowImage finds the default printer: QPrinterInfo::defaultPrinter unless
// replaced (a null QPrinterInfo means no printer). Returns the lookup it replaces.
using PrinterLookup = QPrinterInfo (*)();
PrinterLookup SetPrinterLookup(PrinterLookup lookup);

int PrintWindowImage(Printout what, const std::string& image, const NameTables& tables, Notices& notices,
                     QWidget* parent = nullptr, bool preview = true);

} // namespace kelvora
