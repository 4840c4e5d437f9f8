/*
 * Shared helpers behind every command. ToolPrompts turns the program's message boxes into single
 * stderr lines with fixed answers, and records how many lines it printed and the last one.
 * Tool::fail and Tool::failNaming read that record so that a command ends with one reason line and
 * never repeats what a notice already said. The file readers turn each format's read codes into
 * ReadFailure lines through failNaming. ProgramWindow and LoadUserArrangementWindow build window
 * images from the file buffers, and WriteOutput writes through the program's reported save.
 */
#include "base/WindowKind.h"
#include "tool/Tool.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iostream>

#include "base/CatalogueIds.h"
#include "base/TextEscape.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "base/Catalogue.h"
#include "formats/ArrFile.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "formats/PcgImage.h"

namespace kelvora::tool {

namespace fs = std::filesystem;

namespace {

// Written to the kContent byte of a built program window.
constexpr uint8_t kContentPresent = 2;
constexpr uint8_t kUserProgramFlag = 2;  // byte 5 of a user program window

// One line: the notice texts join their two lines with CR LF.
std::string oneLine(std::string text)
{
    // Turns CR and LF into spaces, collapses runs of spaces and trims, so "Error\r\nreading"
    // becomes "Error  reading" and then "Error reading".
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ' ))
            out.push_back(c);
    return trim(out);
}

bool readFailure(Tool& tool, const std::string& path, bool missing)
{
    ReadFailure(tool, path, missing);
    return false;
}

} // namespace

int ToolPrompts::messageBox(const std::string& text, const std::string& title, Buttons buttons)
{
    // An empty text falls back to the title. The answers never wait: Ok gives Ok, YesNo gives No,
    // and YesNoCancel and RetryCancel give Cancel.
    const std::string line = EscapeControls(oneLine(text.empty() ? title : text));
    std::cerr << kPrefix << line << '\n';
    ++printed;
    last = line;
    switch (buttons) {
    case Buttons::Ok: return AnswerOk;
    case Buttons::YesNo: return AnswerNo;
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return AnswerCancel;
    }
    // Reached only by a Buttons value that none of the cases list.
    return AnswerCancel;
}

int Tool::fail(const std::string& reason)
{
    // Only the first line of a command is printed. A later reason is dropped, because an earlier
    // notice already explains the failure.
    if (prompts.printed == 0) {
        prompts.last = EscapeControls(oneLine(reason));
        std::cerr << kPrefix << prompts.last << '\n';
        ++prompts.printed;
    }
    return kExitFail;
}

int Tool::failNaming(const std::string& file, const std::string& reason)
{
    // Prints unless the last line already contains the escaped file name. For example, a last line
    // of "File a.arr not found" with file "a.arr" adds nothing.
    if (prompts.printed == 0 || prompts.last.find(EscapeControls(file)) == std::string::npos) {
        prompts.last = EscapeControls(oneLine(reason));
        std::cerr << kPrefix << prompts.last << '\n';
        ++prompts.printed;
    }
    return kExitFail;
}

std::string Tool::noticeText(Notice code, const std::string& detail) const
{
    return fillPlaceholder(notices.text(noticeId(code)), detail);
}

int Tool::usage()
{
    return fail("usage: kelvora-tool " + usageText);
}

int ReadFailure(Tool& tool, const std::string& path, bool missing)
{
    const std::string name = FileNameOf(path);
    // The file's name, not its full path, fills the notice and is the text that failNaming looks
    // for.
    return tool.failNaming(name, tool.noticeText(missing ? Notice::NamedFileNotFound : Notice::ErrorReading, name));
}

std::optional<long> ParseNumber(const std::string& text, long min, long max)
{
    long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars rejects leading whitespace and '+'. The check p != end rejects trailing text such
    // as "12x", and an empty text is rejected outright.
    if (text.empty() || ec != std::errc() || p != end || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<int> ParsePlace(const std::string& text)
{
    // Both digits must be 1..8, so "11" gives 0, "18" gives 7, "21" gives 8 and "88" gives 63.
    if (text.size() != 2 || text[0] < '1' || text[0] > '8' || text[1] < '1' || text[1] > '8')
        return std::nullopt;
    return (text[0] - '1') * 8 + (text[1] - '1');
}

std::string FileNameOf(const std::string& path)
{
    return fileio::NameOf(path);
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    // If absolute() fails, the path is normalised as it was given.
    fs::path p = fs::absolute(path, ec);
    if (ec)
        p = path;
    std::string s = p.lexically_normal().string();
    // Strips trailing separators but keeps a path of one character, such as a lone root separator.
    while (s.size() > 1 && s.back() == static_cast<char>(fs::path::preferred_separator))
        s.pop_back();
    return s;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // A path that does not exist never matches, so a new output file is never taken for an input.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

bool ReadArrangementFile(Tool& tool, const std::string& path)
{
    switch (ArrFileRead(path, tool.buffers, tool.notices)) {
    case kReadOk: return true;
    case kReadMissing: return readFailure(tool, path, true);
    default: return readFailure(tool, path, false);
    }
}

bool ReadStyleFile(Tool& tool, const std::string& path)
{
    switch (StyFileRead(path, tool.buffers, tool.notices)) {
    // The read codes differ by format: for a style file 2 means missing, for a program file 3
    // does, and for an arrangement file it is kReadMissing.
    case 0: return true;
    case 2: return readFailure(tool, path, true);
    default: return readFailure(tool, path, false);
    }
}

bool ReadProgramFile(Tool& tool, const std::string& path)
{
    switch (PcgFileRead(path, tool.buffers, tool.notices)) {
    case 0: return true;
    case 3: return readFailure(tool, path, true);
    default: return readFailure(tool, path, false);
    }
}

Bytes LoadUserArrangementWindow(Tool& tool, const std::string& arrPath)
{
    const std::string base = ArrFileBaseOf(arrPath);
    const std::string caption = FileNameOf(arrPath);

    // The companion files share the arrangement's base name with their own extensions.
    const std::string sty = fileio::ResolveExisting(base + styfile::kExtension);
    const int styRead = StyFileRead(sty, tool.buffers, tool.notices);
    // Code 1 gives an ErrorReading notice and any other nonzero code a not-found notice. This
    // function adds no notice of its own for the program file.
    if (styRead == 1)
        tool.notices.ShowNotice(Notice::ErrorReading, caption, FileNameOf(sty));
    else if (styRead != 0)
        tool.notices.ShowNotice(Notice::NamedFileNotFound, caption, FileNameOf(sty));

    const std::string pcg = fileio::ResolveExisting(base + pcgfile::kExtensionPcg);
    const bool pcgRead = PcgFileRead(pcg, tool.buffers, tool.notices) == 0;
    // A part whose read failed is passed as an empty view.
    return BuildArrWindowImage(tool.buffers.ArrFileImage, pcgRead ? std::string_view(tool.buffers.PcgFileImage) : "",
                               styRead == 0 ? std::string_view(tool.buffers.StyleImage) : "", tool.buffers.StyFileLength,
                               KindArrUser, base);
}

Bytes ProgramWindow(const Bytes& pcgFile, const std::string& pathField, int channel)
{
    // Layout: zero bytes up to kPath, then the padded path field and the padded file, then spaces
    // up to kUserImageSize. The fixed bytes are set afterwards.
    Bytes w(pcgimage::kPath, '\0');
    w += padded(pathField, pcgimage::kPcgFile - pcgimage::kPath);
    w += padded(pcgFile, pcgimage::kPcgFileSize);
    w += std::string(pcgimage::kUserImageSize - w.size(), ' ');
    setByte(w, pcgimage::kKind, uint8_t(KindPcgUser));
    setByte(w, pcgimage::kContent, kContentPresent);
    setByte(w, pcgimage::kFlag5, kUserProgramFlag);
    // Only the low four bits are kept, so a channel of 17 is stored as 1.
    setByte(w, pcgimage::kChannel, uint8_t(channel & 0x0F));
    return w;
}

bool WriteOutput(Tool& tool, const std::string& path, const Bytes& data)
{
    // Empty data is refused before any file is touched.
    if (data.empty())
        return tool.fail("nothing to write to " + FileNameOf(path)), false;
    return WriteReported(path, data, tool.notices, tool.notices.text(TextId::Saving) + FileNameOf(path)) == 0;
}

} // namespace kelvora::tool
