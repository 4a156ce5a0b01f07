#include "TFInfo.h"

#include <cstring>

#include "InfoResources.h"
#include "toolkit/Shell.h"

const char* const FormCaptions[2] = {
    "Vandrix f\xFCr Excel 2007-2019",  // 0xFC: u with diaeresis in Windows-1252
    "Vandrix for Excel 2007-2019",
};

const char* const ProgramWebAddress = "http://www.example.org/vandrix";

namespace {

// The component of the description with this name and kind; a description that
// lacks it does not belong to this class.
template <typename Kind>
Kind* Member(const toolkit::TForm& form, const char* name) {
    auto* component = dynamic_cast<Kind*>(form.FindComponent(name));
    if (!component) {
        throw toolkit::FormDescriptionError(std::string("the information dialog needs its component ") + name);
    }
    return component;
}

// Compares the caller's text with a language name without reading past the
// first byte that differs, so an unterminated text is read no further than the
// name is long.
bool TextEquals(const char* text, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (text[i] != name[i]) {
            return false;
        }
    }
    return text[i] == '\0';
}

}  // namespace

TFInfo::TFInfo(toolkit::TComponent* owner) : TForm(owner) {
    RegisterHandler("FormShow", [this](toolkit::TComponent& sender) { FormShow(sender); });
    RegisterHandler("Image1Click", [this](toolkit::TComponent& sender) { Image1Click(sender); });
    RegisterHandler("BOkClick", [this](toolkit::TComponent& sender) { BOkClick(sender); });
    LoadDescription(InfoResource("FINFO_FORM"), [](const std::string& name) {
        const std::string bytes = InfoResource(name.c_str());
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    });
    Image1 = Member<toolkit::TImage>(*this, "Image1");
    Label1 = Member<toolkit::TLabel>(*this, "Label1");
    Label2 = Member<toolkit::TLabel>(*this, "Label2");
    MInfo = Member<toolkit::TMemo>(*this, "MInfo");
    BOk = Member<toolkit::TButton>(*this, "BOk");
    LanguageIndex = 1;
}

void TFInfo::SelectLanguage(const char* languageName) {
    const char* text = languageName ? languageName : "";
    LanguageIndex = 1;
    if (TextEquals(text, "Deutsch")) {
        LanguageIndex = 0;
    }
    if (TextEquals(text, "English")) {
        LanguageIndex = 1;
    }
}

void TFInfo::FormShow(toolkit::TComponent& /*sender*/) { Caption = FormCaptions[LanguageIndex]; }

// Serves the picture and both labels: all three open the program's page. What
// the shell makes of it is not reported, and the dialog stays open.
void TFInfo::Image1Click(toolkit::TComponent& /*sender*/) { toolkit::ShellOpen(Handle, "open", ProgramWebAddress); }

void TFInfo::BOkClick(toolkit::TComponent& /*sender*/) { Close(); }
