#include "tool/Tool.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iostream>

#include "arrangements/ArrImage.h"
#include "catalogue/Catalogue.h"
#include "instrument/ArrFile.h"
#include "instrument/FileErrors.h"
#include "instrument/FileIo.h"
#include "instrument/PcgFile.h"
#include "instrument/StyFile.h"
#include "programs/PcgImage.h"

namespace kelvora::tool {

namespace fs = std::filesystem;

namespace {

constexpr int kNoticeErrorReading = 4;   // "Error reading _"
constexpr int kNoticeFileNotFound = 5;   // "File _ not found"
constexpr int kSavingId = 115;           // "Saving "
constexpr uint8_t kStylesPresent = 2;
constexpr uint8_t kContentPresent = 2;
constexpr uint8_t kUserProgramFlag = 2;  // byte 5 of a user program window
constexpr std::size_t kArrTail = 960;    // spaces after the arrangement file
constexpr std::size_t kFactoryWindowSize = arrimage::kArrFile + arrimage::kArrFileSize + kArrTail;

// One line: the notice texts join their two lines with CR LF.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ' ))
            out.push_back(c);
    return trim(out);
}

} // namespace

int ToolPrompts::messageBox(const std::string& text, const std::string& title, Buttons buttons)
{
    const std::string line = oneLine(text.empty() ? title : text);
    std::cerr << kPrefix << line << '\n';
    ++printed;
    switch (buttons) {
    case Buttons::Ok: return AnswerOk;
    case Buttons::YesNo: return AnswerNo;
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return AnswerCancel;
    }
    return AnswerCancel;
}

int Tool::fail(const std::string& reason)
{
    if (prompts.printed == 0) {
        std::cerr << kPrefix << oneLine(reason) << '\n';
        ++prompts.printed;
    }
    return kExitFail;
}

std::string Tool::noticeText(int code, const std::string& detail) const
{
    return fillPlaceholder(notices.text(noticeId(code)), detail);
}

int Tool::usage()
{
    return fail("usage: kelvora-tool " + usageText);
}

std::optional<long> ParseNumber(const std::string& text, long min, long max)
{
    long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<int> ParsePlace(const std::string& text)
{
    if (text.size() != 2 || text[0] < '1' || text[0] > '8' || text[1] < '1' || text[1] > '8')
        return std::nullopt;
    return (text[0] - '1') * 8 + (text[1] - '1');
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i]))
            != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

std::string FileNameOf(const std::string& path)
{
    return fileio::NameOf(path);
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec)
        p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == static_cast<char>(fs::path::preferred_separator))
        s.pop_back();
    return s;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

bool ReadArrangementFile(Tool& tool, const std::string& path)
{
    switch (ArrFileRead(path, tool.buffers, tool.notices)) {
    case kReadOk: return true;
    case kReadMissing: tool.fail(tool.noticeText(kNoticeFileNotFound, FileNameOf(path))); return false;
    default: tool.fail(tool.noticeText(kNoticeErrorReading, FileNameOf(path))); return false;
    }
}

bool ReadStyleFile(Tool& tool, const std::string& path)
{
    switch (StyFileRead(path, tool.buffers, tool.notices)) {
    case 0: return true;
    case 2: tool.fail(tool.noticeText(kNoticeFileNotFound, FileNameOf(path))); return false;
    default: tool.fail(tool.noticeText(kNoticeErrorReading, FileNameOf(path))); return false;
    }
}

bool ReadProgramFile(Tool& tool, const std::string& path)
{
    switch (PcgFileRead(path, tool.buffers, tool.notices)) {
    case 0: return true;
    case 3: tool.fail(tool.noticeText(kNoticeFileNotFound, FileNameOf(path))); return false;
    default: tool.fail(tool.noticeText(kNoticeErrorReading, FileNameOf(path))); return false;
    }
}

Bytes ArrangementWindow(const Bytes& arrFile, int kind, const std::string& pathField)
{
    Bytes w(arrimage::kPath, '\0');
    w += padded(pathField, arrimage::kArrFile - arrimage::kPath);
    w += padded(arrFile, arrimage::kArrFileSize);
    w += std::string(kArrTail, ' ');
    setByte(w, arrimage::kKind, uint8_t(kind));
    setByte(w, arrimage::kContent, kContentPresent);
    if (kind == dockind::kFactoryA || kind == dockind::kFactoryB)
        return w; // factory windows end after the file
    w += std::string(arrimage::kPcgFileSize, ' ');
    w += std::string(arrimage::kStyFileArea, ' ');
    setByte(w, arrimage::kSlot, 1);
    return w;
}

void PutStyleFile(Bytes& w, const Bytes& styleImage, std::uintmax_t fileLength)
{
    putBytes(w, arrimage::kStyFile, std::string_view(styleImage).substr(0, arrimage::kStyFileArea));
    setU24be(w, arrimage::kStyleLength, uint32_t(std::min<std::uintmax_t>(fileLength, 0xFFFFFF)));
    setByte(w, arrimage::kStyleState, kStylesPresent);
}

void PutProgramFile(Bytes& w, const Bytes& pcgFile)
{
    if (putBytes(w, arrimage::kPcgFile, std::string_view(pcgFile).substr(0, arrimage::kPcgFileSize)))
        setByte(w, arrimage::kPcgLoaded, 1);
}

Bytes LoadUserArrangementWindow(Tool& tool, const std::string& arrPath)
{
    const std::string base =
        EndsWithNoCase(arrPath, arrfile::kExtension) ? arrPath.substr(0, arrPath.size() - 4) : arrPath;
    Bytes w = ArrangementWindow(tool.buffers.ArrFileImage, dockind::kUserArr, base);
    const std::string caption = FileNameOf(arrPath);

    const std::string sty = fileio::ResolveExisting(base + styfile::kExtension);
    switch (StyFileRead(sty, tool.buffers, tool.notices)) {
    case 0: PutStyleFile(w, tool.buffers.StyleImage, tool.buffers.StyFileLength); break;
    case 1: tool.notices.ShowNotice(kNoticeErrorReading, caption, FileNameOf(sty)); break;
    default: tool.notices.ShowNotice(kNoticeFileNotFound, caption, FileNameOf(sty)); break;
    }

    const std::string pcg = fileio::ResolveExisting(base + pcgfile::kExtensionPcg);
    if (PcgFileRead(pcg, tool.buffers, tool.notices) == 0)
        PutProgramFile(w, tool.buffers.PcgFileImage);
    return w;
}

Bytes ProgramWindow(const Bytes& pcgFile, const std::string& pathField, int channel)
{
    Bytes w(pcgimage::kPath, '\0');
    w += padded(pathField, pcgimage::kPcgFile - pcgimage::kPath);
    w += padded(pcgFile, pcgimage::kPcgFileSize);
    w += std::string(pcgimage::kUserImageSize - w.size(), ' ');
    setByte(w, pcgimage::kKind, uint8_t(pcgimage::kUserFile));
    setByte(w, pcgimage::kContent, kContentPresent);
    setByte(w, pcgimage::kFlag5, kUserProgramFlag);
    setByte(w, pcgimage::kChannel, uint8_t(channel & 0x0F));
    return w;
}

bool WriteOutput(Tool& tool, const std::string& path, const Bytes& data)
{
    if (data.empty())
        return tool.fail("nothing to write to " + FileNameOf(path)), false;
    return WriteReported(path, data, tool.notices, tool.notices.text(kSavingId) + FileNameOf(path)) == 0;
}

} // namespace kelvora::tool
