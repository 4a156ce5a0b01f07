// The built libVandMod.so as a host loads it: the exports by their plain names,
// and nothing of the engine or the toolkit beside them.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(SharedLibrary, ExportsThePlainNamesAndNothingElse) {
    void* library = dlopen(VANDMOD_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "BerechneBelastung"), nullptr);
    EXPECT_NE(dlsym(library, "BerechneErgebnis"), nullptr);
    EXPECT_NE(dlsym(library, "BerechneKalibrierteGrenzen"), nullptr);
    EXPECT_NE(dlsym(library, "BerechneBelastungNachMethode"), nullptr);
    for (const char* internal : {"_Z9NormalCdfd", "_ZN7Vandrix16ComputeNextLevelEv",
                                 "_Z11FitMueSigmaR7VandrixRKSt8functionIF13RunawayAnswerRK12RunawayStateEE"}) {
        EXPECT_EQ(dlsym(library, internal), nullptr) << internal;
    }
    dlclose(library);
}

}  // namespace
