/*
 * Tests for building an EditRecord from one record of an arrangement window image, decoding it
 * into an EditorView of list indices and labels, formatting that view as text, and committing
 * edits back into the source image. BuildEditRecord copies the record bytes with the kind, index,
 * slot, file name and name strings taken from the image. DecodeEditRecord maps raw bytes onto list
 * positions and shows a fixed entry for values outside a list. CommitEditRecord writes only when a
 * source image is given and not marked read-only, and clears the editor flags only when it writes.
 */
#include <gtest/gtest.h>

#include "base/Bytes.h"
#include "base/Notices.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"

using namespace kelvora;
using namespace kelvora::arrrecord;

namespace {

// The name tables are built once, on first use, and shared by every test through the static local.
const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

// Record and program names are 10-byte fields padded with spaces.
std::string name10(const char* s) { return padded(s, 10); }

// An arrangement window image of the given kind whose record `index` is a plain,
// valid arrangement; `edit` lets a test change record bytes before the build.
std::string windowImage(int kind, const std::string& path = "/home/u/songs/MYSONG")
{
    // Only kind, slot 5 and path are set; every record byte stays zero, so each test writes just
    // the fields it checks.
    std::string image(arrimage::kSize, '\0');
    setByte(image, arrimage::kKind, uint8_t(kind));
    setByte(image, arrimage::kSlot, 5);
    putBytes(image, arrimage::kPath, padded(path, arrimage::kPathSize));
    return image;
}

// Starts from record 0 of a kind-3 image named Ballad, with tempo byte 90, split 60 and every
// track pan at 15, then overrides the given offsets. Each decode test therefore changes one field
// against fixed neighbours.
EditRecord recordWith(std::initializer_list<std::pair<std::size_t, uint8_t>> bytes)
{
    std::string image = windowImage(3);
    const std::size_t rec = arrimage::recordOffset(0);
    putBytes(image, rec, name10("Ballad"));
    setByte(image, rec + kTempo, 90);
    setByte(image, rec + kSplit, 60);
    for (int t = 0; t < kTrackCount; ++t)
        setByte(image, rec + trackOffset(t) + kTrackPan, 15);
    for (auto [at, value] : bytes)
        setByte(image, rec + at, value);
    return BuildEditRecord(tables(), image, 0);
}

// Offset of a track field relative to the start of the record.
std::size_t track(int t, std::size_t field) { return trackOffset(t) + field; }

} // namespace

TEST(EditRecordBuild, CopiesRecordOriginAndNames)
{
    std::string image = windowImage(3);
    const std::size_t rec = arrimage::recordOffset(5);
    putBytes(image, rec, name10("Song Six"));
    setByte(image, rec + kStyle, 50);
    setByte(image, rec + track(2, kTrackProgram), 70); // U17
    setByte(image, rec + track(2, kTrackBank), 1);
    setByte(image, rec + track(3, kTrackProgram), 10); // C23, not a user program
    setByte(image, rec + track(3, kTrackBank), 1);
    // Byte 130 is the last of the 131-byte record, so this checks that the copy includes it.
    setByte(image, rec + 130, 0xEE);

    const EditRecord e = BuildEditRecord(tables(), image, 5);
    // The edit buffer is 248 bytes, of which record() is the first 131.
    ASSERT_EQ(e.bytes.size(), 248u);
    EXPECT_EQ(e.record(), image.substr(rec, 131));
    EXPECT_EQ(e.kind(), 3);
    EXPECT_EQ(e.index(), 5);
    EXPECT_EQ(e.slot(), 5);
    // The file name is the last component of the path, and the slot comes from the image header.
    EXPECT_EQ(e.fileName(), "MYSONG");
    EXPECT_EQ(e.styleName(), "UserStyle3");
    // With no program file loaded, user program names come from the tables. Once kPcgLoaded is
    // nonzero, they are read from the image at userProgramNameOffset; index 6 here is for track
    // 2's program.
    EXPECT_EQ(e.userProgramName(2), name10("UserPrgU6"));
    // Track 3's program is not a user program, so its name is ten spaces.
    EXPECT_EQ(e.userProgramName(3), std::string(10, ' '));

    setByte(image, arrimage::kPcgLoaded, 2); // any nonzero flag means a loaded program file
    putBytes(image, arrimage::userProgramNameOffset(6), name10("Lead Six"));
    EXPECT_EQ(BuildEditRecord(tables(), image, 5).userProgramName(2), name10("Lead Six"));
}

TEST(EditRecordBuild, LongFileNameKeepsItsFirst24Characters)
{
    const std::string image = windowImage(3, "/data/ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The last path component has 26 letters; only the first 24 are kept.
    EXPECT_EQ(BuildEditRecord(tables(), image, 0).fileName(), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(EditRecordDecode, TempoSplitAndTranspose)
{
    // Pairs of tempo byte and shown tempo: the shown tempo is the byte plus 30, so 10 shows 40 and
    // 210 shows 240. Bytes 5 and 220 lie outside the range and show 40.
    const std::pair<uint8_t, int> tempos[] = {{90, 120}, {5, 40}, {220, 40}, {10, 40}, {210, 240}};
    for (auto [byte, shown] : tempos)
        EXPECT_EQ(DecodeEditRecord(tables(), recordWith({{kTempo, byte}})).tempo, shown) << int(byte);

    // Splits from 36 to 96 are kept, as 36 and 61 show. 30 and 97 fall back to 60, labelled C4.
    const std::tuple<uint8_t, int, const char*> splits[] = {{61, 61, "C4#"}, {30, 60, "C4"}, {97, 60, "C4"}, {36, 36, "C2"}};
    for (auto [byte, value, label] : splits) {
        const EditorView v = DecodeEditRecord(tables(), recordWith({{kSplit, byte}}));
        EXPECT_EQ(v.split, value) << int(byte);
        EXPECT_EQ(v.splitLabel, label) << int(byte);
    }

    // Index = 11 minus the signed transpose: 11 gives 0, 0 gives 11, 255 (-1) gives 12, and 245
    // (-11) gives 22. 100 and 244 (-12) are out of range and show index 0.
    const std::pair<uint8_t, int> transposes[] = {{245, 22}, {255, 12}, {11, 0}, {0, 11}, {100, 0}, {244, 0}};
    for (auto [byte, index] : transposes)
        EXPECT_EQ(DecodeEditRecord(tables(), recordWith({{kTranspose, byte}})).transposeIndex, index) << int(byte);
}

TEST(EditRecordDecode, SplitNoteNames)
{
    // Notes 36 to 96 are named with octave note / 12 - 1, so 36 is C2 and 71 is B4. A sharp
    // follows the octave digit, as in C4#, and 35 and 97 give an empty string.
    const std::pair<int, const char*> cases[] = {{36, "C2"}, {60, "C4"}, {61, "C4#"}, {64, "E4"}, {66, "F4#"},
                                                 {71, "B4"}, {96, "C7"}, {35, ""}, {97, ""}};
    for (auto [note, text] : cases)
        EXPECT_EQ(SplitNoteName(note), text) << note;
}

TEST(EditRecordDecode, PanLabelsAndScrollValues)
{
    // Pan bytes 0 to 30 read L15 through CNT to R15, with scroll value byte + 2. 31 is PRG at 33
    // and 255 is OFF at 1, while other bytes such as 100 show CNT at 17.
    const std::tuple<uint8_t, const char*, int> cases[] = {{0, "L15", 2}, {14, "L1", 16}, {15, "CNT", 17}, {16, "R1", 18},
                                                           {30, "R15", 32}, {31, "PRG", 33}, {255, "OFF", 1}, {100, "CNT", 17}};
    for (auto [byte, label, scroll] : cases) {
        const TrackView t = DecodeEditRecord(tables(), recordWith({{track(4, kTrackPan), byte}})).tracks[4];
        EXPECT_EQ(t.panLabel, label) << int(byte);
        EXPECT_EQ(t.panScroll, scroll) << int(byte);
    }
}

TEST(EditRecordDecode, TrackListsAndReplacements)
{
    const EditorView v = DecodeEditRecord(tables(), recordWith({
        {track(0, kTrackSends), 0xA3},  // C 3, D PRG
        {track(1, kTrackSends), 0xFB},  // both above 10: PRG
        {track(0, kTrackVolume), 200},  // above 127: 100
        {track(2, kTrackOctave), 254},  // -2
        {track(3, kTrackOctave), 2},    // +2
        {track(4, kTrackOctave), 7},    // out of range: 0
        {track(2, kTrackState), 5},     // output INT, play MUTE
        {track(3, kTrackState), 40},    // above 11: counts as 3 (BOTH, PLAY)
        {track(7, kTrackState), 8},     // KBD2: play SOLO, no output list
        {track(2, kTrackWrap), 255},    // ORG
        {track(3, kTrackWrap), 0},      // 1
        {track(4, kTrackWrap), 11},     // 12
        {track(5, kTrackWrap), 12},     // out of range: first entry
    }));
    // The low nibble feeds the C send and the high nibble the D send. A nibble of 10 or more shows
    // PRG at index 0, and 3 lands at index 7.
    EXPECT_EQ(v.tracks[0].cSendIndex, 7);
    EXPECT_EQ(v.tracks[0].dSendIndex, 0);
    EXPECT_EQ(v.tracks[1].cSendIndex, 0);
    EXPECT_EQ(v.tracks[1].dSendIndex, 0);
    EXPECT_EQ(v.tracks[0].volume, 100);
    // An octave index of -1 marks a track with no octave list; the formatted text below likewise
    // has no octave line for drum or perc.
    EXPECT_EQ(v.tracks[0].octaveIndex, -1);
    // Octave index = 2 minus the signed octave: 254 (-2) gives 4, +2 gives 0, and the out-of-range
    // 7 gives 2, the entry for 0.
    EXPECT_EQ(v.tracks[2].octaveIndex, 4);
    EXPECT_EQ(v.tracks[3].octaveIndex, 0);
    EXPECT_EQ(v.tracks[4].octaveIndex, 2);
    // The cases fit output = state & 3 and play = state >> 2: 5 gives output 1 and play 1, 3 gives
    // output 3 and play 0, and 8 gives play 2. Track 7 has no output list, so its output index is
    // -1.
    EXPECT_EQ(v.tracks[2].outputIndex, 1);
    EXPECT_EQ(v.tracks[2].playIndex, 1);
    EXPECT_EQ(v.tracks[3].outputIndex, 3);
    EXPECT_EQ(v.tracks[3].playIndex, 0);
    EXPECT_EQ(v.tracks[7].outputIndex, -1);
    EXPECT_EQ(v.tracks[7].playIndex, 2);
    // Wrap byte 255 shows ORG at index 12, and bytes 0 to 11 sit at index 11 - byte. 12 shows the
    // first entry, and track 6 has no wrap list, so its index is -1.
    EXPECT_EQ(v.tracks[2].wrapIndex, 12);
    EXPECT_EQ(v.tracks[3].wrapIndex, 11);
    EXPECT_EQ(v.tracks[4].wrapIndex, 0);
    EXPECT_EQ(v.tracks[5].wrapIndex, 0);
    EXPECT_EQ(v.tracks[6].wrapIndex, -1);
}

TEST(EditRecordDecode, OutOfListValuesShowAValidEntry)
{
    // Variation 4, assign 200, fill1 13 and drum kit 8 fall outside their lists and show index 0.
    // Fill2 12 and drum map 7 are inside their lists and are kept.
    const EditorView v = DecodeEditRecord(tables(), recordWith({{kVariation, 4}, {kKeyboardAssign, 200}, {kFill1, 13},
                                                                {kFill2, 12}, {kDrumKit, 8}, {kDrumMap, 7}}));
    EXPECT_EQ(v.variationIndex, 0);
    EXPECT_EQ(v.keyboardAssignIndex, 0);
    EXPECT_EQ(v.fill1Index, 0);
    EXPECT_EQ(v.fill2Index, 12);
    EXPECT_EQ(v.drumKitIndex, 0);
    EXPECT_EQ(v.drumMapIndex, 7);
}

TEST(EditRecordDecode, Effects)
{
    struct Case {
        uint8_t type, level;
        int index;
        bool enabled;
        int shownLevel;
        const char* label;
    };
    // Index = 47 - type for types 1 to 47, so type 1 is Hall at 46 and type 10 is 37. Type 0 and
    // the unknown 48 show index 47 with the level control off. Levels above 100 show as 100, and a
    // level of 100 is labelled FX instead of a number.
    const Case cases[] = {
        {1, 25, 46, true, 25, "25"},   // Hall
        {47, 100, 0, true, 100, "FX"}, // Delay/Rotary
        {0, 60, 47, false, 0, ""},     // no effect: level control off whatever the level byte
        {48, 60, 47, false, 0, ""},    // unknown type shows as no effect
        {10, 150, 37, true, 100, "FX"},
    };
    for (const Case& c : cases) {
        const EffectView fx = DecodeEditRecord(tables(), recordWith({{kFx2Type, c.type}, {kFx2Level, c.level}})).effects[1];
        EXPECT_EQ(fx.typeIndex, c.index) << int(c.type);
        EXPECT_EQ(fx.levelEnabled, c.enabled) << int(c.type);
        EXPECT_EQ(fx.level, c.shownLevel) << int(c.type);
        EXPECT_EQ(fx.levelLabel, c.label) << int(c.type);
    }
    EXPECT_EQ(kEffectList[46], "Hall");
}

TEST(EditRecordDecode, ProgramBoxesAndCaption)
{
    // A kind-2 image whose path ends in i5ArrB. The caption joins that name plus .arr with the
    // padded record name, while name itself is trimmed.
    std::string image = windowImage(2, "/opt/kelvora/i5ArrB");
    const std::size_t rec = arrimage::recordOffset(0);
    putBytes(image, rec, name10("Pop 1"));
    // Each triple is track, program byte and bank byte. Bank 9 has no known bank, so its text has
    // no letter and its program name is empty.
    const std::tuple<int, uint8_t, uint8_t> programs[] = {{0, 65, 2}, {2, 70, 1}, {3, 0, 0}, {4, 3, 9}};
    for (auto [t, p, b] : programs) {
        setByte(image, rec + track(t, kTrackProgram), p);
        setByte(image, rec + track(t, kTrackBank), b);
    }
    const EditorView v = DecodeEditRecord(tables(), BuildEditRecord(tables(), image, 0));
    EXPECT_EQ(v.caption, "Edit Arrangement  i5ArrB.arr / " + name10("Pop 1"));
    EXPECT_EQ(v.name, "Pop 1");
    EXPECT_EQ(v.tracks[0].bankText, "Dr 12");
    EXPECT_EQ(v.tracks[0].programName, name10("Power Kit"));
    EXPECT_EQ(v.tracks[2].bankText, "U 17");
    EXPECT_EQ(v.tracks[2].programName, name10("UserPrgU6"));
    EXPECT_EQ(v.tracks[3].bankText, "A 11");
    EXPECT_EQ(v.tracks[4].bankText, " 14");
    EXPECT_EQ(v.tracks[4].programName, "");
}

TEST(EditRecordDecode, FormatsEveryValueInOrder)
{
    std::string image = windowImage(3);
    const std::size_t rec = arrimage::recordOffset(0);
    const uint8_t bytes[131] = {
        'B', 'a', 'l', 'l', 'a', 'd', ' ', ' ', ' ', ' ', // name
        26, 0, 2, 0, 90, 2, 61, 0, 253, 2,               // style, bank, variation, -, tempo, assign, split, -, transpose -3, kit Dr3
        0x05, 0x12, 4, 4, 4, 4, 0, 0, 0, 0,              // switches, chord scan, drum map Dr5
        1, 0, 12, 0,                                     // fill1 ->1, fill2 DOWN
        0, 2, 110, 15, 0xA3, 0, 1, 0,                    // drum: Dr11, vol 110, CNT, C 3 / D PRG, output INT
        0, 2, 90, 0, 0x55, 0, 2, 0,                      // perc: Dr11, L15, EXT
        32, 0, 100, 31, 0x00, 255, 4, 255,               // bass: A51, PRG pan, octave -1, MUTE, ORG
        0, 3, 80, 30, 0x99, 1, 3, 0,                     // acc1: D11, R15, octave +1, BOTH, wrap 1
        64, 3, 70, 255, 0xAA, 0, 8, 11,                  // acc2: E11, OFF, SOLO, wrap 12
        70, 1, 60, 16, 0x11, 2, 0, 5,                    // acc3: U17, R1, octave +2, wrap 6
        1, 0, 127, 15, 0x00, 0, 4, 0,                    // kbd1: A12, MUTE
        127, 0, 0, 15, 0x00, 254, 8, 0,                  // kbd2: B88, octave -2, SOLO
    };
    // Only the 98 listed bytes are taken; the rest of the 131-byte record stays zero until the
    // effect bytes are set below.
    std::string record(reinterpret_cast<const char*>(bytes), 98);
    record.resize(131, '\0');
    setByte(record, kFx1Type, 1);
    setByte(record, kFx1Level, 100);
    setByte(record, kFx2Type, 0);
    setByte(record, kFx2Level, 40);
    putBytes(image, rec, record);

    // One key: value line per field: record-wide fields first, then each track's fields prefixed
    // with its name. Drum and perc have no octave or wrap, and kbd1 and kbd2 no output or wrap.
    // fx2_level reads off because type 0 turns the level control off.
    const std::string expected =
        "name: Ballad\nstyle: Slow Shuff\nkeyboard_assign: SPLIT\nvariation: 3\nfill1: ->1\nfill2: DOWN\n"
        "tempo: 120\nsplit: C4#\ntranspose: -3\ndrum_kit: Dr3\ndrum_map: Dr5\n"
        "fx1_type: Hall\nfx1_level: FX\nfx2_type: No Effect\nfx2_level: off\n"
        "dynamic_velocity: 1\ntempo_lock: 0\nkbd1_damper: 1\nkbd2_damper: 0\n"
        "chord_scan_low: 0\nchord_scan_high: 1\nbass_inversion: 0\nchord_hold: 0\nchord_latch: 1\n"
        "drum.program: Dr 11 GM Kit\ndrum.volume: 110\ndrum.pan: CNT\ndrum.c_send: 3\ndrum.d_send: PRG\n"
        "drum.output: INT\ndrum.play: PLAY\n"
        "perc.program: Dr 11 GM Kit\nperc.volume: 90\nperc.pan: L15\nperc.c_send: 5\nperc.d_send: 5\n"
        "perc.output: EXT\nperc.play: PLAY\n"
        "bass.program: A 51 Jazz Bass\nbass.volume: 100\nbass.pan: PRG\nbass.c_send: 0\nbass.d_send: 0\n"
        "bass.octave: -1\nbass.output: OFF\nbass.play: MUTE\nbass.wrap: ORG\n"
        "acc1.program: D 11 Piano 8'\nacc1.volume: 80\nacc1.pan: R15\nacc1.c_send: 9\nacc1.d_send: 9\n"
        "acc1.octave: +1\nacc1.output: BOTH\nacc1.play: PLAY\nacc1.wrap: 1\n"
        "acc2.program: E 11 Ooooooooze\nacc2.volume: 70\nacc2.pan: OFF\nacc2.c_send: PRG\nacc2.d_send: PRG\n"
        "acc2.octave: 0\nacc2.output: OFF\nacc2.play: SOLO\nacc2.wrap: 12\n"
        "acc3.program: U 17 UserPrgU6\nacc3.volume: 60\nacc3.pan: R1\nacc3.c_send: 1\nacc3.d_send: 1\n"
        "acc3.octave: +2\nacc3.output: OFF\nacc3.play: PLAY\nacc3.wrap: 6\n"
        "kbd1.program: A 12 BritePiano\nkbd1.volume: 127\nkbd1.pan: CNT\nkbd1.c_send: 0\nkbd1.d_send: 0\n"
        "kbd1.octave: 0\nkbd1.play: MUTE\n"
        "kbd2.program: B 88 GunShot\nkbd2.volume: 0\nkbd2.pan: CNT\nkbd2.c_send: 0\nkbd2.d_send: 0\n"
        "kbd2.octave: -2\nkbd2.play: SOLO\n";
    EXPECT_EQ(FormatEditorView(DecodeEditRecord(tables(), BuildEditRecord(tables(), image, 0))), expected);
}

TEST(EditRecordCommit, WritesRecordAndNameIntoTheSourceWindow)
{
    std::string bankB = windowImage(2, "/opt/kelvora/i5ArrB");
    // Record 9 of a kind-2 image is edited, giving it a new name and a new tempo.
    EditRecord e = BuildEditRecord(tables(), bankB, 9);
    putBytes(e.bytes, 0, name10("New Name"));
    e.set(kTempo, 100);
    EditorFlags flags;
    flags.EditorChanged = true;
    flags.EditNameChanged = true;
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);

    // With both flags set, the commit writes the 131-byte record at recordOffset(9) and the name
    // at nameOffset(9), and sets kModified to 1. It then clears both flags and asks for the list
    // entry to be renamed.
    const CommitResult r = CommitEditRecord(e, flags, &bankB, notices);
    EXPECT_EQ(r.result, CommitResult::Written);
    EXPECT_TRUE(r.renameListEntry);
    EXPECT_EQ(bankB.substr(arrimage::recordOffset(9), 131), e.record());
    EXPECT_EQ(bankB.substr(arrimage::nameOffset(9), 10), name10("New Name"));
    EXPECT_EQ(byteAt(bankB, arrimage::kModified), 1);
    EXPECT_EQ(byteAt(bankB, arrimage::recordOffset(8) + kTempo), 0); // neighbours untouched
    EXPECT_FALSE(flags.EditorChanged);
    EXPECT_FALSE(flags.EditNameChanged);
    EXPECT_TRUE(prompts.shown.empty());
    // The 10-character name after the four-character "910 " prefix is replaced, and the rest of
    // the line is kept.
    EXPECT_EQ(CommitListEntry("910 Old Name  ", e), "910 New Name  ");
}

TEST(EditRecordCommit, ReadOnlyUserFileIsRefusedWithANotice)
{
    std::string user = windowImage(3);
    setByte(user, arrimage::kReadOnly, 1);
    EditRecord e = BuildEditRecord(tables(), user, 0);
    e.set(kTempo, 100);
    const std::string before = user;
    EditorFlags flags;
    flags.EditorChanged = true;
    flags.EditNameChanged = true;
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);

    // A read-only user image is refused with a single notice. The image is unchanged and both
    // flags stay set, so the edits remain pending.
    const CommitResult r = CommitEditRecord(e, flags, &user, notices);
    EXPECT_EQ(r.result, CommitResult::ReadOnly);
    EXPECT_EQ(user, before);
    EXPECT_TRUE(flags.EditorChanged);
    EXPECT_TRUE(flags.EditNameChanged);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Read Only File");
    EXPECT_EQ(prompts.shown[0].title, kNoticeTitle);
}

TEST(EditRecordCommit, MissingSourceWindowKeepsTheEdits)
{
    EditRecord e = BuildEditRecord(tables(), windowImage(3), 0);
    EditorFlags flags;
    flags.EditorChanged = true;
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    // Without a source window there is nothing to write into. The result is NotWritten and the
    // changed flag stays set.
    EXPECT_EQ(CommitEditRecord(e, flags, nullptr, notices).result, CommitResult::NotWritten);
    EXPECT_TRUE(flags.EditorChanged);
}
