// Comparing two arrangements lists the parameters whose shown values differ.
#include <gtest/gtest.h>

#include "arrangements/Compare.h"
#include "formats/EditRecord.h"
#include "formats/Factory.h"

using namespace kelvora;

namespace {

const NameTables& tables()
{
    // Built once and shared by all tests in this file.
    static const NameTables t = BuildNameTables();
    return t;
}

// Record 0 of the factory bank A stand-in ("Open Rock": KBD1 plays A 14 HonkeyTonk, the bass
// A 51 Jazz Bass), with the tempo at 120 and no effect 1.
EditRecord craftedRecord()
{
    EditRecord e;
    // Copies 131 bytes starting at offset 672 of the generated arrangement file over the start of
    // the record. The tempo byte 90 is listed as 120 below, and 102 as 132, so the shown tempo is
    // the byte plus 30.
    e.bytes.replace(0, 131, factory::MakeArrangementFile(tables(), 0).substr(672, 131));
    e.set(arrrecord::kTempo, 90);
    e.set(arrrecord::kFx1Type, 0);
    return e;
}

std::vector<std::string> lines(const std::vector<ParamComparison>& list)
{
    std::vector<std::string> out;
    for (const ParamComparison& c : list)
        out.push_back(FormatComparison(c));
    return out;
}

} // namespace

TEST(CompareArrangements, ListsExactlyTheDifferingParameters)
{
    const EditRecord first = craftedRecord();
    // The copy differs in five shown values: tempo, effect 1 type and level, KBD1's program and
    // one switch bit.
    EditRecord second = first;
    second.set(arrrecord::kTempo, 102);
    second.set(arrrecord::kFx1Type, 1);
    second.set(arrrecord::kFx1Level, 40);
    // KBD1 (track 6) takes the bass track's program.
    second.set(arrrecord::trackOffset(6), first.at(arrrecord::trackOffset(2)));
    second.set(arrrecord::trackOffset(6) + 1, first.at(arrrecord::trackOffset(2) + 1));
    // A switch bit.
    second.set(arrrecord::kSwitches, uint8_t(first.at(arrrecord::kSwitches) | 0x02));

    // The list is compared as a whole, so both the order and the text of each line are fixed;
    // switch bit 0x02 shows up as tempo_lock 0 / 1, and the first record's effect 1 level is
    // listed as off.
    EXPECT_EQ(lines(ArrangementDifferences(tables(), first, second)), (std::vector<std::string>{
                                                                          "tempo: 120 / 132",
                                                                          "fx1_type: No Effect / Hall",
                                                                          "fx1_level: off / 40",
                                                                          "tempo_lock: 0 / 1",
                                                                          "kbd1.program: A 14 HonkeyTonk / A 51 Jazz Bass",
                                                                      }));
    // Swapping the arguments swaps the columns: the first argument's value comes first.
    EXPECT_EQ(lines(ArrangementDifferences(tables(), second, first)).front(), "tempo: 132 / 120");
}

TEST(CompareArrangements, EqualRecordsDifferNowhereButListEveryParameter)
{
    const EditRecord a = craftedRecord();
    // ArrangementDifferences keeps only the unequal entries, while CompareArrangements lists every
    // parameter, starting with the name.
    EXPECT_TRUE(ArrangementDifferences(tables(), a, a).empty());
    const std::vector<ParamComparison> all = CompareArrangements(tables(), a, a);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), (ParamComparison{"name", "Open Rock", "Open Rock"}));
    for (const ParamComparison& c : all)
        EXPECT_TRUE(c.same()) << c.name;
}

TEST(CompareArrangements, BytesTheEditorDoesNotShowAreNoDifference)
{
    const EditRecord a = craftedRecord();
    EditRecord b = a;
    // Bytes 13 and 130 belong to no shown parameter, so flipping bits in them yields no
    // difference.
    b.set(13, uint8_t(a.at(13) ^ 0x55));   // between variation and tempo
    b.set(130, uint8_t(a.at(130) ^ 0x55)); // the record's last byte
    EXPECT_TRUE(ArrangementDifferences(tables(), a, b).empty());
}

TEST(PickComparison, TwoRowsOfOneWindowOrOneRowInEachOfTwo)
{
    using Sel = std::vector<std::vector<int>>;
    // Flattens a pick into window and row pairs, or an empty vector when PickComparison refuses.
    auto pick = [](const Sel& s, int active) {
        const auto p = PickComparison(s, active);
        return p ? std::vector<int>{p->firstWindow, p->firstRow, p->secondWindow, p->secondRow} : std::vector<int>{};
    };
    // Two selected rows in the active window are compared with each other; one row there pairs
    // with the single other window that has a row. The pair is listed in window order, so
    // {{12},{40}} gives 0,12,1,40 with either window active.
    EXPECT_EQ(pick({{3, 9}}, 0), (std::vector<int>{0, 3, 0, 9}));
    EXPECT_EQ(pick({{}, {4, 5}, {7}}, 1), (std::vector<int>{1, 4, 1, 5}));
    EXPECT_EQ(pick({{12}, {40}}, 1), (std::vector<int>{0, 12, 1, 40}));
    EXPECT_EQ(pick({{12}, {40}}, 0), (std::vector<int>{0, 12, 1, 40}));
    // With window 2 active, window 1 holding two rows is not a partner, so window 0's single row
    // is paired and listed first.
    EXPECT_EQ(pick({{12}, {40, 41}, {2}}, 2), (std::vector<int>{0, 12, 2, 2}));
    const std::pair<Sel, int> refused[] = {
        {{{1, 2, 3}}, 0},      // three rows
        {{{1}}, 0},            // one row, no other window
        {{{}, {5}}, 0},        // nothing selected in the active window
        {{{1}, {2}, {3}}, 0},  // two other windows could be meant
        {{{1}}, 3},            // no such window
    };
    for (const auto& [s, active] : refused)
        EXPECT_EQ(pick(s, active), std::vector<int>{}) << active;
}

TEST(CompareArrangements, EditorCaptionsInAlignedColumns)
{
    const std::pair<const char*, const char*> captions[] = {
        {"tempo", "Tempo"},
        {"variation", "Init. Var."},
        {"fx2_level", "Effect 2 Level"},
        {"kbd1.program", "KBD1 Program"},
        {"perc.c_send", "Percussion C Send L"},
        {"acc2.wrap", "ACC2 W-Around"},
        {"bass.play", "Bass Out Status"},
        {"other", "other"},
    };
    // A key without a caption comes back unchanged, as "other" shows.
    for (const auto& [key, caption] : captions)
        EXPECT_EQ(ParameterCaption(key), caption) << key;

    // Each column is as wide as its longest entry plus two spaces ("Arrangement" is 11 letters, so
    // captions take 13 characters); a row with both values empty is just its caption, with no
    // trailing spaces.
    EXPECT_EQ(ComparisonColumns({{"tempo", "120", "132"}, {"name", "Open Rock", "Jazz"}, {"split", "", ""}}),
              (std::vector<std::string>{
                  "Tempo        120        132",
                  "Arrangement  Open Rock  Jazz",
                  "Split Point",
              }));
}
