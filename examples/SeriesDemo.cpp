// Asks the real VandMod.dll for the next level and the evaluation of a series
// kept in a CSV file, calling it exactly as a workbook macro does: LoadLibrary,
// GetProcAddress by the plain name, stdcall through typed pointers.
//
// Usage: SeriesDemo.exe VandMod.dll SERIES.csv LOWER UPPER [POLARITY [CONFIDENCE PROBABILITY]]
// SERIES.csv: "level,outcome" per line; an optional header line and # comments.
// CONFIDENCE and PROBABILITY are percent values (default 90 and 90).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VandMod.h"

namespace {

bool ReadSeries(const char* path, std::vector<double>& levels, std::vector<uint8_t>& outcomes) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    char line[256];
    int number = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, file)) {
        ++number;
        const char* text = line + std::strspn(line, " \t");
        if (*text == '#' || *text == '\n' || *text == '\r' || *text == '\0' || std::strncmp(text, "level", 5) == 0) {
            continue;
        }
        double level = 0;
        int outcome = 0;
        if (std::sscanf(text, "%lf , %d", &level, &outcome) != 2) {
            std::fprintf(stderr, "%s:%d: expected \"level,outcome\"\n", path, number);
            ok = false;
        }
        levels.push_back(level);
        outcomes.push_back(outcome != 0 ? 1 : 0);
    }
    std::fclose(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: %s VandMod.dll SERIES.csv LOWER UPPER [POLARITY [CONFIDENCE PROBABILITY]]\n",
                     argv[0]);
        return 2;
    }
    std::vector<double> levels;
    std::vector<uint8_t> outcomes;
    if (!ReadSeries(argv[2], levels, outcomes)) {
        return 1;
    }
    const double lower = std::atof(argv[3]);
    const double upper = std::atof(argv[4]);
    const int32_t polarity = argc >= 6 ? std::atoi(argv[5]) : 1;
    const double confidence = argc == 8 ? std::atof(argv[6]) : 90.0;
    const double probability = argc == 8 ? std::atof(argv[7]) : 90.0;
    const int32_t count = static_cast<int32_t>(levels.size());

    const HMODULE dll = LoadLibraryA(argv[1]);
    const auto next = dll ? reinterpret_cast<BerechneBelastungFn>(
                                reinterpret_cast<void*>(GetProcAddress(dll, "BerechneBelastung")))
                          : nullptr;
    const auto evaluate = dll ? reinterpret_cast<BerechneErgebnisFn>(
                                    reinterpret_cast<void*>(GetProcAddress(dll, "BerechneErgebnis")))
                              : nullptr;
    if (!next || !evaluate) {
        std::fprintf(stderr, "cannot load the exports of %s\n", argv[1]);
        return 1;
    }
    levels.push_back(0);  // keeps data() valid for an empty series
    outcomes.push_back(0);

    const double level = next(levels.data(), outcomes.data(), &count, &upper, &lower, &polarity, "English", "");
    double r[9];
    evaluate(levels.data(), outcomes.data(), &count, &upper, &lower, &confidence, &probability, &r[0], &r[1],
             &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &polarity, "English", "");

    std::printf("Series:      %s, %d shots\n", argv[2], count);
    std::printf("Limits:      lower %g, upper %g; a response is outcome %d\n", lower, upper, polarity != 0 ? 1 : 0);
    std::printf("Next level:  %.15g (shot %d)\n\n", level, count + 1);
    std::printf("Evaluation at %g %% confidence, response probability %g %%:\n", confidence, probability);
    const char* names[9] = {
        "Mue (mean)",
        "Sigma (standard deviation)",
        "Sigma, corrected for sample size",
        "Mue, upper confidence bound",
        "Mue, lower confidence bound",
        "Sigma, lower confidence bound",
        "Sigma, upper confidence bound",
        "Upper bound of the level at the response probability",
        "Lower bound of the level at the mirrored probability",
    };
    for (int i = 0; i < 9; ++i) {
        std::printf("  %-54s %.6g\n", names[i], r[i]);
    }
    FreeLibrary(dll);
    return 0;
}
