// Tool windows reopen where they were closed: the settings keep each one's frame position.
#pragma once

#include <QMdiSubWindow>

#include "formats/Settings.h"
#include "session/App.h"
#include "uikit/ChildWindow.h"

namespace kelvora {

// Builds tool window T, shows its frame at the stored position with the given size, then
// runs its Form_Load (load()).
template <typename T> T* OpenToolWindow(MdiHost& main, ToolSlot tool, int width, int height)
{
    auto* w = new T(main);
    const ToolWindowRecord& pos = main.app.settings.ToolWindows[tool];
    w->showInFrameAt(pos.Left, pos.Top, width, height);
    w->load();
    return w;
}

// Stores the frame's position for the next opening (nothing for a window never shown).
inline void StoreToolPosition(const ChildWindow& w, ToolSlot tool)
{
    if (QMdiSubWindow* sub = w.subWindow()) {
        ToolWindowRecord& pos = w.host().app.settings.ToolWindows[tool];
        pos.Top = sub->y();
        pos.Left = sub->x();
    }
}

} // namespace kelvora
