// One program per data folder, with the built program on a real X server (Xvfb): a second
// start on a folder in use opens no main window, tells so in the running program's language
// (a notice answered with a key, as a person answers it), brings the running window to the
// front and writes nothing; another folder starts freely; kelvora-tool refuses to write
// there unless forced. A lock left by a run that was killed is taken over by the next start
// of the program, and by the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "formats/Factory.h"
#include "formats/Settings.h"
#include "support/MidiPeer.h"
#include "support/XSession.h"
#include "tool/ToolRun.h"

namespace kelvora::e2e {
namespace {

namespace fs = std::filesystem;
using tooltest::runTool;
using tooltest::ToolResult;

const std::string kMainTitle = "Kelvora - Kelvora Console v 3.1";
const std::string kNoticeTitle = "Kelvora - Kelvora Console v 3.1 ";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file of a folder with its content and modification time.
std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = readFile(e.path().string()) + "@"
            + std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
    return out;
}

class OneInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = std::getenv("KELVORA_PROGRAM") ? std::getenv("KELVORA_PROGRAM") : "";
        ASSERT_TRUE(fs::exists(program_)) << "KELVORA_PROGRAM does not name the built program";
        ASSERT_TRUE(fs::exists(tooltest::toolPath())) << "KELVORA_TOOL does not name the built tool";
        // A MIDI output and input on the test server: the program starts without device notices.
        peer_ = std::make_unique<MidiPeer>("kelvora_peer_oneinstance_" + std::to_string(getpid()));
        ASSERT_TRUE(peer_->ready()) << "the python-rtmidi peer did not start";
        x_.start();
        root_ = workDir() + "/oneinstance_" + std::to_string(getpid());
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The programs' own runtime folder (their local sockets), short as a socket path must be.
        char runtime[] = "/tmp/kelvora_rt_XXXXXX";
        ASSERT_TRUE(mkdtemp(runtime));
        runtime_ = runtime;
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    }

    void TearDown() override
    {
        for (Child* c : started_)
            c->stop();
        x_.stop();
        fs::remove_all(root_);
        fs::remove_all(runtime_);
    }

    // A portable data folder: factory stand-ins, an empty database, one arrangement file and
    // the settings of a run in the given language.
    std::string folder(const std::string& name, int language)
    {
        const std::string dir = root_ + "/" + name;
        fs::create_directories(dir);
        EXPECT_EQ(runTool({"mkfactory", dir}).status, 0);
        EXPECT_EQ(runTool({"db", dir + "/i5DBArr", "init"}).status, 0);
        std::ofstream(dir + "/SONG.arr", std::ios::binary) << factory::MakeArrangementFile(BuildNameTables(), 0);
        SettingsData s = DefaultSettings();
        s.LanguageCode = language;
        s.MainWindow = MainWindowRecord{0, 0, 600, 800, 0};
        EXPECT_EQ(WriteSettings(dir + "/Kelvora.ini", s), 0);
        return dir;
    }

    // The program started in dir on the X server; stdout and stderr go to log.
    void start(Child& c, const std::string& dir, const std::string& log)
    {
        started_.push_back(&c);
        c.pid = fork();
        if (c.pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(program_.c_str(), program_.c_str(), nullptr);
            _exit(127);
        }
        ASSERT_GT(c.pid, 0);
    }

    // The first visible window of a started program.
    static std::string firstWindow(Child& c)
    {
        std::vector<std::string> ids;
        waitUntil([&] { return !(ids = XServer::windows(c.pid)).empty() || c.ended(); }, 120);
        return ids.empty() ? std::string() : ids.front();
    }

    std::string program_, root_, runtime_;
    std::unique_ptr<MidiPeer> peer_;
    XServer x_;
    std::vector<Child*> started_;
};

TEST_F(OneInstance, SecondStartOnTheSameFolderTellsRaisesTheRunningWindowAndWritesNothing)
{
    const std::string dir = folder("italian", 1);
    const std::string other = folder("other", 2);
    Child first, beside;
    start(first, dir, root_ + "/first.log");
    const std::string main = firstWindow(first);
    ASSERT_EQ(XServer::title(main), kMainTitle) << readFile(root_ + "/first.log");
    // Another folder starts, its window at the same place on top of the first.
    start(beside, other, root_ + "/beside.log");
    const std::string cover = firstWindow(beside);
    ASSERT_EQ(XServer::title(cover), kMainTitle) << readFile(root_ + "/beside.log");
    const Rect m = XServer::geometry(main);
    const int cx = m.x + m.w / 2, cy = m.y + m.h / 2;
    ASSERT_TRUE(waitUntil([&] { return XServer::windowAt(cx, cy) == cover; }, 20));
    const auto before = snapshot(dir);

    // The second start shows the notice alone, in the running program's language.
    Child second;
    start(second, dir, root_ + "/second.log");
    const std::string notice = firstWindow(second);
    ASSERT_FALSE(notice.empty()) << "the second start showed nothing: " << readFile(root_ + "/second.log");
    EXPECT_EQ(XServer::title(notice), kNoticeTitle);
    const std::string told = "kelvora: Kelvora è già in esecuzione con la cartella " + dir + "\n";
    EXPECT_TRUE(waitUntil([&] { return readFile(root_ + "/second.log").find(told) != std::string::npos; }, 10))
        << readFile(root_ + "/second.log");
    EXPECT_EQ(XServer::windows(second.pid), std::vector<std::string>{notice});

    // Answered with the Return key, it ends and the running window comes to the front.
    shell("xdotool windowfocus --sync " + notice + " key Return");
    ASSERT_TRUE(waitUntil([&] { return second.ended(); }, 30)) << "the second start did not end";
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(waitUntil([&] { return XServer::windowAt(cx, cy) == main; }, 10)) << "on top: " << XServer::windowAt(cx, cy);
    EXPECT_EQ(snapshot(dir), before);

    // The first still answers: a click on its menu bar opens the File menu.
    ASSERT_FALSE(first.ended());
    shell("xdotool mousemove --sync " + std::to_string(m.x + 12) + " " + std::to_string(m.y + 8) + " click 1");
    EXPECT_TRUE(waitUntil([&] { return XServer::windows(first.pid).size() == 2; }, 20)) << "no menu opened";
    shell("xdotool key Escape");

    // The tool refuses to write into the folder in use, reads it, and writes when forced.
    const std::string db = dir + "/i5DBArr";
    const ToolResult refused = runTool({"db", db, "add", dir, "SONG"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kelvora-tool: Kelvora is already running with the folder " + dir
                               + " (--force writes anyway)\n");
    EXPECT_EQ(runTool({"mkfactory", dir}).status, 2);
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_EQ(runTool({"db", db, "list"}).status, 0);
    const ToolResult forced = runTool({"db", db, "add", dir, "SONG", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "3\n");
    EXPECT_FALSE(first.ended());
    EXPECT_FALSE(beside.ended());
}

TEST_F(OneInstance, ALockLeftByAKilledRunIsTakenOverByTheProgramAndByTheTool)
{
    const std::string dir = folder("english", 2);
    const std::string lock = dir + "/Kelvora.lock";
    Child first;
    start(first, dir, root_ + "/first.log");
    ASSERT_EQ(XServer::title(firstWindow(first)), kMainTitle) << readFile(root_ + "/first.log");

    // The program started straight after a kill takes the stale lock over itself.
    first.signal(SIGKILL);
    ASSERT_TRUE(fs::exists(lock));
    Child again;
    start(again, dir, root_ + "/again.log");
    EXPECT_EQ(XServer::title(firstWindow(again)), kMainTitle) << readFile(root_ + "/again.log");
    EXPECT_FALSE(again.ended());

    // So does the tool, which gives the lock back when it is done.
    again.signal(SIGKILL);
    ASSERT_TRUE(fs::exists(lock));
    const ToolResult added = runTool({"db", dir + "/i5DBArr", "add", dir, "SONG"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "3\n");
    EXPECT_FALSE(fs::exists(lock));
}

} // namespace
} // namespace kelvora::e2e
