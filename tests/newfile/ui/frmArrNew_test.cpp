// The new arrangement file window: its template, slots, transfers, pasting styles from
// two files, saving under a name and reopening the result.
#include <QPushButton>

#include "newfile/NewArr.h"
#include "newfile/ui/NewArrFixture.h"

#include "formats/ArrFile.h"

namespace kelvora::test {
namespace {

class NewArr : public NewArrWindows {};

TEST_F(NewArr, FreshWindowHoldsTheBlankTemplateAndLoadArrSendsIt)
{
    frmArrNew* w = newWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "New File Arrangement - Untitled.arr (1)[*]");
    EXPECT_EQ(w->image.size(), 92541u);
    EXPECT_EQ(byteAt(w->image, 0), 4);
    EXPECT_EQ(byteAt(w->image, 2), 2);
    EXPECT_EQ(byteAt(w->image, 3), 0);
    EXPECT_EQ(byteAt(w->image, 8), 0);
    EXPECT_EQ(byteAt(w->image, 14), 1);
    EXPECT_EQ(byteAt(w->image, 17), 1);
    EXPECT_EQ(u24be(w->image, 11), styFactory.size());
    EXPECT_EQ(rtrim(w->image.substr(20, 240)), "Untitled (1)");
    // Bank A without names: every other record byte is bank A's.
    const std::string file = w->image.substr(270, 9056);
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(file.substr(32 + 10 * std::size_t(k), 10), std::string(10, ' '));
        const std::string rec = Record(file, k);
        EXPECT_EQ(rec.substr(0, 10), std::string(10, ' '));
        EXPECT_EQ(rec.substr(10), Record(arrA, k).substr(10));
    }
    // The style template: i5Sty with blank names.
    EXPECT_EQ(w->image.substr(24541 + 32, 40), std::string(40, ' '));
    EXPECT_EQ(w->image.substr(24541 + 72, styFactory.size() - 72), styFactory.substr(72));

    ASSERT_EQ(w->List1->count(), 64);
    EXPECT_EQ(rtrim(row(w->List1, 0)), "11");
    EXPECT_EQ(rtrim(row(w->List1, 63)), "88");
    EXPECT_FALSE(w->CommLoad->isEnabled());
    EXPECT_FALSE(w->CommLS->isEnabled());
    // Table printing only.
    EXPECT_TRUE(main->isEnabled("mnuStampa"));
    EXPECT_TRUE(main->isEnabled("mnuStampaTabella"));
    EXPECT_FALSE(main->isEnabled("mnuStampaLista"));

    EXPECT_EQ(sentAfter([&] { w->CommLoad_Click(); }),
              (std::vector<std::string>{DumpMessage(0x64, file.substr(672, 64 * 131))}));

    // Never changed: closing asks nothing.
    EXPECT_TRUE(w->closeWindow());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(NewArr, ButtonsAreThereWithTheirCaptionsAndEditIsHidden)
{
    frmArrNew* w = newWindow();
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, const char*> shown[] = {
        {"CommArrPlay", "&ARR PLAY"}, {"CommLoad", "&Load Arr"}, {"CommLS", "Load &Styles"}, {"CommClose", "&Close"}};
    for (const auto& [name, caption] : shown) {
        auto* button = w->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
        EXPECT_TRUE(button->isVisibleTo(w)) << name;
    }
    auto* edit = w->findChild<QPushButton*>("CommEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isVisibleTo(w));
    EXPECT_EQ(w->findChildren<QPushButton*>().size(), std::size(shown) + 1);
}

TEST_F(NewArr, TenSlotsThenTheMenuIsDisabledUntilOneCloses)
{
    std::vector<frmArrNew*> windows;
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(main->isEnabled("mnuNewArr")) << n;
        frmArrNew* w = newWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(byteAt(w->image, 14), n);
        windows.push_back(w);
    }
    EXPECT_FALSE(main->isEnabled("mnuNewArr"));
    const int open = main->windows().all().size();
    frmArrNew::open(*main);
    EXPECT_EQ(main->windows().all().size(), open);

    ASSERT_TRUE(windows[3]->closeWindow());
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->isEnabled("mnuNewArr"));
    frmArrNew* again = newWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle().toStdString(), "New File Arrangement - Untitled.arr (4)[*]");
}

TEST_F(NewArr, MissingTemplateKeepsTheWindowClosed)
{
    for (const char* name : {"i5ArrA", "i5Sty"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir.file(name));
        prompts.shown.clear();
        const int open = main->windows().all().size();
        main->action(MenuItem::mnuNewArr)->trigger();
        EXPECT_EQ(main->windows().all().size(), open);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().text, "File " + dir.file(name) + " not found");
        EXPECT_EQ(prompts.shown.back().title, kNoticeTitle);
        dir.write(name, std::string(name) == "i5ArrA" ? arrA : styFactory);
    }
}

// Two source files whose user styles end up in one new file, saved and reopened.
TEST_F(NewArr, StylesFromTwoFilesArePastedSavedAndReopened)
{
    std::string one = MakeArrFile("ONE", 4, {1});           // arrangement 1: style 49 (ONEB)
    std::string two = MakeArrFile("TWO", 4, {2, 3});        // arrangements 2, 3: style 49 (TWOB) ...
    setByte(two, 672 + 131 * 3 + 10, 51);                   // ... and 51 (TWOD)
    const std::string styOne = FourStyles("ONE", {100, 120, 140, 160}, 1);
    const std::string styTwo = FourStyles("TWO", {90, 110, 130, 150}, 2);
    dir.write("ONE.arr", one);
    dir.write("ONE.sty", styOne);
    dir.write("TWO.arr", two);
    dir.write("TWO.sty", styTwo);

    openThroughDialog("ONE.arr");
    openThroughDialog("TWO.arr");
    frmArrU* srcOne = arrWindow(1);
    frmArrU* srcTwo = arrWindow(2);
    ASSERT_TRUE(srcOne && srcTwo);
    frmArrNew* w = newWindow();
    ASSERT_NE(w, nullptr);

    // Rows chosen with a Shift click in one file and a Ctrl click in the other.
    activate(srcOne);
    selectRange(srcOne->List1, 0, 1);
    shortcut(srcOne->List1, Qt::Key_C);
    pasteAt(w, w->List1, {0});
    copyRows(srcTwo, srcTwo->List1, {2, 3});
    pasteAt(w, w->List1, {2});

    EXPECT_EQ(rtrim(row(w->List1, 0)), "11  ONE0");
    EXPECT_EQ(rtrim(row(w->List1, 1)), "12 +ONE1");
    EXPECT_EQ(rtrim(row(w->List1, 2)), "13 +TWO2");
    EXPECT_EQ(rtrim(row(w->List1, 3)), "14 +TWO3");
    EXPECT_EQ(rtrim(row(w->List1, 4)), "15");
    EXPECT_EQ(byteAt(w->image, 3), 1);
    EXPECT_EQ(byteAt(w->image, 8), 2);
    EXPECT_TRUE(w->CommLoad->isEnabled());
    EXPECT_TRUE(w->CommLS->isEnabled());
    QStringList combo;
    for (int i = 0; i < w->Combo1->count(); ++i)
        combo << w->Combo1->itemText(i);
    EXPECT_TRUE(combo.contains("ONEB") && combo.contains("TWOB") && combo.contains("TWOD")) << combo.join(",").toStdString();

    // Selecting a pasted arrangement with the option on sends the styles once; a later
    // paste changes them and the next selection sends them again.
    // The pasted records carry their styles renumbered 48, 49, 50; the style dump is the new
    // table (offsets 32, 160, 272, 432; lengths 120, 110, 150, 0) and the three styles' data.
    std::string expect1 = Record(one, 1), expect2 = Record(two, 2), expect3 = Record(two, 3);
    setByte(expect1, 10, 48);
    setByte(expect2, 10, 49);
    setByte(expect3, 10, 50);
    const std::string table("\x20\x00\x00\x00\x78\x00" "\xA0\x00\x00\x00\x6E\x00"
                            "\x10\x01\x00\x00\x96\x00" "\xB0\x01\x00\x00\x00\x00", 24);
    const std::string styleDump
        = DumpMessage(0x65, table + StyleData(styOne, 1) + StyleData(styTwo, 1) + StyleData(styTwo, 3));
    trigger("mnuCaricaStiliNuovoArr");
    EXPECT_EQ(sentAfter([&] { select(w->List1, {1}); }),
              (std::vector<std::string>{DumpMessage(0x64, expect1), kArrPlay, styleDump, kArrPlay}));
    EXPECT_EQ(sentAfter([&] { select(w->List1, {2}); }), (std::vector<std::string>{DumpMessage(0x64, expect2), kArrPlay}));
    EXPECT_EQ(main->statusLabel(StatusPanel::StyleFile)->text().toStdString(), "Untitled (1).sty");

    // Save under a name: Save As from the untitled file.
    prompts.saveNames = {dir.file("MIX.arr")};
    activate(w);
    clickMenu("mnuFile", "mnuSalva");
    EXPECT_EQ(w->windowTitle().toStdString(), "File Arrangement MIX.arr (1)[*]");
    EXPECT_EQ(byteAt(w->image, 17), 0);
    EXPECT_EQ(byteAt(w->image, 3), 0);

    // The files on disk: the .arr holds the four arrangements with their styles renumbered,
    // the .sty exactly the three pasted styles, back to back, with a consistent table.
    FileBuffers read;
    Notices quiet(prompts, 0);
    ASSERT_EQ(ArrFileRead(dir.file("MIX.arr"), read, quiet), kReadOk);
    const std::string arr = read.ArrFileImage;
    EXPECT_EQ(Record(arr, 0), Record(one, 0));
    EXPECT_EQ(Record(arr, 1), expect1);
    EXPECT_EQ(Record(arr, 2), expect2);
    EXPECT_EQ(Record(arr, 3), expect3);
    EXPECT_EQ(arr.substr(32, 40), "ONE0      ONE1      TWO2      TWO3      ");
    EXPECT_EQ(Record(arr, 4).substr(10), Record(arrA, 4).substr(10));
    // Whole: bank A without its names, the four pasted arrangements and their names.
    std::string wholeArr = arrA;
    putBytes(wholeArr, 32, std::string(640, ' ') );
    for (std::size_t k = 0; k < 64; ++k)
        putBytes(wholeArr, 672 + 131 * k, std::string(10, ' '));
    putBytes(wholeArr, 32, "ONE0      ONE1      TWO2      TWO3      ");
    putBytes(wholeArr, 672, Record(one, 0) + expect1 + expect2 + expect3);
    EXPECT_EQ(dir.read("MIX.arr"), wholeArr);

    ASSERT_EQ(StyFileRead(dir.file("MIX.sty"), read, quiet), kReadOk);
    const std::string sty = read.StyleImage.substr(0, std::size_t(read.StyFileLength));
    EXPECT_TRUE(StyFileValid(sty));
    EXPECT_EQ(sty.substr(32, 40), "ONEB      TWOB      TWOD                ");
    const std::array<unsigned, 4> lengths{120, 110, 150, 0}, offsets{32, 160, 272, 432};
    for (std::size_t e = 0; e < 4; ++e) {
        EXPECT_EQ(u16le(sty, 72 + 6 * e + 4), lengths[e]) << e;
        EXPECT_EQ(u16le(sty, 72 + 6 * e), offsets[e]) << e;
    }
    EXPECT_EQ(sty.substr(96, 380), StyleData(styOne, 1) + StyleData(styTwo, 1) + StyleData(styTwo, 3));
    EXPECT_EQ(sty.size(), 96u + 384u);
    // Whole: the header made for the first paste (the source arrangement file's first 16
    // bytes, type 4, then the places and sizes of the names and the table), the three names,
    // the table, the data, and to the end of its 16-byte record what follows in the window:
    // the bytes of the style template i5Sty.
    std::string header = one.substr(0, 16);
    setByte(header, 6, 4);
    header += std::string("\x20\0\0\0\x28\0\0\0\x48\0\0\0\x18\0\0\0", 16);
    EXPECT_EQ(dir.read("MIX.sty"), header + "ONEB      TWOB      TWOD                " + table
                                       + StyleData(styOne, 1) + StyleData(styTwo, 1) + StyleData(styTwo, 3)
                                       + styFactory.substr(96 + 380, 4));

    // Reopened as a user file: selecting a pasted arrangement sends its record and, with
    // the option on, that style file.
    ASSERT_TRUE(w->closeWindow());
    QCoreApplication::processEvents();
    trigger("mnuCaricaStiliArr");
    app->settings.LoadedStyleName = "OTHER";
    openThroughDialog("MIX.arr");
    frmArrU* reopened = qobject_cast<frmArrU*>(main->windows().byPath(dir.file("MIX")));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(rtrim(reopened->List1->item(3)->text().toStdString()), "14 +TWO3");
    app->settings.LoadedStyleName = "OTHER";
    EXPECT_EQ(sentAfter([&] { reopened->clickArrangement(3); }),
              (std::vector<std::string>{DumpMessage(0x64, expect3), kArrPlay, StyleDumpOf(sty), kArrPlay}));
    EXPECT_EQ(reopened->Combo1->currentText().toStdString(), "TWOD");
}

TEST_F(NewArr, CutOfEveryUserStyleDeletesTheStyleFileOnSave)
{
    std::string one = MakeArrFile("ONE", 3, {1});
    dir.write("ONE.arr", one);
    dir.write("ONE.sty", FourStyles("ONE", {100, 120, 140, 160}, 1));
    openThroughDialog("ONE.arr");
    frmArrU* src = arrWindow(1);
    frmArrNew* w = newWindow();
    copyRows(src, src->List1, {0, 1});
    pasteAt(w, w->List1, {5});
    prompts.saveNames = {dir.file("CUT.arr")};
    activate(w);
    main->action(MenuItem::mnuSalvaAs)->trigger();
    ASSERT_TRUE(dir.exists("CUT.sty"));

    // The Delete key cuts the user-style arrangement: its slot is empty again and the
    // style slot holds the blank factory style.
    activate(w);
    select(w->List1, {6});
    QTest::keyClick(w->List1, Qt::Key_Delete);
    settle();
    EXPECT_EQ(rtrim(row(w->List1, 6)), "17");
    EXPECT_EQ(row(w->List1, 5), "16  ONE0      ");
    EXPECT_EQ(byteAt(w->image, 8), 1);
    EXPECT_FALSE(w->CommLS->isEnabled());
    EXPECT_EQ(app->clipboard.ClipKind, 4);

    activate(w);
    main->action(MenuItem::mnuSalva)->trigger();
    EXPECT_FALSE(dir.exists("CUT.sty"));
    EXPECT_TRUE(dir.exists("CUT.arr"));
}

TEST_F(NewArr, ClosingAChangedWindowAsksAndACancelledSaveAsKeepsIt)
{
    dir.write("ONE.arr", MakeArrFile("ONE", 2));
    openThroughDialog("ONE.arr");
    frmArrU* src = arrWindow(1);
    frmArrNew* w = newWindow();
    copyRows(src, src->List1, {0});
    pasteAt(w, w->List1, {0});
    ASSERT_EQ(byteAt(w->image, 3), 1);

    prompts.answers = {AnswerYes};
    prompts.saveNames = {std::nullopt};
    EXPECT_FALSE(w->closeWindow());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "New File Arrangement - Untitled.arr (1)");
    EXPECT_EQ(main->windows().byKind(4), w);

    prompts.answers = {AnswerYes};
    prompts.saveNames = {dir.file("KEPT.arr")};
    EXPECT_TRUE(w->closeWindow());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dir.exists("KEPT.arr"));
    EXPECT_FALSE(dir.exists("KEPT.sty"));
    EXPECT_EQ(main->windows().byKind(4), nullptr);
    // The new file's slot is not an arrangement file slot.
    EXPECT_NE(app->settings.ArrSlots[0].Path, dir.file("KEPT"));
}

} // namespace
} // namespace kelvora::test
