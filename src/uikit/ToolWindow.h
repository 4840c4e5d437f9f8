// Tool windows reopen where they were closed: the settings keep each one's frame position.
#pragma once

#include <QMdiSubWindow>
#include <QRect>
#include <optional>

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

// Which geometry of the frame StoreToolPosition takes.
enum class FrameGeometry {
    Current, // the frame's geometry as it is, minimised or maximised alike
    Normal,  // the geometry it had when last shown normal (ChildWindow::normalFrameGeometry)
};

// Stores the frame's position for the next opening and returns the geometry it was taken
// from (nothing for a window never shown).
inline std::optional<QRect> StoreToolPosition(const ChildWindow& w, ToolSlot tool,
                                              FrameGeometry which = FrameGeometry::Current)
{
    QMdiSubWindow* sub = w.subWindow();
    if (!sub)
        return std::nullopt;
    const QRect g = which == FrameGeometry::Normal ? w.normalFrameGeometry() : sub->geometry();
    ToolWindowRecord& pos = w.host().app.settings.ToolWindows[tool];
    pos.Top = g.y();
    pos.Left = g.x();
    return g;
}

} // namespace kelvora
