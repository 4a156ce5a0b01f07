// A small form toolkit: forms built from a text description, with the few
// component kinds the library's dialogs need.
//
// A form class derives from TForm, registers its event handlers by name, then
// loads its description: the description creates the components in order, sets
// their properties and binds each event to the registered handler of that name.
// ShowModal() shows the form modally on the calling thread and returns when the
// form is closed (by Close(), the close box or the system menu).
//
//   class TFAbout : public toolkit::TForm {
//   public:
//       TFAbout() : TForm(nullptr) {
//           RegisterHandler("BOkClick", [this](toolkit::TComponent&) { Close(); });
//           LoadDescription(text, pictures);
//       }
//   };
//
// Two backends share this model and implement ShowModal and Close: Win32 makes
// real windows (FormWin32.cpp); the native build has a headless one whose forms
// a test drives (FormHeadless.cpp).
//
// Positions, sizes and font heights are pixels of the screen the form was
// designed on, PixelsPerInch (96), as the description states them, and the
// model keeps them so. The Win32 backend shows the form at the DPI of the
// monitor it opens on, every length scaled by ScalePixels.
#ifndef VANDMOD_TOOLKIT_FORMS_H
#define VANDMOD_TOOLKIT_FORMS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace toolkit {

// 0x00BBGGRR for an RGB colour; 0xFF0000nn for the system colour with index nn
// (COLOR_WINDOWTEXT, COLOR_BTNFACE, ...), resolved when the form is shown.
using TColor = std::uint32_t;
constexpr TColor clNavy = 0x00800000;       // red 0, green 0, blue 128
constexpr TColor clWindowText = 0xFF000008;  // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = 0xFF00000F;     // COLOR_BTNFACE
constexpr TColor clWindow = 0xFF000005;      // COLOR_WINDOW
constexpr bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels (8 points at 96 DPI)
    TColor Color = clWindowText;
    int Charset = 1;   // DEFAULT_CHARSET
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

enum class TBorderStyle { bsSizeable, bsSingle, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };

struct TBorderIcons {
    bool biSystemMenu = true;
    bool biMinimize = true;
    bool biMaximize = true;
};

// Modal results.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;

class TForm;
class TComponent;
using TNotifyEvent = std::function<void(TComponent& sender)>;

class TComponent {
public:
    TComponent() = default;
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
};

// A visible component: position, size, caption, font, colour and click event.
class TControl : public TComponent {
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string Caption;
    TFont Font;
    bool ParentFont = true;  // use the form's font instead of Font
    TColor Color = clBtnFace;
    bool ParentColor = true;  // use the form's colour instead of Color
    bool Enabled = true;
    bool TabStop = false;
    int TabOrder = -1;
    TNotifyEvent OnClick;

    TForm* Parent = nullptr;  // the form that owns the control; null for a form
    void* Handle = nullptr;   // the backend's window while the form is shown

    const TFont& EffectiveFont() const;
    TColor EffectiveColor() const;
};

class TMemo : public TControl {
public:
    TMemo() { TabStop = true; Color = clWindow; ParentColor = false; }
    bool ReadOnly = false;
    std::vector<std::string> Lines;
};

class TImage : public TControl {
public:
    bool Center = false;                // draw the picture centred in the frame
    std::vector<std::uint8_t> Picture;  // a Windows bitmap file, headers included
};

class TLabel : public TControl {
public:
    bool AutoSize = true;  // the backend sizes the label's window to its caption
};

class TButton : public TControl {
public:
    TButton() { TabStop = true; }
    bool Default = false;
    bool Cancel = false;
};

// A description that cannot be parsed or applied: a programming error, caught by
// the tests; at run time the form is not shown.
class FormDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TBorderIcons BorderIcons;
    TPosition Position = TPosition::poDesigned;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int PixelsPerInch = 96;  // of the design screen; always positive
    int TextHeight = 13;
    TNotifyEvent OnShow;
    int ModalResult = mrNone;

    // Resolves the resource name of a Picture property to a bitmap file's bytes.
    using PictureLoader = std::function<std::vector<std::uint8_t>(const std::string& name)>;

    // The components in creation order.
    const std::vector<std::unique_ptr<TControl>>& Components() const { return components_; }
    TControl* FindComponent(const std::string& name) const;

    // Shows the form modally: the thread's other visible, enabled top-level
    // windows are disabled until it closes, then enabled again and the window
    // that was active before is activated. Fires OnShow before the form becomes
    // visible. Returns ModalResult (mrCancel when closed without one).
    int ShowModal();
    // Ends the modal loop with mrCancel, or with ModalResult if one is set.
    void Close();

protected:
    // Binds the handler name used in the description to a member function.
    void RegisterHandler(const std::string& name, TNotifyEvent handler);

    // Builds the form's properties and components from a description.
    // pictures resolves a Picture property's resource name to bitmap file bytes.
    // Throws FormDescriptionError with the line at fault.
    void LoadDescription(const std::string& text, const PictureLoader& pictures);

private:
    std::vector<std::unique_ptr<TControl>> components_;
    std::map<std::string, TNotifyEvent> handlers_;
    bool closeRequested_ = false;  // set by Close(), read by the backend's modal loop
};

// A length or position in pixels of a screen of pixelsPerInch, in pixels of a
// screen of `dpi`: rounded to the nearest, halves away from zero, as MulDiv
// rounds. Unchanged when either resolution is not positive.
int ScalePixels(int value, int dpi, int pixelsPerInch);

#if !defined(_WIN32)
namespace headless {

// The native build shows no window: ShowModal fires OnShow, then hands the form
// to the driver set for this thread, which may click components (Click) and
// close it. Without a driver, or when the driver returns without closing, the
// form closes as if by its close box.
using FormDriver = std::function<void(TForm& form)>;
void SetFormDriver(FormDriver driver);

// Fires the control's OnClick as a mouse click on it would.
void Click(TControl& control);

}  // namespace headless
#endif

}  // namespace toolkit

#endif
