// search: the arrangements of the factory banks beside a database and of the files it lists,
// found by the search window's query.
#include <iostream>

#include "base/FileIo.h"
#include "base/TextEscape.h"
#include "formats/DBArr.h"
#include "formats/Factory.h"
#include "library/LibraryIndex.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

// The query's words in the bytes of the files: UTF-8 arguments up to U+00FF become Latin-1,
// anything else stays as it is.
std::string latin1Argument(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if ((b == 0xC2 || b == 0xC3) && (next & 0xC0) == 0x80) {
            out += char(((b & 0x03) << 6) | (next & 0x3F));
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

int RunSearch(Tool& tool, const Args& args)
{
    if (args.size() < 2) {
        tool.usage();
        return kExitError;
    }
    const std::string& dbPath = args[0];
    std::string image;
    switch (DBArrReadImage(dbPath, image)) {
    case DBArrOk: break;
    case DBArrMissing: tool.fail(tool.noticeText(Notice::DBNotFound)); return kExitError;
    case DBArrInvalid: tool.fail(tool.noticeText(Notice::DBDataError)); return kExitError;
    default: tool.fail(tool.noticeText(Notice::ReadingError)); return kExitError;
    }
    std::string text;
    for (std::size_t i = 1; i < args.size(); ++i)
        text += (i > 1 ? " " : "") + latin1Argument(args[i]);
    const LibraryQuery query = ParseLibraryQuery(text);
    if (!query.valid) {
        tool.fail(QueryErrorText(query, tool.notices.LangOffset));
        return kExitError;
    }
    // The factory banks lie beside the database, as beside the program.
    const std::string dir = DirOf(dbPath);
    const auto beside = [&dir](const char* name) { return dir.empty() ? std::string(name) : fileio::JoinPath(dir, name); };
    DiskLibraryFiles files;
    LibraryIndex index;
    index.refresh(LibrarySources(image, beside(factory::kArrAName), beside(factory::kArrBName)), files, tool.tables);
    const std::vector<std::uint32_t> rows = index.query(query);
    for (std::uint32_t row : rows) {
        const LibraryHit h = index.hit(row);
        std::cout << h.fileID << ' ' << TwoDigits(h.place) << ' ' << EscapeControls(h.name) << " | "
                  << EscapeControls(h.style) << " | " << h.tempo << " | " << EscapeControls(h.fileName) << '\n';
    }
    if (index.skippedCount() > 0)
        std::cerr << kPrefix << index.skippedCount() << " of " << index.fileCount() << " files skipped (missing or not arrangement files)\n";
    return rows.empty() ? kExitFail : kExitOk;
}

} // namespace kelvora::tool
