// TFInfo: the information dialog. It shows the program's title, version and
// contact lines, a picture and two web addresses, captioned in German or English.
//
//   TFInfo form(nullptr);          // built from its description, LanguageIndex 1
//   form.SelectLanguage("Deutsch");
//   form.ShowModal();              // FormShow sets the caption of the language
//
// The picture and both addresses open the program's web page; OK, the close box
// and the system menu close the dialog.
#ifndef VANDMOD_DIALOG_TFINFO_H
#define VANDMOD_DIALOG_TFINFO_H

#include <cstdint>

#include "toolkit/Forms.h"

// The window captions by LanguageIndex (0 German, 1 English), Windows-1252 bytes.
extern const char* const FormCaptions[2];

// The address that the picture and both labels open.
extern const char* const ProgramWebAddress;

class TFInfo : public toolkit::TForm {
public:
    // Builds the form from its description; throws toolkit::FormDescriptionError
    // if the description and the class do not fit together.
    explicit TFInfo(toolkit::TComponent* owner);

    toolkit::TImage* Image1;
    toolkit::TLabel* Label1;
    toolkit::TLabel* Label2;
    toolkit::TMemo* MInfo;
    toolkit::TButton* BOk;
    std::int32_t LanguageIndex;

    // German for exactly "Deutsch", English for every other text; a null
    // pointer counts as the empty text.
    void SelectLanguage(const char* languageName);

    void FormShow(toolkit::TComponent& sender);
    void Image1Click(toolkit::TComponent& sender);
    void BOkClick(toolkit::TComponent& sender);
};

#endif
