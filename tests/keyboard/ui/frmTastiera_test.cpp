// The on-screen keyboard window driven through its widgets, with every byte sent recorded.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <initializer_list>
#include <memory>

#include "base/Prompts.h"
#include "session/App.h"
#include "shell/frmMain.h"
#include "keyboard/ui/KeyboardView.h"
#include "keyboard/ui/frmTastiera.h"
#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"
#include "support/OpenOutputFixture.h"
#include "support/ScrollInput.h"

using namespace kelvora;

namespace {

// Each integer is narrowed to char, so 0x80..0xFF come through as the raw bytes the driver
// records.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(char(v));
    return s;
}

// Two uppercase hex digits and a space per byte, so {0xB3, 123, 0} reads "B3 7B 00 "; comparing
// these strings makes failures print readable bytes.
std::string hex(const std::string& s)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
        out += ' ';
    }
    return out;
}

// Keeps the messages in order, so the sequence of sends is compared as well as their content.
std::vector<std::string> hexAll(const std::vector<std::string>& v)
{
    std::vector<std::string> out;
    for (const auto& s : v)
        out.push_back(hex(s));
    return out;
}

std::vector<std::string> hexAll(std::initializer_list<std::string> v) { return hexAll(std::vector<std::string>(v)); }

// Fixture built at 1100 x 750 on OpenOutputFixture, whose driver, traced, app, main and prompts
// members the tests read.
class KeyboardWindow : public OpenOutputFixture {
protected:
    KeyboardWindow() : OpenOutputFixture(1100, 750) {}

    frmTastiera* kb = nullptr;

    // The sub window is sized and layout allowed to run before driver.sent and traced are cleared,
    // so load-time messages stay out of each test's expectations.
    void open()
    {
        main->windows().show(KindKeyboard);
        kb = main->findChild<frmTastiera*>("frmTastiera");
        ASSERT_NE(kb, nullptr);
        kb->subWindow()->resize(1000, 520);
        QApplication::processEvents();
        driver.sent.clear();
        traced.clear();
    }

    // Searches under the keyboard window once it is open, otherwise under the main window; a
    // missing name fails the test and null is returned.
    template <typename W> W* w(const char* name)
    {
        QObject* root = kb ? static_cast<QObject*>(kb) : static_cast<QObject*>(main.get());
        W* widget = root->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QWidget* key(int k) { return w<QWidget>(("Key_" + std::to_string(k)).c_str()); }

    // A point inside the part of key k that no other key covers.
    QPoint keyPoint(int k, double yFraction = 0.85)
    {
        // Black keys cap the fraction at 0.5, keeping the point in their upper half; white keys
        // default to 0.85 of their height.
        QWidget* kw = key(k);
        const bool black = keyboard::isBlackKey(k);
        return {kw->width() / 2, int(kw->height() * (black ? std::min(yFraction, 0.5) : yFraction))};
    }

    // Every mouse action aims at keyPoint; hover defaults to half height, above the lower release
    // strip the hover test reaches at height - 1.
    void press(int k) { QTest::mousePress(key(k), Qt::LeftButton, {}, keyPoint(k)); }
    void release(int k) { QTest::mouseRelease(key(k), Qt::LeftButton, {}, keyPoint(k)); }
    void click(int k) { press(k); release(k); }
    void hover(int k, double yFraction = 0.5) { QTest::mouseMove(key(k), keyPoint(k, yFraction)); }

    void clickButton(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }

    // The row is scrolled into view first so the clicked centre lies inside the viewport; row n is
    // channel n, e.g. row 3 gives status nibble 3.
    void chooseChannel(int row)
    {
        auto* list = w<QListWidget>("List1");
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(list->currentRow(), row);
    }

    // setValue triggers the window's change handling, as the messages recorded in the slider tests
    // show.
    void setSlider(int i, int value) { w<QScrollBar>(("VScroll_" + std::to_string(i)).c_str())->setValue(value); }
    QString label3(int i) { return w<QLabel>(("Label3_" + std::to_string(i)).c_str())->text(); }
};

// ---- controls ----

TEST_F(KeyboardWindow, CommandsAndCheckBoxesAreThereWithTheirCaptions)
{
    open();
    const std::pair<const char*, const char*> controls[] = {
        {"CommHoldChord", "Hold Chord"}, {"CommAllNoteOff", "All Notes Off"}, {"CommArrPlay", "&ARR PLAY"},
        {"CommSongPlay", "&SONG PLAY"},  {"CommChiudi", "&Chiudi"},           {"CheckClickKey", "Click Key"},
        {"CheckHoldNote", "Hold Note"},
    };
    for (const auto& [name, caption] : controls) {
        auto* control = w<QAbstractButton>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(), caption) << name;
        EXPECT_TRUE(control->isVisibleTo(kb)) << name;
    }
    // Row 3 selects channel 3, so All Notes Off goes out as controller 123 with status 0xB3.
    chooseChannel(3);
    driver.sent.clear();
    clickButton("CommAllNoteOff");
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB3, 123, 0})}));
}

// ---- sliders ----

TEST_F(KeyboardWindow, EachSliderSendsItsMessageOnTheCurrentChannel)
{
    open();
    chooseChannel(2);
    struct Case {
        int index, value;
        std::string message;   // empty: nothing sent
        const char* shown;
    };
    // Rows mirror the core's slider table on channel 2; pan and bend display value minus 64, e.g.
    // bend 127 shows "63". The velocity sliders send nothing but still update their label and
    // stored byte.
    const Case cases[] = {
        {0, 101, bytes({0xB2, 0x07, 101}), "101"},
        {1, 0, bytes({0xB2, 0x0A, 0x00}), "-64"},
        {1, 64, bytes({0xB2, 0x0A, 0x40}), "0"},      // Pan centre
        {2, 90, "", "90"},                            // Vel On
        {3, 30, "", "30"},                            // Vel Off
        {4, 5, bytes({0xB2, 0x49, 5}), "5"},
        {5, 6, bytes({0xB2, 0x48, 6}), "6"},
        {6, 127, bytes({0xE2, 0x7F, 0x7F}), "63"},
        {6, 64, bytes({0xE2, 0x7F, 0x40}), "0"},      // Bend centre
        {7, 7, bytes({0xB2, 0x01, 7}), "7"},
        {8, 8, bytes({0xB2, 0x02, 8}), "8"},
        {9, 9, bytes({0xB2, 0x5B, 9}), "9"},
        {10, 127, bytes({0xB2, 0x5D, 127}), "127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slider " + std::to_string(c.index) + " = " + std::to_string(c.value));
        driver.sent.clear();
        setSlider(c.index, c.value);
        if (c.message.empty())
            EXPECT_TRUE(driver.sent.empty());
        else
            EXPECT_EQ(hexAll(driver.sent), hexAll({c.message}));
        EXPECT_EQ(label3(c.index), c.shown);
        // Slider i is stored at settings byte 4 + i.
        EXPECT_EQ(app->settings.Keyboard[4 + std::size_t(c.index)], c.value);
    }
    // The marks of the centred sliders.
    EXPECT_EQ(w<QLabel>("Label4_1")->text(), "63");
    EXPECT_EQ(w<QLabel>("Label5_6")->text(), "-64");
    EXPECT_EQ(w<QLabel>("Label2_6")->text(), "Bend");
}

TEST_F(KeyboardWindow, SliderArrowsTrackWheelAndKeysGoUpWhereTheThumbGoesUp)
{
    open();
    auto* volume = w<QScrollBar>("VScroll_0");
    setSlider(0, 100);
    driver.sent.clear();
    // The sub-line arrow raises the value from 100 to 101, and the track click then lowers it to
    // 91.
    test::clickScrollPart(volume, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB0, 0x07, 101})}));
    EXPECT_EQ(label3(0), "101");
    driver.sent.clear();
    test::clickTrack(volume, false);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB0, 0x07, 91})}));
    // From 64, moving toward the top must increase the value on volume, pan and the split slider
    // VScroll1.
    for (const char* name : {"VScroll_0", "VScroll_1", "VScroll1"}) {
        auto* bar = w<QScrollBar>(name);
        test::expectUpIsMore(bar, 64, [bar](int v) { bar->setValue(v); });
    }
}

// ---- click play ----

TEST_F(KeyboardWindow, ClickPlaySendsNoteOnAndOffWithTheSetVelocities)
{
    open();
    // Vel On 100, Vel Off 20; at the default base 36, key 0 is 36 and key 13 is 49.
    setSlider(2, 100);
    setSlider(3, 20);
    driver.sent.clear();
    press(0);
    EXPECT_TRUE(kb->keys()->isMarked(0));
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "C/Do (36)");
    release(0);
    EXPECT_FALSE(kb->keys()->isMarked(0));
    click(13);   // a black key: C#
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x90, 36, 100}), bytes({0x80, 36, 20}), bytes({0x90, 49, 100}),
                                           bytes({0x80, 49, 20})}));
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "C#/Do# (49)");
    // Every note message clears the monitor first.
    ASSERT_GE(traced.size(), 2u);
    // traced[0] is the empty string from clearing the monitor and traced[1] the first note-on, so
    // the clear comes before the send.
    EXPECT_EQ(traced[0], "");
    EXPECT_EQ(traced[1], bytes({0x90, 36, 100}));
}

TEST_F(KeyboardWindow, HoverPlaySweepsKeyByKey)
{
    open();
    // Click Key loads checked, so this click turns it off and disables Hold Note.
    clickButton("CheckClickKey");
    EXPECT_FALSE(w<QCheckBox>("CheckHoldNote")->isEnabled());
    driver.sent.clear();
    hover(0);
    hover(1);
    hover(2);
    // Each hover enters a new key, so the previous note is released before the next starts; key 2
    // is left sounding.
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x90, 36, 64}), bytes({0x80, 36, 64}), bytes({0x90, 37, 64}),
                                           bytes({0x80, 37, 64}), bytes({0x90, 38, 64})}));
    // Buttons do nothing in hover play.
    driver.sent.clear();
    click(2);
    EXPECT_TRUE(driver.sent.empty());
    // The lower strip of the sounding key releases it with velocity 64.
    setSlider(3, 10);
    // height - 1 lies in key 2's release strip: 38 is released at 64, not the Vel Off 10 just set.
    QTest::mouseMove(key(2), QPoint(key(2)->width() / 2, key(2)->height() - 1));
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x80, 38, 64})}));
    // Leaving the keys releases the sounding note.
    hover(4);
    driver.sent.clear();
    // hover(4) has played 40; the point (5, 5) on the window itself is off the keys, so 40 is
    // released with Vel Off 10.
    QTest::mouseMove(kb, QPoint(5, 5));
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x80, 40, 10})}));
}

// ---- latch and chord ----

TEST_F(KeyboardWindow, LatchTogglesNotesAndHoldChordTransposesTheChord)
{
    open();
    // Checking Hold Note, with click key already on, enables Hold Chord.
    clickButton("CheckHoldNote");
    EXPECT_TRUE(w<QPushButton>("CommHoldChord")->isEnabled());
    driver.sent.clear();
    click(0);    // C2 = 36 latched
    click(4);    // E2 = 40 latched
    EXPECT_TRUE(kb->keys()->isMarked(0));
    EXPECT_TRUE(kb->keys()->isMarked(4));
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x90, 36, 64}), bytes({0x90, 40, 64})}));

    clickButton("CommHoldChord");
    EXPECT_FALSE(w<QPushButton>("CommHoldChord")->isEnabled());
    driver.sent.clear();
    // The shift is 43 - 36 = 7, so after an all-notes-off the chord 36, 40 sounds as 43, 47 and
    // key 11 is marked.
    click(7);    // G2 = 43: a fifth above the lowest note
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB0, 123, 0}), bytes({0x90, 43, 64}), bytes({0x90, 47, 64})}));
    EXPECT_FALSE(kb->keys()->isMarked(0));
    EXPECT_TRUE(kb->keys()->isMarked(7));
    EXPECT_TRUE(kb->keys()->isMarked(11));

    // Leaving chord mode through Hold Note releases everything.
    driver.sent.clear();
    // Unchecking Hold Note in chord mode sends one all-notes-off and clears the marks.
    clickButton("CheckHoldNote");
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB0, 123, 0})}));
    EXPECT_FALSE(kb->keys()->isMarked(7));
}

TEST_F(KeyboardWindow, LatchedNoteIsReleasedBySecondClick)
{
    open();
    clickButton("CheckHoldNote");
    setSlider(3, 33);
    driver.sent.clear();
    // The first click latches 41 at Vel On 64; the second releases it at Vel Off 33.
    click(5);
    click(5);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x90, 41, 64}), bytes({0x80, 41, 33})}));
    EXPECT_FALSE(kb->keys()->isMarked(5));
}

TEST_F(KeyboardWindow, ChannelChangeReleasesLatchedNotesOnTheOldChannel)
{
    open();
    clickButton("CheckHoldNote");
    click(0);    // 36 latched on channel 1
    click(4);    // 40
    driver.sent.clear();
    // Changing channel releases each latched note on the old channel, then sends an all-notes-off
    // there too.
    chooseChannel(2);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x80, 36, 64}), bytes({0x80, 40, 64}), bytes({0xB0, 123, 0})}));
    EXPECT_FALSE(kb->keys()->isMarked(0));
    EXPECT_FALSE(kb->keys()->isMarked(4));
    // The next note plays on the new channel; with nothing held a change sends nothing.
    driver.sent.clear();
    // Hold Note is still on, so two clicks latch and release 36, now on channel 2 (0x92/0x82);
    // channel 5 then sends nothing with no notes held.
    click(0);
    click(0);
    chooseChannel(5);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x92, 36, 64}), bytes({0x82, 36, 64})}));
}

TEST_F(KeyboardWindow, ChordShiftedAbove108DropsTheNote)
{
    open();
    // Position 3 gives base 48, so key 60 is 108.
    w<QScrollBar>("HScroll1")->setValue(3);   // keys play 48..108
    clickButton("CheckHoldNote");
    click(0);    // 48
    click(12);   // 60
    clickButton("CommHoldChord");
    driver.sent.clear();
    // A shift of 60: 48 becomes 108, 60 becomes 120, which is left out.
    click(60);   // 108: 120 would be out of range
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB0, 123, 0}), bytes({0x90, 108, 64})}));
}

// ---- octave position ----

TEST_F(KeyboardWindow, OctavePositionsGiveTheirNotesAndCaptions)
{
    open();
    struct Case {
        int position, key, note;
        const char* first;
        const char* last;
    };
    // Rows satisfy note = 12 * (position + 1) + key, e.g. 12 * 4 + 60 = 108.
    for (const Case& c : {Case{2, 0, 36, "C2", "C7"}, Case{3, 60, 108, "C3", "C8"}, Case{0, 0, 12, "C0", "C5"}}) {
        SCOPED_TRACE(c.position);
        w<QScrollBar>("HScroll1")->setValue(c.position);
        EXPECT_EQ(w<QLabel>("Label1_0")->text(), c.first);
        EXPECT_EQ(w<QLabel>("Label1_5")->text(), c.last);
        driver.sent.clear();
        click(c.key);
        EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0x90, c.note, 64}), bytes({0x80, c.note, 64})}));
    }
}

TEST_F(KeyboardWindow, OctaveShiftSendsTheSplitPointAgainAndKeepsLatchedMarks)
{
    open();
    clickButton("CheckHoldNote");
    click(12);   // 48 latched
    driver.sent.clear();
    // Only the split message is resent, with the same note 60; the mark of 48 moves from key 12 to
    // key 0.
    w<QScrollBar>("HScroll1")->setValue(3);
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x02, 60, 0x00, 0xF7})}));
    EXPECT_TRUE(kb->keys()->isMarked(0));
    EXPECT_FALSE(kb->keys()->isMarked(12));
}

// ---- split point and modes ----

TEST_F(KeyboardWindow, SplitPointSendsParameterTwoAndFollowsTheMode)
{
    open();
    auto* split = w<QScrollBar>("VScroll1");
    split->setValue(61);
    // The split note 61 is the seventh byte of the message.
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x02, 61, 0x00, 0xF7})}));
    EXPECT_EQ(w<QLineEdit>("Text3")->text(), " C4#");
    // The marker sits above the split key (key 25 at octave position 2).
    QWidget* marker = w<QWidget>("Picture1");
    // Centres are compared in the window's coordinates within 2 pixels; key 25 is 61 - 36.
    const int markerX = marker->mapTo(kb, marker->rect().center()).x();
    const int keyX = key(25)->mapTo(kb, key(25)->rect().center()).x();
    EXPECT_LE(std::abs(markerX - keyX), 2);

    driver.sent.clear();
    // SONG PLAY sends its mode message before the all-notes-off, disables the split slider, its
    // text and Label1_8, and updates the main window's mode panel.
    clickButton("CommSongPlay");
    EXPECT_EQ(hexAll(driver.sent),
              hexAll({bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x06, 0xF7}), bytes({0xB0, 123, 0})}));
    EXPECT_FALSE(split->isEnabled());
    EXPECT_FALSE(w<QLineEdit>("Text3")->isEnabled());
    EXPECT_FALSE(w<QLabel>("Label1_8")->isEnabled());
    EXPECT_EQ(main->statusLabel(StatusPanel::Mode)->text(), "Mode: SONG PLAY");

    clickButton("CommArrPlay");
    EXPECT_TRUE(split->isEnabled());
    EXPECT_EQ(main->statusLabel(StatusPanel::Mode)->text(), "Mode: ARR PLAY");
}

TEST_F(KeyboardWindow, SplitControlsFollowTheModeAtLoad)
{
    // Set before opening so the load itself decides the split slider's state.
    app->midi.InstrumentMode = 2;   // GLOBAL
    open();
    EXPECT_FALSE(w<QScrollBar>("VScroll1")->isEnabled());
}

TEST_F(KeyboardWindow, EditorSplitMovesTheMarkerWithoutSending)
{
    open();
    // An editor split change moves slider, text and marker (72 lands on key 72 - 36 = 36) without
    // sending, yet byte 15 still saves it on close.
    emit main->events().editorSplitChanged(72);
    EXPECT_TRUE(driver.sent.empty());
    EXPECT_EQ(w<QScrollBar>("VScroll1")->value(), 72);
    EXPECT_EQ(w<QLineEdit>("Text3")->text(), " C5");
    QWidget* marker = w<QWidget>("Picture1");
    EXPECT_LE(std::abs(marker->mapTo(kb, marker->rect().center()).x() - key(36)->mapTo(kb, key(36)->rect().center()).x()), 2);
    kb->closeWindow();
    kb = nullptr;
    EXPECT_EQ(app->settings.Keyboard[15], 72);
}

// ---- settings ----

TEST_F(KeyboardWindow, LoadSendsTheStoredSlidersAndSplitAndCloseWritesTheBytes)
{
    // By index: channel 3, click key on, hold note on, octave 1, volume 90, pan 64, Vel On 64, Vel
    // Off 64, two zero sliders, bend 64, four zero sliders, split 50.
    app->settings.Keyboard = {3, 1, 1, 1, 90, 64, 64, 64, 0, 0, 64, 0, 0, 0, 0, 50};
    main->windows().show(KindKeyboard);
    kb = main->findChild<frmTastiera*>("frmTastiera");
    ASSERT_NE(kb, nullptr);
    // The window's menu entry stays disabled while it is open.
    EXPECT_FALSE(main->isEnabled("mnuTastiera"));
    // Nine slider messages on channel 4 (Vel On/Off send nothing), then the split point.
    ASSERT_EQ(driver.sent.size(), 10u);
    EXPECT_EQ(hex(driver.sent[0]), hex(bytes({0xB3, 7, 90})));
    // Bend is the fifth of the nine slider messages; the split message comes last.
    EXPECT_EQ(hex(driver.sent[4]), hex(bytes({0xE3, 0x7F, 64})));
    EXPECT_EQ(hex(driver.sent[9]), hex(bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x02, 50, 0x00, 0xF7})));
    EXPECT_TRUE(w<QCheckBox>("CheckHoldNote")->isChecked());
    EXPECT_TRUE(w<QPushButton>("CommHoldChord")->isEnabled());
    EXPECT_EQ(w<QLabel>("Label1_0")->text(), "C1");

    chooseChannel(9);
    // Click Key off also unchecks Hold Note.
    clickButton("CheckClickKey");   // off: Hold Note goes off too
    w<QScrollBar>("HScroll1")->setValue(0);
    driver.sent.clear();
    clickButton("CommChiudi");
    kb = nullptr;
    // Deferred deletes are flushed so the closed window is destroyed before findChild looks for
    // it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing sends only the all-notes-off, on the last chosen channel 9.
    EXPECT_EQ(hexAll(driver.sent), hexAll({bytes({0xB9, 123, 0})}));
    EXPECT_EQ(main->findChild<frmTastiera*>("frmTastiera"), nullptr);
    EXPECT_TRUE(main->isEnabled("mnuTastiera"));
    const auto& k = app->settings.Keyboard;
    // Written back: channel 9, click key 0, hold note 0, octave 0, volume still 90, split 50.
    EXPECT_EQ(k[0], 9);
    EXPECT_EQ(k[1], 0);
    EXPECT_EQ(k[2], 0);
    EXPECT_EQ(k[3], 0);
    EXPECT_EQ(k[4], 90);
    EXPECT_EQ(k[15], 50);
}

TEST_F(KeyboardWindow, BadSettingsBytesShowTheNearestValidValues)
{
    struct Case {
        const char* what;
        std::size_t byte;
        uint8_t value;
        const char* widget;
        int shown;
    };
    const Case cases[] = {
        {"slider above 127", 4, 200, "VScroll_0", 127},
        {"split below 36", 15, 20, "VScroll1", 36},
        {"split above 96", 15, 120, "VScroll1", 96},
        {"octave above 3", 3, 7, "HScroll1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from valid bytes with one spoiled, and its window is closed and deleted
        // before the next opens.
        app->settings.Keyboard = {0, 1, 0, 2, 100, 64, 64, 64, 0, 0, 64, 0, 0, 0, 0, 60};
        app->settings.Keyboard[c.byte] = c.value;
        main->windows().show(KindKeyboard);
        kb = main->findChild<frmTastiera*>("frmTastiera");
        ASSERT_NE(kb, nullptr);
        EXPECT_EQ(w<QScrollBar>(c.widget)->value(), c.shown);
        kb->closeWindow();
        kb = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A channel above 15 plays on channel 1; the sound value is what is written back.
    app->settings.Keyboard = {20, 1, 0, 2, 200, 64, 64, 64, 0, 0, 64, 0, 0, 0, 0, 60};
    driver.sent.clear();
    main->windows().show(KindKeyboard);
    kb = main->findChild<frmTastiera*>("frmTastiera");
    ASSERT_NE(kb, nullptr);
    // Volume 200 goes out as 127 on channel 0, where channel 20 falls back, and 127 is what
    // closing writes to byte 4.
    EXPECT_EQ(hex(driver.sent[0]), hex(bytes({0xB0, 7, 127})));
    EXPECT_EQ(w<QListWidget>("List1")->currentRow(), 0);
    EXPECT_EQ(w<QLabel>("Label1_0")->text(), "C2");
    kb->closeWindow();
    kb = nullptr;
    EXPECT_EQ(app->settings.Keyboard[0], 0);
    EXPECT_EQ(app->settings.Keyboard[4], 127);
}

TEST_F(KeyboardWindow, ClosedOutputSendsNothingAndTheWindowStillWorks)
{
    open();
    // With the output closed nothing reaches the driver, yet Text1 still updates and no prompt
    // appears.
    CloseMidiOut(app->midi, driver, app->notices);
    driver.sent.clear();
    click(0);
    setSlider(0, 5);
    EXPECT_TRUE(driver.sent.empty());
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "C/Do (36)");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(KeyboardWindow, KeysKeepTheirProportionsAsTheWindowScales)
{
    open();
    // Checked at two sizes: white keys about 7.2 times taller than wide (1440 / 200), black keys
    // about 0.6 of a white key's width, and key 60 inside the keyboard area.
    for (QSize size : {QSize(1000, 520), QSize(700, 420)}) {
        kb->subWindow()->resize(size);
        QApplication::processEvents();
        QWidget* white = key(0);
        QWidget* black = key(1);
        EXPECT_NEAR(double(white->height()) / white->width(), 1440.0 / 200.0, 0.6);
        EXPECT_NEAR(double(black->width()) / white->width(), 120.0 / 200.0, 0.15);
        EXPECT_LT(black->height(), white->height());
        EXPECT_LE(key(60)->geometry().right(), kb->keys()->width());
    }
}

} // namespace
