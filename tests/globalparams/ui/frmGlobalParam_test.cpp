// The global parameters window driven through its widgets, with every byte sent recorded.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "base/Prompts.h"
#include "session/App.h"
#include "shell/frmMain.h"
#include "globalparams/ui/frmGlobalParam.h"
#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"
#include "support/OpenOutputFixture.h"
#include "support/ScrollInput.h"
#include "support/Unpack7in8.h"

using namespace kelvora;

namespace {

// The 28 parameter bytes of a global dump F0 42 3n 3C 51 <32 packed> F7, unpacked.
std::vector<int> dumpBlock(const std::string& msg)
{
    // On a wrong size the helper returns before indexing the message, and callers then fail on the
    // block size instead.
    EXPECT_EQ(msg.size(), 38u);
    if (msg.size() != 38)
        return {};
    EXPECT_EQ(uint8_t(msg[0]), 0xF0);
    EXPECT_EQ(uint8_t(msg[3]), 0x3C);
    EXPECT_EQ(uint8_t(msg[4]), 0x51);
    EXPECT_EQ(uint8_t(msg[37]), 0xF7);
    // Each byte goes through uint8_t, so stored values 128..255, the negative settings, come back
    // positive.
    std::vector<int> block;
    for (const char b : test::Unpack7in8(std::string_view(msg).substr(5, 32)))
        block.push_back(uint8_t(b));
    return block;
}

// The main window, app, MIDI driver and trace list used below are reached through the
// OpenOutputFixture base.
class GlobalParamWindow : public OpenOutputFixture {
protected:
    GlobalParamWindow() : OpenOutputFixture(1000, 700) {}

    frmGlobalParam* gp = nullptr;

    // Opens the window through the main window's window list and finds it by object name.
    void open()
    {
        main->windows().show(KindGlobalParam);
        gp = main->findChild<frmGlobalParam*>("frmGlobalParam");
        ASSERT_NE(gp, nullptr);
    }

    // Flushing deferred deletes removes the closed window object, so a later open() cannot find
    // the old instance still waiting for deletion.
    void close()
    {
        gp->closeWindow();
        gp = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds a child of the open window by object name. A miss is reported with that name and
    // returns null.
    template <typename W> W* w(const QString& name)
    {
        W* widget = gp->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Clicks the centre of the row's rectangle in the viewport, so the selection goes through real
    // mouse handling rather than a direct setter.
    void pickSetup(int row)
    {
        auto* list = w<QListWidget>("List1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Unpacks the most recent message the memory driver recorded.
    std::vector<int> lastDump()
    {
        EXPECT_FALSE(driver.sent.empty());
        return driver.sent.empty() ? std::vector<int>{} : dumpBlock(driver.sent.back());
    }

    // Reads the settings table directly, row then column. Row 9 column 0 holds the selected setup,
    // as the tests below set it.
    int cell(int row, int column) const { return app->settings.GlobalParamTable[std::size_t(row)][std::size_t(column)]; }
};

// Combo1_n carries the same n as the form's Combo1 index. Each case checks the list length and
// both end texts.
TEST_F(GlobalParamWindow, ControlsCarryTheirNamesAndListTexts)
{
    open();
    EXPECT_EQ(gp->kind(), 17);
    auto* tabs = w<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Master Tune, Scale, Key, Velocity");
    EXPECT_EQ(tabs->tabText(1), "User Scale");
    struct Case {
        int combo, count;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{0, 25, " 12", "-12"}, Case{1, 8, " 1", " 8"}, Case{2, 8, " 1", " 8"},
                          Case{3, 10, "EQUAL TEMP", "USER SCALE"}, Case{4, 12, " C", " B"},
                          Case{5, 10, "EQUAL TEMP", "USER SCALE"}, Case{6, 12, " C", " B"},
                          Case{7, 44, "OFF", "MASTER VOLUME"}, Case{8, 44, "OFF", "MASTER VOLUME"},
                          Case{9, 16, "1", "16"}}) {
        auto* combo = w<QComboBox>("Combo1_" + QString::number(c.combo));
        ASSERT_EQ(combo->count(), c.count) << c.combo;
        EXPECT_EQ(combo->itemText(0), c.first);
        EXPECT_EQ(combo->itemText(c.count - 1), c.last);
    }
    EXPECT_EQ(w<QComboBox>("Combo1_0")->itemText(12), " 0");
    EXPECT_EQ(w<QComboBox>("Combo1_7")->itemText(36), "OFF");
    auto* list = w<QListWidget>("List1");
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(0)->text(), "DEFAULT");
    EXPECT_EQ(list->item(8)->text(), "User 8");
    EXPECT_EQ(w<QRadioButton>("Option1")->text(), "+");
    EXPECT_EQ(w<QRadioButton>("Option2")->text(), "-");
    EXPECT_EQ(w<QPushButton>("CommGlobal")->text(), "GLOBAL");
    EXPECT_EQ(w<QPushButton>("CommResetMT")->text(), "Reset");
    EXPECT_EQ(w<QPushButton>("CommResetUS")->text(), "Reset");
    // The tune bar and the user scale bars all span −50..50.
    for (const char* name : {"VScrollMT", "VScroll1_0", "VScroll1_11"}) {
        auto* bar = w<QScrollBar>(name);
        EXPECT_EQ(bar->minimum(), -50);
        EXPECT_EQ(bar->maximum(), 50);
    }
}

// Every control must sit directly in a group box with the given title, the box on the first tab
// page "SSTab1_0", and the control inside the box's layout.
TEST_F(GlobalParamWindow, EachControlSitsInItsFrameAndCloseClosesTheWindow)
{
    open();
    const std::pair<const char*, const char*> placed[] = {
        {"VScrollMT", "Master Tune"},      {"LabelMT", "Master Tune"},      {"CommResetMT", "Master Tune"},
        {"Combo1_0", "Key Transpose"},     {"Combo1_3", "Main Scale"},      {"Combo1_4", "Main Scale"},
        {"Combo1_5", "Sub Scale"},         {"Combo1_6", "Sub Scale"},       {"Combo1_7", "Assignable Pedal"},
        {"Combo1_8", "Assignable Pedal"},  {"Combo1_1", "Curve"},           {"Combo1_2", "Curve"},
        {"Option1", "Damper Polarity"},    {"Option2", "Damper Polarity"},  {"Combo1_9", "Global Channel"},
    };
    auto* tune = w<QWidget>("SSTab1_0");
    ASSERT_NE(tune, nullptr);
    for (const auto& [name, frame] : placed) {
        auto* control = w<QWidget>(name);
        ASSERT_NE(control, nullptr);
        auto* box = qobject_cast<QGroupBox*>(control->parentWidget());
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->title(), frame) << name;
        EXPECT_EQ(box->parentWidget(), tune) << name;
        EXPECT_TRUE(box->layout()->indexOf(control) >= 0) << name;
    }
    auto* close = w<QPushButton>("CommClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Chiudi");   // the catalogue's Italian text: the fixture runs in Italian
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<frmGlobalParam*>("frmGlobalParam"), nullptr);
    gp = nullptr;
}

// Row 9 selects setup 3. Its stored bytes 206, 244 and 50 show as −50, transpose index 24 and +50.
// Opening disables the menu entry and sends one dump of row 3.
TEST_F(GlobalParamWindow, LoadSendsTheSelectedSetupAndDisablesTheMenu)
{
    app->settings.GlobalParamTable[3][0] = 206;   // master tune -50
    app->settings.GlobalParamTable[3][1] = 244;   // key transpose -12
    app->settings.GlobalParamTable[3][7] = 50;    // user scale C +50
    app->settings.GlobalParamTable[9][0] = 3;
    open();
    EXPECT_FALSE(main->isEnabled("mnuGlobalParam"));
    EXPECT_EQ(w<QListWidget>("List1")->currentRow(), 3);
    EXPECT_EQ(w<QScrollBar>("VScrollMT")->value(), -50);
    EXPECT_EQ(w<QLabel>("LabelMT")->text(), "-50");
    EXPECT_EQ(w<QComboBox>("Combo1_0")->currentIndex(), 24);
    EXPECT_EQ(w<QScrollBar>("VScroll1_0")->value(), 50);
    EXPECT_EQ(w<QLabel>("Label1_0")->text(), "50");
    ASSERT_EQ(driver.sent.size(), 1u);
    const std::vector<int> block = lastDump();
    ASSERT_EQ(block.size(), 28u);
    EXPECT_EQ(block[0], 206);
    EXPECT_EQ(block[1], 244);
    EXPECT_EQ(block[7], 50);
    // The dump is traced after an empty line.
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0], "");
    EXPECT_EQ(traced[1], driver.sent.back());
}

// No setup is preset, so row 0 is open. Each action must send exactly one dump, store its value in
// row 0 and leave columns 23..27 zero. User scale B is note 11, so column 7 + 11 = 18.
TEST_F(GlobalParamWindow, MasterTuneUserScaleAndDamperAreStoredAndDumped)
{
    open();
    struct Case {
        const char* what;
        std::function<void()> act;
        int column, stored;
    };
    const Case cases[] = {
        {"master tune -1", [&] { w<QScrollBar>("VScrollMT")->setValue(-1); }, 0, 255},
        {"master tune +50", [&] { w<QScrollBar>("VScrollMT")->setValue(50); }, 0, 50},
        {"user scale B -50", [&] { w<QScrollBar>("VScroll1_11")->setValue(-50); }, 18, 206},
        {"damper +", [&] { QTest::mouseClick(w<QRadioButton>("Option1"), Qt::LeftButton); }, 2, 1},
        {"damper -", [&] { QTest::mouseClick(w<QRadioButton>("Option2"), Qt::LeftButton); }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.sent.clear();
        c.act();
        ASSERT_EQ(driver.sent.size(), 1u);
        const std::vector<int> block = lastDump();
        ASSERT_EQ(block.size(), 28u);
        EXPECT_EQ(block[std::size_t(c.column)], c.stored);
        for (int i = 23; i < 28; ++i)
            EXPECT_EQ(block[std::size_t(i)], 0);
        EXPECT_EQ(cell(0, c.column), c.stored);
    }
    EXPECT_EQ(w<QLabel>("LabelMT")->text(), "50");
    EXPECT_EQ(w<QLabel>("Label1_11")->text(), "-50");
}

// Clicking the sub-line arrow, the upper one on a vertical bar, raises master tune from 0 to 1, so
// the bar's direction is inverted against Qt's default.
TEST_F(GlobalParamWindow, TuneBarsGoUpWhereTheThumbGoesUp)
{
    open();
    auto* tune = w<QScrollBar>("VScrollMT");
    tune->setValue(0);
    driver.sent.clear();
    test::clickScrollPart(tune, QStyle::SC_ScrollBarSubLine);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(lastDump().at(0), 1);
    EXPECT_EQ(w<QLabel>("LabelMT")->text(), "1");
    for (const char* name : {"VScrollMT", "VScroll1_0"}) {
        auto* bar = w<QScrollBar>(name);
        test::expectUpIsMore(bar, 0, [bar](int v) { bar->setValue(v); });
    }
}

// Picking a transpose entry stores 12 − index as a byte: 13 gives 255, 24 gives 244, 0 gives 12.
TEST_F(GlobalParamWindow, KeyTransposeEntriesStoreTheirSignedValues)
{
    open();
    auto* combo = w<QComboBox>("Combo1_0");
    for (auto [index, stored] : {std::pair{13, 255}, std::pair{24, 244}, std::pair{0, 12}}) {
        SCOPED_TRACE(index);
        driver.sent.clear();
        combo->setCurrentIndex(index);
        EXPECT_EQ(cell(0, 1), stored);
        ASSERT_EQ(driver.sent.size(), 1u);
        EXPECT_EQ(lastDump()[1], stored);
    }
}

// Row 2 starts with master tune 7 and main scale 9, the last of the ten scale entries.
TEST_F(GlobalParamWindow, SwitchingSetupsKeepsTheOldEditsAndSendsTheNewSetup)
{
    app->settings.GlobalParamTable[2][0] = 7;
    app->settings.GlobalParamTable[2][5] = 9;   // main scale USER SCALE
    open();
    pickSetup(1);
    // After a setup is picked from the list, the menu entry is enabled again.
    EXPECT_TRUE(main->isEnabled("mnuGlobalParam"));
    w<QScrollBar>("VScrollMT")->setValue(-3);
    w<QComboBox>("Combo1_7")->setCurrentIndex(40);
    driver.sent.clear();
    pickSetup(2);
    // Row 1 keeps its edits: −3 is stored as 253, and pedal index 40 goes to column 3. Row 9 now
    // records setup 2, and the single dump is row 2's.
    EXPECT_EQ(cell(1, 0), 253);
    EXPECT_EQ(cell(1, 3), 40);
    EXPECT_EQ(cell(9, 0), 2);
    ASSERT_EQ(driver.sent.size(), 1u);
    const std::vector<int> block = lastDump();
    EXPECT_EQ(block[0], 7);
    EXPECT_EQ(block[5], 9);
    EXPECT_EQ(block[3], 0);
    EXPECT_EQ(w<QScrollBar>("VScrollMT")->value(), 7);
    EXPECT_EQ(w<QComboBox>("Combo1_3")->currentText(), "USER SCALE");

    // The selection survives the window: reopening shows setup 2.
    close();
    EXPECT_TRUE(main->isEnabled("mnuGlobalParam"));
    open();
    EXPECT_EQ(w<QListWidget>("List1")->currentRow(), 2);
}

// The channel combo sets MidiChannel and sends nothing. The next dump, from Combo1_1 (curve,
// column 19), carries 0x30 | 4 = 0x34.
TEST_F(GlobalParamWindow, NewChannelChangesTheNextHeaderAndSendsNothing)
{
    open();
    driver.sent.clear();
    w<QComboBox>("Combo1_9")->setCurrentIndex(4);
    EXPECT_TRUE(driver.sent.empty());
    EXPECT_EQ(app->midi.MidiChannel, 4);
    w<QComboBox>("Combo1_1")->setCurrentIndex(2);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(uint8_t(driver.sent.back()[2]), 0x34);
    EXPECT_EQ(lastDump()[19], 2);
}

// Before the resets: master tune 12, Combo1_6 index 3 in column 22, and user scale note 4 (column
// 11) set to −8, stored as 248.
TEST_F(GlobalParamWindow, ResetsClearTheirColumnsAndGlobalSendsTheModeChange)
{
    open();
    w<QScrollBar>("VScrollMT")->setValue(12);
    w<QComboBox>("Combo1_6")->setCurrentIndex(3);
    w<QScrollBar>("VScroll1_4")->setValue(-8);
    driver.sent.clear();
    QTest::mouseClick(w<QPushButton>("CommResetMT"), Qt::LeftButton);
    EXPECT_EQ(cell(0, 0), 0);
    EXPECT_EQ(cell(0, 22), 0);
    EXPECT_EQ(cell(0, 11), 248);   // the user scale is kept
    EXPECT_EQ(w<QScrollBar>("VScrollMT")->value(), 0);
    EXPECT_EQ(w<QComboBox>("Combo1_6")->currentIndex(), 0);
    EXPECT_FALSE(driver.sent.empty());
    EXPECT_EQ(lastDump()[0], 0);

    driver.sent.clear();
    // CommResetUS zeroes the user scale, resets its bar and label, and dumps the row.
    QTest::mouseClick(w<QPushButton>("CommResetUS"), Qt::LeftButton);
    EXPECT_EQ(cell(0, 11), 0);
    EXPECT_EQ(w<QScrollBar>("VScroll1_4")->value(), 0);
    EXPECT_EQ(w<QLabel>("Label1_4")->text(), "0");
    EXPECT_EQ(lastDump()[11], 0);

    driver.sent.clear();
    // GLOBAL sends exactly this seven-byte message once and sets InstrumentMode to 2.
    QTest::mouseClick(w<QPushButton>("CommGlobal"), Qt::LeftButton);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0], std::string("\xF0\x42\x30\x39\x4E\x04\xF7", 7));
    EXPECT_EQ(app->midi.InstrumentMode, 2);
}

// Showing the kind again creates no second window; the open one becomes the active child.
TEST_F(GlobalParamWindow, MenuBringsTheOpenWindowToTheFront)
{
    open();
    frmGlobalParam* first = gp;
    main->windows().show(KindGlobalParam);
    EXPECT_EQ(main->findChildren<frmGlobalParam*>().size(), 1);
    EXPECT_EQ(main->findChild<frmGlobalParam*>("frmGlobalParam"), first);
    EXPECT_EQ(main->activeChild(), first);
}

TEST_F(GlobalParamWindow, ValuesTheWindowNeverStoresShowTheNearestEntry)
{
    struct Case {
        int column, stored;
        const char* widget;
        int shown;
    };
    for (const Case& c : {Case{0, 120, "VScrollMT", 50}, Case{0, 150, "VScrollMT", -50}, Case{1, 100, "Combo1_0", 0},
                          Case{1, 200, "Combo1_0", 24}, Case{3, 60, "Combo1_7", 0}, Case{19, 9, "Combo1_1", 0}}) {
        SCOPED_TRACE(std::string(c.widget) + " " + std::to_string(c.stored));
        app->settings.GlobalParamTable[4][std::size_t(c.column)] = c.stored;
        app->settings.GlobalParamTable[9][0] = 4;
        open();
        if (QString(c.widget).startsWith("Combo"))
            EXPECT_EQ(w<QComboBox>(c.widget)->currentIndex(), c.shown);
        else
            EXPECT_EQ(w<QScrollBar>(c.widget)->value(), c.shown);
        // The window is closed and row 4 zeroed after each case, so one case's stored value cannot
        // reach the next open.
        close();
        app->settings.GlobalParamTable[4].fill(0);
    }
}

} // namespace
