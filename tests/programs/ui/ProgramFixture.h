// A Kelvora run with the MIDI output open, and the helpers the program window tests share:
// program files made from a few bytes, clicks on the lists, waiting for deferred runs.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>
#include <chrono>
#include <functional>

#include "base/Bytes.h"
#include "shell/ui/ShellFixture.h"
#include "formats/PcgFile.h"
#include "midi/SysEx.h"
#include "formats/PcgImage.h"
#include "programs/ui/ProgramWindow.h"

namespace kelvora::test {

inline std::string msg(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += char(v);
    return s;
}

// Bank select MSB 0, bank select LSB, program change on channel c, as one message.
inline std::string programSelect(int c, int lsb, int program)
{
    return msg({0xB0 + c, 0x00, 0x00, 0xB0 + c, 0x20, lsb, 0xC0 + c, program});
}

// A program file: every byte a pattern of its offset, the magic, names "Prog" + number
// for the places in `named`, and records starting with their name.
inline std::string programFile(const std::string& magic, std::initializer_list<int> named)
{
    std::string f(pcgfile::kSize, '\0');
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = char((i * 7 + 3) & 0xFF);
    putBytes(f, 0, magic);
    for (int p = 0; p < pcgimage::kPrograms; ++p) {
        putBytes(f, pcgfile::kNames + pcgfile::kNameSize * std::size_t(p), std::string(pcgfile::kNameSize, ' '));
        setByte(f, pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(p), 0);
    }
    for (int p : named) {
        const std::string name = padded("Prog" + std::to_string(p), pcgfile::kNameSize);
        putBytes(f, pcgfile::kNames + pcgfile::kNameSize * std::size_t(p), name);
        putBytes(f, pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(p), name);
    }
    return f;
}

// Makes program p of a program file a reference to (bank, program).
inline void makeReference(std::string& f, int p, int bank, int program)
{
    const std::size_t r = pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(p);
    setByte(f, r, 1);
    setByte(f, r + 1, uint8_t(bank));
    setByte(f, r + 2, uint8_t(program));
}

class Programs : public Shell {
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(main);
        trigger("mnuDevMIDIOut_0");
        ASSERT_TRUE(app->midi.MidiOutOpen);
        driver->sent.clear();
    }

    ProgramWindow* window(int kind) const { return static_cast<ProgramWindow*>(main->windows().byKind(kind)); }

    static void click(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(item).center());
    }

    // Runs the event loop until pred holds (deferred runs fire after 10 ms).
    static bool waitFor(const std::function<bool()>& pred)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    std::string status() const { return main->statusLabel(StatusPanel::Text)->text().toStdString(); }
};

} // namespace kelvora::test
