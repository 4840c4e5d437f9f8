// What the libFuzzer targets share: a prompt that answers without recording, the name
// tables, a notice sink and a check that stops the run with a message.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WindowKind.h"
#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/ArrWindowImage.h"
#include "formats/NameTables.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"

namespace kelvora::fuzz {

// Answers OK / No / Cancel and keeps nothing: a million inputs must not grow memory.
class QuietPrompts : public Prompts {
public:
    int messageBox(const std::string&, const std::string&, Buttons buttons) override
    {
        return buttons == Buttons::Ok ? AnswerOk : buttons == Buttons::YesNo ? AnswerNo : AnswerCancel;
    }
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    int chooseLanguage() override { return 2; }
};

inline const NameTables& Tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

// A user arrangement window image of the stand-in arrangement bank arrBank, with the
// stand-in program file of bank pcgBank when pcgBank is 0..4.
inline std::string UserWindow(int arrBank, int pcgBank = -1)
{
    std::string w = BuildArrWindowImage(factory::MakeArrangementFile(Tables(), arrBank), {}, {}, 0,
                                        KindArrUser, "/songs/SONG");
    if (pcgBank >= 0)
        PutArrWindowPrograms(w, factory::MakeProgramFile(Tables(), pcgBank));
    return w;
}

inline Notices& QuietNotices()
{
    static QuietPrompts prompts;
    static Notices notices(prompts, 200);
    return notices;
}

inline std::string_view AsBytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline uint8_t At(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// Bytes of a message with status s, from the MIDI tables; 0 for F0, F7 and data bytes.
inline std::size_t MessageLength(uint8_t s)
{
    if (s < 0x80 || s == 0xF0 || s == 0xF7)
        return 0;
    if (s < 0xF0)
        return (s & 0xF0) == 0xC0 || (s & 0xF0) == 0xD0 ? 2 : 3;
    return s == 0xF2 ? 3 : s == 0xF1 || s == 0xF3 ? 2 : 1;
}

// Literal 7-in-8 decoding, written apart from the program's: groups of a flag byte (bit j =
// high bit of data byte j) and up to seven 7-bit bytes. nullopt for a malformed block.
inline std::optional<std::string> Unpack(std::string_view packed)
{
    std::string out;
    for (std::size_t g = 0; g < packed.size(); g += 8) {
        const std::size_t count = std::min<std::size_t>(7, packed.size() - g - 1);
        if (count == 0 || At(packed, g) >= 0x80 || (At(packed, g) >> count) != 0)
            return std::nullopt;
        for (std::size_t j = 0; j < count; ++j) {
            if (At(packed, g + 1 + j) >= 0x80)
                return std::nullopt;
            out.push_back(char(At(packed, g + 1 + j) | (((At(packed, g) >> j) & 1) << 7)));
        }
    }
    return out;
}

// The F0..F7 messages of a byte string, found by their start and end bytes.
inline std::vector<std::string_view> SysExMessages(std::string_view bytes)
{
    std::vector<std::string_view> out;
    for (std::size_t p = bytes.find(char(0xF0)); p != std::string_view::npos; p = bytes.find(char(0xF0), p + 1)) {
        const std::size_t end = bytes.find(char(0xF7), p + 1);
        if (end == std::string_view::npos)
            break;
        out.push_back(bytes.substr(p, end - p + 1));
        p = end;
    }
    return out;
}

// The data a dump message F0 42 3n 3C <function> <packed> F7 carries; nullopt for another
// message or a malformed block.
inline std::optional<std::string> DumpData(std::string_view m, uint8_t function)
{
    if (m.size() < 6 || At(m, 0) != 0xF0 || At(m, 1) != 0x42 || (At(m, 2) & 0xF0) != 0x30 || At(m, 3) != 0x3C
        || At(m, 4) != function || At(m, m.size() - 1) != 0xF7)
        return std::nullopt;
    return Unpack(m.substr(5, m.size() - 6));
}

// A broken promise of the code under test: reported and turned into a crash libFuzzer keeps.
#define FUZZ_CHECK(cond)                                                                 \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

} // namespace kelvora::fuzz
