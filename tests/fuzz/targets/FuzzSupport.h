// What the libFuzzer targets share: a prompt that answers without recording, the name
// tables, a notice sink and a check that stops the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
                                        dockind::kUserArr, "/songs/SONG");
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

// A broken promise of the code under test: reported and turned into a crash libFuzzer keeps.
#define FUZZ_CHECK(cond)                                                                 \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

} // namespace kelvora::fuzz
