// kelvora-tool print: the list or table printout of an arrangement file, a factory
// arrangement bank, a program file or a factory program bank, written as a PDF file by
// the program's own printer output.
#include <QGuiApplication>
#include <QtGlobal>

#include "base/WindowKind.h"
#include "formats/ArrImage.h"
#include "base/CatalogueIds.h"
#include "formats/ArrWindowImage.h"
#include "formats/ArrFile.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "formats/PcgFile.h"
#include "printing/ui/PrintCommands.h"
#include "session/MenuState.h"
#include "formats/PcgImage.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {


// Qt's own diagnostics (platform, fonts) stay off the tool's stderr.
void quietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

// A factory program bank letter A..E as its window kind.
std::optional<int> bankKind(const std::string& source)
{
    if (source.size() != 1)
        return std::nullopt;
    const char c = char(std::toupper(static_cast<unsigned char>(source[0])));
    if (c < 'A' || c > 'E')
        return std::nullopt;
    return KindPcgA + (c - 'A');
}

Bytes bankWindow(const Tool& tool, int kind)
{
    Bytes w(pcgimage::kBankImageSize, ' ');
    putBytes(w, 0, Bytes(pcgimage::kTitle, '\0'));
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kReadOnly, 1);
    setByte(w, pcgimage::kContent, 2);
    putBytes(w, pcgimage::kTitle, padded(std::string("Program ") + char('A' + kind - KindPcgA), pcgimage::kTitleSize));
    putBytes(w, pcgimage::kBankNames, tool.tables.ProgramNameTable[std::size_t(kind - KindPcgA)]);
    return w;
}

std::string withoutExtension(const std::string& path)
{
    for (const char* ext : {arrfile::kExtension, pcgfile::kExtensionPcg, pcgfile::kExtensionPcc})
        if (endsWithIgnoringCase(path, ext))
            return path.substr(0, path.size() - 4);
    return path;
}

// The window image of the source, as the program's window of it holds it; nullopt after a
// reported failure.
std::optional<Bytes> sourceWindow(Tool& tool, const std::string& source)
{
    if (const auto kind = bankKind(source))
        return bankWindow(tool, *kind);
    // Program files by extension, or by their length (the factory file i5Pcg has none).
    if (endsWithIgnoringCase(source, pcgfile::kExtensionPcg) || endsWithIgnoringCase(source, pcgfile::kExtensionPcc)
        || fileio::RegularFileLength(fileio::ResolveExisting(source)) == (long long)pcgfile::kSize) {
        if (!ReadProgramFile(tool, source))
            return std::nullopt;
        return ProgramWindow(tool.buffers.PcgFileImage, withoutExtension(source), 0);
    }
    if (!ReadArrangementFile(tool, source))
        return std::nullopt;
    const std::string name = FileNameOf(source);
    if (name.size() == 6 && endsWithIgnoringCase(name, "i5ArrA"))
        return BuildArrWindowImage(tool.buffers.ArrFileImage, {}, {}, 0, KindArrA, "Arrangement A");
    if (name.size() == 6 && endsWithIgnoringCase(name, "i5ArrB"))
        return BuildArrWindowImage(tool.buffers.ArrFileImage, {}, {}, 0, KindArrB, "Arrangement B");
    // The companion style and program files only lend their names to the printout: a
    // missing or unusable one is not reported.
    ScriptedPrompts quiet;
    Prompts* loud = tool.notices.prompts;
    tool.notices.prompts = &quiet;
    Bytes w = LoadUserArrangementWindow(tool, source);
    tool.notices.prompts = loud;
    return w;
}

} // namespace

int RunPrint(Tool& tool, const Args& args)
{
    std::string out;
    Args words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            out = args[++i];
        else
            words.push_back(args[i]);
    }
    if (out.empty() || words.size() != 2 || (words[0] != "list" && words[0] != "table"))
        return tool.usage();
    const Printout what = words[0] == "list" ? Printout::List : Printout::Table;
    const std::string& source = words[1];

    const std::optional<Bytes> window = sourceWindow(tool, source);
    if (!window)
        return kExitFail;
    const PrintMenuState offered = PrintMenuFor(byteAt(*window, arrimage::kKind));
    if (what == Printout::List && !offered.list)
        return tool.fail("a list prints arrangements only; " + FileNameOf(source) + " prints as a table");
    if (!bankKind(source) && SameFile(source, out))
        return tool.fail(FileNameOf(out) + " is the file being read");

    static int argc = 1;
    static char arg0[] = "kelvora-tool";
    static char* argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(quietQt);
    int err = 0;
    {
        QGuiApplication app(argc, argv);
        err = PrintToPdf(out, PrintoutLayout(what, *window, tool.tables, TodayShortDate()));
    }
    qInstallMessageHandler(previous);
    if (err != 0) {
        FileErrorNotice(tool.notices, err, FileOp::Write, tool.notices.text(TextId::Saving) + FileNameOf(out));
        return tool.fail("cannot write " + FileNameOf(out));
    }
    return kExitOk;
}

} // namespace kelvora::tool
