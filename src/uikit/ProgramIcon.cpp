/*
 * Loads the program's window icon from the compiled-in resources.
 */
#include "uikit/ProgramIcon.h"

namespace kelvora {

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/icons/org.kelvora.Kelvora.png")); }

} // namespace kelvora
