// kelvora-tool: what every command shares (prompts, notices, name tables, failure lines,
// argument parsing) and the handlers of the command groups.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/NameTables.h"
#include "formats/FileBuffers.h"

namespace kelvora::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFail = 1;
inline constexpr int kExitError = 2; // diff: 1 means "different", 2 a failure
inline constexpr const char* kPrefix = "kelvora-tool: ";

// Notices go to stderr as "kelvora-tool: <text>"; questions are answered No / Cancel and
// file dialogs are cancelled: the tool never waits for a person.
class ToolPrompts : public Prompts {
public:
    int messageBox(const std::string& text, const std::string& title, Buttons buttons) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    int chooseLanguage() override { return 2; }

    int printed = 0;   // lines written to stderr
    std::string last;  // the last of them
};

struct Tool {
    ToolPrompts prompts;
    Notices notices{prompts, kEnglishOffset};
    NameTables tables = BuildNameTables();
    FileBuffers buffers;

    // Ends a command that failed: prints reason unless a notice has already said why.
    int fail(const std::string& reason);
    // Ends a command that could not use the file named file: prints reason (which names it)
    // unless the last line printed already names the file, so that the last line says which
    // file failed also after notices about it or about other files.
    int failNaming(const std::string& file, const std::string& reason);
    // English catalogue text of a notice code with its placeholder filled.
    std::string noticeText(Notice code, const std::string& detail = {}) const;
    // "usage: kelvora-tool <usage>" of the running command.
    int usage();

    std::string usageText;
    std::shared_ptr<void> folderLock; // held while a command writes into a data folder
};

using Args = std::vector<std::string>;

// Handlers: args are the words after the command name.
int RunInfo(Tool& tool, const Args& args);
int RunDecode(Tool& tool, const Args& args);
// diff A.arr NN B.arr MM: one line per differing parameter; 0 equal, 1 different, 2 error.
int RunDiff(Tool& tool, const Args& args);
int RunSyx(Tool& tool, const Args& args);
int RunPorts(Tool& tool, const Args& args);
int RunSend(Tool& tool, const Args& args);
// identify [--port TEXT] [--timeout MS]: 0 with the decoded reply, 1 without one, 2 on a bad
// argument or no such port.
int RunIdentify(Tool& tool, const Args& args);
// receive --out FILE [--port TEXT] [--timeout S] [--count N]: 0 when a message arrived, 1
// when none did, 2 on a bad argument or no such port.
int RunReceive(Tool& tool, const Args& args);
int RunDb(Tool& tool, const Args& args);
int RunMkFactory(Tool& tool, const Args& args);
int RunPrint(Tool& tool, const Args& args);
// search DBFILE QUERY...: one line per arrangement found; 0 with hits, 1 without, 2 on error.
int RunSearch(Tool& tool, const Args& args);

// Lines of info for a database file: type, working directory, the editor's rows.
int PrintDatabase(Tool& tool, const std::string& path);

// The MIDI client name of the tool's drivers.
inline constexpr const char* kClientName = "kelvora-tool";
// The first of names that contains text: its index, or -1 (MidiCommands.cpp).
int FindPort(const std::vector<std::string>& names, const std::string& text);

// --- shared helpers (ToolSupport.cpp) ---

// Whole decimal number within [min, max].
std::optional<long> ParseNumber(const std::string& text, long min, long max);
// Two-digit place "11".."88" as an index 0..63.
std::optional<int> ParsePlace(const std::string& text);
// Name of a path after its last separator.
std::string FileNameOf(const std::string& path);
// Absolute, normalised form of a path, without a trailing separator.
std::string AbsolutePath(const std::string& path);
// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Ends a command that could not read path: "File X not found" (missing) or "Error reading X"
// as the last line (Tool::failNaming).
int ReadFailure(Tool& tool, const std::string& path, bool missing);

// Reads an arrangement file into tool.buffers.ArrFileImage; reports and returns false on failure.
bool ReadArrangementFile(Tool& tool, const std::string& path);
// Reads a style file into tool.buffers.StyleImage; reports and returns false on failure.
bool ReadStyleFile(Tool& tool, const std::string& path);
// Reads a program file (".pcg" or ".pcc") into tool.buffers.PcgFileImage; reports on failure.
bool ReadProgramFile(Tool& tool, const std::string& path);

// The user arrangement window of an opened file with its companion style and program files
// beside it, as the window loads them (notices for an unusable style file).
Bytes LoadUserArrangementWindow(Tool& tool, const std::string& arrPath);
// Program window image (KindPcgUser) of a program file, with the MIDI channel in byte 15.
Bytes ProgramWindow(const Bytes& pcgFile, const std::string& pathField, int channel);

// Takes the lock a running Kelvora holds in the data folder dir, for the rest of the command.
// Returns kExitOk, or kExitError (reported, naming the folder) while Kelvora holds the
// folder; force skips the lock. A stale lock of a program that ended is taken over.
int LockDataFolder(Tool& tool, const std::string& dir, bool force);

// Writes data to path through a temporary file; reports and returns false on failure.
bool WriteOutput(Tool& tool, const std::string& path, const Bytes& data);

} // namespace kelvora::tool
