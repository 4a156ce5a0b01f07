// The series file of a command, read as every command reads it: a fault is said
// on standard error as "FILE:LINE: what" and nothing else.
#ifndef VANDMOD_CLI_SERIES_INPUT_H
#define VANDMOD_CLI_SERIES_INPUT_H

#include <string>

#include "series/SeriesFile.h"

namespace cli {

// What the series is read for: to evaluate it, up to Vandrix::Capacity shots,
// or to add the next level to it, which takes one of them.
enum class SeriesUse { Evaluate, NextLevel };

// Reads the file at path into series; on a fault says it and returns false.
bool ReadSeriesFile(const std::string& path, SeriesUse use, series::Series& series);

// With --log-levels: the series read from path, on the log scale; for a level
// not above 0 says "COMMAND: PATH: ..." naming the shot and returns false.
bool SeriesToLogScale(const char* command, const std::string& path, series::Series& series);

}  // namespace cli

#endif
