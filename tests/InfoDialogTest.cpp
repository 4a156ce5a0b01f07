// The information dialog on the headless toolkit: language selection as the
// caption shows it, the form its description builds, and what its events do.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/Shell.h"
#include "dialog/TFInfo.h"
#include "interface/VandMod.h"

namespace {

using toolkit::headless::Click;
using toolkit::headless::SetFormDriver;
using toolkit::headless::ShellRequests;

// Runs ShowModal with a driver, and puts the thread's driver back afterwards.
void ShowWith(toolkit::TForm& form, const toolkit::headless::FormDriver& driver) {
    // ShowModal hands the form to this driver in place of a user. Clearing it afterwards matters
    // because the lambdas passed here capture locals by reference, and a driver left set would run
    // again on the thread's next ShowModal.
    SetFormDriver(driver);
    form.ShowModal();
    SetFormDriver(nullptr);
}

// The captions are compared byte for byte, so the German one's single non-ASCII byte must match
// exactly what the dialog stores.
const std::string kGerman = "Vandrix f\xFCr Excel 2007-2019";
const std::string kEnglish = "Vandrix for Excel 2007-2019";

TEST(InfoDialog, LanguageNameSelectsTheCaption) {
    // The row expects German, so the language name counts only up to the embedded NUL.
    static const char kGermanThenMore[] = "Deutsch\0English";
    // Only the exact name Deutsch selects German. Other case, a trailing space, the empty string,
    // another language and a null pointer all fall back to English.
    const struct {
        const char* language;
        const std::string& caption;
    } rows[] = {
        {"Deutsch", kGerman}, {"English", kEnglish},  {"deutsch", kEnglish},        {"DEUTSCH", kEnglish},
        {"Deutsch ", kEnglish}, {"", kEnglish},       {"Fran\xE7" "ais", kEnglish}, {nullptr, kEnglish},
        {kGermanThenMore, kGerman},
    };
    for (const auto& row : rows) {
        TFInfo form(nullptr);
        // Each row gets a fresh form that starts at index 1 whatever the previous row chose, so no
        // row depends on another.
        EXPECT_EQ(form.LanguageIndex, 1);
        form.SelectLanguage(row.language);
        std::string shown;
        // A new form's caption is still Info, so the language caption appears only once the dialog
        // shows; the driver reads it at that point.
        ShowWith(form, [&](toolkit::TForm& f) { shown = f.Caption; });
        // A null char pointer can't be streamed, hence the printed text (null) for that row.
        EXPECT_EQ(shown, row.caption) << (row.language ? row.language : "(null)");
    }
}

TEST(InfoDialog, DescriptionBuildsTheStatedForm) {
    TFInfo form(nullptr);
    EXPECT_EQ(form.Name, "FInfo");
    EXPECT_EQ(form.Caption, "Info");
    EXPECT_EQ(form.ClientWidth, 530);
    EXPECT_EQ(form.ClientHeight, 347);
    EXPECT_EQ(form.PixelsPerInch, 96);  // the design's; the dialog scales from it
    EXPECT_EQ(form.BorderStyle, toolkit::TBorderStyle::bsSingle);
    // With bsSingle and no maximise icon the dialog keeps one size.
    EXPECT_TRUE(form.BorderIcons.biSystemMenu && form.BorderIcons.biMinimize && !form.BorderIcons.biMaximize);
    EXPECT_EQ(form.Position, toolkit::TPosition::poScreenCenter);
    EXPECT_EQ(form.Font.Name, "MS Sans Serif");
    EXPECT_EQ(form.Font.Height, -11);
    EXPECT_EQ(form.Font.Color, toolkit::clWindowText);
    // A show handler is expected because the caption changes between construction and showing.
    EXPECT_TRUE(form.OnShow);

    const struct {
        const char* name;
        int left, top, width, height;
    } layout[] = {
        {"Image1", 340, 4, 177, 85}, {"Label1", 360, 92, 125, 13}, {"Label2", 360, 108, 103, 13},
        {"MInfo", 8, 8, 325, 117},   {"BOk", 448, 316, 75, 25},
    };
    // ASSERT, not EXPECT: the loop below indexes five components and would read past the end if
    // fewer were created.
    ASSERT_EQ(form.Components().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const toolkit::TControl& c = *form.Components()[i];
        EXPECT_EQ(c.Name, layout[i].name) << "creation order";
        EXPECT_EQ(c.Left, layout[i].left) << c.Name;
        EXPECT_EQ(c.Top, layout[i].top) << c.Name;
        EXPECT_EQ(c.Width, layout[i].width) << c.Name;
        EXPECT_EQ(c.Height, layout[i].height) << c.Name;
    }

    EXPECT_TRUE(form.Image1->Center);
    // At least 54 bytes, the 14-byte file header plus the 40-byte info header of a BMP, must be
    // there before the header fields are read. Only the low byte of each little-endian field is
    // checked.
    ASSERT_GE(form.Image1->Picture.size(), 54u);
    EXPECT_EQ(form.Image1->Picture[0], 'B');
    EXPECT_EQ(form.Image1->Picture[18], 169);  // biWidth
    EXPECT_EQ(form.Image1->Picture[22], 73);   // biHeight
    EXPECT_EQ(form.Image1->Picture[28], 24);   // biBitCount
    // Both labels drop the form's font for a navy underlined one at the same height, and show the
    // button-face colour behind them.
    for (const toolkit::TLabel* label : {form.Label1, form.Label2}) {
        EXPECT_FALSE(label->ParentFont);
        EXPECT_EQ(label->Font.Color, toolkit::clNavy);
        EXPECT_TRUE(label->Font.Underline);
        EXPECT_EQ(label->Font.Height, -11);
        EXPECT_EQ(label->EffectiveColor(), toolkit::clBtnFace);
        EXPECT_TRUE(label->AutoSize);
    }
    EXPECT_EQ(form.Label2->Caption, "www.example.org/vandrix");
    EXPECT_TRUE(form.MInfo->ReadOnly);
    EXPECT_FALSE(form.MInfo->TabStop);
    EXPECT_EQ(form.MInfo->TabOrder, 1);
    ASSERT_EQ(form.MInfo->Lines.size(), 6u);
    EXPECT_EQ(form.MInfo->Lines[0], "Vandrix v2.02 (Excel 2007-2019)");
    // rfind with position 0 is a starts-with test: only the prefix of these lines is fixed, not
    // what follows it.
    EXPECT_EQ(form.MInfo->Lines[3].rfind("e-Mail: ", 0), 0u);
    EXPECT_EQ(form.MInfo->Lines[4], "Sales / Tech. Support:");
    EXPECT_EQ(form.MInfo->Lines[5].rfind("Tel.: ", 0), 0u);
    EXPECT_NE(form.MInfo->Lines[5].find(", Fax: "), std::string::npos);
    EXPECT_EQ(form.BOk->Caption, "&OK");
    // OK is first in tab order; the memo has TabOrder 1 but no tab stop, so tabbing skips it.
    EXPECT_EQ(form.BOk->TabOrder, 0);
    EXPECT_FALSE(form.BOk->Default);
    EXPECT_FALSE(form.BOk->Cancel);
}

// The picture and both labels open the program's page, whichever address the
// label shows, and leave the dialog open; OK closes it.
TEST(InfoDialog, ClicksOpenTheProgramPageAndOkCloses) {
    TFInfo form(nullptr);
    // ShellRequests keeps its entries across calls; clearing it first means the count below covers
    // only this dialog's clicks.
    ShellRequests().clear();
    // Starts true so the check fails if the driver never runs.
    bool closedBeforeOk = true;
    ShowWith(form, [&](toolkit::TForm&) {
        Click(*form.Image1);
        Click(*form.Label1);
        Click(*form.Label2);
        // Read after the three link clicks and before OK: still mrNone means none of them closed
        // the dialog.
        closedBeforeOk = form.ModalResult != toolkit::mrNone;
        Click(*form.BOk);
    });
    EXPECT_FALSE(closedBeforeOk);
    // OK closes with mrCancel, not mrOk.
    EXPECT_EQ(form.ModalResult, toolkit::mrCancel);
    // One request per click on the picture and the two labels.
    ASSERT_EQ(ShellRequests().size(), 3u);
    for (const auto& request : ShellRequests()) {
        EXPECT_EQ(request.verb, "open");
        // Label2 shows a different address, yet its click opens ProgramWebAddress like the others.
        EXPECT_EQ(request.file, ProgramWebAddress);
    }
}

TEST(InfoDialog, ShowInfoReturnsZero) {
    // ShowInfo builds its own form, so the driver finds the button by name instead of through a
    // member.
    SetFormDriver([](toolkit::TForm& f) { Click(*f.FindComponent("BOk")); });
    EXPECT_EQ(ShowInfo("Deutsch", "C:\\Mappe"), 0);
    SetFormDriver(nullptr);  // closed as by the close box
    // A null language and a null path are accepted, and the result is still 0.
    EXPECT_EQ(ShowInfo(nullptr, nullptr), 0);
}

}  // namespace
