// Loading the DLL named on a host program's command line and resolving its
// exports the way a workbook does: LoadLibrary, then GetProcAddress by the plain
// name. A decorated stdcall name must not be found beside it.
#ifndef VANDMOD_TESTS_HOST_DLL_H
#define VANDMOD_TESTS_HOST_DLL_H

#include <windows.h>

#include <cstdio>
#include <string>

#include "HostCheck.h"

namespace host {

// The plain export as a pointer of its exact type, or null (a failed check).
// argumentBytes: the size of the arguments, as the 32-bit decoration names it.
template <typename Fn>
Fn ResolveExport(Tally& tally, HMODULE dll, const char* name, int argumentBytes) {
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    tally.Check(fn != nullptr, (std::string(name) + " is exported under its plain name").c_str());
    const std::string decorated = std::string(name) + "@" + std::to_string(argumentBytes);
    tally.Check(GetProcAddress(dll, decorated.c_str()) == nullptr &&
                    GetProcAddress(dll, ("_" + decorated).c_str()) == nullptr,
                ("no decorated name " + decorated + " is exported").c_str());
    return fn;
}

// main() of a host program: usage PROGRAM PATH\TO\VandMod.dll. Runs checks(tally,
// dll) on the loaded DLL and reports in the "N passed, N failed" form.
template <typename Checks>
int RunWithDll(int argc, char** argv, Checks checks) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s VandMod.dll\n", argv[0]);
        return 2;
    }
    const HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        std::printf("cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    Tally tally;
    checks(tally, dll);
    FreeLibrary(dll);
    return tally.Finish();
}

}  // namespace host

#endif
