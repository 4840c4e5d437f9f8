// Window images through the list and table layouts: the input as a whole image of any
// length, and the input laid over the start of a full arrangement window image.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "printing/PrintLayout.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

void print(std::string_view image)
{
    const PrintPage list = PrintList(image, Tables(), "01/02/2003");
    FUZZ_CHECK(list.lines.empty() || list.lines.size() == 2 + 64);
    FUZZ_CHECK(PrintTable(image).lines.size() <= 1 + 16);
    printFileName(image);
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
