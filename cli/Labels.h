// Text on a plot: numbers written to be read at a glance, the room a label
// takes on the page, and labels placed where they cover no other.
#ifndef VANDMOD_CLI_LABELS_H
#define VANDMOD_CLI_LABELS_H

#include <cstddef>
#include <string>
#include <vector>

#include "Svg.h"

namespace cli {

// The share of the font size that one character and the parts of a line
// above and below the baseline take. They are generous for DejaVu Sans
// (digits 0.636 em), so that labels kept apart by these estimates are apart
// on the page too.
constexpr double kCharWidth = 0.64, kAscent = 0.8, kDescent = 0.25;
// The least room between two labels.
constexpr double kLabelGap = 3;

// The multiplication sign, as UTF-8 bytes so that no compiler's idea of the
// source character set matters.
const char* const kTimes = "\xC3\x97";

// Significant digits: of a number in a label, and the most a double tells
// apart (as many as `vandmod` prints its results with).
constexpr int kLabelDigits = 4, kPrintedDigits = 15;

// A value with a fixed number of decimals; a negative value that rounds to
// zero is written without its sign.
std::string Fixed(double value, int decimals);

// " × 10⁻⁷": the power of ten a mantissa or an axis counts in.
std::string PowerOfTen(int power);

// A value with the given significant digits: in full for a moderate
// magnitude (every digit left of the point kept), else as 1.234 × 10⁻⁷.
std::string Number(double value, int digits);

// The text of the tables of simulate and plan: a share as "12.3 %" and a
// number to six significant digits, each "-" for NaN.
std::string ShareText(double share);
std::string TableNumber(double value);

// A value in a label, with kLabelDigits.
inline std::string Value(double value) { return Number(value, kLabelDigits); }

// Characters, not bytes: the width of a label goes by what is shown.
std::size_t Chars(const std::string& text);

double TextWidth(const std::string& text, double size);

// Text broken into lines of at most width characters, at blanks.
std::vector<std::string> Wrap(const std::string& text, std::size_t width);

// What a label covers on the page, estimated from its font size and characters.
struct Box {
    double left, top, right, bottom;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Inside(const Box& o) const { return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom; }
};

// Where a line of text goes: a point and the anchor there, or, turned to read
// upward, the point where it ends, so that it runs down the page from there.
struct Label {
    double x, y;
    Anchor anchor = Anchor::Start;
    bool upward = false;

    Box Covers(const std::string& text, double size) const;
};

// A label with a white rim that keeps it legible where a line or a curve runs
// through it.
void WriteLabel(Svg& svg, const Label& at, const std::string& content, double size, const Attributes& style);

// The labels of one panel, placed one after another where they touch no label
// placed before them, and where possible no mark (a shot, a line) either.
class Placer {
public:
    explicit Placer(const Box& area) : area_(area) {}

    void Take(const Box& box);
    void Mark(const Box& box) { marks_.push_back(box); }

    // Takes the first of the candidates that is free and returns true, or
    // returns false where none is.
    bool Place(const std::vector<Label>& candidates, const std::string& text, double size, Label& chosen);

private:
    bool Hits(const std::vector<Box>& boxes, const Box& box) const;

    Box area_;
    std::vector<Box> labels_, marks_;
};

}  // namespace cli

#endif
