// The print menu follows the active window: switching between windows of different kinds
// sets List and Table again each time.
#include "newfile/ui/NewArrFixture.h"

namespace kelvora::test {
namespace {

// Checks that the three print menu entries follow the active child window. A helper reads their
// enabled flags, and the test opens a song file, two windows by kind and a new file, then
// activates them in a fixed order, comparing the flags after each step.
class PrintMenu : public NewArrWindows {
protected:
    std::vector<bool> state() const
    {
        // The order is the print entry, then List, then Table, matching the expected vectors
        // below.
        return {main->isEnabled("mnuStampa"), main->isEnabled("mnuStampaLista"), main->isEnabled("mnuStampaTabella")};
    }
};

TEST_F(PrintMenu, SwitchingWindowsSetsListAndTableForTheActiveKind)
{
    frmArrU* song = openFile("SONG.arr", MakeArrFile("SONG", 2));
    main->windows().show(5);
    main->windows().show(10);
    frmArrNew* fresh = newWindow();
    ChildWindow* bankA = main->windows().byKind(5);
    ChildWindow* drums = main->windows().byKind(10);
    ASSERT_TRUE(song && bankA && drums && fresh);

    const std::vector<bool> all{true, true, true}, tableOnly{true, false, true}, none{false, false, false};
    const struct {
        ChildWindow* window;
        std::vector<bool> expected;
    } steps[] = {{bankA, tableOnly}, {song, all}, {drums, none}, {song, all}, {fresh, tableOnly}, {song, all}};
    for (const auto& step : steps) {
        activate(step.window);
        // The window's object name is streamed so that a failure names its step.
        EXPECT_EQ(state(), step.expected) << step.window->objectName().toStdString();
    }
}

} // namespace
} // namespace kelvora::test
