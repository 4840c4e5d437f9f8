/*
 * Chooses where the program's data lives and fills that folder. PrepareDataFolder creates the
 * folder, copies each user guide from the first guide folder that has it, writes the factory files
 * only if one of the four is missing, and writes an empty database when there is none. Names are
 * matched in any letter case. The report lists each file written, and its ok flag turns false only
 * when the folder cannot be made.
 */
#include "setup/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "base/FileIo.h"
#include "formats/DBArr.h"
#include "formats/Factory.h"
#include "formats/Settings.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGuides[] = {"KelvoraGuidaUtente.txt", "KelvoraUserGuide.txt"};

bool exists(const std::string& path)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as present. A status error yields an unknown
    // status, which counts as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

// True when dir lacks name in every letter case.
bool missing(const std::string& dir, const std::string& name)
{
    return !exists(ResolveCaseInsensitive(dir, name));
}

bool writeNew(const std::string& dir, const std::string& name, const std::string& bytes, PrepareReport& report)
{
    // An existing file in any letter case is never overwritten. A new one is written under the
    // program's own spelling of the name.
    if (!missing(dir, name))
        return true;
    if (!WriteFileAtomically(MakeProgramPaths(dir).Dir + kPathSeparator + name, bytes))
        return false;
    report.written.push_back(name);
    return true;
}

// The program's own file name holds bytes: written when missing or different (in the letter
// case the folder has it in).
bool writeCurrent(const std::string& dir, const std::string& name, const std::string& bytes, PrepareReport& report)
{
    const std::string path = ResolveCaseInsensitive(dir, name);
    std::string old;
    // A file whose bytes already match is skipped. A file that cannot be read is rewritten.
    if (exists(path) && ReadWholeFile(path, old) && old == bytes)
        return true;
    if (!WriteFileAtomically(path, bytes))
        return false;
    report.written.push_back(name);
    return true;
}

} // namespace

std::string ChooseDataFolder(const std::string& currentDir, const std::string& dataHome)
{
    const ProgramPaths here = MakeProgramPaths(currentDir);
    // The current folder wins when there is no data home, or when it already holds the settings or
    // the first factory arrangement file.
    if (dataHome.empty() || exists(here.Settings) || !missing(currentDir, factory::kArrAName))
        return currentDir;
    return fileio::JoinPath(dataHome, kDataFolderName);
}

PrepareReport PrepareDataFolder(const std::string& dir, const std::vector<std::string>& guideDirs,
                                const std::function<NameTables()>& tables)
{
    PrepareReport report;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Errors from create_directories are ignored; only whether a directory now exists decides the
    // outcome.
    if (!fs::is_directory(dir, ec)) {
        report.ok = false;
        return report;
    }
    for (const char* guide : kGuides) {
        for (const std::string& from : guideDirs) {
            std::string text;
            if (ReadWholeFile(from + kPathSeparator + guide, text)) {
                // The first folder holding the guide wins. A failed write is not reported and does
                // not stop the others.
                writeCurrent(dir, guide, text, report);
                break;
            }
        }
    }
    bool factoryMissing = false;
    for (const char* name : {factory::kArrAName, factory::kArrBName, factory::kStyName, factory::kPcgName})
        factoryMissing = factoryMissing || missing(dir, name);
    // tables() is called only when a factory file is missing, and writeNew keeps any factory file
    // already present.
    if (factoryMissing)
        for (const auto& f : factory::MakeFactoryFiles(tables()))
            writeNew(dir, f.name, f.bytes, report);
    writeNew(dir, "i5DBArr", DBArrNewImage(), report);
    return report;
}

int StoredLanguage(const std::string& dir)
{
    std::string image;
    SettingsData data;
    // An unreadable or unparsable settings file gives language 0.
    if (!ReadWholeFile(MakeProgramPaths(dir).Settings, image) || !ParseSettingsImage(image, data))
        return 0;
    return data.LanguageCode;
}

} // namespace kelvora
