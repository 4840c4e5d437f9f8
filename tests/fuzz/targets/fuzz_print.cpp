// Window images through the list and table layouts: the input as a whole image of any
// length, and the input laid over the start of a full arrangement window image. Each
// printed line is checked against the image's bytes at the layout's offsets: the place
// number and the name bytes in their columns, the tempo of a named arrangement, the
// user-style mark and the title.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "printing/PrintLayout.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

// A byte of the image; an image ends in zeros.
uint8_t byteOf(std::string_view image, std::size_t i) { return i < image.size() ? At(image, i) : 0; }

// Ten bytes of the image from at; an image ends in spaces.
std::string nameAt(std::string_view image, std::size_t at)
{
    std::string s = at < image.size() ? std::string(image.substr(at, 10)) : std::string();
    s.resize(10, ' ');
    return s;
}

bool blankName(const std::string& s) { return s.find_first_not_of(std::string(" \0", 2)) == std::string::npos; }

// The file name of the path field (bytes 20..259, trailing spaces and NULs removed) after
// its last separator.
std::string fileName(std::string_view image)
{
    std::string path = image.size() > 20 ? std::string(image.substr(20, 240)) : std::string();
    path.erase(path.find_last_not_of(std::string(" \0", 2)) + 1);
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::size_t record(int k) { return 942 + 131 * std::size_t(k); }

void checkList(std::string_view image, const PrintPage& list)
{
    const uint8_t kind = byteOf(image, 0);
    if (kind < 1 || kind > 4) {
        FUZZ_CHECK(list.lines.empty());
        return;
    }
    FUZZ_CHECK(list.lines.size() == 2 + 64);
    const std::string& header = list.lines[0].text;
    const std::string file = fileName(image) + ".ARR";
    FUZZ_CHECK(header.size() == 80 && header.compare(34, std::min<std::size_t>(file.size(), 25), file, 0, 25) == 0);
    for (int k = 0; k < 64; ++k) {
        const std::string& line = list.lines[2 + std::size_t(k)].text;
        const std::string name = nameAt(image, record(k));
        // Places 11..18, 21..28, ..., 81..88.
        const std::string place{char('1' + k / 8), char('1' + k % 8)};
        FUZZ_CHECK(line.size() == 80 && line.compare(0, 4, place + "  ") == 0 && line.compare(4, 10, name) == 0);
        if (blankName(name)) {
            FUZZ_CHECK(line.find_first_not_of(' ', 14) == std::string::npos);
            continue;
        }
        const int tempo = byteOf(image, record(k) + 14) + 30;
        std::string t = std::to_string(tempo);
        t.insert(0, 3 - t.size(), ' ');
        FUZZ_CHECK(line.compare(14, 5, "     ") == 0 && line.compare(35, 3, t) == 0);
    }
}

void checkTable(std::string_view image, const PrintPage& table)
{
    const uint8_t kind = byteOf(image, 0);
    std::string title;
    if (kind == 1 || kind == 2)
        title = kind == 1 ? "i5M Arrangement A" : "i5M Arrangement B";
    else if (kind == 3 || kind == 4)
        title = fileName(image) + ".ARR";
    else if (kind >= 5 && kind <= 9)
        title = std::string("i5M Program ") + char('A' + kind - 5);
    else if (kind == 12 || kind == 13)
        title = fileName(image) + ".PCG";
    // The title from column 32 - length / 2 (column 1 at the least), cut at 64.
    const std::size_t from = std::size_t(std::max(32 - int(title.size() / 2), 1)) - 1;
    std::string want(64, ' ');
    want.replace(from, std::min(title.size(), 64 - from), title.substr(0, 64 - from));
    FUZZ_CHECK(table.lines.at(0).text == want);
    const bool arrangements = kind >= 1 && kind <= 4;
    if (!arrangements && !(kind >= 5 && kind <= 9) && kind != 12 && kind != 13) {
        FUZZ_CHECK(table.lines.size() == 1);
        return;
    }
    FUZZ_CHECK(table.lines.size() == 1 + 16);
    for (int r = 0; r < 16; ++r) {
        const std::string& row = table.lines[1 + std::size_t(r)].text;
        FUZZ_CHECK(row.size() == 64);
        for (int c = 0; c < 4; ++c) {
            const int p = 16 * c + r;
            const std::size_t cell = 16 * std::size_t(c);
            const std::size_t at = arrangements ? record(p) : kind <= 9 ? 44 + 10 * std::size_t(p) : 358 + 10 * std::size_t(p);
            const uint8_t style = byteOf(image, record(p) + 10);
            const bool user = arrangements && style >= 48 && style <= 51 && byteOf(image, record(p) + 11) == 0;
            const std::string number = std::to_string((r < 8 ? 11 + r : 13 + r) + 20 * c);
            FUZZ_CHECK(row.compare(cell, 4, number + ' ' + (user ? '+' : ' ')) == 0);
            FUZZ_CHECK(row.compare(cell + 4, 10, nameAt(image, at)) == 0 && row.compare(cell + 14, 2, "  ") == 0);
        }
    }
}

void print(std::string_view image)
{
    checkList(image, PrintList(image, Tables(), "01/02/2003"));
    checkTable(image, PrintTable(image));
    FUZZ_CHECK(printFileName(image) == fileName(image));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string window = UserWindow(0, 1);
    const std::string_view bytes = AsBytes(data, size);
    print(bytes);
    std::string w = window;
    putBytes(w, 0, bytes.substr(0, w.size()));
    print(w);
    return 0;
}
