#include "midi/backends/SharedLibrary.h"

#include <dlfcn.h>

namespace kelvora {

bool loadSharedLibrary(const char* soname, const std::vector<LibrarySymbol>& symbols)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    bool complete = handle != nullptr;
    for (const LibrarySymbol& s : symbols) {
        *s.slot = complete ? dlsym(handle, s.name) : nullptr;
        complete = complete && *s.slot;
    }
    if (complete)
        return true;   // kept open for the life of the process
    for (const LibrarySymbol& s : symbols)
        *s.slot = nullptr;
    if (handle)
        dlclose(handle);
    return false;
}

} // namespace kelvora
