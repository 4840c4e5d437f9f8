// The built program on a real X server (Xvfb) with its MIDI output on a JACK peer, driven by
// the X pointer (xdotool) as a person drives it: a click on an arrangement row sends the
// record's dump and ARR PLAY; Copy and Paste picked in the Edit menu and Save in the File
// menu write the arrangement into another file.
//
// Nothing in the program tells where its rows and menu items are: the test finds them. The
// arrangement windows reopen from the settings file at known places; a click inside the list
// makes the peer receive the dump of the row hit, so probing clicks find the row edges; the
// menus are X pop-up windows whose geometry xdotool reads.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "base/Bytes.h"
#include "formats/Settings.h"
#include "formats/Factory.h"
#include "midi/SysEx.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"
#include "support/XSession.h"
#include "../support/Unpack7in8.h"

namespace kelvora::e2e {
namespace {

namespace fs = std::filesystem;
using test::UnpackedDump;
using test::UnpackedDumps;

constexpr int kRows = 64;
constexpr std::size_t kNames = 32, kNameSize = 10, kRecords = 672, kRecordSize = 131;
const std::string kArrPlay("\xF0\x42\x30\x39\x4E\x0A\xF7", 7);

// An arrangement file: arrangement k named prefix + k for k < used, a pattern in its record.
std::string arrFile(const std::string& prefix, int used)
{
    std::string f = "KORG" + std::string(28, '\x01');
    std::string names, records;
    for (int k = 0; k < kRows; ++k) {
        const std::string n = k < used ? padded(prefix + std::to_string(k), kNameSize) : std::string(kNameSize, ' ');
        names += n;
        std::string rec = n + std::string(kRecordSize - kNameSize, '\0');
        for (std::size_t i = 12; i < rec.size(); ++i)
            rec[i] = char((k * 11 + i * 5) & 0x7F);
        rec[10] = 5; // factory style 5, bank 0
        rec[11] = 0;
        records += rec;
    }
    return f + names + records;
}

std::string record(const std::string& file, int k) { return file.substr(kRecords + kRecordSize * std::size_t(k), kRecordSize); }

// An arrangement dump in the unpacked form UnpackedDump gives of what arrived.
std::string dumpOf(const std::string& rec) { return std::string("\xF0\x42\x30\x3C\x64", 5) + rec + "\xF7"; }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class RealX : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = std::getenv("KELVORA_PROGRAM") ? std::getenv("KELVORA_PROGRAM") : "";
        ASSERT_TRUE(fs::exists(program_)) << "KELVORA_PROGRAM does not name the built program";
        x_.start();
        if (HasFatalFailure())
            return;
        dir_ = workDir() + "/realx_" + std::to_string(getpid());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    void TearDown() override
    {
        kelvora_.stop();
        x_.stop();
        fs::remove_all(dir_);
    }

    // The program in dir_, on the X server, with the platform of a desktop.
    void startProgram()
    {
        kelvora_.pid = fork();
        if (kelvora_.pid == 0) {
            if (chdir(dir_.c_str()) != 0)
                _exit(126);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            const int log = open((dir_ + "/kelvora.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 1);
            dup2(log, 2);
            execl(program_.c_str(), program_.c_str(), nullptr);
            _exit(127);
        }
        ASSERT_GT(kelvora_.pid, 0);
    }

    // The program's visible X windows: the main window and, while one is open, a pop-up menu.
    std::vector<std::string> windows() const { return XServer::windows(kelvora_.pid); }
    static Rect geometry(const std::string& window) { return XServer::geometry(window); }

    // The open pop-up menu, if any.
    std::optional<Rect> popup() const
    {
        for (const std::string& id : windows())
            if (id != mainWindow_)
                return geometry(id);
        return std::nullopt;
    }

    // A single click: never within a double click's interval of the one before.
    static void click(int x, int y)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    // The row whose dump the peer receives after a click at (x, y); -1 when nothing arrives.
    int rowAt(int x, int y, int waitSeconds = 20)
    {
        const std::size_t before = peer_->received().size();
        click(x, y);
        std::vector<std::string> got;
        if (!waitUntil([&] { return (got = peer_->received()).size() >= before + 2; }, waitSeconds))
            return -1;
        for (int k = 0; k < kRows; ++k)
            if (UnpackedDump(got[before]) == dumpOf(record(src_, k)))
                return k;
        return -1;
    }

    // First y of the row after the one at y (rows are uniform); y must be inside the list.
    int nextRowEdge(int x, int y)
    {
        const int row = rowAt(x, y);
        int lo = y, hi = y + 12;
        while (rowAt(x, hi) == row)
            hi += 12;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (rowAt(x, mid) == row ? lo : hi) = mid;
        }
        return hi;
    }

    // Opens the menu whose title is the n-th of the menu bar (0 File, 1 Edit) and returns it.
    std::optional<Rect> openMenu(int n)
    {
        const Rect m = geometry(mainWindow_);
        const int y = m.y + 8;
        click(m.x + 12, y);
        std::optional<Rect> open;
        if (!waitUntil([&] { return (open = popup()).has_value(); }, 20))
            return std::nullopt;
        // With a menu open, the pointer moving along the bar opens the next titles.
        for (int x = m.x + 12, seen = 0; seen < n && x < m.x + 400; x += 4) {
            shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
            std::optional<Rect> now;
            waitUntil([&] { return (now = popup()).has_value(); }, 5);
            if (now && now->x != open->x) {
                open = now;
                ++seen;
            }
        }
        return open;
    }

    // Clicks item i of a menu of `items` uniform items (no separator above i).
    void pickItem(const Rect& menu, double itemHeight, int i)
    {
        click(menu.x + menu.w / 2, menu.y + kMenuFrame + int(itemHeight * (i + 0.5)));
        waitUntil([&] { return !popup().has_value(); }, 20);
    }

    static constexpr int kMenuFrame = 1;
    std::string program_, dir_, mainWindow_;
    std::string src_;
    std::unique_ptr<MidiPeer> peer_;
    XServer x_;
    Child kelvora_;
};

TEST_F(RealX, MouseClickSendsTheRowAndTheEditMenuCopiesIntoAnotherFile)
{
    peer_ = std::make_unique<MidiPeer>("kelvora_peer_realx_" + std::to_string(getpid()));
    ASSERT_TRUE(peer_->ready()) << "the python-rtmidi peer did not start";

    // The output list as the program will see it: the peer's port is its device number.
    int device = -1;
    {
        auto driver = makeSystemMidiDriver("KelvoraRealXProbe");
        const auto outs = driver->outputNames();
        const auto it = std::find(outs.begin(), outs.end(), peer_->inPort());
        ASSERT_NE(it, outs.end());
        device = int(it - outs.begin());
    }

    // The data folder: factory stand-ins, two user files with style files, the settings.
    const char* tool = std::getenv("KELVORA_TOOL");
    ASSERT_TRUE(tool);
    ASSERT_EQ(std::system((std::string(tool) + " mkfactory '" + dir_ + "' >/dev/null").c_str()), 0);
    src_ = arrFile("SRC", kRows);
    const std::string dst = arrFile("DST", 4);
    writeFile(dir_ + "/SRC.arr", src_);
    writeFile(dir_ + "/DST.arr", dst);
    const auto sty = factory::MakeStyleFile({"USTA", "USTB", "USTC", "USTD"}, factory::kFactoryStyleLengths);
    writeFile(dir_ + "/SRC.sty", sty);
    writeFile(dir_ + "/DST.sty", sty);

    SettingsData s = DefaultSettings();
    s.LanguageCode = 2;
    s.MidiOutDevice = device;
    s.MainWindow = MainWindowRecord{0, 0, 760, 1100, 0};
    s.ArrSlots[0].Path = dir_ + "/SRC";
    s.ArrSlots[0].Open = 1;
    s.ArrSlots[1].Path = dir_ + "/DST";
    s.ArrSlots[1].Open = 1;
    s.ArrSlots[1].Left = 540;
    ASSERT_EQ(WriteSettings(dir_ + "/Kelvora.ini", s), 0);

    startProgram();
    ASSERT_TRUE(waitUntil([&] {
        const auto ids = windows();
        if (ids.empty())
            return false;
        mainWindow_ = ids.front();
        return true;
    }, 120)) << readFile(dir_ + "/kelvora.log");
    // Without a window manager the window gets the keyboard focus from the test.
    shell("xdotool windowfocus --sync " + mainWindow_);
    const Rect m = geometry(mainWindow_);

    // A click in the middle of the first file's list, repeated until the reopened window
    // answers; then the row edges, found by clicks.
    const int x = m.x + 60;
    int probe = -1;
    ASSERT_TRUE(waitUntil([&] { return (probe = rowAt(x, m.y + 160, 3)) >= 0; }, 120))
        << "no arrangement row answered a click";
    const int edge1 = nextRowEdge(x, m.y + 160);
    const int row1 = rowAt(x, edge1);
    const int edge2 = nextRowEdge(x, edge1);
    const int rowHeight = edge2 - edge1;
    ASSERT_GT(rowHeight, 4);
    auto rowCentre = [&](int k) { return edge1 + (k - row1) * rowHeight + rowHeight / 2; };

    // The click on row 5 at its place: its dump and ARR PLAY, whole, and nothing else.
    const std::size_t before = peer_->received().size();
    click(x, rowCentre(5));
    const std::vector<std::string> expected{dumpOf(record(src_, 5)), kArrPlay};
    ASSERT_TRUE(waitUntil([&] { return peer_->received().size() >= before + 2; }, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto got = peer_->received();
    EXPECT_EQ(UnpackedDumps(std::vector<std::string>(got.begin() + long(before), got.end())), expected);

    // Edit > Copy with the mouse.
    std::optional<Rect> edit = openMenu(1);
    ASSERT_TRUE(edit) << "the Edit menu did not open";
    const double itemHeight = double(edit->h - 2 * kMenuFrame) / 6; // Cut, Copy, Paste, Compare, Find, Update
    pickItem(*edit, itemHeight, 1);

    // The empty row 17 of the second file (same height on the screen), then Edit > Paste.
    click(m.x + 540 + 60, rowCentre(6));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    edit = openMenu(1);
    ASSERT_TRUE(edit);
    pickItem(*edit, itemHeight, 2);

    // File > Save writes the second file.
    std::optional<Rect> file = openMenu(0);
    ASSERT_TRUE(file);
    pickItem(*file, itemHeight, 5); // New Arr, New Pcg, Open Arr, Open Pcg, Close, Save
    std::string saved;
    EXPECT_TRUE(waitUntil([&] { return (saved = readFile(dir_ + "/DST.arr")) != dst; }, 60)) << "DST.arr not saved";
    ASSERT_EQ(saved.size(), dst.size());
    EXPECT_EQ(record(saved, 6), record(src_, 5));
    EXPECT_EQ(saved.substr(kNames + kNameSize * 6, kNameSize), "SRC5      ");
    EXPECT_EQ(record(saved, 0), record(dst, 0));
    EXPECT_EQ(saved.substr(kNames + kNameSize * 5, kNameSize), std::string(kNameSize, ' '));
}

} // namespace
} // namespace kelvora::e2e
