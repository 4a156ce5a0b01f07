/*
 * Builds an SVG document as one growing string. Attributes collects name="value" pairs with values
 * escaped as they are set. Svg appends elements in call order. The constructor writes the XML
 * declaration, the open svg tag, a title and a white background. Finish writes the closing svg tag
 * and hands the text back. Any groups opened in between must be closed by the caller before
 * Finish.
 */
#include "Svg.h"

#include <cstdio>
#include <utility>

namespace cli {

namespace {

// Text as XML character data or attribute value.
std::string Escape(const std::string& text) {
    // The ampersand, angle brackets and double quote are replaced, enough for character data and
    // for attribute values in double quotes.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string Format(const char* format, double value) {
    char text[64];
    // A zero is passed as +0.0, so a negative zero prints without its sign.
    std::snprintf(text, sizeof text, format, value == 0 ? 0.0 : value);
    return text;
}

std::string Px(double value) { return Format("%.2f", value); }

Attributes& Attributes::Set(const char* name, const std::string& value) {
    // Each pair starts with a space, so the text can follow a tag name directly.
    text_ += std::string(" ") + name + "=\"" + Escape(value) + "\"";
    return *this;
}

Attributes& Attributes::Set(const char* name, const char* value) { return Set(name, std::string(value)); }

Attributes& Attributes::Set(const char* name, double pixels) { return Set(name, Px(pixels)); }

Attributes& Attributes::Set(const char* name, Anchor anchor) {
    return Set(name, anchor == Anchor::Start ? "start" : anchor == Anchor::Middle ? "middle" : "end");
}

Attributes& Attributes::Add(const Attributes& more) {
    // Appended as is: the values in more were escaped when they were set.
    text_ += more.text_;
    return *this;
}

Attributes RectArea(double left, double top, double right, double bottom) {
    return Attributes().Set("x", left).Set("y", top).Set("width", right - left).Set("height", bottom - top);
}

std::string Upward(double x, double y) { return "translate(" + Px(x) + "," + Px(y) + ") rotate(-90)"; }

Svg::Svg(double width, double height, const std::string& title) {
    // The XML declaration has to come before the root element.
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Open("svg", Attributes()
                    .Set("xmlns", "http://www.w3.org/2000/svg")
                    .Set("width", width)
                    .Set("height", height)
                    .Set("viewBox", "0 0 " + Px(width) + " " + Px(height))
                    .Set("font-family", "DejaVu Sans, Arial, Helvetica, sans-serif")
                    .Set("font-size", Format("%g", kFontSize)));
    Element("title", {}, title);
    // The white rectangle is drawn first, so it lies under every later element.
    Empty("rect", Attributes().Set("width", width).Set("height", height).Set("fill", "white"));
}

std::string Svg::Finish() {
    Close("svg");
    // Moving the text out leaves this object's text empty.
    return std::move(text_);
}

void Svg::Open(const char* tag, const Attributes& attributes) {
    text_ += std::string("<") + tag + attributes.Text() + ">\n";
}

void Svg::Close(const char* tag) { text_ += std::string("</") + tag + ">\n"; }

void Svg::Empty(const char* tag, const Attributes& attributes) {
    text_ += std::string("<") + tag + attributes.Text() + "/>\n";
}

void Svg::Element(const char* tag, const Attributes& attributes, const std::string& content) {
    // Only the content is escaped here; attribute text was escaped when it was set.
    text_ += std::string("<") + tag + attributes.Text() + ">" + Escape(content) + "</" + tag + ">\n";
}

void Svg::Titled(const char* tag, const Attributes& attributes, const std::string& tooltip) {
    // The title child appears only for a non-empty tooltip; otherwise the element has no children.
    text_ += std::string("<") + tag + attributes.Text() + ">" +
             (tooltip.empty() ? "" : "<title>" + Escape(tooltip) + "</title>") + "</" + tag + ">\n";
}

void Svg::Line(double x1, double y1, double x2, double y2, const Attributes& style) {
    Empty("line", Attributes().Set("x1", x1).Set("y1", y1).Set("x2", x2).Set("y2", y2).Add(style));
}

void Svg::Text(double x, double y, const std::string& content, const Attributes& style) {
    Element("text", Attributes().Set("x", x).Set("y", y).Add(style), content);
}

void Svg::Rect(double left, double top, double right, double bottom, const Attributes& style) {
    Empty("rect", RectArea(left, top, right, bottom).Add(style));
}

void Svg::Frame(double left, double top, double right, double bottom) {
    Rect(left, top, right, bottom, Attributes().Set("fill", "none").Set("stroke", "#444"));
}

void Svg::Circle(const std::string& className, double x, double y, double radius, const Attributes& style,
                 const std::string& tooltip) {
    Attributes attributes;
    // The class attribute is left out when className is empty.
    if (!className.empty()) attributes.Set("class", className);
    Titled("circle", attributes.Set("cx", x).Set("cy", y).Set("r", radius).Add(style), tooltip);
}

}  // namespace cli
