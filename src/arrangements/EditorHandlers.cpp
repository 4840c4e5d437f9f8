/*
 * Defines one static table that binds every arrangement-editor control to its grid cell and
 * caption, the edit-record byte it writes, the encoding that turns a list index or scroll value
 * into that byte and into a message value, and an optional parameter number. Event handlers look
 * up a binding by control array and index, encode the new value, store it in the ArrEditorState's
 * edit record, and collect the parameter changes in an EditorOutcome; SendChanges later sends
 * those changes as SysEx parameter changes. ShownValue and ShownLabel read a decoded EditorView
 * back through the same bindings to fill the controls. The combo and scroll handlers ignore events
 * while the EditorFilling flag is set. Mute, solo and the program-box highlight keep their own
 * state in ArrEditorState.
 */
#include "arrangements/EditorHandlers.h"

#include <algorithm>

#include "base/Bytes.h"
#include "midi/SysEx.h"

namespace kelvora {

namespace {

using namespace arrrecord;

// Encode's off() stores this byte for pan off and wrap off, and tags the message with kMarkerOff.
constexpr uint8_t kOff = 255;           // "off" / negative sentinel bytes carry marker 1
constexpr int kMarkerOff = 1;
// Effect type list indices run backwards: index c means type kLastListedType - c. Encode and
// ScrollChange both use this mapping.
constexpr int kLastListedType = kEffectTypes - 1; // list index 0 = type 47
constexpr int kMaxLevel = 100;

// Parameters (track parameters are base + 10 t).
constexpr int kParamTempo = 0, kParamSplit = 2, kParamTranspose = 3, kParamFill1 = 4, kParamFill2 = 5;
constexpr int kParamFx1Type = 6, kParamFx1Level = 7, kParamFx2Type = 8, kParamFx2Level = 9;
// Example: the volume of track 2 is parameter 11 + 10 × 2 = 31.
constexpr int kParamTrackStep = 10;
constexpr int kParamVolume = 11, kParamPan = 12, kParamSendC = 13, kParamSendD = 14, kParamMute = 15;
constexpr int kParamOctave = 16, kParamState = 17, kParamWrap = 18;

// Ranges of the scroll bars.
constexpr int kTempoMin = 40, kTempoMax = 240;
constexpr int kSplitMin = 36, kSplitMax = 96;
constexpr int kVolumeMax = 127;
// Pan scroll 1 is off and 33 is shown as "PRG"; 2 to 32 run from L15 through CNT at 17 to R15.
constexpr int kPanMin = 1, kPanMax = 33;

// Grid of the general frame: two title-and-field pairs a row (columns 0-1 and 2-3), the
// effect rows with their level bar and label in the second pair, the split row, and the
// tempo column beside all rows.
constexpr int kFirstFxRow = 5, kSplitRow = 7, kGeneralRows = 8;
constexpr int kSecondPairCol = 2, kLevelLabelCol = 3, kTempoCol = 4;

// Grid of a track frame: the volume and pan columns, a row of titles, the bars over
// kBarRows rows and their value labels below; the boxes and lists beside them.
constexpr int kBarRows = 8;
constexpr int kVolumeCol = 0, kPanCol = 1, kTitleCol = 2;

// Tracks that own a list, and tracks whose list sends.
constexpr bool hasOctave(int t) { return t >= 2; }
constexpr bool hasOutput(int t) { return t <= 5; }
constexpr bool hasWrap(int t) { return t >= 2 && t <= 5; }
constexpr bool playStateSends(int t) { return t <= 5; }

int trackParam(int base, int t) { return base + kParamTrackStep * t; }

using C = EditorControl;
using E = Encoding;
using F = EditorFrame;

ControlBinding bindingOf(C array, int index)
{
    ControlBinding b;
    b.control = array;
    b.index = index;
    return b;
}

// A control with its title in the cell before it.
ControlBinding titled(C control, int index, std::string_view caption, int row, int col)
{
    ControlBinding b = bindingOf(control, index);
    b.caption = caption;
    b.captionCell = {row, col};
    b.cell = {row, col + 1};
    return b;
}

// offset is the record byte the control changes. A parameter of kNoParam makes send() emit
// nothing, so the record changes silently. The list defaults to empty, which is the case for bars
// and checks.
ControlBinding writes(ControlBinding b, std::size_t offset, int parameter, Encoding encoding,
                      std::span<const std::string_view> list = {})
{
    b.offset = offset;
    b.parameter = parameter;
    b.encoding = encoding;
    b.list = list;
    return b;
}

// label is the index of the value label the handlers update, and labelCell is where that label
// sits in the grid.
ControlBinding ranged(ControlBinding b, int minimum, int maximum, int label, GridCell labelCell)
{
    b.minimum = minimum;
    b.maximum = maximum;
    b.label = label;
    b.labelCell = labelCell;
    return b;
}

// The table order set here is the order FindBinding searches. Keyboard assign, variation, drum kit
// and drum map only write the record. Each effect type combo also stores its level label, so
// ComboClick can report which label should show the proposed level.
void addGeneral(std::vector<ControlBinding>& t)
{
    using namespace editorctl;
    t.push_back(titled(C::Text1, kNameBox, "Arrangement", 0, 0));
    t.push_back(titled(C::Text1, kStyleBox, "Style", 0, kSecondPairCol));
    t.push_back(writes(titled(C::Combo1, kKeyboardAssignCombo, "Keyboard Assign", 1, 0), kKeyboardAssign, kNoParam,
                       E::ListIndex, kKeyboardAssignList));
    t.push_back(writes(titled(C::Combo1, kVariationCombo, "Init. Var.", 1, kSecondPairCol), kVariation, kNoParam,
                       E::ListIndex, kVariationList));
    t.push_back(writes(titled(C::Combo1, kTransposeCombo, "Transpose", 2, 0), kTranspose, kParamTranspose,
                       E::Transpose, kTransposeList));
    t.push_back(writes(titled(C::Combo1, kDrumKitCombo, "MDrumKit", 2, kSecondPairCol), kDrumKit, kNoParam,
                       E::ListIndex, kDrumList));
    t.push_back(writes(titled(C::Combo1, kFill1Combo, "Fill 1", 3, 0), kFill1, kParamFill1, E::ListIndex,
                       kFillList));
    t.push_back(writes(titled(C::Combo1, kFill2Combo, "Fill 2", 3, kSecondPairCol), kFill2, kParamFill2, E::ListIndex,
                       kFillList));
    t.push_back(writes(titled(C::Combo1, kDrumMapCombo, "DDrumMap", 4, 0), kDrumMap, kNoParam, E::DrumMap,
                       kDrumList));
    const std::string_view fxCaption[2] = {"Effect 1 Type", "Effect 2 Type"};
    const std::size_t fxType[2] = {kFx1Type, kFx2Type}, fxLevel[2] = {kFx1Level, kFx2Level};
    const int typeParam[2] = {kParamFx1Type, kParamFx2Type}, levelParam[2] = {kParamFx1Level, kParamFx2Level};
    // Effect e uses row kFirstFxRow + e, with the type combo in columns 0-1, the level bar in
    // column 2 and its label in column 3.
    for (int e = 0; e < 2; ++e) {
        const int row = kFirstFxRow + e;
        ControlBinding type = writes(titled(C::Combo1, kFxTypeCombo[e], fxCaption[e], row, 0), fxType[e],
                                     typeParam[e], E::EffectType, kEffectList);
        type.label = kFxLevelLabel[e];
        t.push_back(type);
        ControlBinding level = bindingOf(C::HScroll1, kFxLevelScroll[e]);
        level.cell = {row, kSecondPairCol};
        t.push_back(ranged(writes(level, fxLevel[e], levelParam[e], E::EffectLevel), 0, kMaxLevel,
                           kFxLevelLabel[e], {row, kLevelLabelCol}));
    }
    ControlBinding split = bindingOf(C::HScroll1, kSplitScroll);
    split.caption = "Split Point";
    split.captionCell = {kSplitRow, 0};
    split.cell = {kSplitRow, 1, 1, 2};
    t.push_back(ranged(writes(split, kSplit, kParamSplit, E::Split), kSplitMin, kSplitMax, kSplitLabel,
                       {kSplitRow, kLevelLabelCol}));
    ControlBinding tempo = bindingOf(C::VScroll1, kTempoScroll);
    tempo.caption = "Tempo";
    // The tempo bar spans all kGeneralRows rows in column kTempoCol and has no label cell.
    tempo.cell = {0, kTempoCol, kGeneralRows, 1};
    tempo.placement = Placement::Stacked;
    t.push_back(ranged(writes(tempo, kTempo, kParamTempo, E::Tempo), kTempoMin, kTempoMax, kTempoLabel, {}));
}

// The first kSwitchChecks checks drive bits 0 upwards of the switches byte; the rest drive bits 0
// upwards of the chord-scan byte. Check index k is both the control index and the grid row. No
// parameter is sent, so only the record changes.
void addChecks(std::vector<ControlBinding>& t)
{
    using namespace editorctl;
    constexpr std::string_view kCaptions[kChecks] = {"Dynamic Velocity", "Tempo Lock",      "KBD1 Damper En",
                                                     "KBD2 Damper En",   "Chord Scan Low",  "Chord Scan High",
                                                     "Bass Inversion",   "Chord Hold",      "Chord Latch"};
    for (int k = 0; k < kChecks; ++k) {
        const bool chord = k >= kSwitchChecks;
        ControlBinding b = writes(bindingOf(C::Check1, k), chord ? kChordScan : kSwitches, kNoParam, E::Bit);
        b.bit = chord ? k - kSwitchChecks : k;
        b.frame = chord ? F::ChordScan : F::Switches;
        b.caption = kCaptions[k];
        b.cell = {k, 0};
        t.push_back(b);
    }
}

void addTrack(std::vector<ControlBinding>& t, int tr)
{
    using namespace editorctl;
    const std::size_t base = trackOffset(tr);
    // Every track binding gets the track number and the track frame here; ShownValue relies on
    // that track number to find the TrackView.
    auto add = [&](ControlBinding b) {
        b.track = tr;
        b.frame = F::Track;
        t.push_back(b);
    };
    auto bar = [&](int index, std::string_view caption, int col) {
        ControlBinding b = bindingOf(C::VScroll1, index);
        b.caption = caption;
        b.captionCell = {0, col};
        b.cell = {1, col, kBarRows, 1};
        return b;
    };
    add(ranged(writes(bar(VolumeScroll(tr), "VOL", kVolumeCol), base + kTrackVolume, trackParam(kParamVolume, tr),
                      E::Volume),
               0, kVolumeMax, VolumeValueLabel(tr), {kBarRows + 1, kVolumeCol}));
    add(ranged(writes(bar(PanScroll(tr), "PAN", kPanCol), base + kTrackPan, trackParam(kParamPan, tr), E::Pan),
               kPanMin, kPanMax, PanValueLabel(tr), {kBarRows + 1, kPanCol}));

    int row = 0;
    // Rows are handed out in call order, so a track without the octave, output or wrap combo moves
    // the later fields up a row, and the mute and solo buttons share the row after the last field.
    auto field = [&](C control, int index, std::string_view caption) {
        return titled(control, index, caption, row++, kTitleCol);
    };
    add(field(C::Text1, ProgramBox(tr), "Program"));
    add(field(C::Text1, BankBox(tr), "Bank"));
    add(writes(field(C::Combo1, SendCCombo(tr), "C Send L"), base + kTrackSends, trackParam(kParamSendC, tr),
               E::SendC, kSendList));
    add(writes(field(C::Combo1, SendDCombo(tr), "D Send L"), base + kTrackSends, trackParam(kParamSendD, tr),
               E::SendD, kSendList));
    if (hasOctave(tr))
        add(writes(field(C::Combo1, OctaveCombo(tr), "Octave"), base + kTrackOctave, trackParam(kParamOctave, tr),
                   E::Octave, kOctaveList));
    if (hasOutput(tr))
        add(writes(field(C::Combo1, OutputCombo(tr), "Out Status"), base + kTrackState, trackParam(kParamState, tr),
                   E::Output, kOutputList));
    // The output and play combos write the same state byte; Encode keeps the output in its low two
    // bits and the play state in bits 2-3, so each combo preserves the other's bits. The play
    // state sends a message only on tracks where playStateSends holds.
    add(writes(field(C::Combo1, PlayCombo(tr), "Out Status"), base + kTrackState,
               playStateSends(tr) ? trackParam(kParamState, tr) : kNoParam, E::PlayState, kPlayList));
    if (hasWrap(tr))
        add(writes(field(C::Combo1, WrapCombo(tr), "W-Around"), base + kTrackWrap, trackParam(kParamWrap, tr),
                   E::Wrap, kWrapList));
    for (int button : {MuteButton(tr), SoloButton(tr)}) {
        ControlBinding b = bindingOf(C::Command1, button);
        b.caption = IsSoloButton(button) ? "S" : "M";
        b.cell = {row, kTitleCol, 1, 2};
        b.placement = Placement::InRow;
        add(b);
    }
}

// Bindings are built in this order: general frame, checks, then tracks 0 to kTrackCount - 1.
std::vector<ControlBinding> buildTable()
{
    std::vector<ControlBinding> t;
    addGeneral(t);
    addChecks(t);
    for (int tr = 0; tr < kTrackCount; ++tr)
        addTrack(t, tr);
    return t;
}

void send(EditorOutcome& out, const ControlBinding& b, const EncodedValue& v)
{
    if (b.parameter != kNoParam)
        out.messages.push_back({b.parameter, v.value, v.marker});
}

// ListIndex bindings are told apart by their record offset; any other offset gives kNotShown.
int listShown(const EditorView& v, const ControlBinding& b)
{
    switch (b.offset) {
    case kKeyboardAssign: return v.keyboardAssignIndex;
    case kVariation: return v.variationIndex;
    case kFill1: return v.fill1Index;
    case kFill2: return v.fill2Index;
    case kDrumKit: return v.drumKitIndex;
    default: return kNotShown;
    }
}

} // namespace

// A value outside the listed enumerators gives an empty view.
std::string_view ControlArrayName(EditorControl control)
{
    switch (control) {
    case EditorControl::Combo1: return "Combo1";
    case EditorControl::VScroll1: return "VScroll1";
    case EditorControl::HScroll1: return "HScroll1";
    case EditorControl::Check1: return "Check1";
    case EditorControl::Text1: return "Text1";
    case EditorControl::Command1: return "Command1";
    }
    return {};
}

// Returns 0 for the effect 1 type and level bytes and 1 for any other effect binding, or -1 for
// bindings that are not effect type or level.
int EffectOf(const ControlBinding& b)
{
    if (b.encoding != Encoding::EffectType && b.encoding != Encoding::EffectLevel)
        return -1;
    return b.offset == kFx1Type || b.offset == kFx1Level ? 0 : 1;
}

// tv and fx are null for bindings without a track or effect. The encodings that read through them
// are ones the table gives only to track controls (built in addTrack) or to effect controls. An
// effect level whose level is disabled shows kNotShown.
int ShownValue(const EditorView& v, const ControlBinding& b)
{
    const TrackView* tv = b.track >= 0 ? &v.tracks[std::size_t(b.track)] : nullptr;
    const EffectView* fx = EffectOf(b) >= 0 ? &v.effects[std::size_t(EffectOf(b))] : nullptr;
    switch (b.encoding) {
    case Encoding::None: return kNotShown;
    case Encoding::ListIndex: return listShown(v, b);
    case Encoding::DrumMap: return v.drumMapIndex;
    case Encoding::Transpose: return v.transposeIndex;
    case Encoding::EffectType: return fx->typeIndex;
    case Encoding::SendC: return tv->cSendIndex;
    case Encoding::SendD: return tv->dSendIndex;
    case Encoding::Octave: return tv->octaveIndex;
    case Encoding::Output: return tv->outputIndex;
    case Encoding::PlayState: return tv->playIndex;
    case Encoding::Wrap: return tv->wrapIndex;
    case Encoding::Tempo: return v.tempo;
    case Encoding::Volume: return tv->volume;
    case Encoding::Pan: return tv->panScroll;
    case Encoding::EffectLevel: return fx->levelEnabled ? fx->level : kNotShown;
    case Encoding::Split: return v.split;
    case Encoding::Bit:
        return b.offset == kSwitches ? v.switches[std::size_t(b.bit)] : v.chordScan[std::size_t(b.bit)];
    }
    return kNotShown;
}

// Only the tempo, volume, pan, effect level and split bars have a value label; every other
// encoding gives an empty string.
std::string ShownLabel(const EditorView& v, const ControlBinding& b)
{
    switch (b.encoding) {
    case Encoding::Tempo: return std::to_string(v.tempo);
    case Encoding::Volume: return std::to_string(v.tracks[std::size_t(b.track)].volume);
    case Encoding::Pan: return v.tracks[std::size_t(b.track)].panLabel;
    case Encoding::EffectLevel: return v.effects[std::size_t(EffectOf(b))].levelLabel;
    case Encoding::Split: return v.splitLabel;
    default: return {};
    }
}

// Each effect has a block of kEffectTypesWithLevel entries for types 1 and up. Example: effect 1,
// type 3 gives entry kEffectTypesWithLevel + 2.
std::size_t EffectLevelEntry(int effect, int type)
{
    return std::size_t(effect) * kEffectTypesWithLevel + std::size_t(type - 1);
}

const std::vector<ControlBinding>& EditorControlTable()
{
    // Built once on first use and never changed afterwards, so the binding pointers that
    // FindBinding returns stay valid for the rest of the program.
    static const std::vector<ControlBinding> table = buildTable();
    return table;
}

// Linear search; the first binding with this array and index wins. Returns nullptr when there is
// none.
const ControlBinding* FindBinding(EditorControl control, int index)
{
    for (const ControlBinding& b : EditorControlTable())
        if (b.control == control && b.index == index)
            return &b;
    return nullptr;
}

// Returns a copy of the binding's list views. It is empty for an unknown combo index or for a
// binding without a list.
std::vector<std::string_view> ComboEntries(int index)
{
    const ControlBinding* b = FindBinding(EditorControl::Combo1, index);
    if (!b)
        return {};
    return {b->list.begin(), b->list.end()};
}

// Compares case-insensitively and returns the first matching position, or -1 when nothing matches.
int FindComboEntry(int index, std::string_view text)
{
    const auto list = ComboEntries(index);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (equalsIgnoringCase(list[i], text))
            return int(i);
    return -1;
}

// byte is what goes into the record and value is what a message carries. current is the record's
// present byte, which SendC, SendD, Output and PlayState need because they pack into a shared
// byte. Transpose examples: c=0 gives 11, c=11 gives 0, c=12 gives byte 255 with the off marker,
// and c=13 gives 254. For SendC, c=3 gives value 7 in the low nibble and keeps the high nibble.
EncodedValue Encode(Encoding encoding, int c, uint8_t current)
{
    EncodedValue v;
    auto plain = [&v](int value) {
        v.byte = uint8_t(value);
        v.value = value;
    };
    auto off = [&v](int byte) {
        v.byte = uint8_t(byte);
        v.value = byte;
        v.marker = kMarkerOff;
    };
    switch (encoding) {
    case Encoding::ListIndex:
    case Encoding::DrumMap:
    case Encoding::Volume:
    case Encoding::EffectLevel:
    case Encoding::Split: plain(c); break;
    case Encoding::Transpose:
        if (c <= 11)
            plain(11 - c);
        else
            off(267 - c);
        break;
    case Encoding::EffectType: plain(kLastListedType - c); break;
    case Encoding::SendC:
        v.value = 10 - c;
        v.byte = uint8_t((current & 0xF0) | (v.value & 0x0F));
        break;
    case Encoding::SendD:
        v.value = 10 - c;
        v.byte = uint8_t((current & 0x0F) | ((v.value & 0x0F) << 4));
        break;
    // Octave indices 0-2 store 2-0. Index 3 stores 255 and any higher index stores 254, both with
    // the off marker.
    case Encoding::Octave:
        if (c <= 2)
            plain(2 - c);
        else
            off(c == 3 ? 255 : 254);
        break;
    case Encoding::Output:
        plain((current & 12) | (c & 3));
        break;
    case Encoding::PlayState:
        plain((current & 3) | ((c & 3) << 2));
        break;
    case Encoding::Wrap:
        if (c < 12)
            plain(11 - c);
        else
            off(kOff);
        break;
    // The record stores the tempo minus 30 while the message carries the tempo itself: 120 BPM
    // stores 90 and sends 120.
    case Encoding::Tempo:
        v.value = c;
        v.byte = uint8_t(c - 30);
        break;
    // Scroll 1 stores 255 with the off marker, and 33 stores 31. Scroll 17, the centre, stores 15.
    case Encoding::Pan:
        if (c == 1)
            off(kOff);
        else if (c == 33)
            plain(31);
        else
            plain(c - 2); // 2..32: left 15 .. centre 15 .. right 15
        break;
    case Encoding::None:
    case Encoding::Bit: plain(c); break;
    }
    return v;
}

// Mirrors Encode's pan scale: 2 reads "L15", 17 "CNT", 32 "R15" and 33 "PRG". Any other value,
// including 1, reads "OFF".
std::string PanLabel(int s)
{
    if (s >= 18 && s <= 32)
        return "R" + std::to_string(s - 17);
    if (s == 17)
        return "CNT";
    if (s >= 2 && s <= 16)
        return "L" + std::to_string(17 - s);
    if (s == 33)
        return "PRG";
    return "OFF";
}

// The maximum level of 100 is shown as "FX"; every other level is shown as its number.
std::string EffectLevelLabel(int level)
{
    return level == kMaxLevel ? std::string("FX") : std::to_string(level);
}

// Does nothing for an unknown combo or an out-of-range list index. The current byte is read before
// writing so the send combos keep the other nibble. A drum map choice fills kDrumMapCount
// consecutive bytes with the same value. For an effect type above 0, the remembered level for that
// type is written to the effect's level byte and returned with its label, but only the type change
// is sent as a message; type 0 leaves the level alone and levelEnabled false.
EditorOutcome ComboClick(ArrEditorState& state, const EffectLevelTable& levels, int index, int listIndex)
{
    EditorOutcome out;
    const ControlBinding* b = FindBinding(EditorControl::Combo1, index);
    const auto size = int(ComboEntries(index).size());
    if (state.flags.EditorFilling || !b || listIndex < 0 || listIndex >= size)
        return out;
    out.handled = true;
    state.flags.EditorChanged = true;
    EditRecord& edit = state.edit;
    const EncodedValue v = Encode(b->encoding, listIndex, edit.at(b->offset));
    if (b->encoding == Encoding::DrumMap) {
        for (std::size_t k = 0; k < kDrumMapCount; ++k)
            edit.set(b->offset + k, v.byte);
    } else {
        edit.set(b->offset, v.byte);
    }
    send(out, *b, v);
    if (b->encoding == Encoding::EffectType) {
        const int effect = EffectOf(*b);
        out.effect = effect;
        if (v.value > 0) {
            out.levelEnabled = true;
            out.proposedLevel = levels[EffectLevelEntry(effect, v.value)];
            out.label = b->label;
            out.labelText = EffectLevelLabel(out.proposedLevel);
            edit.set(effect == 0 ? kFx1Level : kFx2Level, uint8_t(out.proposedLevel));
        }
    }
    return out;
}

// Only VScroll1 and HScroll1 bindings are handled. Any program-box highlight is cleared first and
// reported in clearedBox. effectTypeIndex is the effect type combo's current list index, turned
// into a type the same way Encode does; only types 1 to kEffectTypesWithLevel remember the new
// level, and doing so sets EffectLevelsChanged.
EditorOutcome ScrollChange(ArrEditorState& state, EffectLevelTable& levels, EditorControl control, int index,
                           int value, int effectTypeIndex)
{
    EditorOutcome out;
    const ControlBinding* b = FindBinding(control, index);
    if (state.flags.EditorFilling || !b || (control != EditorControl::VScroll1 && control != EditorControl::HScroll1))
        return out;
    out.handled = true;
    out.clearedBox = ClearProgramHighlight(state);
    state.flags.EditorChanged = true;
    const EncodedValue v = Encode(b->encoding, value);
    out.label = b->label;
    switch (b->encoding) {
    case Encoding::Pan: out.labelText = PanLabel(value); break;
    case Encoding::EffectLevel: {
        out.labelText = EffectLevelLabel(value);
        const int type = kLastListedType - effectTypeIndex;
        if (type >= 1 && type <= kEffectTypesWithLevel) {
            levels[EffectLevelEntry(EffectOf(*b), type)] = uint8_t(value);
            state.EffectLevelsChanged = true;
        }
        break;
    }
    case Encoding::Split:
        out.labelText = SplitNoteName(value);
        out.splitMarker = value;
        break;
    default: out.labelText = std::to_string(value); break;
    }
    state.edit.set(b->offset, v.byte);
    send(out, *b, v);
    return out;
}

// Unlike the combo and scroll handlers, this ignores EditorFilling and sends no message. It only
// sets or clears bit b->bit; for example, bit 2 uses mask 0x04.
EditorOutcome CheckClick(ArrEditorState& state, int index, bool on)
{
    EditorOutcome out;
    const ControlBinding* b = FindBinding(EditorControl::Check1, index);
    if (!b)
        return out;
    out.handled = true;
    state.flags.EditorChanged = true;
    const uint8_t mask = uint8_t(1u << b->bit);
    const uint8_t current = state.edit.at(b->offset);
    state.edit.set(b->offset, on ? uint8_t(current | mask) : uint8_t(current & ~mask));
    return out;
}

// A mute button toggles its own state and sends that track's mute parameter. A solo that is unlit
// mutes every other track, unmutes its own track and lights itself, while a solo that is already
// lit clears every mute and solo. After either solo case, the mute parameter of every track is
// sent.
EditorOutcome MuteSoloClick(ArrEditorState& state, int button)
{
    EditorOutcome out;
    if (button < 0 || button >= kMuteSoloButtons)
        return out;
    out.handled = true;
    using namespace editorctl;
    auto stateOf = [&state](int b) -> uint8_t& { return state.MuteSoloState[std::size_t(b)]; };
    const int t = ButtonTrack(button);
    if (!IsSoloButton(button)) {
        stateOf(button) ^= 1;
        out.messages.push_back({trackParam(kParamMute, t), stateOf(button), 0});
        return out;
    }
    const bool lit = stateOf(button) == 1;
    for (int u = 0; u < kTrackCount; ++u) {
        stateOf(SoloButton(u)) = 0;
        stateOf(MuteButton(u)) = !lit && u != t ? 1 : 0;
    }
    if (!lit)
        stateOf(button) = 1;
    for (int u = 0; u < kTrackCount; ++u)
        out.messages.push_back({trackParam(kParamMute, u), stateOf(MuteButton(u)), 0});
    return out;
}

// The name is cut to kNameSize characters, padded to that size and written byte by byte. The
// returned title uses the text as typed, not the cut copy.
std::string NameTyped(ArrEditorState& state, std::string_view text)
{
    const std::string name = padded(text.substr(0, std::min(text.size(), kNameSize)), kNameSize);
    for (std::size_t k = 0; k < kNameSize; ++k)
        state.edit.set(kName + k, uint8_t(name[k]));
    state.flags.EditNameChanged = true;
    state.flags.EditorChanged = true;
    return "Edit Arrangement  " + state.edit.fileName() + ".arr / " + std::string(text);
}

// The name box is highlighted without any state change. A box that is not a program box, or is
// already selected, gives an empty change. Otherwise the previously selected box is reported for
// restoring and the new box becomes the selection.
HighlightChange ProgramBoxClick(ArrEditorState& state, int box)
{
    HighlightChange change;
    if (box == editorctl::kNameBox) {
        change.highlight = editorctl::kNameBox;
        return change;
    }
    if (!IsProgramBox(box) || state.SelectedProgramBox == box)
        return change;
    if (state.ProgramBoxSelected && state.SelectedProgramBox != kNoProgramBox)
        change.restore = state.SelectedProgramBox;
    state.ProgramBoxSelected = true;
    state.SelectedProgramBox = box;
    change.highlight = box;
    return change;
}

// Returns -1 when no program box is selected; otherwise it returns the box whose highlight must be
// removed and clears the selection.
int ClearProgramHighlight(ArrEditorState& state)
{
    if (!state.ProgramBoxSelected || state.SelectedProgramBox == kNoProgramBox)
        return -1;
    const int box = state.SelectedProgramBox;
    state.SelectedProgramBox = kNoProgramBox;
    state.ProgramBoxSelected = false;
    return box;
}

// Sends the changes one message at a time, in the order the handlers collected them.
void SendChanges(SysExLink& link, const std::vector<ParamChange>& changes)
{
    for (const ParamChange& c : changes)
        SysExParamChange(link, c.parameter, c.value, c.marker);
}

} // namespace kelvora
