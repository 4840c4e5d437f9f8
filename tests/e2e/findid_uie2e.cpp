// The real program on the JACK dummy server with a data folder of factory stand-ins and a
// database: an arrangement ID typed in the find window and entered with Return reaches an
// independent peer as that arrangement's dump and ARR PLAY, byte-exact.
#include <QLineEdit>

#include <filesystem>

#include "formats/NameTables.h"
#include "arrangements/ui/ArrWindowFixture.h"
#include "formats/DBArr.h"
#include "database/ui/frmFindID.h"
#include "formats/Factory.h"
#include "midi/MidiBytes.h"
#include "support/ProgramOnPeer.h"

namespace kelvora::test {
namespace {

TEST(FindIDE2E, EnteredIDSendsTheArrangementOfTheDatabaseFile)
{
    e2e::ProgramOnPeer run("findid", "KelvoraFindIDE2E");
    auto& [peer, driver, dir, prompts, app, main] = run;
    for (const factory::FactoryFile& f : factory::MakeFactoryFiles(BuildNameTables()))
        dir.write(f.name, f.bytes);
    const std::string songs = dir.file("songs");
    std::filesystem::create_directories(songs);
    const std::string arr = MakeArrFile("TUNE");
    dir.write("songs/TUNE.arr", arr);
    dir.write("songs/TUNE.sty", MakeStyFile("STY"));

    ASSERT_NO_FATAL_FAILURE(run.launch());

    // The user file in a new database: the first ID after the two factory banks.
    ASSERT_EQ(DBArrAddFile(app.db, app.notices, songs, "TUNE"), DBArrCreated);
    main->updateMenus();
    ASSERT_EQ(app.db.DBArrCurrentID, 3);

    ASSERT_NO_FATAL_FAILURE(run.openPeerPort());

    // ID 345: file 3, row 4 column 5 = arrangement 28.
    main->windows().show(KindFindID);
    frmFindID* find = nullptr;
    for (frmFindID* f : main->findChildren<frmFindID*>())
        if (f->loaded())
            find = f;
    ASSERT_NE(find, nullptr);
    find->Text1->setText("345");
    QTest::keyClick(find->Text1, Qt::Key_Return);

    const std::vector<std::string> expected = {DumpMessage(0x64, Record(arr, 28)), kArrPlay};
    // The search and the send follow on the windows' timers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= expected.size(); }, 20000));
    ASSERT_TRUE(driver->waitIdle(20000));
    EXPECT_EQ(driver->takeStreamError(), 0);
    EXPECT_EQ(UnpackedDumps(peer.received()), expected);

    auto* w = qobject_cast<frmArrU*>(main->windows().byPath(songs + "/TUNE"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->selectedIndex(), 28);
    main->close();
}

} // namespace
} // namespace kelvora::test
