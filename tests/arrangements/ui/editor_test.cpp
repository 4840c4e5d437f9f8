/*
 * Drives the arrangement editor through its widgets and checks three things together: what each
 * control writes into the record held in app->arrEditor.edit, which parameter messages reach the
 * in-memory MIDI driver, and what a close or a new selection commits back into the source window's
 * image. The Editor fixture starts the application on a temp directory with scripted prompts and
 * an opened output. open() builds the edit record from a SourceWindow image before calling
 * frmEditArr::open, and takeSent() drains the driver so each expectation sees only the last step's
 * messages. EditorWithFiles opens real .arr and .pcg files through the menus, and EditorUndo puts
 * keyboard focus inside the editor so its undo and redo keys reach it. Prompt answers must be
 * queued before the call that asks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "base/Bytes.h"
#include "support/TempDir.h"
#include "session/App.h"
#include "uikit/ChildWindow.h"
#include "uikit/DeferredRun.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "formats/ArrImage.h"
#include "arrangements/ui/frmArrU.h"
#include "arrangements/ui/frmEditArr.h"
#include "formats/Fixtures.h"
#include "programs/ui/ProgramWindow.h"
#include "midi/MemoryMidiDriver.h"
#include "support/ScrollInput.h"

using namespace kelvora;
using namespace kelvora::arrrecord;
using kelvora::test::TempDir;

namespace {

// SysEx parameter change on channel 1.
std::string pc(int parameter, int value, int marker = 0)
{
    // Five fixed header bytes open every message; the tests compare whole strings, so the built
    // message must match what the editor sends byte for byte.
    std::string m("\xF0\x42\x30\x3C\x41", 5);
    m += char(parameter);
    m += char(value & 0x7F);
    // The third data byte is value / 128 unless marker is 1, when it is 0x7F: pc(0, 150) gives
    // data bytes 0, 22, 1, while pc(3, 255, 1) gives 3, 127, 0x7F.
    m += char(marker == 1 ? 0x7F : value / 128);
    m += '\xF7';
    return m;
}

// A user arrangement window stand-in: the common arrangement window on an image, sending nothing.
class SourceWindow : public ArrWindowBase {
public:
    // The image passed in becomes source->image, which the commit tests compare before and after
    // closing the editor.
    SourceWindow(frmMain& main, const std::string& img) : ArrWindowBase(main, "frmArrU")
    {
        buildControls("&Close");
        setWindowImage(img);
    }

protected:
    // Rows are built with the base's fileLine, so after a commit row 5 reads "16  Jazz      " from
    // the rewritten image.
    std::string listLine(int k) const override { return fileLine(k); }
    // Clicking a row sends nothing and Text1 stays empty, so the driver log holds only the
    // editor's own messages.
    void clickSend(int, const std::string&) override {}
    QString text1Of(int, const std::string&) const override { return {}; }
};

class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // dir, prompts and driver are declared before app and main, so members are destroyed in
        // reverse order and the app never outlives the prompts or driver it was given.
        app = std::make_unique<KelvoraApp>(prompts, driver, dir.dir());
        main = Startup(*app);
        ASSERT_TRUE(main);
        main->OpenStartupDevices();   // the step the event loop runs right after
        // Output port 0 is opened on the driver and MidiOutOpen is set by hand, so the editor's
        // messages are recorded in driver.sent.
        ASSERT_EQ(driver.openOutput(0), 0);
        app->midi.MidiOutOpen = true;
    }
    void TearDown() override
    {
        // Eight No answers are queued for any change prompt raised while main closes, so a test
        // that leaves an edited editor open discards rather than commits.
        prompts.answers.assign(8, AnswerNo);
        if (main)
            main->close();
    }

    // A user file image whose arrangement 5 is a plain record; tweak() changes record bytes.
    static std::string fileImage(bool readOnly = false)
    {
        // Starts from kSize zero bytes; every field not set below stays 0, so keyboard assign,
        // chord scan, drum map and play states load at their first entries.
        std::string image(arrimage::kSize, '\0');
        setByte(image, arrimage::kKind, 3);
        setByte(image, arrimage::kReadOnly, readOnly ? 1 : 0);
        setByte(image, arrimage::kSlot, 2);
        // The path text ends in SONG1, which the editor's title shows as SONG1.arr.
        putBytes(image, arrimage::kPath, padded(test::TempDir().dir() + "/SONG1", arrimage::kPathSize));
        for (int k = 0; k < arrimage::kArrangements; ++k)
            putBytes(image, arrimage::nameOffset(k), padded("Arr" + std::to_string(k), 10));
        // Arrangement 5's record is named Ballad while its name-table entry stays Arr5;
        // ClosingCommitsIntoTheSourceWindow checks both become Jazz.
        const std::size_t rec = arrimage::recordOffset(5);
        putBytes(image, rec, padded("Ballad", 10));
        // Tempo byte 90 shows as slider value 120: the tests see 121 stored as 91 and 150 as 120,
        // an offset of 30.
        setByte(image, rec + kTempo, 90);
        setByte(image, rec + kSplit, 60);
        // Transpose 245 is -11 as a signed byte and selects index 22 of Combo1_3, whose text is "
        // -11"; index 12 writes 255, that is -1.
        setByte(image, rec + kTranspose, 245);
        setByte(image, rec + kFx1Type, 0);
        // Effect 1 loads as type 0 with level 77: its level bar starts disabled, and undoing a
        // later type change restores 77 without sending it.
        setByte(image, rec + kFx1Level, 77);
        setByte(image, rec + kFx2Type, 1);
        // Effect 2, type 1 at level 100, shows as Hall with its level label reading FX.
        setByte(image, rec + kFx2Level, 100);
        for (int t = 0; t < kTrackCount; ++t) {
            setByte(image, rec + trackOffset(t) + kTrackPan, 15);
            setByte(image, rec + trackOffset(t) + kTrackVolume, 100);
        }
        // Pan 255 on track 1 shows as OFF in Label1_4, with the pan bar VScroll1_5 at 1.
        setByte(image, rec + trackOffset(1) + kTrackPan, 255);
        setByte(image, rec + trackOffset(6) + kTrackProgram, 3); // A14
        return image;
    }

    // Each call creates a new SourceWindow and replaces source; the record the editor gets is
    // built from that window's image.
    frmEditArr* open(bool readOnly = false)
    {
        source = new SourceWindow(*main, fileImage(readOnly));
        source->showInFrame();
        // The static local builds the name tables once per process and every later open() reuses
        // them.
        static const NameTables tables = BuildNameTables();
        const EditRecord record = BuildEditRecord(tables, source->image, 5);
        // Whatever was sent while the source window opened is dropped, so the tests count only the
        // editor's messages.
        driver.sent.clear();
        // The editor of a row the instrument holds: its changes go out.
        app->arrEditor.edit = record;
        app->arrEditor.InstrumentSerial = app->midi.ArrangementSerial;
        // frmEditArr::open works from app->arrEditor, so edit and InstrumentSerial must be set
        // before it; SoloLightsTheButtonsAndSurvivesReopening reopens with no new record.
        return frmEditArr::open(*main);
    }

    // Returns everything sent since the last take or clear and empties the log, so consecutive
    // expectations never see the same message twice.
    std::vector<std::string> takeSent()
    {
        auto out = driver.sent;
        driver.sent.clear();
        return out;
    }
    // Reads the record being edited, not the source image; at() throws on an offset past its end.
    uint8_t rec(std::size_t offset) const { return app->arrEditor.edit.at(offset); }
    // Looks up by object name; a missing name gives nullptr, which the tests use to prove a
    // control does not exist.
    template <class W> W* child(frmEditArr* e, const char* name) { return e->findChild<W*>(name); }

    TempDir dir;
    ScriptedPrompts prompts;
    MemoryMidiDriver driver;
    std::unique_ptr<KelvoraApp> app;
    std::unique_ptr<frmMain> main;
    SourceWindow* source = nullptr;
};

} // namespace

TEST_F(Editor, EveryControlUnderItsName)
{
    frmEditArr* e = open();
    auto* tabs = child<QTabWidget>(e, "SSTab1");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "General, Drum, Percussion, Bass");
    EXPECT_EQ(tabs->tabText(1), "ACC1, ACC2, ACC3, KBD1, KBD2");
    const std::pair<const char*, const char*> frames[] = {
        {"General", nullptr}, {"Drum", nullptr}, {"Percussion", nullptr}, {"Bass", nullptr}, {"Switches", nullptr},
        {"ChordST", "Chord Scanning Type"}, {"Frame1_2", "ACC1"}, {"Frame1_0", "ACC2"}, {"Frame1_1", "ACC3"},
        {"KBD1", "KBD1"}, {"KBD2", "KBD2"}};
    // A frame with a null caption is only required to exist.
    for (auto [name, caption] : frames) {
        auto* f = child<QGroupBox>(e, name);
        ASSERT_TRUE(f) << name;
        if (caption) {
            EXPECT_EQ(f->title(), caption);
        }
    }
    // Lists that exist and lists that a track does not have.
    int combos = 0;
    // Counts which of the names Combo1_0 to Combo1_56 exist; the sum below gives 49.
    for (int i = 0; i <= 56; ++i)
        combos += child<QComboBox>(e, ("Combo1_" + std::to_string(i)).c_str()) ? 1 : 0;
    EXPECT_EQ(combos, 9 + 8 * 3 + 6 + 6 + 4); // general + sends/play + octaves + outputs + wraps
    for (const char* missing : {"Combo1_12", "Combo1_15", "Combo1_18", "Combo1_46", "Combo1_48", "Combo1_52", "Combo1_54"})
        EXPECT_FALSE(child<QComboBox>(e, missing)) << missing;
    // The effect type list has 48 entries and runs backwards: index 46 is Hall (type 1), 47 is No
    // Effect (type 0), and 0 is type 47.
    EXPECT_EQ(child<QComboBox>(e, "Combo1_2")->count(), 48);
    EXPECT_EQ(child<QComboBox>(e, "Combo1_3")->itemText(22), " -11");
    EXPECT_EQ(child<QComboBox>(e, "Combo1_11")->itemText(2), "SOLO");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(child<QPushButton>(e, ("Command1_" + std::to_string(i)).c_str())->text(), i % 2 ? "S" : "M");
    for (int i = 0; i <= 17; ++i)
        EXPECT_EQ(i != 1, child<QScrollBar>(e, ("VScroll1_" + std::to_string(i)).c_str()) != nullptr) << i;
    for (int i = 0; i <= 18; ++i)
        EXPECT_EQ(i != 2, child<QLineEdit>(e, ("Text1_" + std::to_string(i)).c_str()) != nullptr) << i;
    EXPECT_EQ(child<QCheckBox>(e, "Check1_8")->text(), "Chord Latch");
    EXPECT_EQ(e->kind(), KindEditArr);
    // The editor keeps a one-byte image of its own; the record it edits lives in
    // app->arrEditor.edit.
    EXPECT_EQ(e->image.size(), 1u);
}

TEST_F(Editor, LoadingFillsTheControlsAndSendsNothing)
{
    frmEditArr* e = open();
    // The loaded title keeps the name's ten-character padding; after typing, the title in
    // ClosingCommitsIntoTheSourceWindow has none.
    EXPECT_EQ(e->windowTitle().toStdString(), "Edit Arrangement  SONG1.arr / Ballad    ");
    EXPECT_EQ(child<QLineEdit>(e, "Text1_0")->text(), "Ballad");
    // Byte 90 plus the offset of 30.
    EXPECT_EQ(child<QScrollBar>(e, "VScroll1_0")->value(), 120);
    EXPECT_EQ(child<QLabel>(e, "Label1_25")->text(), "120");
    EXPECT_EQ(child<QComboBox>(e, "Combo1_3")->currentIndex(), 22);
    EXPECT_EQ(child<QLabel>(e, "Label1_4")->text(), "OFF");       // Percussion pan
    EXPECT_EQ(child<QScrollBar>(e, "VScroll1_5")->value(), 1);
    EXPECT_FALSE(child<QScrollBar>(e, "HScroll1_0")->isEnabled()); // effect 1: no effect
    EXPECT_TRUE(child<QLabel>(e, "Label1_24")->isHidden());
    // A level of 100 is shown as FX rather than a number.
    EXPECT_EQ(child<QLabel>(e, "Label1_23")->text(), "FX");
    EXPECT_EQ(child<QComboBox>(e, "Combo1_9")->currentText(), "Hall");
    // Track 6 (KBD1) program byte 3 shows in its bank box Text1_16 as A 14; trimmed() drops the
    // box's padding.
    EXPECT_EQ(child<QLineEdit>(e, "Text1_16")->text().trimmed(), "A 14");
    // Split byte 60 shows as C4; 61 gives C4# and 72 gives C5 in the tests below.
    EXPECT_EQ(child<QLabel>(e, "Label1_0")->text(), "C4");
    EXPECT_TRUE(driver.sent.empty());
    EXPECT_TRUE(app->arrEditor.flags.EditorOpen);
    EXPECT_FALSE(app->arrEditor.flags.EditorChanged);
    // Paste and Save are disabled in the main menu while the freshly opened editor is in front.
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));
    EXPECT_FALSE(main->isEnabled("mnuSalva"));
}

TEST_F(Editor, ChangesThroughTheWidgetsAreWrittenAndSent)
{
    frmEditArr* e = open();
    child<QComboBox>(e, "Combo1_3")->setCurrentIndex(12);            // transpose -1
    EXPECT_EQ(rec(kTranspose), 255);
    child<QScrollBar>(e, "VScroll1_0")->setValue(121);
    // Slider 121 stores 91, the byte being the slider value minus 30.
    EXPECT_EQ(rec(kTempo), 91);
    child<QScrollBar>(e, "VScroll1_11")->setValue(1);                // ACC2 pan off
    EXPECT_EQ(child<QLabel>(e, "Label1_10")->text(), "OFF");
    child<QScrollBar>(e, "VScroll1_16")->setValue(64);               // KBD2 volume
    EXPECT_EQ(child<QLabel>(e, "Label1_15")->text(), "64");
    child<QComboBox>(e, "Combo1_55")->setCurrentIndex(2);            // drum map Dr3: no message
    child<QComboBox>(e, "Combo1_53")->setCurrentIndex(1);            // KBD2 play state: no message
    child<QCheckBox>(e, "Check1_5")->setChecked(true);               // chord scan high: no message
    child<QScrollBar>(e, "HScroll1_2")->setValue(61);
    EXPECT_EQ(child<QLabel>(e, "Label1_0")->text(), "C4#");
    // Only five of the eight changes send. A negative byte or pan off (255) goes with the marker,
    // as pc(52, 255, 1) for ACC2 pan.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(3, 255, 1), pc(0, 121), pc(52, 255, 1), pc(81, 64), pc(2, 61)}));
    // Drum map index 2 is written into all four kDrumMap bytes.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(rec(kDrumMap + k), 2);
    // KBD2 is track 7; its play state index 1 is stored as 4.
    EXPECT_EQ(rec(trackOffset(7) + kTrackState), 4);
    // Chord scan checked stores 2.
    EXPECT_EQ(rec(kChordScan), 2);
    EXPECT_TRUE(app->arrEditor.flags.EditorChanged);

    // Typing a list entry in any letter case selects it.
    child<QComboBox>(e, "Combo1_4")->lineEdit()->clear();
    QTest::keyClicks(child<QComboBox>(e, "Combo1_4")->lineEdit(), " 1&3");
    // The typed text " 1&3" selects index 6, which goes out as pc(4, 6).
    EXPECT_EQ(child<QComboBox>(e, "Combo1_4")->currentIndex(), 6);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(4, 6)}));
}

TEST_F(Editor, TempoAndTrackSlidersGoUpWhereTheThumbGoesUp)
{
    frmEditArr* e = open();
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_0"), QStyle::SC_ScrollBarSubLine);    // tempo 120
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_2"), QStyle::SC_ScrollBarAddLine);    // track 1 volume 100
    // Up on the tempo bar raises 120 to 121 and down on the volume bar lowers 100 to 99, so both
    // bars have their maximum at the top.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(0, 121), pc(11, 99)}));
    EXPECT_EQ(rec(kTempo), 91);
    const struct {
        const char* name;
        int from;
    } bars[] = {{"VScroll1_0", 120}, {"VScroll1_2", 64}, {"VScroll1_3", 17}};
    for (const auto& b : bars) {
        auto* bar = child<QScrollBar>(e, b.name);
        ASSERT_NE(bar, nullptr) << b.name;
        test::expectUpIsMore(bar, b.from, [bar](int v) { bar->setValue(v); });
    }
}

TEST_F(Editor, FitsTheMainWindowAndScrollsToEveryControl)
{
    main->showNormal();
    // The main window is restored to normal and sized 900x650 before the editor opens, giving the
    // editor a known viewport to fit.
    main->resize(900, 650);
    QApplication::processEvents();
    frmEditArr* e = open();
    const QRect area = main->mdiArea()->viewport()->rect();
    const QRect frame = e->subWindow()->geometry();
    // The whole frame, not just its origin, must lie in the MDI viewport; the message prints the
    // frame size on failure.
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    auto* scroll = child<QScrollArea>(e, "EditorScroll");
    ASSERT_NE(scroll, nullptr);
    // The controls keep their size: the scroll bars take up what does not fit.
    const QSize content = scroll->widget()->size();
    // The scroll area's widget is never squeezed below its minimum size hint.
    EXPECT_GE(content.width(), scroll->widget()->minimumSizeHint().width());
    EXPECT_GE(content.height(), scroll->widget()->minimumSizeHint().height());
    // Page Down and End on the scroll bars bring the lowest and rightmost controls into view.
    for (const char* name : {"Check1_8", "VScroll1_7", "Text1_0"}) {
        SCOPED_TRACE(name);
        auto* control = child<QWidget>(e, name);
        ASSERT_NE(control, nullptr);
        // Both bars go Home first, so each control is reached from the top-left corner.
        for (QScrollBar* bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
            QTest::keyClick(bar, Qt::Key_Home);
        const auto visible = [&] {
            const QRect r(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            return scroll->viewport()->rect().contains(r);
        };
        // At most 40 rounds. Each round pages down only on an axis where the control still reaches
        // past the viewport, so an axis already in view stays put.
        for (int i = 0; i < 40 && !visible(); ++i) {
            const QRect r(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            if (r.bottom() > scroll->viewport()->height())
                QTest::keyClick(scroll->verticalScrollBar(), Qt::Key_PageDown);
            if (r.right() > scroll->viewport()->width())
                QTest::keyClick(scroll->horizontalScrollBar(), Qt::Key_PageDown);
        }
        EXPECT_TRUE(visible());
    }
}

TEST_F(Editor, EffectTypeProposesTheRememberedLevel)
{
    frmEditArr* e = open();
    auto* type1 = child<QComboBox>(e, "Combo1_2");
    auto* level1 = child<QScrollBar>(e, "HScroll1_0");
    // Effect 1 loads as No Effect with its bar disabled, so it is enabled by hand; the type change
    // must then keep it enabled.
    level1->setEnabled(true);
    type1->setCurrentIndex(46);                                       // Hall
    EXPECT_TRUE(level1->isEnabled());
    EXPECT_FALSE(child<QLabel>(e, "Label1_24")->isHidden());
    // Hall proposes 25 before any level is remembered, and type byte 1 and level 25 are stored
    // together.
    EXPECT_EQ(level1->value(), 25);
    EXPECT_EQ(child<QLabel>(e, "Label1_24")->text(), "25");
    EXPECT_EQ(rec(kFx1Type), 1);
    EXPECT_EQ(rec(kFx1Level), 25);
    // The type goes out first, then the level the scroll bar moved to.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(6, 1), pc(7, 25)}));

    // Moving the level to 100 stores it in EffectLevelDefaults[0], the slot for effect 1, and the
    // label switches to FX.
    level1->setValue(100);
    EXPECT_EQ(child<QLabel>(e, "Label1_24")->text(), "FX");
    EXPECT_EQ(app->settings.EffectLevelDefaults[0], 100);
    type1->setCurrentIndex(0);                                        // Delay/Rotary, type 47
    type1->setCurrentIndex(46);                                       // Hall again: 100 remembered
    EXPECT_EQ(level1->value(), 100);
    // No Effect disables and hides the level but leaves the stored level byte at 100.
    type1->setCurrentIndex(47);                                       // No Effect
    EXPECT_FALSE(level1->isEnabled());
    EXPECT_TRUE(child<QLabel>(e, "Label1_24")->isHidden());
    EXPECT_EQ(rec(kFx1Level), 100);
}

TEST_F(Editor, SoloLightsTheButtonsAndSurvivesReopening)
{
    frmEditArr* e = open();
    QTest::mouseClick(child<QPushButton>(e, "Command1_9"), Qt::LeftButton); // solo ACC2
    std::vector<std::string> solo;
    // Solo sends one message per track, parameter 15 + 10 * t: value 1 for the seven other tracks
    // and 0 for ACC2 (t = 4).
    for (int t = 0; t < 8; ++t)
        solo.push_back(pc(15 + 10 * t, t == 4 ? 0 : 1));
    EXPECT_EQ(takeSent(), solo);
    auto colour = [&](frmEditArr* w, int i) {
        return child<QPushButton>(w, ("Command1_" + std::to_string(i)).c_str())->palette().color(QPalette::Button);
    };
    // The S button lights in the solo colour, the other tracks' M buttons in the mute colour, and
    // ACC2's own M button, Command1_8, does not.
    EXPECT_EQ(colour(e, 9), frmEditArr::soloColour());
    EXPECT_EQ(colour(e, 0), frmEditArr::muteColour());
    EXPECT_NE(colour(e, 8), frmEditArr::muteColour());
    // Solo does not count as a change of the record, so EditorChanged stays false.
    EXPECT_FALSE(app->arrEditor.flags.EditorChanged);

    // processEvents lets the closed frame go before a new editor opens from the same
    // app->arrEditor state, which still has ACC2 soloed.
    ASSERT_TRUE(e->closeWindow());
    QApplication::processEvents();
    frmEditArr* again = frmEditArr::open(*main);
    EXPECT_EQ(colour(again, 9), frmEditArr::soloColour());
    // A second click on the lit S button ends the solo: all eight tracks get 0 and the mute colour
    // goes.
    QTest::mouseClick(child<QPushButton>(again, "Command1_9"), Qt::LeftButton);
    std::vector<std::string> off;
    for (int t = 0; t < 8; ++t)
        off.push_back(pc(15 + 10 * t, 0));
    EXPECT_EQ(takeSent(), off);
    EXPECT_NE(colour(again, 0), frmEditArr::muteColour());
}

// Where it reopens when the stored place is out of reach: RealInput.EditorReopensInsideTheVisibleArea.
TEST_F(Editor, ClosingStoresTheFramePosition)
{
    frmEditArr* e = open();
    // The sub-window frame is moved, because the stored place is the frame's.
    e->subWindow()->move(30, 20);
    ASSERT_TRUE(e->closeWindow());
    QApplication::processEvents();
    // Closing writes the frame's left and top into the ToolEditArr slot of the settings.
    EXPECT_EQ(app->settings.ToolWindows[ToolEditArr].Left, 30);
    EXPECT_EQ(app->settings.ToolWindows[ToolEditArr].Top, 20);
}

TEST_F(Editor, ProgramBoxHighlight)
{
    frmEditArr* e = open();
    auto* kbd1 = child<QLineEdit>(e, "Text1_15");
    auto* drum = child<QLineEdit>(e, "Text1_3");
    const QColor normal = drum->palette().color(QPalette::Base);
    // A click lights the box and records its number, 15 for Text1_15.
    QTest::mouseClick(kbd1, Qt::LeftButton);
    EXPECT_EQ(kbd1->palette().color(QPalette::Base), frmEditArr::highlightColour());
    EXPECT_EQ(app->arrEditor.SelectedProgramBox, 15);
    QTest::mouseClick(drum, Qt::LeftButton);
    EXPECT_EQ(kbd1->palette().color(QPalette::Base), normal);
    EXPECT_EQ(drum->palette().color(QPalette::Base), frmEditArr::highlightColour());
    child<QScrollBar>(e, "VScroll1_2")->setValue(3);                    // any scroll bar clears it
    EXPECT_EQ(drum->palette().color(QPalette::Base), normal);
    // Clearing resets both the box number and the selected flag.
    EXPECT_EQ(app->arrEditor.SelectedProgramBox, kNoProgramBox);
    EXPECT_FALSE(app->arrEditor.ProgramBoxSelected);
}

TEST_F(Editor, ClosingCommitsIntoTheSourceWindow)
{
    frmEditArr* e = open();
    auto* name = child<QLineEdit>(e, "Text1_0");
    // selectAll then typing replaces the whole name, and the title follows the keys.
    name->selectAll();
    QTest::keyClicks(name, "Jazz");
    EXPECT_EQ(e->windowTitle().toStdString(), "Edit Arrangement  SONG1.arr / Jazz");
    child<QScrollBar>(e, "VScroll1_0")->setValue(150);
    // Renaming sends nothing; only the tempo change goes out.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(0, 150)}));

    // Cancel on the change prompt must leave the editor and its unsaved edit in place.
    prompts.answers = {AnswerCancel};
    EXPECT_FALSE(e->closeWindow());
    EXPECT_TRUE(app->arrEditor.EditorCloseCancelled);
    EXPECT_EQ(main->windows().first<frmEditArr>(), e);

    // Yes commits; the prompt checked below is the three-button one.
    prompts.answers = {AnswerYes};
    EXPECT_TRUE(e->closeWindow());
    QApplication::processEvents();
    EXPECT_FALSE(main->windows().first<frmEditArr>());
    // rfind with position 0 returns 0 only when the prompt text starts with that sentence.
    EXPECT_EQ(prompts.last()->text.rfind("The Arrangement has changed.", 0), 0u);
    EXPECT_EQ(prompts.last()->buttons, Buttons::YesNoCancel);
    const std::size_t r = arrimage::recordOffset(5);
    // The commit rewrites the record's name padded to ten characters, its tempo byte (slider 150
    // is 120), the name-table entry, the image's modified byte and the list row, labelled 16 for
    // arrangement 5.
    EXPECT_EQ(bytesAt(source->image, r, 10), "Jazz      ");
    EXPECT_EQ(byteAt(source->image, r + kTempo), 120);
    EXPECT_EQ(bytesAt(source->image, arrimage::nameOffset(5), 10), "Jazz      ");
    EXPECT_EQ(byteAt(source->image, arrimage::kModified), 1);
    EXPECT_EQ(source->List1->item(5)->text(), "16  Jazz      ");
    EXPECT_FALSE(app->arrEditor.flags.EditorOpen);
    EXPECT_FALSE(app->arrEditor.EditorCloseCancelled);
}

// ---------------------------------------------------------------- with the real windows

namespace {

class EditorWithFiles : public Editor {
protected:
    // Opens dir/SONG1.arr through the open dialog; arrangement 5 gets tempo byte 90 and the
    // given ACC1 program byte.
    frmArrU* openFile(bool readOnly = false, uint8_t acc1Program = 0)
    {
        Bytes arr = test::arrFile();
        // Records in the .arr file are 131 bytes each from kRecords, so record 5 starts at
        // kRecords + 655.
        setByte(arr, arrfile::kRecords + 131 * 5 + kTempo, 90);
        setByte(arr, arrfile::kRecords + 131 * 5 + trackOffset(3) + kTrackProgram, acc1Program);
        dir.write("SONG1.arr", arr);
        // The scripted open dialog returns this file with the read-only flag; it must be queued
        // before the menu action asks for it.
        prompts.files = {FileDialogResult{dir.file("SONG1.arr"), readOnly}};
        main->action(MenuItem::mnuOpenArrU)->trigger();
        return main->windows().first<frmArrU>();
    }
    void select(ArrWindowBase* w, int index)
    {
        w->clickArrangement(index);
        // Part of the click's work runs on Timer0; waiting until it is no longer pending lets the
        // editor and any prompt catch up. qWaitFor gives up after its default timeout and the
        // assertion fails.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer0->pending(); }));
    }
    frmEditArr* edit(ArrWindowBase* w, int index)
    {
        select(w, index);
        // An ASSERT in select only returns from select, so its fatal failure is checked here
        // before the window is used further.
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        // Messages from selecting the row are dropped, so the tests see only what the editor
        // sends.
        driver.sent.clear();
        w->CommEdit_Click();
        return main->windows().first<frmEditArr>();
    }
    // Opens dir/USER.pcg: program 5 named "Own Five", program 6 a reference to A35 named "Ref Six".
    bool openUserPrograms()
    {
        Bytes pcg = test::pcgFile();
        // Program names are ten characters each from kNames, so offsets 50 and 60 are programs 5
        // and 6.
        putBytes(pcg, pcgfile::kNames + 50, "Own Five  ");
        putBytes(pcg, pcgfile::kNames + 60, "Ref Six   ");
        // Records are 164 bytes, so this is record 6; the 20 written two bytes in is the program
        // later sent as pc(40, 20) and shown as A 35.
        setByte(pcg, pcgfile::kRecords + 164 * 6, 1);
        setByte(pcg, pcgfile::kRecords + 164 * 6 + 1, 0);
        setByte(pcg, pcgfile::kRecords + 164 * 6 + 2, 20);
        dir.write("USER.pcg", pcg);
        // Returns whether the user program window opened.
        return main->windows().openPcgFile(KindPcgUser, dir.file("USER.pcg"), false);
    }
    ProgramWindow* programWindow(int kind)
    {
        // nullptr when no window of that kind is open or it is not a ProgramWindow.
        return qobject_cast<ProgramWindow*>(main->windows().byKind(kind));
    }
};

} // namespace

TEST_F(EditorWithFiles, CommittedEditMarksTheFileAndASaveWritesIt)
{
    frmArrU* w = openFile();
    ASSERT_TRUE(w);
    frmEditArr* e = edit(w, 5);
    ASSERT_TRUE(e);
    // The editor loads the row's own name, Arr5.
    EXPECT_EQ(child<QLineEdit>(e, "Text1_0")->text(), "Arr5");
    // The file window's Edit button stays disabled while its editor is open.
    EXPECT_FALSE(w->CommEdit->isEnabled());
    child<QScrollBar>(e, "VScroll1_0")->setValue(150);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(0, 150)}));

    prompts.answers = {AnswerYes};
    ASSERT_TRUE(e->closeWindow());
    // The commit marks the window's image modified but leaves the file on disk alone.
    EXPECT_EQ(byteAt(w->image, arrimage::kModified), 1);
    EXPECT_EQ(byteAt(dir.read("SONG1.arr"), arrfile::kRecords + 131 * 5 + kTempo), 90); // not saved yet

    // The file's window is made active so Save acts on it and not on the editor.
    main->mdiArea()->setActiveSubWindow(w->subWindow());
    main->action(MenuItem::mnuSalva)->trigger();
    const std::string saved = dir.read("SONG1.arr");
    // The saved file keeps the full .arr size, record 5 gets tempo byte 120 from slider 150, and
    // record 4 matches the fixture byte for byte.
    ASSERT_EQ(saved.size(), std::size_t(arrfile::kSize));
    EXPECT_EQ(byteAt(saved, arrfile::kRecords + 131 * 5 + kTempo), 120);
    EXPECT_EQ(bytesAt(saved, arrfile::kRecords + 131 * 4, 131), bytesAt(test::arrFile(), arrfile::kRecords + 131 * 4, 131));
}

// A read-only source, a stand-in window or a file opened read-only, refuses the commit and
// keeps the editor open with its changes; No then discards them.
TEST_F(EditorWithFiles, ReadOnlySourceRefusesTheCommitAndKeepsTheEditorOpen)
{
    struct Case {
        const char* what;
        std::function<std::pair<ChildWindow*, frmEditArr*>()> open;
    };
    const Case cases[] = {
        {"stand-in window", [&] { frmEditArr* e = open(true); return std::pair<ChildWindow*, frmEditArr*>{source, e}; }},
        {"file window", [&] { frmArrU* w = openFile(true); return std::pair<ChildWindow*, frmEditArr*>{w, w ? edit(w, 5) : nullptr}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [src, e] = c.open();
        ASSERT_TRUE(src && e);
        child<QScrollBar>(e, "VScroll1_0")->setValue(150);
        // Copy of the source image taken before the refused commit; it must still match after both
        // the refusal and the discard.
        const std::string before = src->image;
        prompts.answers = {AnswerYes};
        EXPECT_FALSE(e->closeWindow());
        ASSERT_TRUE(prompts.last());
        EXPECT_EQ(prompts.last()->text, "Read Only File");
        EXPECT_EQ(src->image, before);
        EXPECT_EQ(main->windows().first<frmEditArr>(), e);
        EXPECT_TRUE(app->arrEditor.flags.EditorChanged);
        EXPECT_TRUE(app->arrEditor.EditorCloseCancelled);
        EXPECT_EQ(child<QScrollBar>(e, "VScroll1_0")->value(), 150);
        // The record still holds 120, the byte for slider 150, so the refused edit was kept rather
        // than reloaded.
        EXPECT_EQ(rec(kTempo), 120);

        prompts.answers = {AnswerNo};                                      // discard
        EXPECT_TRUE(e->closeWindow());
        QApplication::processEvents();
        EXPECT_FALSE(main->windows().first<frmEditArr>());
        EXPECT_EQ(src->image, before);
    }
}

TEST_F(EditorWithFiles, SelectionFollowsAfterCommitOrDiscard)
{
    frmArrU* w = openFile();
    frmEditArr* e = edit(w, 5);
    ASSERT_TRUE(e);
    child<QScrollBar>(e, "VScroll1_0")->setValue(150);

    prompts.answers = {AnswerCancel};                     // keep editing arrangement 5
    // Selecting another row while the editor holds a change asks first; Cancel keeps arrangement 5
    // loaded.
    select(w, 7);
    EXPECT_EQ(child<QLineEdit>(e, "Text1_0")->text(), "Arr5");
    EXPECT_TRUE(app->arrEditor.flags.EditorChanged);

    prompts.answers = {AnswerNo};                         // discard, then show arrangement 7
    // No discards the change and loads the new row; the file's modified byte stays 0 because
    // nothing was committed.
    select(w, 7);
    EXPECT_EQ(child<QLineEdit>(e, "Text1_0")->text(), "Arr7");
    EXPECT_EQ(app->arrEditor.edit.index(), 7);
    EXPECT_FALSE(app->arrEditor.flags.EditorChanged);
    EXPECT_EQ(byteAt(w->image, arrimage::kModified), 0);

    // Closing the file closes its editor first.
    prompts.answers = {AnswerNo};
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
    EXPECT_FALSE(main->windows().first<frmEditArr>());
}

TEST_F(EditorWithFiles, ProgramsAssignedFromTheProgramWindows)
{
    frmArrU* w = openFile();
    frmEditArr* e = edit(w, 5);
    ASSERT_TRUE(e);
    struct Case {
        const char* what;
        int kind;     // program window
        int row;
        int box;      // program box of the track
        std::string message;
        uint8_t program, bank;
        std::string bankText;
    };
    ASSERT_TRUE(openUserPrograms());
    // Program windows of kinds 6 and 10 are opened for the bank B and drum kit cases.
    main->windows().show(6);
    main->windows().show(10);
    // The expected names come from the app's own tables: entry 1 of ProgramNameTable, and the
    // tenth ten-character slot of DrumKitNameTable, kit 9.
    const std::string bankB0 = app->names.ProgramNameTable[1].substr(0, 10);
    const std::string drum9 = app->names.DrumKitNameTable.substr(90, 10);
    // Each case gives the window, the clicked row, the box, the one message, the stored program
    // and bank, and the bank text; row 9 of the drum kits stores program 9, bank 2 and sends
    // pc(10, 393), data bytes 9 and 3.
    const Case cases[] = {
        {"bank B to KBD1", 6, 0, 15, pc(70, 64), 64, 0, "B  11"},
        {"drum kit to Drum", 10, 9, 3, pc(10, 393), 9, 2, "Dr  22"},
        {"own user program to Bass", KindPcgUser, 5, 7, pc(30, 197), 69, 1, "U  16"},
        {"reference record to ACC1", KindPcgUser, 6, 9, pc(40, 20), 20, 0, "A  35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWindow* pw = programWindow(c.kind);
        ASSERT_TRUE(pw);
        auto* box = child<QLineEdit>(e, ("Text1_" + std::to_string(c.box)).c_str());
        QTest::mouseClick(box, Qt::LeftButton);
        // The click must have selected the box, otherwise List1_Click would go to the instrument
        // instead.
        ASSERT_EQ(app->arrEditor.SelectedProgramBox, c.box);
        // EditorChanged is cleared per case so each case proves that its own assignment set it.
        app->arrEditor.flags.EditorChanged = false;
        driver.sent.clear();
        pw->List1_Click(c.row);
        EXPECT_EQ(takeSent(), std::vector<std::string>{c.message});
        // Program boxes are Text1_3, 5, ... 17 for tracks 0 to 7, each followed by its bank box:
        // box 15 is track (15 - 3) / 2 = 6, KBD1, with bank box Text1_16.
        const int t = (c.box - 3) / 2;
        EXPECT_EQ(rec(trackOffset(t) + kTrackProgram), c.program);
        EXPECT_EQ(rec(trackOffset(t) + kTrackBank), c.bank);
        EXPECT_EQ(child<QLineEdit>(e, ("Text1_" + std::to_string(c.box + 1)).c_str())->text().toStdString(), c.bankText);
        EXPECT_TRUE(app->arrEditor.flags.EditorChanged);
    }
    EXPECT_EQ(child<QLineEdit>(e, "Text1_15")->text().toStdString(), bankB0);
    EXPECT_EQ(child<QLineEdit>(e, "Text1_3")->text().toStdString(), drum9);
    EXPECT_EQ(child<QLineEdit>(e, "Text1_7")->text().toStdString(), "Own Five  ");
    EXPECT_EQ(child<QLineEdit>(e, "Text1_9")->text().toStdString(), "Ref Six   ");

    // Without a highlighted box a click selects the program on the instrument instead.
    child<QScrollBar>(e, "VScroll1_2")->setValue(10);
    driver.sent.clear();
    programWindow(6)->List1_Click(0);
    // Bank B, program 64 of bank 0, on the window's channel 2.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{std::string("\xB1\x00\x00\xB1\x20\x00\xC1\x40", 8)}));
}

TEST_F(Editor, SplitPointMovesTheOpenKeyboardsMarker)
{
    // The keyboard window is opened before the editor, and its VScroll1 then follows the split
    // point.
    main->windows().show(KindKeyboard);
    QWidget* keyboard = main->windows().byKind(KindKeyboard);
    ASSERT_TRUE(keyboard);
    frmEditArr* e = open();
    driver.sent.clear();
    child<QScrollBar>(e, "HScroll1_2")->setValue(72);
    EXPECT_EQ(keyboard->findChild<QScrollBar*>("VScroll1")->value(), 72);
    EXPECT_EQ(child<QLabel>(e, "Label1_0")->text(), "C5");
    // The editor sends the split point once; the keyboard does not send it again.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(2, 72)}));
}

// ---------------------------------------------------------------- undo and redo

namespace {

// Whole expected messages for tempo 120 and 121, compared with what undo and redo send.
const std::string kTempo120("\xF0\x42\x30\x3C\x41\x00\x78\x00\xF7", 9);
const std::string kTempo121("\xF0\x42\x30\x3C\x41\x00\x79\x00\xF7", 9);

// The editor's keys, pressed where the focus is inside the editor.
void pressUndoKeys(QWidget* focus) { QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
void pressRedoKeys(QWidget* focus) { QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier); }

// Drags the thumb of a vertical scroll bar by dy pixels in a few moves.
void dragThumb(QScrollBar* bar, int dy)
{
    // Starts at the centre of the thumb as the current style draws it.
    const QPoint from = test::scrollPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Four moves of a quarter of dy each (integer division: -12 gives -3, -6, -9, -12) let the bar
    // report values during the drag, before the release.
    for (int k = 1; k <= 4; ++k)
        QTest::mouseMove(bar, from + QPoint(0, dy * k / 4));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, dy));
}

} // namespace

class EditorUndo : public Editor {
protected:
    // The main window is shown and activated first, because keyboard focus only goes into an
    // active window.
    frmEditArr* openActive()
    {
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        frmEditArr* e = open();
        // The focus goes into the editor as a click puts it there.
        focus = child<QComboBox>(e, "Combo1_1");
        // Combo1_1 is kept in focus for the key helpers.
        QTest::mouseClick(focus, Qt::LeftButton);
        QApplication::processEvents();
        driver.sent.clear();
        return e;
    }
    QPushButton* button(frmEditArr* e, const char* name) { return child<QPushButton>(e, name); }
    QWidget* focus = nullptr;
};

TEST_F(EditorUndo, UndoButtonSendsTheOldTempoAndRedoTheNewOne)
{
    // Buttons are clicked with the mouse, so plain open() serves without focus in the editor.
    frmEditArr* e = open();
    auto* undo = button(e, "CommUndo");
    auto* redo = button(e, "CommRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_EQ(redo->text(), "Redo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    auto* tempo = child<QScrollBar>(e, "VScroll1_0");
    // The up arrow raises 120 to 121, the only undo step.
    test::clickScrollPart(tempo, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(takeSent(), std::vector<std::string>{kTempo121});
    ASSERT_TRUE(undo->isEnabled());

    // Undo returns to the record as loaded, so EditorChanged drops to false and only Redo remains;
    // Redo restores 121, stored as 91.
    const struct {
        QPushButton* press;
        std::string sent;
        int tempo;
        uint8_t byte;
        bool changed; // false: back to the record as loaded
        bool canUndo, canRedo;
    } presses[] = {
        {undo, kTempo120, 120, 90, false, false, true},
        {redo, kTempo121, 121, 91, true, true, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.tempo);
        QTest::mouseClick(p.press, Qt::LeftButton);
        EXPECT_EQ(takeSent(), std::vector<std::string>{p.sent});
        EXPECT_EQ(tempo->value(), p.tempo);
        EXPECT_EQ(child<QLabel>(e, "Label1_25")->text(), QString::number(p.tempo));
        EXPECT_EQ(rec(kTempo), p.byte);
        EXPECT_EQ(app->arrEditor.flags.EditorChanged, p.changed);
        EXPECT_EQ(undo->isEnabled(), p.canUndo);
        EXPECT_EQ(redo->isEnabled(), p.canRedo);
    }
}

TEST_F(EditorUndo, ADragIsOneStepAndEachArrowClickAnother)
{
    frmEditArr* e = openActive();
    auto* tempo = child<QScrollBar>(e, "VScroll1_0");
    // Drags upward 12 pixels; the bounds only need tempo to have moved more than two steps without
    // reaching 238.
    dragThumb(tempo, -12);
    const int dragged = tempo->value();
    ASSERT_GT(dragged, 122);
    ASSERT_LT(dragged, 238);
    EXPECT_GT(takeSent().size(), 1u); // the instrument follows the drag
    // Each arrow click is a step of its own, one above the other.
    test::clickScrollPart(tempo, QStyle::SC_ScrollBarSubLine);
    test::clickScrollPart(tempo, QStyle::SC_ScrollBarSubLine);
    ASSERT_EQ(tempo->value(), dragged + 2);
    driver.sent.clear();

    // The first two undos take back the arrow clicks one at a time; the third takes back the whole
    // drag in one message.
    pressUndoKeys(focus);
    pressUndoKeys(focus);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(0, dragged + 1), pc(0, dragged)}));
    pressUndoKeys(focus);
    EXPECT_EQ(takeSent(), std::vector<std::string>{kTempo120});
    EXPECT_EQ(tempo->value(), 120);
    EXPECT_EQ(rec(kTempo), 90);
    EXPECT_FALSE(button(e, "CommUndo")->isEnabled());

    // Redo reapplies the drag as a single message to its end value.
    pressRedoKeys(focus);
    EXPECT_EQ(takeSent(), std::vector<std::string>{pc(0, dragged)});
    EXPECT_EQ(tempo->value(), dragged);
}

TEST_F(EditorUndo, KeysWorkInTheNameBoxAndCtrlZIsNotUndo)
{
    frmEditArr* e = openActive();
    auto* name = child<QLineEdit>(e, "Text1_0");
    QTest::mouseClick(name, Qt::LeftButton);
    name->selectAll();
    QTest::keyClicks(name, "Jazz");
    // Steps in order: the typed name, the tempo click, then the checkbox below.
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_0"), QStyle::SC_ScrollBarSubLine);
    driver.sent.clear();

    auto* check = child<QCheckBox>(e, "Check1_5");
    QStyleOptionButton box;
    box.initFrom(check);
    // The click lands on the indicator, so the box both toggles and takes the focus.
    QTest::mouseClick(check, Qt::LeftButton, {},
                      check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, check).center());
    ASSERT_TRUE(check->isChecked());
    ASSERT_TRUE(check->hasFocus());
    QTest::keyClick(check, Qt::Key_Z, Qt::ControlModifier); // the main window's cut, not undo
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(rec(kChordScan), 2);

    pressUndoKeys(check);                                     // the box
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(rec(kChordScan), 0);
    // Chord scan sends nothing when changed, and its undo sends nothing either.
    EXPECT_TRUE(takeSent().empty());

    QTest::mouseClick(name, Qt::LeftButton);
    pressUndoKeys(name);                                      // the tempo
    EXPECT_EQ(takeSent(), std::vector<std::string>{kTempo120});
    pressUndoKeys(name);                                      // the whole typed name at once
    EXPECT_EQ(name->text(), "Ballad");
    // Undoing the name also restores the padded title and the record's ten-character name field.
    EXPECT_EQ(e->windowTitle().toStdString(), "Edit Arrangement  SONG1.arr / Ballad    ");
    EXPECT_EQ(app->arrEditor.edit.record().substr(0, 10), "Ballad    ");
    EXPECT_TRUE(takeSent().empty());
    EXPECT_FALSE(button(e, "CommUndo")->isEnabled());

    pressRedoKeys(name);
    EXPECT_EQ(name->text(), "Jazz");
    EXPECT_EQ(app->arrEditor.edit.record().substr(0, 10), "Jazz      ");
    EXPECT_TRUE(takeSent().empty());

    // The redone name is what commits into the source window.
    prompts.answers = {AnswerYes};
    ASSERT_TRUE(e->closeWindow());
    EXPECT_EQ(source->List1->item(5)->text(), "16  Jazz      ");
}

TEST_F(EditorUndo, StoredOnlyControlsSendNothingWhenUndone)
{
    frmEditArr* e = openActive();
    auto* assign = child<QComboBox>(e, "Combo1_0");           // Keyboard Assign
    // Down moves each combo one entry; neither control sends a message.
    QTest::keyClick(assign, Qt::Key_Down);
    ASSERT_EQ(assign->currentIndex(), 1);
    auto* play = child<QComboBox>(e, "Combo1_53");            // KBD2 play state
    QTest::keyClick(play, Qt::Key_Down);
    ASSERT_EQ(rec(trackOffset(7) + kTrackState), 4);
    EXPECT_TRUE(takeSent().empty());

    // Undo runs in reverse order of the steps: play state first, then keyboard assign.
    QTest::mouseClick(button(e, "CommUndo"), Qt::LeftButton);
    EXPECT_EQ(play->currentIndex(), 0);
    EXPECT_EQ(rec(trackOffset(7) + kTrackState), 0);
    QTest::mouseClick(button(e, "CommUndo"), Qt::LeftButton);
    EXPECT_EQ(assign->currentIndex(), 0);
    EXPECT_EQ(rec(kKeyboardAssign), 0);
    EXPECT_TRUE(takeSent().empty());
    QTest::mouseClick(button(e, "CommRedo"), Qt::LeftButton);
    EXPECT_EQ(assign->currentIndex(), 1);
    EXPECT_EQ(rec(kKeyboardAssign), 1);
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(EditorUndo, UndoneEffectTypeTakesItsLevelAlong)
{
    frmEditArr* e = openActive();
    auto* type1 = child<QComboBox>(e, "Combo1_2");
    auto* level1 = child<QScrollBar>(e, "HScroll1_0");
    QTest::keyClick(type1, Qt::Key_Up);                       // No Effect -> Hall
    ASSERT_EQ(type1->currentText(), "Hall");
    // Both type and level go out, as when the type is picked with the mouse.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(6, 1), pc(7, 25)}));

    QTest::mouseClick(button(e, "CommUndo"), Qt::LeftButton);
    // Undo sends only the type, and the level byte goes back to 77, the value loaded, without a
    // message.
    EXPECT_EQ(takeSent(), std::vector<std::string>{pc(6, 0)});
    EXPECT_EQ(type1->currentText(), "No Effect");
    EXPECT_FALSE(level1->isEnabled());
    EXPECT_TRUE(child<QLabel>(e, "Label1_24")->isHidden());
    EXPECT_EQ(rec(kFx1Type), 0);
    EXPECT_EQ(rec(kFx1Level), 77);
    EXPECT_FALSE(button(e, "CommUndo")->isEnabled());         // type and level were one step

    QTest::mouseClick(button(e, "CommRedo"), Qt::LeftButton);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{pc(6, 1), pc(7, 25)}));
    EXPECT_TRUE(level1->isEnabled());
    EXPECT_EQ(level1->value(), 25);
    EXPECT_EQ(child<QLabel>(e, "Label1_24")->text(), "25");
}

TEST_F(EditorUndo, RefusedCommitKeepsTheSteps)
{
    frmEditArr* e = open(true);
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_0"), QStyle::SC_ScrollBarSubLine);
    prompts.answers = {AnswerYes};
    EXPECT_FALSE(e->closeWindow());
    driver.sent.clear();
    // The refusal leaves the undo step in place, and it still sends the old tempo.
    ASSERT_TRUE(button(e, "CommUndo")->isEnabled());
    QTest::mouseClick(button(e, "CommUndo"), Qt::LeftButton);
    EXPECT_EQ(takeSent(), std::vector<std::string>{kTempo120});
}

TEST_F(EditorWithFiles, CommitAndAnotherArrangementStartTheStepsAgain)
{
    frmArrU* w = openFile();
    frmEditArr* e = edit(w, 5);
    ASSERT_TRUE(e);
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_0"), QStyle::SC_ScrollBarSubLine);
    ASSERT_TRUE(child<QPushButton>(e, "CommUndo")->isEnabled());

    prompts.answers = {AnswerYes};                           // commit, then show arrangement 7
    select(w, 7);
    // Record 5 of the window's image now holds 91, the byte for slider 121.
    EXPECT_EQ(byteAt(w->image, arrimage::recordOffset(5) + kTempo), 91);
    ASSERT_EQ(child<QLineEdit>(e, "Text1_0")->text(), "Arr7");
    // Loading another row empties both step lists.
    EXPECT_FALSE(child<QPushButton>(e, "CommUndo")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(e, "CommRedo")->isEnabled());

    // Steps made on arrangement 7 undo there and never reach back into arrangement 5.
    test::clickScrollPart(child<QScrollBar>(e, "VScroll1_2"), QStyle::SC_ScrollBarSubLine);
    // The down click on VScroll1_2 is the only step on arrangement 7; one undo takes it back with
    // one message and leaves nothing to undo.
    driver.sent.clear();
    QTest::mouseClick(child<QPushButton>(e, "CommUndo"), Qt::LeftButton);
    EXPECT_EQ(takeSent().size(), 1u);
    EXPECT_FALSE(child<QPushButton>(e, "CommUndo")->isEnabled());
    EXPECT_EQ(app->arrEditor.edit.index(), 7);
}

TEST_F(EditorWithFiles, UndoOfAProgramAssignmentGivesBackTheOldProgram)
{
    frmArrU* w = openFile(false, 5);                  // ACC1: A16
    ASSERT_TRUE(w);
    frmEditArr* e = edit(w, 5);
    ASSERT_TRUE(e);
    ASSERT_TRUE(openUserPrograms());
    ProgramWindow* pw = programWindow(KindPcgUser);
    ASSERT_TRUE(pw);

    auto* box = child<QLineEdit>(e, "Text1_9");
    auto* bank = child<QLineEdit>(e, "Text1_10");
    const QString oldName = box->text();
    const QString oldBank = bank->text();
    // simplified() collapses the box's spacing, giving A 16 for program 5.
    EXPECT_EQ(oldBank.simplified().toStdString(), "A 16");
    QTest::mouseClick(box, Qt::LeftButton);
    QListWidget* list = pw->List1;
    // The row is clicked with the mouse in the list, not through List1_Click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6)).center());
    EXPECT_EQ(takeSent(), std::vector<std::string>{pc(40, 20)});
    ASSERT_EQ(box->text().toStdString(), "Ref Six   ");
    const QString newBank = bank->text();
    EXPECT_EQ(newBank.simplified().toStdString(), "A 35");

    // Undo sends the old program 5 and restores both box texts as loaded; redo sends 20 again with
    // the new texts.
    QTest::mouseClick(child<QPushButton>(e, "CommUndo"), Qt::LeftButton);
    EXPECT_EQ(takeSent(), std::vector<std::string>{pc(40, 5)});
    EXPECT_EQ(box->text(), oldName);
    EXPECT_EQ(bank->text(), oldBank);
    EXPECT_EQ(rec(trackOffset(3) + kTrackProgram), 5);

    QTest::mouseClick(child<QPushButton>(e, "CommRedo"), Qt::LeftButton);
    EXPECT_EQ(takeSent(), std::vector<std::string>{pc(40, 20)});
    EXPECT_EQ(box->text().toStdString(), "Ref Six   ");
    EXPECT_EQ(bank->text(), newBank);
    EXPECT_EQ(rec(trackOffset(3) + kTrackProgram), 20);
}
