// Asks the real VandMod.dll for the next level and the evaluation of a series
// kept in a CSV file, calling it exactly as a workbook macro does: LoadLibrary,
// GetProcAddress by the plain name, stdcall through typed pointers.
//
// Usage: SeriesDemo.exe VandMod.dll SERIES.csv LOWER UPPER [POLARITY [CONFIDENCE PROBABILITY]]
// SERIES.csv: read as vandmod reads it (one "level,outcome" per row, as Excel
// saves a sheet as CSV or Unicode text: ',', ';' or tab, decimal commas beside
// ';' and tab, an optional header row, # comments); a bad row or a file
// without shots is reported as FILE:LINE: what, and nothing is evaluated.
// CONFIDENCE and PROBABILITY are percent values (default 90 and 90).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stats/ResultFields.h"
#include "series/SeriesFile.h"
#include "interface/VandMod.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: %s VandMod.dll SERIES.csv LOWER UPPER [POLARITY [CONFIDENCE PROBABILITY]]\n",
                     argv[0]);
        return 2;
    }
    series::Series series;
    std::string error;
    if (!series::ReadSeries(argv[2], 500, "more than 500 shots: a series holds at most 500", series, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<double>& levels = series.levels;
    std::vector<uint8_t>& outcomes = series.outcomes;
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
    const auto bounds = dll ? reinterpret_cast<BerechneLikelihoodGrenzenFn>(reinterpret_cast<void*>(
                                  GetProcAddress(dll, "BerechneLikelihoodGrenzen")))
                            : nullptr;
    if (!next || !evaluate || !bounds) {
        std::fprintf(stderr, "cannot load the exports of %s\n", argv[1]);
        return 1;
    }
    levels.push_back(0);  // keeps data() valid for an empty series
    outcomes.push_back(0);

    const double level = next(levels.data(), outcomes.data(), &count, &upper, &lower, &polarity, "English", "");
    double r[stats::kResultCount];
    evaluate(levels.data(), outcomes.data(), &count, &upper, &lower, &confidence, &probability, &r[0], &r[1],
             &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &polarity, "English", "");

    std::printf("Series:      %s, %d shots\n", argv[2], count);
    std::printf("Limits:      lower %g, upper %g; a response is outcome %d\n", lower, upper, polarity != 0 ? 1 : 0);
    std::printf("Next level:  %.15g (shot %d)\n\n", level, count + 1);
    std::printf("Evaluation at %g %% confidence, response probability %g %%:\n", confidence, probability);
    for (int i = 0; i < stats::kResultCount; ++i) {
        std::printf("  %-15s %-12.6g %s\n", stats::kResultFields[i].name, r[i], stats::kResultFields[i].meaning);
    }

    // Whether that is an estimate at all, and the likelihood-ratio bounds beside
    // the asymptotic ones (mueUpper .. quantileLower above).
    int32_t status = 0;
    double lr[6];
    bounds(levels.data(), outcomes.data(), &count, &upper, &lower, &confidence, &probability, &status, &lr[0], &lr[1],
           &lr[2], &lr[3], &lr[4], &lr[5], &polarity, "English", "");
    const char* const words[] = {"ok", "empty", "no-overlap", "sigma-not-positive", "stopped", "not-finite"};
    std::printf("\nStatus:      %s\n", status >= 0 && status <= 5 ? words[status] : "bad input");
    std::printf("Bounds at %g %% confidence:        asymptotic   likelihood-ratio\n", confidence);
    const struct {
        const char* name;
        int result;  // index among the nine results
    } rows[] = {{"mueUpper", stats::kMueUpper},         {"mueLower", stats::kMueLower},
                {"sigmaLower", stats::kSigmaLower},     {"sigmaUpper", stats::kSigmaUpper},
                {"quantileUpper", stats::kQuantileUpper}, {"quantileLower", stats::kQuantileLower}};
    for (int i = 0; i < 6; ++i) {
        std::printf("  %-31s %12.6g %18.6g\n", rows[i].name, r[rows[i].result], lr[i]);
    }
    FreeLibrary(dll);
    return 0;
}
