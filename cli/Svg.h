// Writing an SVG document by hand: elements with their attributes in the
// order given, text escaped, coordinates to a hundredth of a pixel.
#ifndef VANDMOD_CLI_SVG_H
#define VANDMOD_CLI_SVG_H

#include <string>

namespace cli {

// The document's font size; text without one of its own has it.
constexpr double kFontSize = 12;

// A number by a printf format with one double, never written "-0".
std::string Format(const char* format, double value);

// A coordinate or length in pixels.
std::string Px(double value);

enum class Anchor { Start, Middle, End };

// The attributes of one element, each written ` name="value"`.
class Attributes {
public:
    Attributes& Set(const char* name, const std::string& value);
    Attributes& Set(const char* name, const char* value);
    Attributes& Set(const char* name, double pixels);
    Attributes& Set(const char* name, Anchor anchor);
    Attributes& Add(const Attributes& more);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// x, y, width and height of the rectangle between the two corners.
Attributes RectArea(double left, double top, double right, double bottom);

// The transform that turns text to read upward from (x, y).
std::string Upward(double x, double y);

class Svg {
public:
    // Opens the document: its size, its title, a white page.
    Svg(double width, double height, const std::string& title);

    // Closes the document and returns it.
    std::string Finish();

    void Open(const char* tag, const Attributes& attributes);  // <tag ...> on its own line
    void Close(const char* tag);
    void OpenGroup(const Attributes& attributes) { Open("g", attributes); }
    void CloseGroup() { Close("g"); }
    void Empty(const char* tag, const Attributes& attributes);  // <tag .../>
    void Element(const char* tag, const Attributes& attributes, const std::string& content);
    // A shape with a tooltip shown on hovering over it (none where it is empty).
    void Titled(const char* tag, const Attributes& attributes, const std::string& tooltip);

    void Line(double x1, double y1, double x2, double y2, const Attributes& style);
    void Text(double x, double y, const std::string& content, const Attributes& style = {});
    void Rect(double left, double top, double right, double bottom, const Attributes& style);
    // An unfilled rectangle: a panel's frame.
    void Frame(double left, double top, double right, double bottom);
    void Circle(const std::string& className, double x, double y, double radius, const Attributes& style,
                const std::string& tooltip);

private:
    std::string text_;
};

}  // namespace cli

#endif
