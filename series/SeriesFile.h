// Reading a test series from the file a test engineer has: a CSV file or
// "Unicode text" saved by Excel in any language, or one written by hand.
//
// One shot per row: its level, then its outcome. Everything else the reader
// finds out from the file itself:
// - the separator between the fields: ';', a tab or ',', whichever first splits
//   a row into two fields or more (on the same row in that order, so that
//   "4,5;1" is the level 4.5 and the outcome 1);
// - the decimal separator: '.', and ',' as well when the fields are separated
//   by ';' or a tab (with ',' between the fields "4,5" is a fault that says so);
// - the encoding: UTF-8 with or without byte-order mark, UTF-16 LE or BE with
//   byte-order mark; a file that is no UTF-8 is read as Windows-1252, which
//   only headers and comments can need;
// - the line ends: CRLF, LF or CR.
// A field may be quoted ("4,5"; "" inside quotes is one quote) and have blanks
// around it. Skipped: blank rows, rows of separators only (Excel's empty rows),
// comments from '#' to the line end, empty fields after the outcome, and one
// header row before the first shot (its first field starts with a letter). An
// outcome is 0 or 1 or, in any case, a word for them: false/true, falsch/wahr,
// no/yes, nein/ja. Anything else is a fault, and so is a file without shots.
//
//   series::Series s;
//   std::string error;
//   if (!series::ReadSeries("s.csv", 500, "more than 500 shots", s, error)) {
//       std::fprintf(stderr, "%s\n", error.c_str());  // "s.csv:7: outcome "2" is neither 0 nor 1 ..."
//   }
#ifndef VANDMOD_SERIES_SERIES_FILE_H
#define VANDMOD_SERIES_SERIES_FILE_H

#include <cstddef>
#include <string>

#include "Series.h"

namespace series {

// Reads the file at path into series, keeping at most maxShots shots. On the
// first fault returns false and sets error to "FILE:LINE: what" ("FILE: what"
// when the file cannot be read or has no shot); a shot beyond maxShots is a
// fault, reported with the text tooMany.
bool ReadSeries(const std::string& path, std::size_t maxShots, const std::string& tooMany, Series& series,
                std::string& error);

// The same for a file's bytes already in memory; name stands for the file in
// the messages.
bool ParseSeries(const std::string& bytes, const std::string& name, std::size_t maxShots, const std::string& tooMany,
                 Series& series, std::string& error);

}  // namespace series

#endif
