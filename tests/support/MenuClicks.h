// Clicks a menu item as a person does: the menu on the menu bar, then each submenu, then
// the item, each at its place on the screen.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/frmMain.h"
#include "support/MenuNames.h"

namespace kelvora::test {

// path: the menu on the bar, the submenus, the item ("mnuPreferenze", "mnuMIDIOut", "mnuDevMIDIOut_1").
inline void ClickMenuPath(frmMain& main, const std::vector<std::string>& path)
{
    QMenuBar* bar = main.menuBar();
    QMenu* menu = main.menu(MenuItemNamed(path.front()));
    ASSERT_TRUE(menu) << path.front();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    for (std::size_t i = 1; i < path.size(); ++i) {
        QMenu* sub = main.menu(MenuItemNamed(path[i]));
        QAction* action = sub ? sub->menuAction() : main.action(MenuItemNamed(path[i]));
        ASSERT_TRUE(action && action->isVisible() && action->isEnabled()) << path[i];
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (sub) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }));
            menu = sub;
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.menu(MenuItemNamed(path.front()))->isVisible(); }));
}

} // namespace kelvora::test
