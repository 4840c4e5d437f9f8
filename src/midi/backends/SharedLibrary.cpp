#include "midi/backends/SharedLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kelvora {

namespace {

// The system's three calls: open a library by name, find a function, close it.
#ifdef _WIN32
void* openLibrary(const char* name) { return reinterpret_cast<void*>(LoadLibraryA(name)); }
void* findFunction(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* openLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }
void* findFunction(void* library, const char* name) { return dlsym(library, name); }
void closeLibrary(void* library) { dlclose(library); }
#endif

} // namespace

bool loadSharedLibrary(const char* soname, const std::vector<LibrarySymbol>& symbols)
{
    void* handle = openLibrary(soname);
    bool complete = handle != nullptr;
    for (const LibrarySymbol& s : symbols) {
        *s.slot = complete ? findFunction(handle, s.name) : nullptr;
        complete = complete && *s.slot;
    }
    if (complete)
        return true;   // kept open for the life of the process
    for (const LibrarySymbol& s : symbols)
        *s.slot = nullptr;
    if (handle)
        closeLibrary(handle);
    return false;
}

} // namespace kelvora
