// The whole course of each transfer of the user arrangement window with every loading option
// on: what the status line shows and what is sent, in one log, in order.
#include <map>

#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"

namespace kelvora::test {
namespace {

// Stands between the notices and the main window's status line: each text shown goes into
// the log after the messages sent before it (a text written again in a row counts once). A
// message is logged by the name of the whole message it equals, or as unexpected.
class CourseLog : public StatusSink {
public:
    CourseLog(StatusSink& line, MemoryMidiDriver& driver, std::map<std::string, std::string> names)
        : line_(line), driver_(driver), names_(std::move(names))
    {
    }
    void showStatus(const std::string& text, bool busy) override
    {
        takeSent();
        const std::string entry = "status: " + text;
        if (log.empty() || log.back() != entry)
            log.push_back(entry);
        line_.showStatus(text, busy);
    }
    // The messages sent since the last entry.
    void takeSent()
    {
        for (const std::string& m : UnpackedDumps(driver_.sent)) {
            const auto named = names_.find(m);
            log.push_back(named != names_.end() ? named->second : "unexpected message of " + std::to_string(m.size()) + " bytes");
        }
        driver_.sent.clear();
    }
    std::vector<std::string> log;

private:
    StatusSink& line_;
    MemoryMidiDriver& driver_;
    std::map<std::string, std::string> names_;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kShowArrangement = "status: Loading Arrangement";
const std::string kShowStyles = "status: Loading Styles";
const std::string kShowProgram = "status: Loading Program";
const std::string kClear = "status: ";
const std::string kProcessingStyles = "status: Processing File Style";

class TransferOrder : public ArrWindows {
protected:
    void SetUp() override
    {
        ArrWindows::SetUp();
        for (MenuItem option : {MenuItem::mnuCaricaArr, MenuItem::mnuCaricaStiliArr, MenuItem::mnuCaricaPrograms})
            trigger(option);
        ASSERT_TRUE(app->settings.LoadArr && app->settings.LoadStylesArr && app->settings.LoadPrograms);
        ASSERT_TRUE(app->settings.ShowPrograms);
        dir.write("SONG1.arr", arr);
        dir.write("SONG1.sty", sty);
        dir.write("SONG1.pcg", pcg);
        const std::string arrangements = DumpMessage(0x64, arr.substr(672, 64 * 131));
        const std::string programs = DumpMessage(0x4C, pcg.substr(3431, 6 * 164));
        course = std::make_unique<CourseLog>(
            *main, *driver,
            std::map<std::string, std::string>{{arrangements, kArrangements},
                                               {DumpMessage(0x64, Record(arr, 0)), kRecord0},
                                               {StyleDumpOf(sty), kStyles},
                                               {kArrPlay, kPlay},
                                               {programs, kPrograms},
                                               {std::string("\xB0\x00\x00", 3), kBank0},
                                               {std::string("\xB0\x20\x01", 3), kBankLsb1},
                                               {std::string("\xC0\x40", 2), kProgram64}});
        app->notices.status = course.get();
    }
    void TearDown() override
    {
        app->notices.status = main.get();
        ArrWindows::TearDown();
    }
    // SONG1.arr opened from the File menu (its loading chain runs); its window.
    frmArrU* openFromMenu()
    {
        prompts.files.push_back(FileDialogResult{dir.file("SONG1.arr"), false});
        clickMenu("mnuFile", "mnuOpenArrU");
        return arrWindow();
    }
    // The course of action: the log of what it showed and sent until no timer is pending.
    std::vector<std::string> courseOf(const std::function<void()>& action)
    {
        course->log.clear();
        action();
        settle();
        course->takeSent();
        return course->log;
    }

    static constexpr const char* kArrangements = "the 64 arrangements";
    static constexpr const char* kRecord0 = "arrangement 11";
    static constexpr const char* kStyles = "the styles";
    static constexpr const char* kPlay = "ARR PLAY";
    static constexpr const char* kPrograms = "programs 1..6";
    static constexpr const char* kBank0 = "bank MSB 0";
    static constexpr const char* kBankLsb1 = "bank LSB 1";
    static constexpr const char* kProgram64 = "program 64";

    const std::string arr = MakeArrFile("SONG", 10, {0});
    const std::string sty = MakeStyFile("MYSTYLE", 40);
    const std::string pcg = MakePcgFile(6);
    const std::string arrangements = kArrangements;
    // The styles (StyTransmit shows its own status while it builds the dump) and the programs.
    const std::vector<std::string> stylesCourse = {kShowStyles, kProcessingStyles, kShowStyles, kStyles, kPlay, kClear};
    const std::vector<std::string> programCourse = {kShowProgram, kPrograms, kBank0, kBankLsb1, kProgram64, kClear};
    std::unique_ptr<CourseLog> course;
};

TEST_F(TransferOrder, OpeningChainSendsArrangementsStylesThenOpensAndSendsThePrograms)
{
    const auto log = courseOf([&] { openFromMenu(); });
    // The opening's own texts come first: the course starts at the arrangements.
    const auto from = std::find(log.begin(), log.end(), kShowArrangement);
    ASSERT_NE(from, log.end());
    EXPECT_EQ(std::vector<std::string>(from, log.end()),
              (std::vector<std::string>{kShowArrangement, arrangements, kClear} + stylesCourse + programCourse));
    // The window opened from the menu is in front of the program window the chain opened.
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), w->subWindow());
    EXPECT_EQ(main->windows().all().size(), 2);
    EXPECT_EQ(app->settings.LoadedStyleName, "SONG1");
}

TEST_F(TransferOrder, EachButtonRunsItsWholeCourse)
{
    frmArrU* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    struct Case {
        QPushButton* button;
        bool styleElsewhere; // another style file went to the instrument since
        std::vector<std::string> expected;
    };
    const std::vector<std::string> arrangementCourse = {kShowArrangement, arrangements, kClear};
    const std::vector<Case> cases = {
        {w->CommLoad, false, arrangementCourse + programCourse},
        {w->CommLoad, true, arrangementCourse + stylesCourse + programCourse},
        {w->CommLS, false, stylesCourse + programCourse},
        {w->CommLoadPcg, false, programCourse},
        {w->CommLoadAll, false, arrangementCourse + stylesCourse + programCourse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString() + (c.styleElsewhere ? " after another style" : ""));
        if (c.styleElsewhere)
            app->settings.LoadedStyleName = "OTHER";
        EXPECT_EQ(courseOf([&] { QTest::mouseClick(c.button, Qt::LeftButton); }), c.expected);
        EXPECT_TRUE(main->statusLabel(StatusPanel::Text)->text().isEmpty());
    }
}

TEST_F(TransferOrder, ClickOnAUserStyleArrangementSendsItsStylesAndThePrograms)
{
    frmArrU* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    app->settings.LoadedStyleName = "OTHER";
    const auto log = courseOf([&] {
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(0)).center());
    });
    // The record and its mode change go before the styles, whose status is up by then.
    EXPECT_EQ(log, (std::vector<std::string>{kShowArrangement, kRecord0, kClear, kShowStyles, kPlay, kProcessingStyles,
                                             kShowStyles, kStyles, kPlay, kClear}
                    + programCourse));
}

} // namespace
} // namespace kelvora::test
