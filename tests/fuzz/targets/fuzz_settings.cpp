// Settings file bytes through the parser; what it accepts, written back and read again,
// settles after one round (clamping) and then holds.
#include "FuzzSupport.h"

#include "formats/Settings.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string image(AsBytes(data, size));
    SettingsData d;
    const bool ok = ParseSettingsImage(image, d);
    FUZZ_CHECK(ok == (size >= settings::kFileSize && image.compare(0, 8, std::string("Kelvora\0", 8)) == 0));
    if (!ok)
        return 0;
    for (const bool exitRules : {true, false}) {
        const std::string once = BuildSettingsImage(d, d.Record1, exitRules);
        FUZZ_CHECK(once.size() == settings::kFileSize);
        SettingsData d1;
        FUZZ_CHECK(ParseSettingsImage(once, d1));
        SettingsData d2;
        FUZZ_CHECK(ParseSettingsImage(BuildSettingsImage(d1, d1.Record1, exitRules), d2));
        FUZZ_CHECK(d2 == d1);
    }
    return 0;
}
