// The table of window types that have one window at most: adding such a window is its
// class and one row here (plus its menu item's caption in the menu table). The arrangement
// editor is not one of them: it opens on the record an arrangement window hands it.
#pragma once

#include <span>

#include "base/MenuModel.h"

namespace kelvora {

class ChildWindow;
class MdiHost;

struct WindowType {
    int kind;                // window image byte 0
    MenuItem menuItem;       // the View or Edit menu item that shows it
    int restoreTimer;        // its restore number at start (ScheduleRestore; 0 none)
    // Builds and shows the window; findIndex >= 0 is an arrangement to select and send.
    ChildWindow* (*create)(MdiHost& host, int findIndex);
};

std::span<const WindowType> WindowTypes();
const WindowType* WindowTypeOfKind(int kind);
const WindowType* WindowTypeOfTimer(int restoreTimer);

} // namespace kelvora
