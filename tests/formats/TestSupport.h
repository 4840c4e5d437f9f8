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
#include "support/Unprivileged.h"

namespace kelvora::test {

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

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

// A folder under the system temporary directory, removed with its content.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return (path / name).string(); }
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
