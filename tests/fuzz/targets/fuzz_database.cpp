// Database file bytes through the checks, the editor's rows, the counter and the lookup of
// a file ID, all on the image in memory.
#include "FuzzSupport.h"

#include "formats/DBArr.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    std::string image;
    const int r = DBArrImageOf(bytes, image);
    FUZZ_CHECK(r == DBArrOk || r == DBArrInvalid || (r == DBArrMissing && size == 0));
    FUZZ_CHECK((r == DBArrOk) == (size == dbarr::kSize && bytes.substr(0, 7) == "i5DBArr"));
    if (r != DBArrOk)
        return 0;
    const std::vector<std::string> rows = DBArrListRows(image);
    FUZZ_CHECK(rows.size() >= 2 && rows.size() <= 2 + 997);
    FUZZ_CHECK(rows[0] == "1\ti5ArrA" && rows[1] == "2\ti5ArrB");
    FUZZ_CHECK(DBArrCounterText(rows.size()) == std::to_string(rows.size()) + "/999");

    DBArrState state;
    state.DBEditorOpen = true;
    state.DBArrImage = image;
    const std::string dir = DBArrWorkingDir(image);
    for (std::size_t i = 2; i < rows.size() && i < 6; ++i) {
        const std::string& row = rows[i];
        const std::size_t tab = row.find('\t');
        FUZZ_CHECK(tab != std::string::npos);
        std::string name = row.substr(tab + 1);
        if (name.size() >= 4)
            name.resize(name.size() - 4);
        const int id = DBArrFindFileID(state, dir + "/" + name);
        FUZZ_CHECK(id >= 0 && id <= 0xFFFF);
    }
    FUZZ_CHECK(state.DBArrImage == image);
    return 0;
}
