/*
 * Builds, shows and writes back the 248-byte EditRecord that the arrangement editor works on.
 * BuildEditRecord copies one 131-byte record out of a window image, together with the window's
 * kind, slot and file name, and resolves the style and user program names once. DecodeEditRecord
 * turns the record bytes into list indexes, labels and scroll values, replacing every out-of-range
 * byte with a fixed choice, and FormatEditorView prints that view as "key: value" lines.
 * CommitEditRecord puts the record and its name back into the source image and clears the editor's
 * change flags, and CommitListEntry rebuilds the list entry after a rename.
 */
#include "formats/EditRecord.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Notices.h"
#include "base/FileIo.h"
#include "base/TextEscape.h"
#include "base/WindowKind.h"
#include "formats/ArrImage.h"

namespace kelvora {

namespace {

// A kPcgLoaded byte of at least this value means the image holds real user program names; below
// it, BuildEditRecord makes "UserPrgU<n>" names.
constexpr uint8_t kUserPcgLoaded = 1;

// An index below 0 or at or past N gives an empty string, so a view index of -1 prints as an empty
// value instead of reading outside the list.
template <std::size_t N> std::string entry(const std::array<std::string_view, N>& list, int index)
{
    return index >= 0 && std::size_t(index) < N ? std::string(list[std::size_t(index)]) : std::string();
}

// 100, the top of the level control, shows "FX"; 40 shows "40".
std::string levelText(int level)
{
    return level == 100 ? std::string("FX") : std::to_string(level);
}

} // namespace

// Offsets count from the start of the record, not the whole EditRecord. Offsets at or past 131
// read 0, so the names, origin and file name stored after the record cannot be read through this
// accessor.
uint8_t EditRecord::at(std::size_t recordOffset) const
{
    return recordOffset < arrrecord::kSize ? byteAt(bytes, editrecord::kRecord + recordOffset) : 0;
}

// Writes at or past 131 are dropped, so set can never overwrite the style name, user names, kind,
// index, slot or file name.
void EditRecord::set(std::size_t recordOffset, uint8_t value)
{
    if (recordOffset < arrrecord::kSize)
        setByte(bytes, editrecord::kRecord + recordOffset, value);
}

int EditRecord::kind() const { return byteAt(bytes, editrecord::kKind); }
int EditRecord::index() const { return byteAt(bytes, editrecord::kIndex); }
int EditRecord::slot() const { return byteAt(bytes, editrecord::kSlot); }

std::string EditRecord::fileName() const
{
    return rtrim(bytesAt(bytes, editrecord::kFileName, editrecord::kFileNameSize));
}

std::string EditRecord::styleName() const
{
    return bytesAt(bytes, editrecord::kStyleName, kNameWidth);
}

std::string EditRecord::userProgramName(int track) const
{
    return bytesAt(bytes, editrecord::kUserNames + kNameWidth * std::size_t(track), kNameWidth);
}

// An index outside 0..63 returns the default EditRecord, which is all spaces.
EditRecord BuildEditRecord(const NameTables& tables, std::string_view image, int index)
{
    EditRecord edit;
    if (index < 0 || index >= arrimage::kArrangements)
        return edit;
    std::string record = bytesAt(image, arrimage::recordOffset(index), arrrecord::kSize);
    // If the image yields fewer than 131 bytes, the zero padding still overwrites the whole record
    // field of the all-space EditRecord.
    record.resize(arrrecord::kSize, '\0');
    putBytes(edit.bytes, editrecord::kRecord, record);
    // Kind and slot come from the window image's header; CommitEditRecord later relies on the kind
    // to decide whether it may write.
    setByte(edit.bytes, editrecord::kKind, byteAt(image, arrimage::kKind));
    setByte(edit.bytes, editrecord::kIndex, uint8_t(index));
    setByte(edit.bytes, editrecord::kSlot, byteAt(image, arrimage::kSlot));
    const std::string path = rtrim(bytesAt(image, arrimage::kPath, arrimage::kPathSize));
    // Only the name part of the window's path is kept, padded to 24 characters; fileName() trims
    // it back.
    putBytes(edit.bytes, editrecord::kFileName, padded(fileio::NameOf(path), editrecord::kFileNameSize));

    const std::string style = StyleRefName(tables, edit.at(arrrecord::kStyle), edit.at(arrrecord::kStyleBank), image);
    // An empty style name leaves the style field as spaces.
    if (!style.empty())
        putBytes(edit.bytes, editrecord::kStyleName, padded(style, kNameWidth));

    for (int t = 0; t < arrrecord::kTrackCount; ++t) {
        const uint8_t p = edit.at(arrrecord::trackOffset(t) + arrrecord::kTrackProgram);
        const uint8_t b = edit.at(arrrecord::trackOffset(t) + arrrecord::kTrackBank);
        // Only bank byte 1 with program 64..127 is a user program. For example, program 70 gives u
        // = 6; every other track keeps spaces in its name slot.
        if (b != 1 || p < 64 || p > 127)
            continue;
        const std::size_t u = p - 64u;
        // With names loaded, the 10-character stored name of user program u is copied; otherwise u
        // = 6 gives "UserPrgU6".
        const std::string name = byteAt(image, arrimage::kPcgLoaded) >= kUserPcgLoaded
            ? bytesAt(image, arrimage::userProgramNameOffset(u), kNameWidth)
            : "UserPrgU" + std::to_string(u);
        putBytes(edit.bytes, editrecord::kUserNames + kNameWidth * std::size_t(t), padded(name, kNameWidth));
    }
    return edit;
}

CommitResult CommitEditRecord(const EditRecord& edit, EditorFlags& flags, std::string* sourceImage, Notices& notices)
{
    CommitResult out;
    const int kind = edit.kind();
    const int index = edit.index();
    // The read-only check comes first and applies only to an open user window; it returns before
    // the flags are touched, so EditorChanged stays set.
    if (kind == KindArrUser && sourceImage && byteAt(*sourceImage, arrimage::kReadOnly) == 1) {
        notices.ShowNotice(Notice::ReadOnly, kNoticeTitle);
        out.result = CommitResult::ReadOnly;
        return out;
    }
    // Other kinds skip the write but still fall through to clear the flags, with result
    // NotWritten.
    if (kind >= KindArrA && kind <= KindArrUser) {
        // Without its window (or with an image that cannot hold the record) nothing is written
        // and the editor keeps its changes.
        if (!sourceImage || index >= arrimage::kArrangements
            || sourceImage->size() < arrimage::recordOffset(index) + arrrecord::kSize)
            return out;
        const std::string record = edit.record();
        putBytes(*sourceImage, arrimage::recordOffset(index), record);
        // The record's first 10 bytes also go into the image's name table entry for this index, so
        // the list and the record show the same name.
        putBytes(*sourceImage, arrimage::nameOffset(index), record.substr(arrrecord::kName, arrrecord::kNameSize));
        setByte(*sourceImage, arrimage::kModified, 1);
        out.result = CommitResult::Written;
    }
    flags.EditorChanged = false;
    // The flag is consumed here, so the caller replaces the list entry (CommitListEntry) once per
    // typed rename.
    if (flags.EditNameChanged) {
        flags.EditNameChanged = false;
        out.renameListEntry = true;
    }
    return out;
}

std::string CommitListEntry(std::string_view entry, const EditRecord& edit)
{
    // Keeps the first 4 characters of the entry, padding with spaces when it is shorter, and
    // appends the 10-character record name. A 2-character entry gives those 2 characters, 2 spaces
    // and the name: 14 characters.
    return padded(entry.substr(0, 4), 4) + edit.record().substr(arrrecord::kName, arrrecord::kNameSize);
}

int DisplayedTempo(uint8_t stored)
{
    constexpr int kMin = 10, kMax = 210, kBias = 30;
    // For example, stored 90 shows 120, while stored 5 or 211 shows 40.
    const int v = stored < kMin || stored > kMax ? kMin : stored;
    return v + kBias;
}

std::string SplitNoteName(int note)
{
    if (note < 36 || note > 96)
        return {};
    static constexpr const char* kLetters[12] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    static constexpr bool kSharp[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    // k counts semitones from C2. Note 61 gives k = 25, s = 1 and octave 25/12 + 2 = 4, so "C" +
    // "4" + "#" = "C4#". Note 96 gives "C7".
    const int k = note - 36;
    const int s = k % 12;
    return kLetters[s] + std::to_string(k / 12 + 2) + (kSharp[s] ? "#" : "");
}

// Values outside a list: fills, drum kit and drum map, transpose, octave, wrap-around, pan,
// tempo, split, volume, sends and the state byte follow the editor's fixed replacements.
// Initial variation (4 and above) and keyboard assign (4 and above) show their first entry
// (" 1", "SINGLE"), as the fills and drum lists do. An effect type above 47 shows "No Effect"
// with the level control off, as type 0 does; a level above 100 shows 100 ("FX"), the end of
// the level control's range. The record itself keeps its bytes until the user changes them.
EditorView DecodeEditRecord(const NameTables& tables, const EditRecord& edit)
{
    using namespace arrrecord;
    EditorView v;
    // name10 keeps its padding for the caption; v.name is the trimmed copy.
    const std::string name10 = edit.record().substr(kName, kNameSize);
    v.caption = "Edit Arrangement  " + edit.fileName() + ".arr / " + name10;
    v.name = rtrim(name10);
    v.style = edit.styleName();

    // Any value at or past the list size selects entry 0.
    auto listIndex = [](uint8_t value, int size) { return value < size ? int(value) : 0; };
    v.keyboardAssignIndex = listIndex(edit.at(kKeyboardAssign), int(kKeyboardAssignList.size()));
    v.variationIndex = listIndex(edit.at(kVariation), int(kVariationList.size()));
    v.fill1Index = listIndex(edit.at(kFill1), int(kFillList.size()));
    v.fill2Index = listIndex(edit.at(kFill2), int(kFillList.size()));

    v.tempo = DisplayedTempo(edit.at(kTempo));

    int split = edit.at(kSplit);
    if (split < 36 || split > 96)
        split = 60;
    v.split = split;
    v.splitLabel = SplitNoteName(split);

    const int tr = edit.at(kTranspose);
    // The byte is a signed transpose. Values 245..255 (-11..-1) map to 267 - tr, so 255 gives
    // index 12 (" -1"). Values 0..11 map to 11 - tr, so 0 gives " 0" and 11 gives " +11". Any
    // other byte gives index 0 (" +11").
    v.transposeIndex = tr >= 245 ? 267 - tr : tr <= 11 ? 11 - tr : 0;

    v.drumKitIndex = listIndex(edit.at(kDrumKit), int(kDrumList.size()));
    v.drumMapIndex = listIndex(edit.at(kDrumMap), int(kDrumList.size()));

    const std::size_t typeAt[2] = {kFx1Type, kFx2Type};
    const std::size_t levelAt[2] = {kFx1Level, kFx2Level};
    for (int e = 0; e < 2; ++e) {
        EffectView& fx = v.effects[std::size_t(e)];
        int type = edit.at(typeAt[e]);
        if (type >= kEffectTypes)
            type = 0;
        // The list runs backwards: type 47 is index 0 and type 0 (or a type of 48 or more, after
        // the line above) is index 47, "No Effect".
        fx.typeIndex = kEffectTypes - 1 - type;
        // Only a real effect enables the level; with no effect, the level and its label keep their
        // defaults.
        if (type > 0) {
            fx.levelEnabled = true;
            fx.level = std::min<int>(edit.at(levelAt[e]), 100);
            fx.levelLabel = levelText(fx.level);
        }
    }

    const uint8_t sw = edit.at(kSwitches);
    for (std::size_t k = 0; k < v.switches.size(); ++k)
        v.switches[k] = (sw >> k) & 1;
    const uint8_t cs = edit.at(kChordScan);
    for (std::size_t k = 0; k < v.chordScan.size(); ++k)
        v.chordScan[k] = (cs >> k) & 1;

    for (int t = 0; t < kTrackCount; ++t) {
        TrackView& tv = v.tracks[std::size_t(t)];
        const std::size_t base = trackOffset(t);
        const uint8_t program = edit.at(base + kTrackProgram);
        const uint8_t bank = edit.at(base + kTrackBank);
        const ProgramRef ref = ProgramRefName(tables, program, bank, edit.userProgramName(t));
        tv.programName = ref.name;
        // The track's stored user program name is passed along, so user programs show the name
        // that BuildEditRecord put there.
        tv.bankText = ref.code + " " + ref.digits;

        const int vol = edit.at(base + kTrackVolume);
        // A volume above 127 shows 100.
        tv.volume = vol > 127 ? 100 : vol;

        const int pan = edit.at(base + kTrackPan);
        // Pan 0..14 shows L15..L1 at scroll 2..16, and 16..30 shows R1..R15 at scroll 18..32. Pan
        // 15, and any byte 32..254, falls to CNT at scroll 17.
        if (pan <= 14) {
            tv.panLabel = "L" + std::to_string(15 - pan);
            tv.panScroll = pan + 2;
        } else if (pan >= 16 && pan <= 30) {
            tv.panLabel = "R" + std::to_string(pan - 15);
            tv.panScroll = pan + 2;
        } else if (pan == 31) {
            tv.panLabel = "PRG";
            tv.panScroll = 33;
        } else if (pan == 255) {
            tv.panLabel = "OFF";
            tv.panScroll = 1;
        } else {
            tv.panLabel = "CNT";
            tv.panScroll = 17;
        }

        if (t >= 2) {
            const int oct = edit.at(base + kTrackOctave);
            // Only tracks 2..7 have an octave. The byte is signed: 0..2 gives index 2..0 (" 0".."
            // +2"), 255 gives 3 (" -1") and 254 gives 4 (" -2"). Anything else gives index 2 ("
            // 0").
            tv.octaveIndex = oct <= 2 ? 2 - oct : oct >= 254 ? 258 - oct : 2;
        }

        const uint8_t sends = edit.at(base + kTrackSends);
        // The low nibble is the C send and the high nibble the D send. A nibble of 10..15 clamps
        // to index 0 ("PRG"), and 0 gives index 10 (" 0").
        tv.cSendIndex = 10 - std::min(sends & 15, 10);
        tv.dSendIndex = 10 - std::min(sends >> 4, 10);

        int state = edit.at(base + kTrackState);
        // Replacing any state above 11 with 3 keeps bits 2..3 at 0..2, so playIndex always lands
        // inside the 3-entry play list.
        if (state > 11)
            state = 3;
        // Only tracks 0..5 have an output; tracks 6 and 7 keep -1 and print no output line.
        if (t <= 5)
            tv.outputIndex = state & 3;
        tv.playIndex = (state >> 2) & 3;

        if (t >= 2 && t <= 5) {
            const int wrap = edit.at(base + kTrackWrap);
            // Only tracks 2..5 wrap. 255 gives index 12 ("ORG"), 0..11 maps to 11 - wrap (0 gives
            // " 1"), and any other byte gives index 0 (" 12").
            tv.wrapIndex = wrap == 255 ? 12 : wrap <= 11 ? 11 - wrap : 0;
        }
    }
    return v;
}

std::string FormatEditorView(const EditorView& v)
{
    std::string out;
    auto line = [&out](const std::string& key, const std::string& value) {
        // Each value is trimmed, and its control characters are escaped, so a record byte cannot
        // break the one-line-per-key format.
        out += key + ": " + EscapeControls(trim(value)) + "\n";
    };
    auto box = [](bool on) { return std::string(on ? "1" : "0"); };

    line("name", v.name);
    line("style", v.style);
    line("keyboard_assign", entry(kKeyboardAssignList, v.keyboardAssignIndex));
    line("variation", entry(kVariationList, v.variationIndex));
    line("fill1", entry(kFillList, v.fill1Index));
    line("fill2", entry(kFillList, v.fill2Index));
    line("tempo", std::to_string(v.tempo));
    line("split", v.splitLabel);
    line("transpose", entry(kTransposeList, v.transposeIndex));
    line("drum_kit", entry(kDrumList, v.drumKitIndex));
    line("drum_map", entry(kDrumList, v.drumMapIndex));
    for (int e = 0; e < 2; ++e) {
        const EffectView& fx = v.effects[std::size_t(e)];
        const std::string key = "fx" + std::to_string(e + 1);
        line(key + "_type", entry(kEffectList, fx.typeIndex));
        line(key + "_level", fx.levelEnabled ? fx.levelLabel : std::string("off"));
    }
    static constexpr const char* kSwitchKeys[4] = {"dynamic_velocity", "tempo_lock", "kbd1_damper", "kbd2_damper"};
    for (std::size_t k = 0; k < 4; ++k)
        line(kSwitchKeys[k], box(v.switches[k]));
    static constexpr const char* kChordKeys[5] = {"chord_scan_low", "chord_scan_high", "bass_inversion", "chord_hold",
                                                  "chord_latch"};
    for (std::size_t k = 0; k < 5; ++k)
        line(kChordKeys[k], box(v.chordScan[k]));

    static constexpr const char* kTrackKeys[8] = {"drum", "perc", "bass", "acc1", "acc2", "acc3", "kbd1", "kbd2"};
    for (std::size_t t = 0; t < 8; ++t) {
        const TrackView& tv = v.tracks[t];
        const std::string k = std::string(kTrackKeys[t]) + ".";
        // The program line joins the trimmed bank text and program name, for example "A 11"
        // followed by the name.
        line(k + "program", trim(tv.bankText) + " " + trim(tv.programName));
        line(k + "volume", std::to_string(tv.volume));
        line(k + "pan", tv.panLabel);
        line(k + "c_send", entry(kSendList, tv.cSendIndex));
        line(k + "d_send", entry(kSendList, tv.dSendIndex));
        // A -1 index, set by the decoder for tracks without that control, drops the line entirely
        // rather than printing an empty value.
        if (tv.octaveIndex >= 0)
            line(k + "octave", entry(kOctaveList, tv.octaveIndex));
        if (tv.outputIndex >= 0)
            line(k + "output", entry(kOutputList, tv.outputIndex));
        line(k + "play", entry(kPlayList, tv.playIndex));
        if (tv.wrapIndex >= 0)
            line(k + "wrap", entry(kWrapList, tv.wrapIndex));
    }
    return out;
}

} // namespace kelvora
