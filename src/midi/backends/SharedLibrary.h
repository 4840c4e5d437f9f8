// Libraries a backend opens at run time (dlopen) the first time it needs them, so that the
// program starts without mapping them and runs without them (a backend that cannot load
// offers no ports).
#pragma once

#include <vector>

namespace kelvora {

// One function of a library: its name and the pointer that receives its address.
struct LibrarySymbol {
    const char* name;
    void** slot;
};

// Opens the library by its soname and resolves every symbol into its slot. False when the
// library or one of the symbols is missing: every slot is then null and the library closed.
bool loadSharedLibrary(const char* soname, const std::vector<LibrarySymbol>& symbols);

// A library's function table, loaded once (on the first call, thread-safe); nullptr when the
// library could not be loaded. Api lists its functions with KELVORA_LIBRARY_FUNCTIONS.
template <class Api>
const Api* loadLibraryOnce(const char* soname)
{
    static Api api;
    static const bool loaded = loadSharedLibrary(soname, api.symbols());
    return loaded ? &api : nullptr;
}

} // namespace kelvora

// Inside a struct: one member per function of LIST, typed as the library's header declares
// the function and named as it, and symbols(), the table that resolves them. LIST(F)
// expands F(name) for every function.
#define KELVORA_LIBRARY_FUNCTIONS(LIST)                                        \
    LIST(KELVORA_LIBRARY_MEMBER)                                               \
    std::vector<::kelvora::LibrarySymbol> symbols()                            \
    {                                                                          \
        return {LIST(KELVORA_LIBRARY_ENTRY)};                                  \
    }
#define KELVORA_LIBRARY_MEMBER(fn) decltype(&::fn) fn = nullptr;
#define KELVORA_LIBRARY_ENTRY(fn) ::kelvora::LibrarySymbol{#fn, reinterpret_cast<void**>(&fn)},
