#include "Labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

// Numbers are written out in full between these magnitudes; beyond them, as
// a mantissa times a power of ten, since a row of zeros is not read at a
// glance.
constexpr double kPlainFrom = 1e-4, kPlainBelow = 1e7;

std::string TrimZeros(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string Superscript(int power) {
    static const char* const kDigits[] = {"\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",
                                          "\xE2\x81\xB4", "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7",
                                          "\xE2\x81\xB8", "\xE2\x81\xB9"};
    std::string s = power < 0 ? "\xE2\x81\xBB" : "";
    for (const char c : std::to_string(std::abs(power))) s += kDigits[c - '0'];
    return s;
}

}  // namespace

std::string Fixed(double value, int decimals) {
    char text[400];  // DBL_MAX has 309 digits; longer ones are cut, never overrun
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string PowerOfTen(int power) { return std::string(kTimes) + " 10" + Superscript(power); }

std::string Number(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return "0";
    const double magnitude = std::fabs(value);
    if (magnitude >= kPlainFrom && magnitude < kPlainBelow) {
        return TrimZeros(Fixed(value, std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(magnitude))))));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const std::string s = text;
    const std::size_t e = s.find('e');
    return TrimZeros(s.substr(0, e)) + " " + PowerOfTen(std::atoi(s.c_str() + e + 1));
}

std::size_t Chars(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double TextWidth(const std::string& text, double size) { return Chars(text) * size * kCharWidth; }

std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        if (!lines.back().empty() && Chars(lines.back()) + 1 + Chars(word) > width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        from = to + 1;
    }
    return lines;
}

Box Label::Covers(const std::string& text, double size) const {
    const double width = TextWidth(text, size);
    if (upward) return {x - kAscent * size, y, x + kDescent * size, y + width};
    const double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - width / 2 : x - width;
    return {left, y - kAscent * size, left + width, y + kDescent * size};
}

void WriteLabel(Svg& svg, const Label& at, const std::string& content, double size, const Attributes& style) {
    Attributes attributes;
    if (at.upward) {
        attributes.Set("transform", Upward(at.x, at.y));
    } else {
        attributes.Set("x", at.x).Set("y", at.y);
    }
    svg.Element("text",
                attributes.Set("text-anchor", at.anchor)
                    .Set("font-size", Format("%g", size))
                    .Add(style)
                    .Set("stroke", "white")
                    .Set("stroke-width", "3")
                    .Set("stroke-linejoin", "round")
                    .Set("paint-order", "stroke"),
                content);
}

void Placer::Take(const Box& b) {
    labels_.push_back({b.left - kLabelGap, b.top - kLabelGap, b.right + kLabelGap, b.bottom + kLabelGap});
}

bool Placer::Place(const std::vector<Label>& candidates, const std::string& text, double size, Label& chosen) {
    for (const bool avoidMarks : {true, false}) {
        for (const Label& candidate : candidates) {
            const Box box = candidate.Covers(text, size);
            if (box.Inside(area_) && !Hits(labels_, box) && !(avoidMarks && Hits(marks_, box))) {
                chosen = candidate;
                Take(box);
                return true;
            }
        }
    }
    return false;
}

bool Placer::Hits(const std::vector<Box>& boxes, const Box& box) const {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Overlaps(box); });
}

std::string ShareText(double share) {
    if (std::isnan(share)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

std::string TableNumber(double value) {
    if (std::isnan(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace cli
