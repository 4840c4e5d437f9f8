// Shared fixtures of the instrument tests: a recording MIDI driver, notices bound to
// scripted prompts, and a temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Notices.h"
#include "base/Catalogue.h"
#include "base/Prompts.h"
#include "midi/MidiDriver.h"
#include "support/ByteList.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace kelvora::test {

class RecordingDriver : public MidiDriver {
public:
    std::vector<std::string> longs;
    std::vector<uint32_t> shorts;
    int longResult = 0;
    int streamError = 0;

    std::vector<std::string> portNames(MidiDirection) override { return {}; }
    int open(MidiDirection, int) override { return 0; }
    int close(MidiDirection, int) override { return 0; }
    int setInputRunning(bool) override { return 0; }
    int setThru(bool) override { return 0; }
    int sendShort(uint32_t packed) override { shorts.push_back(packed); return 0; }
    int sendLong(const std::string& message) override
    {
        if (longResult == 0)
            longs.push_back(message);
        return longResult;
    }
    int takeStreamError() override { int e = streamError; streamError = 0; return e; }
    bool waitIdle(int) override { return true; }
};

// A folder for the files of a test, and notices answered by scripted prompts.
struct FileRig {
    TempDir dir;
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
};

std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& data);
std::vector<std::string> listNames(const std::filesystem::path& dir);

} // namespace kelvora::test

namespace kelvora::test {

// Text that ShowNotice shows for a notice code in English.
inline std::string noticeText(int code, const std::string& detail = {})
{
    return fillPlaceholder(catalogueText(noticeId(Notice(code)) + 200), detail);
}
inline std::string noticeText(Notice code, const std::string& detail = {}) { return noticeText(int(code), detail); }

} // namespace kelvora::test
