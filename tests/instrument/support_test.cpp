/*
 * Shared helpers for instrument tests. A TempDir creates a randomly named directory under the
 * system temp path and removes it with its contents on destruction. The file helpers read or write
 * a whole file in binary, and listNames returns a directory's entry names sorted. Weak definitions
 * of the notice operations follow, resolving texts through the catalogue and prompts through the
 * prompts object.
 */
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "catalogue/Catalogue.h"

namespace kelvora::test {

TempDir::TempDir()
{
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("kelvora-instrument-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are added back first, so a test that made the directory read-only does not
    // stop remove_all. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Gives an empty string when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

std::vector<std::string> listNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Sorted because directory_iterator visits entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kelvora::test

// Stand-ins for the notice operations until the application layer provides them; the
// linker prefers the real definitions when they are present.
namespace kelvora {

__attribute__((weak)) std::string Notices::text(int italianId) const
{
    // Adds LangOffset to the Italian id to select the catalogue entry for the current language.
    return catalogueText(italianId + LangOffset);
}

__attribute__((weak)) int noticeId(int code)
{
    // A notice code is an index into this table; negative or out-of-range codes give id 0.
    static const int ids[] = {76, 1, 100, 82, 14, 79, 40, 41, 42, 43, 16, 0, 49, 89, 77, 78, 93, 90,
                              27, 28, 18, 19, 20, 21, 66, 104, 105, 15, 26, 109, 110, 112, 116, 123, 117, 118};
    return code >= 0 && code < int(std::size(ids)) ? ids[code] : 0;
}

__attribute__((weak)) void Notices::ShowNotice(int code, const std::string& title, const std::string& detail)
{
    MessageText = fillPlaceholder(text(noticeId(code)), detail);
    prompts->messageBox(MessageText, title, Buttons::Ok);
}

__attribute__((weak)) void Notices::SetStatus(int code, const std::string& detail)
{
    // Code 0 clears the status. Any other code is its number followed directly by the detail, so
    // code 5 with "x" gives "5x".
    LastStatus = code == 0 ? std::string() : std::to_string(code) + detail;
}

__attribute__((weak)) int Notices::AskRetryCancel(const std::string& text, const std::string& title)
{
    return prompts->messageBox(text, title, Buttons::RetryCancel);
}

} // namespace kelvora
