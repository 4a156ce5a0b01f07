// Descriptions that must not build a form: each names the line at fault.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/Forms.h"

namespace {

// Registers one handler, Known, and a picture loader that returns two bytes for PIC and nothing
// for any other name. An empty picture is what the unknown-picture row relies on. Loading runs in
// the constructor, so a faulty description throws from construction.
class TestForm : public toolkit::TForm {
public:
    explicit TestForm(const std::string& description) : TForm(nullptr) {
        RegisterHandler("Known", [](toolkit::TComponent&) {});
        LoadDescription(description, [](const std::string& name) {
            return name == "PIC" ? std::vector<std::uint8_t>{'B', 'M'} : std::vector<std::uint8_t>{};
        });
    }
};

// Covers a comment line, a doubled quote read as one quote, handlers on the form and on a child,
// and a string list that keeps an empty line.
TEST(FormDescription, ValidDescriptionBuilds) {
    const TestForm form(
        "# comment\n"
        "object F: TF\n"
        "  Caption = 'It''s'\n"
        "  OnShow = Known\n"
        "  object I: TImage\n    Picture = 'PIC'\n    OnClick = Known\n  end\n"
        "  object M: TMemo\n    Lines.Strings = (\n      'a'\n      ''\n    )\n  end\n"
        "end\n");
    EXPECT_EQ(form.Caption, "It's");
    ASSERT_EQ(form.Components().size(), 2u);
    EXPECT_TRUE(form.Components()[0]->OnClick);
    EXPECT_EQ(dynamic_cast<toolkit::TMemo&>(*form.Components()[1]).Lines, (std::vector<std::string>{"a", ""}));
}

TEST(FormDescription, FaultsAreReportedWithTheirLine) {
    const struct {
        const char* fault;
        const char* text;
        const char* line;
    } rows[] = {
        {"unknown property", "object F: TF\n  Colour = clNavy\nend\n", "line 2"},
        {"unregistered handler", "object F: TF\n  OnShow = Unknown\nend\n", "line 2"},
        {"unterminated string", "object F: TF\n  Caption = 'Info\nend\n", "line 2"},
        {"missing end", "object F: TF\n  Caption = 'Info'\n", "line 2"},
        {"unknown kind", "object F: TF\n  object X: TGrid\n  end\nend\n", "line 2"},
        {"unknown picture", "object F: TF\n  object I: TImage\n    Picture = 'NONE'\n  end\nend\n", "line 3"},
        {"number expected", "object F: TF\n  ClientWidth = wide\nend\n", "line 2"},
        {"unknown colour", "object F: TF\n  Color = clPink\nend\n", "line 2"},
        {"text after the form", "object F: TF\nend\nobject G: TF\nend\n", "line 3"},
        {"duplicate component", "object F: TF\n  object A: TLabel\n  end\n  object A: TButton\n  end\nend\n", "line 4"},
        {"no header", "Caption = 'x'\n", "line 1"},
        {"zero resolution", "object F: TF\n  PixelsPerInch = 0\nend\n", "line 2"},
        {"negative resolution", "object F: TF\n  PixelsPerInch = -96\nend\n", "line 2"},
    };
    for (const auto& row : rows) {
        try {
            TestForm form(row.text);
            ADD_FAILURE() << row.fault << ": no error";
        } catch (const toolkit::FormDescriptionError& error) {
            EXPECT_NE(std::string(error.what()).find(row.line), std::string::npos) << row.fault << ": " << error.what();
        }
    }
}

// A form designed at one resolution, shown at another: lengths, positions and
// (negative) font heights scale by dpi / pixelsPerInch, to the nearest pixel.
TEST(FormScaling, PixelsScaleByDpiOverDesignResolution) {
    // Results round halves away from zero: 347 × 144 / 96 = 520.5 gives 521, and -11 × 144 / 96 =
    // -16.5 gives -17. A zero dpi or design resolution leaves the value unchanged, and 2000000000
    // × 3 is clamped to INT_MAX instead of overflowing.
    const struct {
        int value, dpi, pixelsPerInch, expected;
    } rows[] = {
        {530, 96, 96, 530},   {530, 144, 96, 795},  {347, 144, 96, 521},  {-11, 144, 96, -17},
        {-11, 120, 96, -14},  {75, 120, 96, 94},    {316, 192, 96, 632},  {0, 144, 96, 0},
        {795, 96, 144, 530},  {-17, 96, 144, -11},  {1, 144, 96, 2},      {-1, 144, 96, -2},
        {13, 0, 96, 13},      {13, 144, 0, 13},     {2000000000, 288, 96, 2147483647},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(toolkit::ScalePixels(row.value, row.dpi, row.pixelsPerInch), row.expected)
            << row.value << " at " << row.dpi << " for " << row.pixelsPerInch;
    }
}

}  // namespace
