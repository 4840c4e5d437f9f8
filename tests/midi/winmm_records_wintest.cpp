// The WinMM declarations of the driver against the system's own header: the same records,
// fields at the same offsets, the same codes.
#include <gtest/gtest.h>

#include <cstddef>

#include <windows.h>
#include <mmsystem.h>

#include "midi/backends/WinMmLibrary.h"

namespace {

namespace mm = kelvora::winmm;

// Fails the build, naming the record and field, when a field of the driver's record sits at
// another offset than in the system header.
#define KELVORA_SAME_FIELD(ours, theirs, field) \
    static_assert(offsetof(mm::ours, field) == offsetof(theirs, field), #ours "::" #field);

// Equal sizes together with equal offsets also rule out fields added or lost at the end of the
// record.
static_assert(sizeof(mm::MidiHeader) == sizeof(MIDIHDR));
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, lpData)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, dwBufferLength)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, dwBytesRecorded)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, dwUser)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, dwFlags)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, lpNext)
KELVORA_SAME_FIELD(MidiHeader, MIDIHDR, dwOffset)
static_assert(sizeof(mm::MidiOutCaps) == sizeof(MIDIOUTCAPSA));
// Of the capability records, only the name and dwSupport are checked by offset; the other fields
// are covered by the size check alone.
KELVORA_SAME_FIELD(MidiOutCaps, MIDIOUTCAPSA, szPname)
KELVORA_SAME_FIELD(MidiOutCaps, MIDIOUTCAPSA, dwSupport)
static_assert(sizeof(mm::MidiInCaps) == sizeof(MIDIINCAPSA));
KELVORA_SAME_FIELD(MidiInCaps, MIDIINCAPSA, szPname)
KELVORA_SAME_FIELD(MidiInCaps, MIDIINCAPSA, dwSupport)

} // namespace

// The codes are compared at run time, with both sides of each pair held as unsigned so they
// compare by value.
TEST(WinMmRecords, CodesAreTheSystems)
{
    const std::pair<unsigned, unsigned> codes[] = {
        {mm::kNoError, MMSYSERR_NOERROR},     {mm::kError, MMSYSERR_ERROR},
        {mm::kBadDeviceId, MMSYSERR_BADDEVICEID}, {mm::kAllocated, MMSYSERR_ALLOCATED},
        {mm::kInvalidHandle, MMSYSERR_INVALHANDLE}, {mm::kNoDriver, MMSYSERR_NODRIVER},
        {mm::kStillPlaying, MIDIERR_STILLPLAYING}, {mm::kNoDevice, MIDIERR_NODEVICE},
        {mm::kHeaderDone, MHDR_DONE},          {mm::kCallbackNull, CALLBACK_NULL},
        {mm::kCallbackFunction, CALLBACK_FUNCTION}, {mm::kInputData, MIM_DATA},
        {mm::kInputLongData, MIM_LONGDATA},    {mm::kInputError, MIM_ERROR},
        {mm::kInputLongError, MIM_LONGERROR},
    };
    for (const auto& [ours, theirs] : codes)
        EXPECT_EQ(ours, theirs);
}
