/*
 * Drives the shell's help features through the Shell fixture: start() builds the main window on a
 * temporary data folder, trigger() fires a menu item by name, and prompts records every notice
 * shown. The guide tests write a guide file into that folder, open it through mnuGuida, and then
 * check the frmHelp window, its text and the registry's open-window counter. The file must begin
 * with its language's tag, which the window drops. Static ReadGuide is also checked on its own for
 * its size cap. Further tests cover the About window and the frmLingua language window.
 */
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

#include "ShellFixture.h"
#include "shell/frmAbout.h"
#include <filesystem>
#include "shell/frmHelp.h"
#include "uikit/frmLingua.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {
// Guide whose tag line ends in CRLF; with the tag dropped, the blocks are 0 CONTENTS, 1 " 1.
// Devices", 2 " 2. Files", 3 blank, 4 "1. Devices", 5 text, 6 "2. Files", 7 "Open a file.", which
// the block numbers below rely on.
const char* const kGuide = "UserGuide.txt\r\n"
                           "CONTENTS\n"
                           " 1. Devices\n"
                           " 2. Files\n"
                           "\n"
                           "1. Devices\n"
                           "Choose the output.\n"
                           "2. Files\n"
                           "Open a file.\n";
}

TEST_F(Shell, GuideWithoutItsTagShowsFileNotFoundAndNoWindow)
{
    struct Case {
        const char* what;
        const char* content; // nullptr: no file
    };
    // Four ways the English guide fails its tag check: no file, a first line that is not the tag,
    // the Italian tag, and a file shorter than the tag itself; each must give the same notice and
    // open no window.
    const Case cases[] = {
        {"missing file", nullptr},
        {"other first line", "User Guide\r\ntext"},
        {"Italian tag in the English guide", "GuidaUtente.txt\r\ntext"},
        {"shorter than the tag", "User"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so that a case does not see the file left by the one before
        // it.
        std::filesystem::remove(dir.file("KelvoraUserGuide.txt"));
        if (c.content)
            dir.write("KelvoraUserGuide.txt", c.content);
        // Cleared so that exactly one notice is counted per case.
        prompts.shown.clear();
        trigger("mnuGuida");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "File not found");
        EXPECT_EQ(prompts.shown[0].title, "Opening KelvoraUserGuide.txt");
        EXPECT_FALSE(main->findChild<frmHelp*>("frmHelp"));
        EXPECT_EQ(app->registry.OpenWindowCount, 0);
    }
}

TEST_F(Shell, GuideOpensAndADoubleClickedLineLeadsToItsChapter)
{
    dir.write("KelvoraUserGuide.txt", kGuide);
    start();
    trigger("mnuGuida");
    auto* help = main->findChild<frmHelp*>("frmHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(app->registry.OpenWindowCount, 1);
    // With a window open the Window menu is enabled; it is disabled again once the counter returns
    // to zero, as checked at the end.
    EXPECT_TRUE(main->isEnabled("mnuWindow"));
    EXPECT_TRUE(help->windowTitle().endsWith("User's Guide"));
    QPlainTextEdit* text = help->text1();
    EXPECT_TRUE(text->toPlainText().startsWith("CONTENTS\n")); // tag and line break skipped

    // Double-click on the contents line " 2. Files" (line 2).
    const QTextBlock line = text->document()->findBlockByNumber(2);
    QTextCursor at(line);
    text->setTextCursor(at);
    // The click point is 10 pixels right of the centre of the caret on block 2, so it falls on the
    // line's text.
    const QPoint point = text->cursorRect(at).center() + QPoint(10, 0);
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    // The caret moves from the contents line to block 6, the later line that reads "2. Files"
    // without the leading space.
    EXPECT_EQ(text->textCursor().blockNumber(), 6);
    EXPECT_EQ(text->textCursor().block().text(), "2. Files");

    // A blank line or a text that does not recur leaves the caret where it is.
    EXPECT_FALSE(help->followLine(3));
    EXPECT_FALSE(help->followLine(7));
    EXPECT_EQ(text->textCursor().blockNumber(), 6);

    // The same window is reused; closing it lowers the counter and draws the menus again.
    trigger("mnuGuida");
    EXPECT_EQ(main->findChildren<frmHelp*>().size(), 1);
    EXPECT_EQ(app->registry.OpenWindowCount, 1);
    help->closeWindow();
    EXPECT_EQ(app->registry.OpenWindowCount, 0);
    EXPECT_FALSE(main->isEnabled("mnuWindow"));
}

// The keyboard leads to a chapter too: the caret moved onto a contents line, then Enter.
TEST_F(Shell, EnterOnAContentsLineLeadsToItsChapter)
{
    dir.write("KelvoraUserGuide.txt", kGuide);
    start();
    trigger("mnuGuida");
    auto* help = main->findChild<frmHelp*>("frmHelp");
    ASSERT_TRUE(help);
    QPlainTextEdit* text = help->text1();
    text->setFocus();
    // From block 0, two Down presses put the caret on block 2, the " 2. Files" contents line.
    QTest::keyClick(text, Qt::Key_Down);
    QTest::keyClick(text, Qt::Key_Down);
    ASSERT_EQ(text->textCursor().blockNumber(), 2);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->textCursor().blockNumber(), 6);
    EXPECT_EQ(text->textCursor().block().text(), "2. Files");
}

TEST_F(Shell, ItalianRunReadsTheItalianGuide)
{
    // The Italian tag is followed here by a bare LF, which is dropped like the CRLF in kGuide,
    // leaving only the text after it.
    dir.write("KelvoraGuidaUtente.txt", "GuidaUtente.txt\nINDICE\n");
    start();
    // Set after start, so the guide file is chosen from the setting as it stands when mnuGuida
    // fires.
    app->settings.LanguageCode = 1; // as read at start in an Italian run
    trigger("mnuGuida");
    auto* help = main->findChild<frmHelp*>("frmHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text1()->toPlainText(), "INDICE\n");
}

TEST(Guide, ReadGuideCapsTheText)
{
    TempDir dir;
    // The body is 100 bytes longer than kMaxText; ReadGuide still succeeds and returns exactly
    // kMaxText bytes.
    dir.write("g.txt", "UserGuide.txt\n" + std::string(frmHelp::kMaxText + 100, 'x'));
    std::string text;
    ASSERT_TRUE(frmHelp::ReadGuide(dir.file("g.txt"), "UserGuide.txt", text));
    EXPECT_EQ(text.size(), frmHelp::kMaxText);
}

TEST(Guide, ShippedGuidesBeginWithTheirTags)
{
    // Points at the source tree that holds the shipped data folder; without it the test is skipped
    // rather than failed.
    const char* src = std::getenv("KELVORA_TEST_SRC");
    if (!src)
        GTEST_SKIP() << "KELVORA_TEST_SRC not set";
    const std::string data = std::string(src) + "/data/";
    std::string text;
    EXPECT_TRUE(frmHelp::ReadGuide(data + "KelvoraUserGuide.txt", "UserGuide.txt", text));
    EXPECT_LE(text.size(), frmHelp::kMaxText);
    EXPECT_TRUE(frmHelp::ReadGuide(data + "KelvoraGuidaUtente.txt", "GuidaUtente.txt", text));
    EXPECT_LE(text.size(), frmHelp::kMaxText);
}

TEST_F(Shell, ChoosingTheRunningLanguageShowsNothing)
{
    start();
    // English is the running language here (LanguageCode 2), so choosing it again shows no notice
    // and only keeps the item checked.
    trigger("mnuInglese");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(main->isChecked("mnuInglese"));
    EXPECT_EQ(app->settings.LanguageCode, 2);
}

TEST_F(Shell, AboutDisablesItsItemUntilClosed)
{
    start();
    trigger("mnuInfo");
    auto* about = main->findChild<frmAbout*>("frmAbout");
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(main->isEnabled("mnuInfo"));
    EXPECT_EQ(about->findChild<QLabel*>("Label4")->text().toStdString(), "Data folder: " + dir.dir());
    // The guard becomes null once the window is deleted after OK, which qWaitFor polls for.
    QPointer<frmAbout> watch(about);
    QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return watch.isNull(); });
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(main->isEnabled("mnuInfo"));
}

TEST_F(Shell, AboutIsTitledInTheSessionsLanguage)
{
    struct Case {
        int language;
        const char* title;
        const char* folder;
    };
    for (const Case c : {Case{1, "Informazioni su Kelvora", "Cartella dati: "}, Case{2, "About Kelvora", "Data folder: "}}) {
        SCOPED_TRACE(c.language);
        // Each case starts from scratch: the previous run stopped, its settings file removed, and
        // fresh prompts whose language answer is the case's code.
        stop();
        std::filesystem::remove(dir.file("Kelvora.ini"));
        prompts = CountingPrompts();
        prompts.language = c.language;
        start();
        ASSERT_TRUE(main);
        trigger("mnuInfo");
        auto* about = main->findChild<frmAbout*>("frmAbout");
        ASSERT_TRUE(about);
        EXPECT_EQ(about->windowTitle().toStdString(), c.title);
        EXPECT_EQ(about->findChild<QLabel*>("Label4")->text().toStdString(), c.folder + dir.dir());
    }
}

// The shipped guides: a double click on every line of the contents, 1 to 24, leads to its
// chapter, in both languages.
TEST_F(Shell, EveryContentsLineOfTheShippedGuidesLeadsToItsChapter)
{
    const char* src = std::getenv("KELVORA_TEST_SRC");
    if (!src)
        GTEST_SKIP() << "KELVORA_TEST_SRC not set";
    struct Case {
        int language;
        const char* file;
        const char* last; // the heading of chapter 24
    };
    const Case cases[] = {
        {1, "KelvoraGuidaUtente.txt", "24. File SysEx e confronto di arrangiamenti"},
        {2, "KelvoraUserGuide.txt", "24. SysEx files and comparing arrangements"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The shipped file is copied into the data folder, replacing any copy left by an earlier
        // run.
        std::filesystem::copy_file(std::string(src) + "/data/" + c.file, dir.file(c.file),
                                   std::filesystem::copy_options::overwrite_existing);
        app->settings.LanguageCode = c.language; // as read at start
        trigger("mnuGuida");
        auto* help = main->findChild<frmHelp*>("frmHelp");
        ASSERT_TRUE(help);
        QPlainTextEdit* text = help->text1();
        int chapters = 0;
        // The scan looks for "N. " with N one above the chapters found so far, so the first match
        // for each N is its contents line; the walk resumes from that line, not from where the
        // click moved the caret.
        for (QTextBlock line = text->document()->firstBlock(); line.isValid() && chapters < 24; line = line.next()) {
            const QString contents = line.text().trimmed();
            const QString number = QString::number(chapters + 1) + ". ";
            if (!contents.startsWith(number))
                continue;
            ++chapters;
            const QTextCursor at(line);
            text->setTextCursor(at);
            text->ensureCursorVisible();
            QTest::mouseDClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, text->cursorRect(at).center() + QPoint(10, 0));
            EXPECT_GT(text->textCursor().blockNumber(), line.blockNumber()) << contents.toStdString();
            EXPECT_EQ(text->textCursor().block().text(), contents);
        }
        EXPECT_EQ(chapters, 24);
        // After the last click the caret rests on the heading of chapter 24.
        EXPECT_EQ(text->textCursor().block().text().toStdString(), c.last);
        help->closeWindow();
        // Runs the deferred deletions so that the closed window is gone before the next case looks
        // up frmHelp by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(Lingua, OkBeforeAChoiceKeepsTheWindowAndClosingItAborts)
{
    frmLingua window;
    window.show();
    auto* ok = window.findChild<QPushButton*>("CommOK");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Confirmed);
    window.close();
    EXPECT_TRUE(window.StartupAbort);
}

TEST(Lingua, ChoosingAndConfirmingGivesTheLanguage)
{
    // Radio button Option1_0 gives language code 1 and Option1_1 gives 2.
    for (int index : {0, 1}) {
        frmLingua window;
        window.show();
        window.findChild<QRadioButton*>(QString("Option1_%1").arg(index))->click();
        QTest::mouseClick(window.findChild<QPushButton*>("CommOK"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.Confirmed);
        EXPECT_FALSE(window.StartupAbort);
        EXPECT_EQ(window.LanguageCode, index + 1);
    }
}
