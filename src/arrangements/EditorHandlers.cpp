#include "arrangements/EditorHandlers.h"

#include <algorithm>
#include <cctype>

#include "base/Bytes.h"
#include "base/MenuModel.h"
#include "midi/SysEx.h"

namespace kelvora {

namespace {

using namespace arrrecord;

constexpr uint8_t kOff = 255;           // "off" / negative sentinel bytes carry marker 1
constexpr int kMarkerOff = 1;
constexpr int kLastListedType = kEffectTypes - 1; // list index 0 = type 47
constexpr int kMaxLevel = 100;

// Labels of the controls that show their value.
constexpr int kTempoLabel = 25;
constexpr int kSplitLabel = 0;
constexpr int kFxLevelLabel[2] = {24, 23};

// Parameters (track parameters are base + 10 t).
constexpr int kParamTempo = 0, kParamSplit = 2, kParamTranspose = 3, kParamFill1 = 4, kParamFill2 = 5;
constexpr int kParamFx1Type = 6, kParamFx1Level = 7, kParamFx2Type = 8, kParamFx2Level = 9;
constexpr int kParamTrackStep = 10;
constexpr int kParamVolume = 11, kParamPan = 12, kParamSendC = 13, kParamSendD = 14, kParamMute = 15;
constexpr int kParamOctave = 16, kParamState = 17, kParamWrap = 18;

// Combo1 indexes of the general lists and of a track's lists (6t + n).
constexpr int kComboKeyboardAssign = 0, kComboVariation = 1, kComboFx1Type = 2, kComboTranspose = 3;
constexpr int kComboFill1 = 4, kComboFill2 = 5, kComboDrumKit = 6, kComboFx2Type = 9, kComboDrumMap = 55;
constexpr int kComboTrackStep = 6;
constexpr int kComboSendC = 7, kComboSendD = 8, kComboOctave = 9, kComboOutput = 10, kComboPlay = 11, kComboWrap = 12;

// VScroll1 / HScroll1 indexes.
constexpr int kScrollTempo = 0;
constexpr int kScrollVolume = 2, kScrollPan = 3; // 2t + n
constexpr int kScrollFx1Level = 0, kScrollFx2Level = 1, kScrollSplit = 2;

// Check1 boxes: 0..3 bits of the switches byte, 4..8 bits of the chord-scanning byte.
constexpr int kSwitchBoxes = 4, kChordBoxes = 5;

// Tracks that own a list, and tracks whose list sends.
constexpr bool hasOctave(int t) { return t >= 2; }
constexpr bool hasOutput(int t) { return t <= 5; }
constexpr bool hasWrap(int t) { return t >= 2 && t <= 5; }
constexpr bool playStateSends(int t) { return t <= 5; }

int trackParam(int base, int t) { return base + kParamTrackStep * t; }

std::vector<ControlBinding> buildTable()
{
    using C = EditorControl;
    using E = Encoding;
    std::vector<ControlBinding> t = {
        {C::Combo1, kComboKeyboardAssign, kKeyboardAssign, kNoParam, E::ListIndex},
        {C::Combo1, kComboVariation, kVariation, kNoParam, E::ListIndex},
        {C::Combo1, kComboTranspose, kTranspose, kParamTranspose, E::Transpose},
        {C::Combo1, kComboFill1, kFill1, kParamFill1, E::ListIndex},
        {C::Combo1, kComboFill2, kFill2, kParamFill2, E::ListIndex},
        {C::Combo1, kComboDrumKit, kDrumKit, kNoParam, E::ListIndex},
        {C::Combo1, kComboDrumMap, kDrumMap, kNoParam, E::DrumMap},
        {C::Combo1, kComboFx1Type, kFx1Type, kParamFx1Type, E::EffectType, -1, kFxLevelLabel[0]},
        {C::Combo1, kComboFx2Type, kFx2Type, kParamFx2Type, E::EffectType, -1, kFxLevelLabel[1]},
        {C::VScroll1, kScrollTempo, kTempo, kParamTempo, E::Tempo, -1, kTempoLabel},
        {C::HScroll1, kScrollFx1Level, kFx1Level, kParamFx1Level, E::EffectLevel, -1, kFxLevelLabel[0]},
        {C::HScroll1, kScrollFx2Level, kFx2Level, kParamFx2Level, E::EffectLevel, -1, kFxLevelLabel[1]},
        {C::HScroll1, kScrollSplit, kSplit, kParamSplit, E::Split, -1, kSplitLabel},
    };
    for (int k = 0; k < kSwitchBoxes; ++k)
        t.push_back({C::Check1, k, kSwitches, kNoParam, E::Bit, -1, -1, k});
    for (int k = 0; k < kChordBoxes; ++k)
        t.push_back({C::Check1, kSwitchBoxes + k, kChordScan, kNoParam, E::Bit, -1, -1, k});
    for (int tr = 0; tr < kTrackCount; ++tr) {
        const std::size_t base = trackOffset(tr);
        const int combo = kComboTrackStep * tr;
        t.push_back({C::VScroll1, 2 * tr + kScrollVolume, base + kTrackVolume, trackParam(kParamVolume, tr),
                     E::Volume, tr, 2 * tr + 1});
        t.push_back({C::VScroll1, 2 * tr + kScrollPan, base + kTrackPan, trackParam(kParamPan, tr), E::Pan, tr,
                     2 * tr + 2});
        t.push_back({C::Combo1, combo + kComboSendC, base + kTrackSends, trackParam(kParamSendC, tr), E::SendC, tr});
        t.push_back({C::Combo1, combo + kComboSendD, base + kTrackSends, trackParam(kParamSendD, tr), E::SendD, tr});
        if (hasOctave(tr))
            t.push_back({C::Combo1, combo + kComboOctave, base + kTrackOctave, trackParam(kParamOctave, tr),
                         E::Octave, tr});
        if (hasOutput(tr))
            t.push_back({C::Combo1, combo + kComboOutput, base + kTrackState, trackParam(kParamState, tr),
                         E::Output, tr});
        t.push_back({C::Combo1, combo + kComboPlay, base + kTrackState,
                     playStateSends(tr) ? trackParam(kParamState, tr) : kNoParam, E::PlayState, tr});
        if (hasWrap(tr))
            t.push_back({C::Combo1, combo + kComboWrap, base + kTrackWrap, trackParam(kParamWrap, tr), E::Wrap, tr});
    }
    return t;
}

template <std::size_t N> std::vector<std::string_view> entries(const std::array<std::string_view, N>& list)
{
    return {list.begin(), list.end()};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void send(EditorOutcome& out, const ControlBinding& b, const EncodedValue& v)
{
    if (b.parameter != kNoParam)
        out.messages.push_back({b.parameter, v.value, v.marker});
}

int effectOf(const ControlBinding& b) { return b.offset == kFx1Type || b.offset == kFx1Level ? 0 : 1; }

} // namespace

std::size_t EffectLevelEntry(int effect, int type)
{
    return std::size_t(effect) * kEffectTypesWithLevel + std::size_t(type - 1);
}

const std::vector<ControlBinding>& EditorControlTable()
{
    static const std::vector<ControlBinding> table = buildTable();
    return table;
}

const ControlBinding* FindBinding(EditorControl control, int index)
{
    for (const ControlBinding& b : EditorControlTable())
        if (b.control == control && b.index == index)
            return &b;
    return nullptr;
}

std::vector<std::string_view> ComboEntries(int index)
{
    const ControlBinding* b = FindBinding(EditorControl::Combo1, index);
    if (!b)
        return {};
    switch (b->encoding) {
    case Encoding::ListIndex:
        if (index == kComboKeyboardAssign)
            return entries(kKeyboardAssignList);
        if (index == kComboVariation)
            return entries(kVariationList);
        if (index == kComboDrumKit)
            return entries(kDrumList);
        return entries(kFillList);
    case Encoding::DrumMap: return entries(kDrumList);
    case Encoding::Transpose: return entries(kTransposeList);
    case Encoding::EffectType: return entries(kEffectList);
    case Encoding::SendC:
    case Encoding::SendD: return entries(kSendList);
    case Encoding::Octave: return entries(kOctaveList);
    case Encoding::Output: return entries(kOutputList);
    case Encoding::PlayState: return entries(kPlayList);
    case Encoding::Wrap: return entries(kWrapList);
    default: return {};
    }
}

int FindComboEntry(int index, std::string_view text)
{
    const auto list = ComboEntries(index);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (equalsIgnoringCase(list[i], text))
            return int(i);
    return -1;
}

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
    case Encoding::Tempo:
        v.value = c;
        v.byte = uint8_t(c - 30);
        break;
    case Encoding::Pan:
        if (c == 1)
            off(kOff);
        else if (c == 33)
            plain(31);
        else
            plain(c - 2); // 2..32: left 15 .. centre 15 .. right 15
        break;
    case Encoding::Bit: plain(c); break;
    }
    return v;
}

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

std::string EffectLevelLabel(int level)
{
    return level == kMaxLevel ? std::string("FX") : std::to_string(level);
}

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
        const int effect = effectOf(*b);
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

EditorOutcome ScrollChange(ArrEditorState& state, EffectLevelTable& levels, EditorControl control, int index,
                           int value, int effectTypeIndex)
{
    EditorOutcome out;
    const ControlBinding* b = FindBinding(control, index);
    if (state.flags.EditorFilling || !b || b->control == EditorControl::Combo1 || b->control == EditorControl::Check1)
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
            levels[EffectLevelEntry(effectOf(*b), type)] = uint8_t(value);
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

EditorOutcome MuteSoloClick(ArrEditorState& state, int button)
{
    EditorOutcome out;
    if (button < 0 || button >= kMuteSoloButtons)
        return out;
    out.handled = true;
    auto& ms = state.MuteSoloState;
    const int t = button / 2;
    if (button % 2 == 0) {
        ms[std::size_t(button)] ^= 1;
        out.messages.push_back({trackParam(kParamMute, t), ms[std::size_t(button)], 0});
        return out;
    }
    const bool lit = ms[std::size_t(button)] == 1;
    for (int u = 0; u < kTrackCount; ++u) {
        ms[std::size_t(2 * u + 1)] = 0;
        ms[std::size_t(2 * u)] = !lit && u != t ? 1 : 0;
    }
    if (!lit)
        ms[std::size_t(button)] = 1;
    for (int u = 0; u < kTrackCount; ++u)
        out.messages.push_back({trackParam(kParamMute, u), ms[std::size_t(2 * u)], 0});
    return out;
}

std::string NameTyped(ArrEditorState& state, std::string_view text)
{
    const std::string name = padded(text.substr(0, std::min(text.size(), kNameSize)), kNameSize);
    for (std::size_t k = 0; k < kNameSize; ++k)
        state.edit.set(kName + k, uint8_t(name[k]));
    state.flags.EditNameChanged = true;
    state.flags.EditorChanged = true;
    return "Edit Arrangement  " + state.edit.fileName() + ".arr / " + std::string(text);
}

HighlightChange ProgramBoxClick(ArrEditorState& state, int box)
{
    HighlightChange change;
    if (box == 0) {
        change.highlight = 0;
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

int ClearProgramHighlight(ArrEditorState& state)
{
    if (!state.ProgramBoxSelected || state.SelectedProgramBox == kNoProgramBox)
        return -1;
    const int box = state.SelectedProgramBox;
    state.SelectedProgramBox = kNoProgramBox;
    state.ProgramBoxSelected = false;
    return box;
}

void DisableClipboardMenus(MenuModel& menus)
{
    for (MenuItem item : {MenuItem::mnuTaglia, MenuItem::mnuCopia, MenuItem::mnuIncolla})
        menus.setEnabled(item, false);
}

void SendChanges(SysExLink& link, const std::vector<ParamChange>& changes)
{
    for (const ParamChange& c : changes)
        SysExParamChange(link, c.parameter, c.value, c.marker);
}

} // namespace kelvora
