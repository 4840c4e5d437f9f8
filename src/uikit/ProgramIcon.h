// The program's icon (compiled in), the window icon of every window of the program.
#pragma once

#include <QIcon>

namespace kelvora {

QIcon ProgramIcon();

} // namespace kelvora
