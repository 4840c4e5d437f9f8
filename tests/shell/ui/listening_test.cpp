// Listening from the windows: Identify, the Receive SysEx window, the monitor's "Show
// received", with the in-memory driver's input receiving bytes as a cable delivers them.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "newfile/ui/NewArrFixture.h"
#include "newfile/ui/frmArrNew.h"
#include "shell/frmMsgEx.h"
#include "shell/frmReceiveSyx.h"
#include "support/MenuClicks.h"

namespace kelvora::test {
namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

const std::string kIdentityRequest = bytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
const std::string kKorgReply = bytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x3A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7});
// XG on of another maker, as it arrives: cut in three events, a clock and an active sensing inside.
const std::vector<std::string> kXgOnPieces = {bytes({0xF0, 0x43, 0x10, 0x4C, 0xF8, 0x00, 0x00}), bytes({0x7E}),
                                              bytes({0xFE, 0x00, 0xF7})};
const std::string kXgOn = bytes({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});

class Listening : public NewArrWindows {
protected:
    void SetUp() override
    {
        NewArrWindows::SetUp();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIIn", "mnuDevMIDIIn_0"});
        ASSERT_TRUE(app->midi.MidiInOpen);
        driver->sent.clear();
    }

    frmReceiveSyx* receiver() const { return main->findChild<frmReceiveSyx*>("frmReceiveSyx"); }
    frmMsgEx* monitor() const { return main->findChild<frmMsgEx*>("frmMsgEx"); }

    // Events on the input; the frame's MIDI poll takes them.
    void receive(const std::vector<std::string>& events)
    {
        for (const std::string& e : events)
            driver->receive(e, SteadyMicros());
    }
    bool rowsArrive(int count) const
    {
        return QTest::qWaitFor([this, count] { return receiver()->ListMessages->topLevelItemCount() == count; });
    }
    std::vector<std::string> rowText(int row) const
    {
        QTreeWidgetItem* item = receiver()->ListMessages->topLevelItem(row);
        return {item->text(frmReceiveSyx::ColumnSize).toStdString(), item->text(frmReceiveSyx::ColumnKind).toStdString()};
    }
    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        QTreeWidget* list = receiver()->ListMessages;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->topLevelItem(row)).center());
        settle();
    }
    void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    std::string lastNotice() const { return prompts.shown.empty() ? std::string() : prompts.shown.back().text; }
};

TEST_F(Listening, ReceivedMessagesAreListedAndTheSelectedOrAllSaved)
{
    clickMenu("mnuView", "mnuReceiveSyx");
    ASSERT_TRUE(receiver());
    EXPECT_TRUE(driver->listening);
    EXPECT_FALSE(main->isEnabled("mnuReceiveSyx"));

    receive({kKorgReply});
    receive(kXgOnPieces);
    // A note between them is not kept; a dump cut off by a status byte is kept, as incomplete.
    receive({bytes({0x90, 0x3C, 0x64}), bytes({0xF0, 0x42, 0x30, 0x3C, 0x64, 0x01}), bytes({0x80, 0x3C, 0x00})});
    ASSERT_TRUE(rowsArrive(3));
    EXPECT_EQ(rowText(0), (std::vector<std::string>{"15", "identity reply"}));
    EXPECT_EQ(rowText(1), (std::vector<std::string>{"9", "system exclusive, 43: F0 43 10 4C 00 00 7E 00 ..."}));
    EXPECT_EQ(rowText(2), (std::vector<std::string>{"6", "arrangement dump (incomplete)"}));
    EXPECT_FALSE(receiver()->CommSaveSelected->isEnabled());

    clickRow(1);
    EXPECT_FALSE(receiver()->CommOpen->isEnabled());
    prompts.saveNames.push_back(dir.file("ONE.syx"));
    click(receiver()->CommSaveSelected);
    EXPECT_EQ(prompts.dialogs.back().title, "Save selected");
    EXPECT_EQ(dir.read("ONE.syx"), kXgOn);

    // All: the complete messages in the order received; the incomplete one is left out.
    prompts.saveNames.push_back(dir.file("ALL.syx"));
    click(receiver()->CommSaveAll);
    EXPECT_EQ(dir.read("ALL.syx"), kKorgReply + kXgOn);

    // The incomplete message alone holds nothing to save: no dialog, no file.
    clickRow(2);
    const std::size_t dialogs = prompts.dialogs.size();
    click(receiver()->CommSaveSelected);
    EXPECT_EQ(lastNotice(), "No complete message to save.");
    EXPECT_EQ(prompts.dialogs.size(), dialogs);

    // Closed: listening stops; the input stays open.
    receiver()->closeWindow();
    settle();
    EXPECT_FALSE(driver->listening);
    EXPECT_EQ(driver->openIn, 0);
    EXPECT_TRUE(main->isEnabled("mnuReceiveSyx"));
}

TEST_F(Listening, AReceivedArrangementDumpOpensAsItsDocument)
{
    // A record of bytes below 0x80: its 7-in-8 packing is a zero flag before every 7 bytes.
    std::string record = name10("RECEIVED");
    for (int i = 10; i < 131; ++i)
        record += char((i * 11) & 0x7F);
    std::string packed;
    for (std::size_t at = 0; at < record.size(); at += 7)
        packed += '\0' + record.substr(at, 7);
    const std::string dump = bytes({0xF0, 0x42, 0x30, 0x3C, 0x64}) + packed + bytes({0xF7});
    ASSERT_EQ(dump.size(), 156u);

    clickMenu("mnuView", "mnuReceiveSyx");
    ASSERT_TRUE(receiver());
    receive({dump.substr(0, 100), dump.substr(100)});
    ASSERT_TRUE(rowsArrive(1));
    EXPECT_EQ(rowText(0), (std::vector<std::string>{"156", "arrangement dump"}));

    clickRow(0);
    click(receiver()->CommOpen);
    auto* opened = qobject_cast<frmArrNew*>(main->activeChild());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->image.substr(arrimage::recordOffset(0), 131), record);
    EXPECT_EQ(row(opened->List1, 0).substr(0, 12), "11  RECEIVED");
}

TEST_F(Listening, IdentifyShowsTheReplyOrWhatNoReplyMeans)
{
    main->action(MenuItem::mnuIdentify)->trigger();
    EXPECT_EQ(driver->sent, std::vector<std::string>{kIdentityRequest});
    receive({kKorgReply});
    settle();
    EXPECT_EQ(lastNotice(), "The instrument answered the identity request.\r\n"
                            "Manufacturer: KORG (42)\r\n"
                            "Family: 58 (3A 00)\r\n"
                            "Member: 1 (01 00)\r\n"
                            "Version: 01 00 00 00\r\n"
                            "Device ID: 00");
    EXPECT_FALSE(driver->listening);

    main->action(MenuItem::mnuIdentify)->trigger();
    settle();
    EXPECT_EQ(driver->sent, (std::vector<std::string>{kIdentityRequest, kIdentityRequest}));
    EXPECT_EQ(lastNotice(), "No answer to the identity request within 1 second. Check the MIDI output port (it must lead to "
                            "the instrument's MIDI IN), the MIDI input port (it must come from the instrument's MIDI OUT), "
                            "the cables and the instrument's MIDI settings. Some instruments never answer this request.");

    // Without an input it says so and sends nothing.
    ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIIn", "mnuDevMIDIIn_0"});
    ASSERT_FALSE(app->midi.MidiInOpen);
    const std::size_t shown = prompts.shown.size();
    main->action(MenuItem::mnuIdentify)->trigger();
    EXPECT_EQ(prompts.shown.size(), shown + 1);
    EXPECT_EQ(lastNotice(), "No MIDI input device is open: nothing is received. Choose one under Preferences > MIDI In device.");
    EXPECT_EQ(driver->sent.size(), 2u);
}

TEST_F(Listening, TheMonitorShowsReceivedMessagesOnRequest)
{
    clickMenu("mnuView", "mnuMsgEx");
    ASSERT_TRUE(monitor());
    QPlainTextEdit* text = monitor()->Text1;
    QCheckBox* check = monitor()->CheckReceived;
    const QPoint box(8, check->height() / 2);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(driver->listening);

    QTest::mouseClick(check, Qt::LeftButton, {}, box);
    ASSERT_TRUE(check->isChecked());
    EXPECT_TRUE(driver->listening);
    receive({bytes({0x90, 0x3C, 0x64})});
    receive(kXgOnPieces);
    std::string expected = "Received: 90 3C 64 \n\nReceived: F0 43 10 4C 00 00 7E 00 F7 \n\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().toStdString() == expected; }))
        << text->toPlainText().toStdString();

    // What is sent is traced as before, between the received messages.
    main->action(MenuItem::mnuIdentify)->trigger();
    receive({kKorgReply});
    settle();
    expected += "F0 7E 7F 06 01 F7 \n\nReceived: F0 7E 00 06 02 42 3A 00 01 00 01 00 00 00 F7 \n\n";
    EXPECT_EQ(text->toPlainText().toStdString(), expected);

    // Off: what arrives (here in the Receive SysEx window) is no longer traced.
    QTest::mouseClick(check, Qt::LeftButton, {}, box);
    EXPECT_FALSE(driver->listening);
    clickMenu("mnuView", "mnuReceiveSyx");
    ASSERT_TRUE(receiver());
    receive({kKorgReply});
    ASSERT_TRUE(rowsArrive(1));
    EXPECT_EQ(text->toPlainText().toStdString(), expected);

    // Closing the monitor with the box on takes its listening away; the window's stays.
    QTest::mouseClick(check, Qt::LeftButton, {}, box);
    monitor()->closeWindow();
    settle();
    EXPECT_TRUE(driver->listening);
    receiver()->closeWindow();
    settle();
    EXPECT_FALSE(driver->listening);
}

} // namespace
} // namespace kelvora::test
