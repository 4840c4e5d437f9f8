// The user arrangement window's buttons: each one there, laid out, with its caption.
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"

namespace kelvora::test {
namespace {

class ArrUButtons : public ArrWindows {};

TEST_F(ArrUButtons, EveryButtonIsThereWithItsCaption)
{
    frmArrU* w = openFile("SONG1.arr", MakeArrFile("SONG", 10));
    ASSERT_NE(w, nullptr);
    // Each pair is a button's object name and its caption. An '&' stays in the text() Qt returns,
    // where it marks the keyboard mnemonic.
    const std::pair<const char*, const char*> buttons[] = {
        {"CommArrPlay", "&ARR PLAY"}, {"CommLoad", "&Load Arr"},       {"CommLoadAll", "Load All"},
        {"CommLS", "Load &Styles"},   {"CommLoadPcg", "Load &Pcg/c"},  {"CommEdit", "&Edit"},
        {"CommAdd", "Add i5DBArr"},   {"CommClose", "&Close"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = w->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
        // isVisibleTo checks visibility relative to the window itself, so it holds even if the
        // window is not shown on screen.
        EXPECT_TRUE(button->isVisibleTo(w)) << name;
    }
    // The count check means the window has no push buttons beyond these eight.
    EXPECT_EQ(w->findChildren<QPushButton*>().size(), std::size(buttons));
}

} // namespace
} // namespace kelvora::test
