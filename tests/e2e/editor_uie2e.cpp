// The real program on the JACK dummy server: a volume change in the arrangement editor
// reaches an independent peer as its parameter change.
#include <QScrollBar>

#include <algorithm>

#include "uikit/DeferredRun.h"
#include "arrangements/ui/frmArrU.h"
#include "arrangements/ui/frmEditArr.h"
#include "formats/Fixtures.h"
#include "midi/MidiBytes.h"
#include "support/ProgramOnPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

// The file dialog is scripted: opening an arrangement takes SONG1.arr from the temporary folder
// and shows no real dialog.
TEST(EditorE2E, VolumeChangeReachesThePeer)
{
    ProgramOnPeer run("editor", "KelvoraEditorE2E");
    ASSERT_NO_FATAL_FAILURE(run.launch());
    ASSERT_NO_FATAL_FAILURE(run.openPeerPort());
    auto& [peer, driver, dir, prompts, app, main] = run;

    dir.write("SONG1.arr", test::arrFile());
    prompts.files = {FileDialogResult{dir.file("SONG1.arr"), false}};
    main->action(MenuItem::mnuOpenArrU)->trigger();
    auto* arr = main->windows().first<frmArrU>();
    ASSERT_TRUE(arr);
    arr->clickArrangement(2);
    // Clicking an arrangement starts work on the window's deferred timer, so the test waits for it
    // to finish before the editor is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arr->Timer0->pending(); }));
    arr->CommEdit_Click();
    frmEditArr* editor = main->windows().first<frmEditArr>();
    ASSERT_TRUE(editor);

    const std::string volume("\xF0\x42\x30\x3C\x41\x29\x63\x00\xF7", 9); // ACC1 volume (parameter 41) to 99
    editor->findChild<QScrollBar*>("VScroll1_8")->setValue(99);
    std::vector<std::string> got;
    // Each turn waits up to 100 ms for one more message than already seen, so messages that arrive
    // before the volume change are skipped, and the loop stops at the first one equal to volume.
    for (int i = 0; i < 100; ++i) {
        got = peer.waitReceived(got.size() + 1, 100);
        if (!got.empty() && got.back() == volume)
            break;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(hexBytes(got.back()), hexBytes(volume));
    // The change is sent once: exactly one copy reached the peer.
    EXPECT_EQ(std::count(got.begin(), got.end(), volume), 1);

    // Queued No answers for the questions closing may ask, so the close does not wait on a prompt.
    prompts.answers = {AnswerNo, AnswerNo};
    main->close();
}
