// A Kelvora run with the MIDI output open on the in-memory driver, and small valid
// arrangement, style and program files written by the test.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Bytes.h"
#include "session/Registry.h"
#include "shell/ui/ShellFixture.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "arrangements/ui/frmArrAB.h"
#include "arrangements/ui/frmArrU.h"
#include "midi/SysEx.h"
#include "support/Unpack7in8.h"

namespace kelvora::test {

inline std::string name10(const std::string& n) { return padded(n, 10); }

// Arrangement file: arrangement k named prefix + k (empty names for k >= used), style 5 bank 0;
// the arrangements in userStyle use style 49 with bank 0.
inline std::string MakeArrFile(const std::string& prefix, int used = 64, std::vector<int> userStyle = {})
{
    std::string f = "KORG" + std::string(28, '\x01');
    std::string names;
    std::string records;
    for (int k = 0; k < 64; ++k) {
        const std::string n = k < used ? name10(prefix + std::to_string(k)) : std::string(10, ' ');
        names += n;
        std::string rec = n + std::string(121, '\0');
        for (std::size_t i = 12; i < rec.size(); ++i)
            rec[i] = char((k * 7 + i * 13) & 0xFF); // high bits too
        const bool user = std::find(userStyle.begin(), userStyle.end(), k) != userStyle.end();
        setByte(rec, arrrecord::kStyle, user ? 49 : 5);
        setByte(rec, arrrecord::kStyleBank, 0);
        records += rec;
    }
    return f + names + records;
}

// Style file with one style of `length` data bytes (names firstName and "STYLE2"), padded
// to 16 after the header.
inline std::string MakeStyFile(const std::string& firstName, int length = 100)
{
    std::string f = "KORG";
    f += std::string(2, '\0');
    f += char(4);
    f += std::string(25, '\0');
    f += name10(firstName) + name10("STYLE2") + std::string(20, ' ');
    std::string table(24, '\0');
    setU16le(table, 0, 32);
    setU16le(table, 4, uint16_t(length));
    for (int e = 1; e < 4; ++e)
        setU16le(table, std::size_t(6 * e), uint16_t(32 + ((length + 15) / 16) * 16));
    f += table;
    std::string data = name10(firstName);
    for (int i = 10; i < length; ++i)
        data += char((i * 5) & 0xFF);
    f += data;
    while ((f.size() - 96) % 16 != 0)
        f += '\0';
    return f;
}

// Program file: programs 0..used-1 named, the rest empty.
inline std::string MakePcgFile(int used = 64)
{
    std::string f = "KORG" + std::string(84, '\0');
    std::string names;
    for (int u = 0; u < 64; ++u)
        names += u < used ? name10("PRG" + std::to_string(u)) : std::string(10, ' ');
    f += names;
    f += std::string(2703, '\0');
    for (int n = 0; n < 64; ++n) {
        std::string rec = (n < used ? name10("PRG" + std::to_string(n)) : std::string(10, ' ')) + std::string(154, '\0');
        for (std::size_t i = 10; i < rec.size(); ++i)
            rec[i] = char((n + i * 3) & 0xFF);
        f += rec;
    }
    f += std::string(328, '\0');
    return f;
}

// A dump message on channel 1 as the tests compare sent dumps (UnpackedDump): header, the
// bytes carried, F7.
inline std::string DumpMessage(uint8_t function, const std::string& data)
{
    return std::string("\xF0\x42\x30\x3C", 4) + char(function) + data + "\xF7";
}

inline const std::string kArrPlay("\xF0\x42\x30\x39\x4E\x0A\xF7", 7);

inline std::string Record(const std::string& arrFile, int k) { return arrFile.substr(672 + 131 * std::size_t(k), 131); }

// The style dump of a style file: the table and the data behind it.
inline std::string StyleDumpOf(const std::string& sty)
{
    std::size_t total = 24;
    for (int e = 0; e < 4; ++e)
        total += u16le(sty, 72 + 6 * std::size_t(e) + 4);
    return DumpMessage(0x65, sty.substr(72, total));
}

class ArrWindows : public Shell {
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(main);
        main->mnuDevMIDIOut_Click(0);
        ASSERT_TRUE(app->midi.MidiOutOpen);
        driver->sent.clear();
    }

    // Runs the event loop until no timer of the windows is pending.
    void settle()
    {
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::processEvents();
            bool busy = false;
            for (QTimer* t : main->findChildren<QTimer*>())
                if (t->isActive() && t->objectName() != "TimerMidiQueue")
                    busy = true;
            if (!busy)
                return;
            QTest::qWait(2);
        }
        FAIL() << "timers still running";
    }

    // Opens dir/name through the open dialog.
    void openThroughDialog(const std::string& name, bool readOnly = false)
    {
        prompts.files.push_back(FileDialogResult{dir.file(name), readOnly});
        main->action(MenuItem::mnuOpenArrU)->trigger();
        settle();
    }

    // Writes dir/name and opens it through the dialog; the window of the lowest slot, or null.
    frmArrU* openFile(const std::string& name, const std::string& bytes, bool readOnly = false)
    {
        dir.write(name, bytes);
        openThroughDialog(name, readOnly);
        return arrWindow();
    }

    // Changes the window's image (bytes at offset) and marks it modified; returns the new image.
    static std::string modify(ArrWindowBase& w, std::size_t offset, const std::string& bytes)
    {
        std::string changed = w.image;
        putBytes(changed, offset, bytes);
        setByte(changed, arrimage::kModified, 1);
        w.setWindowImage(changed);
        return changed;
    }

    // A menu of the menu bar opened with the mouse, then its item clicked.
    void clickMenu(MenuRef menuName, MenuRef item)
    {
        QMenuBar* bar = main->menuBar();
        QMenu* menu = main->menu(menuName);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->isEnabled()) << menuName.item();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << menuName.item();
        QAction* action = main->action(item);
        ASSERT_TRUE(action && action->isEnabled()) << item.item();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        settle();
    }

    // The program file window of path on pcg (the file's bytes, already read).
    ChildWindow* openPrograms(const std::string& path, const std::string& pcg)
    {
        ChildWindow* programs = main->windows().openPcgImage(path, pcg, false);
        EXPECT_NE(programs, nullptr);
        return programs;
    }

    frmArrU* arrWindow(int slot = 1) const { return qobject_cast<frmArrU*>(main->windows().byArrSlot(slot)); }

    // What the driver sent, dumps unpacked.
    std::vector<std::string> sent() const { return UnpackedDumps(driver->sent); }

    std::vector<std::string> sentAfter(const std::function<void()>& action)
    {
        driver->sent.clear();
        action();
        settle();
        return sent();
    }

    std::vector<std::string> noticesShown() const
    {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
};

} // namespace kelvora::test
