// Files named on the command line of a later start reach the running program through the
// data folder's channel, and open as the File menu opens them; the program's icon is the
// window icon of the main window and of its child windows.
#include <QImage>

#include "arrangements/ui/ArrWindowFixture.h"
#include "base/FileIo.h"
#include "shell/DataFolderGuard.h"

namespace kelvora::test {
namespace {

class CommandLineFiles : public ArrWindows {
protected:
    // A later start on the same folder hands files over as `kelvora FILE...` does.
    void laterStartOpens(const QStringList& files)
    {
        DataFolderGuard later(dir.dir());
        ASSERT_EQ(later.acquire(), DataFolderGuard::Lock::HeldByOther);
        ASSERT_TRUE(later.askToRaise(files));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.shown.size() > shownBefore_ || arrWindow() != nullptr; }, 5000));
        QTest::qWait(50);
        settle();
    }
    void SetUp() override
    {
        ArrWindows::SetUp();
        ASSERT_EQ(running_.acquire(), DataFolderGuard::Lock::Taken);
        running_.listen();
        AnswerLaterStarts(*main, running_);
    }
    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

    DataFolderGuard running_{dir.dir()};
    std::size_t shownBefore_ = 0;
};

TEST_F(CommandLineFiles, ALaterStartOpensItsFilesInTheRunningProgram)
{
    dir.write("SONG.arr", MakeArrFile("SONG", 4));
    dir.write("SONG.sty", MakeStyFile("STYSONG", 100));
    dir.write("BANK.pcg", MakePcgFile(3));
    laterStartOpens({path("SONG.arr"), path("BANK.pcg")});
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->documentPath(), dir.file("SONG"));
    EXPECT_EQ(w->List1->item(0)->text().toStdString(), "11  " + name10("SONG0"));
    EXPECT_TRUE(app->registry.PcgSlotUsed[0]);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text;
}

TEST_F(CommandLineFiles, BadAndUnknownFilesGetTheirNoticeAndOpenNothing)
{
    std::string bad = MakeArrFile("A");
    bad[672] = 'X'; // first record name differs from the name table
    dir.write("BAD.arr", bad);
    dir.write("notes.txt", MakeArrFile("A"));
    dir.write("text.syx", "not a dump");
    struct Case {
        const char* file;
        std::string notice;
    };
    const Case cases[] = {
        {"BAD.arr", "Error reading "},
        {"notes.txt", "Error reading notes.txt"},
        {"GONE.arr", "File GONE.arr not found"},
        {"text.syx", "The file text.syx does not hold Kelvora SysEx dumps (arrangements, styles, programs)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        shownBefore_ = prompts.shown.size();
        laterStartOpens({path(c.file)});
        ASSERT_EQ(prompts.shown.size(), shownBefore_ + 1);
        EXPECT_EQ(prompts.shown.back().text, c.notice);
        EXPECT_EQ(app->registry.ArrWindowCount, 0);
        EXPECT_TRUE(main->windows().all().empty());
    }
}

TEST_F(CommandLineFiles, TheMainWindowAndItsChildWindowsShowTheProgramIcon)
{
    const std::string src = std::getenv("KELVORA_TEST_SRC") ? std::getenv("KELVORA_TEST_SRC") : "";
    const QImage expected = QImage(QString::fromStdString(src + "/data/icons/org.kelvora.Kelvora-256.png"))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    const auto shows = [&](const QIcon& icon) {
        return icon.pixmap(256, 256).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected;
    };
    EXPECT_TRUE(shows(main->windowIcon()));
    dir.write("SONG.arr", MakeArrFile("SONG", 4));
    dir.write("SONG.sty", MakeStyFile("STYSONG", 100));
    openThroughDialog("SONG.arr");
    ASSERT_NE(arrWindow(), nullptr);
    EXPECT_TRUE(shows(arrWindow()->subWindow()->windowIcon()));
}

} // namespace
} // namespace kelvora::test
