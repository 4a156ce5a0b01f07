// Win32 backend of the forms: ShowModal builds real windows from the form model,
// runs a dialog-style modal loop on the calling thread and takes everything
// down again before it returns.
//
// Everything is ANSI (the A functions): captions and texts are bytes in the
// user's code page, as the descriptions give them. Window procedures catch every
// exception, since none may unwind through user32 into the host.
//
// A form comes up at the DPI of the monitor it opens on, its design pixels
// scaled by DPI / PixelsPerInch. What DPI a window is told depends on its DPI
// awareness, which it takes from its thread when it is made. An unaware window
// is told 96 and Windows (8.1 and later) stretches it as a bitmap: the right
// size, but blurred. A spreadsheet host is usually system aware, sometimes
// per-monitor aware, sometimes unaware, and a DLL must not change how the
// host's own windows are treated (SetProcessDPIAware is for the whole
// process). So the form's windows alone are made per-monitor aware where a
// thread can choose (Windows 10 1703 and later; an unaware thread is made
// system aware where only that is possible, Windows 10 1607), and the thread
// gets its own awareness back as soon as they exist. Then the dialog is sharp
// and of its proper size in every host, and is laid out again when it is moved
// to a monitor of another DPI. On older Windows it takes the DPI that the
// system tells the process: sharp in an aware host, stretched in an unaware one.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Forms.h"
#include "ThreadWindows.h"

#include <windowsx.h>

namespace toolkit {
namespace {

const char kFormClass[] = "VandModForm";
const char kImageClass[] = "VandModImage";
// Above IDOK, IDCANCEL and the other predefined dialog IDs, so that the dialog
// manager's IDOK for Enter and IDCANCEL for Escape never name a control.
constexpr int kFirstControlId = 100;

COLORREF Resolve(TColor color) {
    return IsSystemColor(color) ? GetSysColor(static_cast<int>(color & 0xFFu)) : static_cast<COLORREF>(color & 0xFFFFFFu);
}

// Event handlers are the library's code running inside a window procedure:
// whatever they throw ends here.
void Fire(const TNotifyEvent& event, TComponent& sender) {
    if (!event) return;
    try {
        event(sender);
    } catch (...) {
    }
}

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

// A function of a system DLL that older Windows lacks, or null.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// DPI_AWARENESS_CONTEXT values and DPI_AWARENESS_UNAWARE, for the functions
// found at run time.
using AwarenessContext = HANDLE;
const AwarenessContext kSystemAware = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-2));
const AwarenessContext kPerMonitorAwareV2 = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-4));
constexpr int kUnaware = 0;

// While it exists, the windows the thread makes are DPI aware (see the top of
// the file); the destructor gives the thread its own awareness back.
class AwareWindows {
public:
    AwareWindows() noexcept {
        using Set = AwarenessContext(WINAPI*)(AwarenessContext);
        using Get = AwarenessContext(WINAPI*)();
        using Awareness = int(WINAPI*)(AwarenessContext);
        HMODULE const user32 = GetModuleHandleA("user32.dll");
        set_ = SystemFunction<Set>(user32, "SetThreadDpiAwarenessContext");
        if (set_ == nullptr) return;
        previous_ = set_(kPerMonitorAwareV2);
        if (previous_ != nullptr) return;
        // No per-monitor awareness v2: an aware thread stays as it is.
        const auto get = SystemFunction<Get>(user32, "GetThreadDpiAwarenessContext");
        const auto awareness = SystemFunction<Awareness>(user32, "GetAwarenessFromDpiAwarenessContext");
        if (get && awareness && awareness(get()) == kUnaware) previous_ = set_(kSystemAware);
    }
    ~AwareWindows() {
        if (previous_ != nullptr) set_(previous_);
    }
    AwareWindows(const AwareWindows&) = delete;
    AwareWindows& operator=(const AwareWindows&) = delete;

private:
    AwarenessContext(WINAPI* set_)(AwarenessContext) = nullptr;
    AwarenessContext previous_ = nullptr;
};

// The DPI the window is drawn at, in its own awareness: its monitor's where the
// system can say (GetDpiForWindow from Windows 10 1607, GetDpiForMonitor from
// 8.1), else the screen's.
int WindowDpi(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (const auto forWindow = SystemFunction<ForWindow>(GetModuleHandleA("user32.dll"), "GetDpiForWindow")) {
        const UINT dpi = forWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    // Only from System32: a shcore.dll beside the workbook is not Windows'.
    if (HMODULE const shcore = LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        UINT x = 0, y = 0;
        const auto forMonitor = SystemFunction<ForMonitor>(shcore, "GetDpiForMonitor");
        const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
        const bool known = forMonitor && forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), effectiveDpi,
                                                    &x, &y) == S_OK && y > 0;
        FreeLibrary(shcore);
        if (known) return static_cast<int>(y);
    }
    HDC const screen = GetDC(nullptr);
    if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HFONT MakeFont(const TFont& font, int dpi, int pixelsPerInch) {
    return CreateFontA(ScalePixels(font.Height, dpi, pixelsPerInch), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                       font.Italic, font.Underline, FALSE, static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
}

// A control's window and the GDI objects made for it while the form is shown.
struct ControlWindow {
    TControl* control = nullptr;
    HWND window = nullptr;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;  // background, handed out for WM_CTLCOLOR*
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    WNDPROC original = nullptr;  // a subclassed memo's own window procedure
};

// Everything made for one showing of a form. The destructor destroys the
// windows, then the fonts and brushes they used, and clears the model's
// handles. The form window carries a pointer to it in its extra bytes.
class ShownForm {
public:
    explicit ShownForm(TForm& form) : form(form) {}
    ~ShownForm() {
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
        for (ControlWindow& c : controls) {
            if (c.font) DeleteObject(c.font);
            if (c.brush) DeleteObject(c.brush);
            c.control->Handle = nullptr;
        }
        if (brush) DeleteObject(brush);
        form.Handle = nullptr;
    }
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;

    ControlWindow* Find(HWND child) {
        if (child == nullptr) return nullptr;
        for (ControlWindow& c : controls) {
            if (c.window == child) return &c;
        }
        return nullptr;
    }

    // The enabled button whose flag (Default or Cancel) is set, if any.
    ControlWindow* FindButton(bool TButton::*flag) {
        for (ControlWindow& c : controls) {
            auto* button = dynamic_cast<TButton*>(c.control);
            if (button && button->*flag && c.window && IsWindowEnabled(c.window)) return &c;
        }
        return nullptr;
    }

    TForm& form;
    HWND window = nullptr;
    HBRUSH brush = nullptr;
    // In creation order; reserved in full before the first window exists, so
    // that pointers into it stay valid while the form is shown.
    std::vector<ControlWindow> controls;
    // Where the focus goes when the form is activated: first the first control
    // in tab order, then the control that had it when the form was deactivated.
    HWND focus = nullptr;
    // The DPI the form is laid out for.
    int dpi = USER_DEFAULT_SCREEN_DPI;
};

ShownForm* ShownFromForm(HWND form) { return reinterpret_cast<ShownForm*>(GetWindowLongPtrA(form, 0)); }

ShownForm* ShownFromChild(HWND child) {
    HWND const parent = GetParent(child);
    return parent ? ShownFromForm(parent) : nullptr;
}

// The dialog manager (IsDialogMessage) turns Enter into WM_COMMAND for the
// button DM_GETDEFID names: the focused button, else the Default one. With
// neither, Enter arrives as IDOK, which is no control here and does nothing.
LRESULT DefaultId(ShownForm& shown) {
    const ControlWindow* c = shown.Find(GetFocus());
    if (!c || !dynamic_cast<TButton*>(c->control)) c = shown.FindButton(&TButton::Default);
    return c ? MAKELRESULT(GetDlgCtrlID(c->window), DC_HASDEFID) : 0;
}

void OnCommand(ShownForm& shown, WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    if (ControlWindow* c = shown.Find(reinterpret_cast<HWND>(lParam))) {
        // STN_CLICKED and BN_CLICKED are both 0; an edit sends no code 0.
        const bool clicked = (dynamic_cast<TButton*>(c->control) && code == BN_CLICKED) ||
                             (dynamic_cast<TLabel*>(c->control) && code == STN_CLICKED);
        if (clicked) Fire(c->control->OnClick, *c->control);
        return;
    }
    // Escape, through the dialog manager: only a Cancel button reacts to it.
    if (LOWORD(wParam) == IDCANCEL) {
        if (ControlWindow* cancel = shown.FindButton(&TButton::Cancel)) Fire(cancel->control->OnClick, *cancel->control);
    }
}

void LayOut(ShownForm& shown, int dpi, const POINT* corner);

void FocusControl(ShownForm& shown) {
    if (shown.focus != nullptr && IsWindow(shown.focus) && IsChild(shown.window, shown.focus)) SetFocus(shown.focus);
}

// true when the message is handled and `result` is its answer.
bool HandleFormMessage(ShownForm& shown, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(shown.window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, shown.brush);
        result = 1;
        return true;
    }
    case WM_CTLCOLORSTATIC:  // labels, and the memo when read-only
    case WM_CTLCOLOREDIT: {
        const ControlWindow* c = shown.Find(reinterpret_cast<HWND>(lParam));
        if (!c || !c->brush) return false;
        HDC const dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, c->textColor);
        SetBkColor(dc, c->backColor);
        result = reinterpret_cast<LRESULT>(c->brush);
        return true;
    }
    case WM_COMMAND:
        OnCommand(shown, wParam, lParam);
        result = 0;
        return true;
    case DM_GETDEFID:
        result = DefaultId(shown);
        return true;
    case WM_CLOSE:  // the close box, the system menu, Alt+F4
        shown.form.Close();
        result = 0;
        return true;
    case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the form and comes back to the
        // same control, instead of to the form window itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND const focus = GetFocus();
            if (focus != nullptr && IsChild(shown.window, focus)) shown.focus = focus;
            return false;
        }
        if (HIWORD(wParam) != 0) return false;  // activated while minimised
        FocusControl(shown);
        result = 0;
        return true;
    case WM_SETFOCUS:
        FocusControl(shown);
        result = 0;
        return true;
    case WM_DPICHANGED: {
        // A per-monitor aware form moved to a monitor of another DPI: laid out
        // for it, at the corner of the place Windows suggests.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const int dpi = HIWORD(wParam);
        if (suggested == nullptr || dpi <= 0) return false;
        const POINT corner{suggested->left, suggested->top};
        LayOut(shown, dpi, &corner);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (ShownForm* shown = ShownFromForm(window)) {
            LRESULT result = 0;
            if (HandleFormMessage(*shown, message, wParam, lParam, result)) return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// A memo reports clicks only when its OnClick is set; then it is subclassed.
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        ShownForm* shown = ShownFromChild(window);
        ControlWindow* c = shown ? shown->Find(window) : nullptr;
        if (!c || !c->original) return DefWindowProcA(window, message, wParam, lParam);
        const LRESULT result = CallWindowProcA(c->original, window, message, wParam, lParam);
        if (message == WM_LBUTTONUP) Fire(c->control->OnClick, *c->control);
        return result;
    } catch (...) {
        return 0;
    }
}

// A picture from a Windows bitmap file, checked so that drawing reads only
// inside the file. The header and colour table are copied to aligned memory.
class Dib {
public:
    explicit Dib(const std::vector<std::uint8_t>& file) {
        BITMAPFILEHEADER fileHeader;
        BITMAPINFOHEADER info;
        if (file.size() < sizeof fileHeader + sizeof info) return;
        std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
        std::memcpy(&info, file.data() + sizeof fileHeader, sizeof info);
        const std::uint64_t size = file.size();
        const std::uint64_t offBits = fileHeader.bfOffBits;
        const std::uint64_t headerEnd = sizeof fileHeader + std::uint64_t{info.biSize};
        if (fileHeader.bfType != 0x4D42 || info.biSize < sizeof info || info.biPlanes != 1) return;
        if (offBits < headerEnd || offBits >= size) return;
        if (info.biCompression != BI_RGB && info.biCompression != BI_BITFIELDS) return;
        const WORD bits = info.biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
        const std::int64_t height = info.biHeight < 0 ? -std::int64_t{info.biHeight} : info.biHeight;
        if (info.biWidth <= 0 || info.biWidth > 0x7FFF || height == 0 || height > 0x7FFF) return;
        const std::uint64_t stride = (std::uint64_t(info.biWidth) * bits + 31) / 32 * 4;
        if (stride * std::uint64_t(height) > size - offBits) return;
        // GDI reads the colour table (or the BI_BITFIELDS masks) after the header.
        std::uint64_t table = 0;
        if (bits <= 8) table = 4 * std::uint64_t(info.biClrUsed ? info.biClrUsed : 1u << bits);
        if (info.biCompression == BI_BITFIELDS && info.biSize == sizeof info) table = 12;
        if (headerEnd + table > offBits) return;

        const std::size_t infoBytes = static_cast<std::size_t>(offBits - sizeof fileHeader);
        header_.resize((infoBytes + 3) / 4);
        std::memcpy(header_.data(), file.data() + sizeof fileHeader, infoBytes);
        pixels_ = file.data() + offBits;
        width_ = info.biWidth;
        height_ = static_cast<int>(height);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    bool Valid() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the picture width x height pixels large.
    void Draw(HDC dc, int x, int y, int width, int height) const {
        assert(Valid());
        if (width != width_ || height != height_) {
            // Each screen pixel a blend of the picture's pixels under it, not
            // the nearest one: no doubled and dropped rows and columns.
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
        }
        StretchDIBits(dc, x, y, width, height, 0, 0, width_, height_, pixels_,
                      reinterpret_cast<const BITMAPINFO*>(header_.data()), DIB_RGB_COLORS, SRCCOPY);
    }

private:
    std::vector<DWORD> header_;
    const std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// dpi and pixelsPerInch: the screen's and the design's, which the picture's
// pixels are.
void PaintImage(HWND window, const TImage* image, int dpi, int pixelsPerInch) {
    PAINTSTRUCT paint;
    HDC const dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(window, &client);
    if (image) {
        // Where the picture leaves the frame uncovered, the form shows through.
        HBRUSH const background = CreateSolidBrush(Resolve(image->EffectiveColor()));
        FillRect(dc, &client, background);
        DeleteObject(background);
        const Dib dib(image->Picture);
        if (dib.Valid()) {
            const int width = ScalePixels(dib.Width(), dpi, pixelsPerInch);
            const int height = ScalePixels(dib.Height(), dpi, pixelsPerInch);
            const int x = image->Center ? (client.right - width) / 2 : 0;
            const int y = image->Center ? (client.bottom - height) / 2 : 0;
            dib.Draw(dc, x, y, width, height);
        }
    }
    EndPaint(window, &paint);
}

// The picture's window. GWLP_USERDATA holds the TImage; extra bytes slot 0 is
// set while the left button went down here and has not come up yet.
LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        auto* image = reinterpret_cast<TImage*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        switch (message) {
        case WM_PAINT: {
            const ShownForm* shown = ShownFromChild(window);
            PaintImage(window, image, shown ? shown->dpi : 0, shown ? shown->form.PixelsPerInch : 0);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers the whole frame
        case WM_LBUTTONDOWN:
            SetWindowLongPtrA(window, 0, 1);
            SetCapture(window);
            return 0;
        case WM_LBUTTONUP: {
            // A click is down and up on the picture, like a button's.
            const bool pressed = GetWindowLongPtrA(window, 0) != 0;
            SetWindowLongPtrA(window, 0, 0);
            if (GetCapture() == window) ReleaseCapture();
            RECT client;
            GetClientRect(window, &client);
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pressed && image && PtInRect(&client, at)) Fire(image->OnClick, *image);
            return 0;
        }
        case WM_CAPTURECHANGED:
            SetWindowLongPtrA(window, 0, 0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    } catch (...) {
        return 0;
    }
}

// Registers a class of this module, replacing one of the same name that an
// earlier load of the module at the same address left behind with another
// procedure (classes outlive the DLL that registered them).
bool EnsureClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, name, &existing)) {
        if (existing.lpfnWndProc == procedure) return true;
        UnregisterClassA(name, instance);
    }
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// The size of a label's caption in its font; an empty caption keeps the
// height of one line. Unchanged when it cannot be measured.
void MeasureCaption(const TLabel& label, HFONT font, int& width, int& height) {
    HDC const dc = GetDC(nullptr);
    if (dc == nullptr) return;
    HGDIOBJ const previous = SelectObject(dc, font);
    const std::string text = label.Caption.empty() ? std::string(" ") : label.Caption;
    RECT extent{0, 0, 0, 0};
    if (DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_LEFT | DT_EXPANDTABS) != 0) {
        width = extent.right - extent.left;
        height = extent.bottom - extent.top;
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
}

// The window of one component, still without place and font (LayOut gives
// them); false for a component kind that has none.
bool CreateControlWindow(ShownForm& shown, ControlWindow& c, int id, HINSTANCE instance) {
    TControl& control = *c.control;
    const char* className = nullptr;
    std::string text = control.Caption;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    if (auto* memo = dynamic_cast<TMemo*>(&control)) {
        className = "EDIT";
        text = JoinLines(memo->Lines);
        style |= ES_MULTILINE | ES_AUTOVSCROLL | (memo->ReadOnly ? ES_READONLY : 0);
        exStyle |= WS_EX_CLIENTEDGE;
    } else if (dynamic_cast<TLabel*>(&control)) {
        className = "STATIC";
        style |= SS_LEFTNOWORDWRAP | SS_NOTIFY;
    } else if (auto* button = dynamic_cast<TButton*>(&control)) {
        className = "BUTTON";
        style |= button->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    } else if (dynamic_cast<TImage*>(&control)) {
        className = kImageClass;
        text.clear();
    } else {
        return false;
    }
    if (control.TabStop) style |= WS_TABSTOP;
    if (!control.Enabled) style |= WS_DISABLED;

    c.window = CreateWindowExA(exStyle, className, text.c_str(), style, 0, 0, 0, 0, shown.window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (c.window == nullptr) return false;
    control.Handle = c.window;
    if (className == kImageClass) SetWindowLongPtrA(c.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    if (dynamic_cast<TMemo*>(&control) && control.OnClick) {
        c.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(c.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MemoProc)));
    }
    return true;
}

// The dialog manager tabs through the children in Z order, so the Z order is
// made the tab order: by TabOrder, the controls without one after the others in
// creation order. The first enabled tab stop in it gets the focus.
void ArrangeTabOrder(ShownForm& shown) {
    std::vector<ControlWindow*> order;
    for (ControlWindow& c : shown.controls) {
        if (c.window) order.push_back(&c);
    }
    const auto key = [](const ControlWindow* c) { return c->control->TabOrder < 0 ? INT_MAX : c->control->TabOrder; };
    std::stable_sort(order.begin(), order.end(),
                     [&](const ControlWindow* a, const ControlWindow* b) { return key(a) < key(b); });
    HWND after = HWND_TOP;
    for (ControlWindow* c : order) {
        SetWindowPos(c->window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c->window;
    }
    for (ControlWindow* c : order) {
        if (c->control->TabStop && c->control->Enabled) {
            shown.focus = c->window;
            break;
        }
    }
}

DWORD FormStyle(const TForm& form, DWORD& exStyle) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;  // the dialog manager walks into the form's children
    const TBorderIcons& icons = form.BorderIcons;
    if (icons.biSystemMenu) style |= WS_SYSMENU;
    // Minimise and maximise boxes exist only beside a system menu.
    const bool boxes = icons.biSystemMenu && form.BorderStyle != TBorderStyle::bsDialog;
    if (boxes && icons.biMinimize) style |= WS_MINIMIZEBOX;
    if (boxes && icons.biMaximize) style |= WS_MAXIMIZEBOX;
    if (form.BorderStyle == TBorderStyle::bsSizeable) style |= WS_THICKFRAME;
    if (form.BorderStyle == TBorderStyle::bsDialog) exStyle |= WS_EX_DLGMODALFRAME;
    return style;
}

// Where the form's frame of this size goes by its Position, at `dpi`.
POINT FormCorner(const TForm& form, int width, int height, int dpi) {
    if (form.Position == TPosition::poScreenCenter) {
        RECT work;
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
            work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        return POINT{work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2};
    }
    return POINT{ScalePixels(form.Left, dpi, form.PixelsPerInch), ScalePixels(form.Top, dpi, form.PixelsPerInch)};
}

// Sizes the form window for `dpi` and puts its top-left corner at `corner`, or
// where its Position says when that is null.
void PlaceForm(ShownForm& shown, int dpi, const POINT* corner) {
    const TForm& form = shown.form;
    // The frame's thickness is measured, not computed: it depends on the
    // window's awareness and monitor, and AdjustWindowRectEx knows neither. A
    // frame that the first pass changed (a new DPI) is measured again.
    for (int pass = 0; pass < 2; ++pass) {
        RECT frame, client;
        if (!GetWindowRect(shown.window, &frame) || !GetClientRect(shown.window, &client)) return;
        const int frameWidth = frame.right - frame.left - client.right;
        const int frameHeight = frame.bottom - frame.top - client.bottom;
        const int width = form.ClientWidth > 0 ? ScalePixels(form.ClientWidth, dpi, form.PixelsPerInch) + frameWidth
                                               : ScalePixels(form.Width, dpi, form.PixelsPerInch);
        const int height = form.ClientHeight > 0
                               ? ScalePixels(form.ClientHeight, dpi, form.PixelsPerInch) + frameHeight
                               : ScalePixels(form.Height, dpi, form.PixelsPerInch);
        const POINT at = corner ? *corner : FormCorner(form, width, height, dpi);
        SetWindowPos(shown.window, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Lays the form out for `dpi`: every control's place, size and font, then the
// form's size and place (see PlaceForm).
void LayOut(ShownForm& shown, int dpi, const POINT* corner) {
    const int design = shown.form.PixelsPerInch;
    const auto scale = [&](int pixels) { return ScalePixels(pixels, dpi, design); };
    shown.dpi = dpi;
    for (ControlWindow& c : shown.controls) {
        if (c.window == nullptr) continue;
        const TControl& control = *c.control;
        if (HFONT const font = MakeFont(control.EffectiveFont(), dpi, design)) {
            SendMessageA(c.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            if (c.font) DeleteObject(c.font);  // no longer the control's
            c.font = font;
        }
        // The edges are scaled, not the lengths, so that controls that meet
        // in the design still meet on the screen.
        const int left = scale(control.Left);
        const int top = scale(control.Top);
        int width = scale(control.Left + control.Width) - left;
        int height = scale(control.Top + control.Height) - top;
        const auto* label = dynamic_cast<const TLabel*>(&control);
        if (label && label->AutoSize) MeasureCaption(*label, c.font, width, height);
        SetWindowPos(c.window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceForm(shown, dpi, corner);
    RedrawWindow(shown.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The form window, hidden, with all its controls, laid out for the DPI of the
// monitor it opens on.
bool CreateWindows(ShownForm& shown, HWND owner) {
    TForm& form = shown.form;
    HINSTANCE const instance = ThisModule();
    if (!EnsureClass(instance, kFormClass, FormProc) || !EnsureClass(instance, kImageClass, ImageProc)) return false;

    // Made at its design size where that puts it, so that the monitor it is
    // on, whose DPI it takes, is the one it opens on.
    DWORD exStyle = 0;
    const DWORD style = FormStyle(form, exStyle);
    RECT frame{0, 0, form.ClientWidth, form.ClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = form.ClientWidth > 0 ? frame.right - frame.left : form.Width;
    const int height = form.ClientHeight > 0 ? frame.bottom - frame.top : form.Height;
    const POINT corner = FormCorner(form, width, height, form.PixelsPerInch);

    shown.brush = CreateSolidBrush(Resolve(form.EffectiveColor()));
    shown.controls.reserve(form.Components().size());
    for (const auto& component : form.Components()) {
        ControlWindow c;
        c.control = component.get();
        c.textColor = Resolve(component->EffectiveFont().Color);
        c.backColor = Resolve(component->EffectiveColor());
        c.brush = CreateSolidBrush(c.backColor);
        shown.controls.push_back(c);
    }

    const AwareWindows aware;
    // Owned by the window that was active, so the form stays above the workbook
    // and Windows brings it forward when the disabled workbook is clicked.
    shown.window = CreateWindowExA(exStyle, kFormClass, form.Caption.c_str(), style, corner.x, corner.y, width, height,
                                   owner, nullptr, instance, nullptr);
    if (shown.window == nullptr) return false;
    SetWindowLongPtrA(shown.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
    SetWindowLongPtrA(shown.window, 0, reinterpret_cast<LONG_PTR>(&shown));
    form.Handle = shown.window;

    int id = kFirstControlId;
    for (ControlWindow& c : shown.controls) CreateControlWindow(shown, c, id++, instance);
    LayOut(shown, WindowDpi(shown.window), nullptr);
    ArrangeTabOrder(shown);
    return true;
}

bool IsEscapeKey(const MSG& msg) {
    return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) &&
           msg.wParam == VK_ESCAPE;
}

}  // namespace

int TForm::ShowModal() {
    assert(Handle == nullptr && "a form is shown once at a time");
    if (Handle != nullptr) return mrCancel;
    ModalResult = mrNone;
    closeRequested_ = false;
    bool quit = false;
    WPARAM quitCode = 0;
    {
        // Destroyed in reverse: first the thread's windows are enabled and the
        // previous one activated, then the form window goes. Destroying the
        // active form while its owner was still disabled would hand the
        // activation to some other application.
        ShownForm shown(*this);
        ThreadWindows modal;
        if (CreateWindows(shown, modal.PreviousActive())) {
            HWND const window = shown.window;
            Fire(OnShow, *this);
            SetWindowTextA(window, Caption.c_str());  // OnShow may have changed it
            ShowWindow(window, SW_SHOWNORMAL);
            UpdateWindow(window);
            FocusControl(shown);
            // Without a Cancel button, Escape does nothing, not even in a
            // multi-line edit, which would otherwise close the form.
            const bool escapeIgnored = shown.FindButton(&TButton::Cancel) == nullptr;

            MSG msg;
            while (!closeRequested_ && IsWindow(window)) {
                const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
                if (got == 0) {
                    // Meant for the host's own loop, which gets it once this one is done.
                    quit = true;
                    quitCode = msg.wParam;
                    break;
                }
                if (got == -1) break;
                if (escapeIgnored && IsEscapeKey(msg) && (msg.hwnd == window || IsChild(window, msg.hwnd))) continue;
                if (!IsDialogMessageA(window, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
        }
    }
    if (ModalResult == mrNone) ModalResult = mrCancel;
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return ModalResult;
}

void TForm::Close() {
    closeRequested_ = true;
    if (ModalResult == mrNone) ModalResult = mrCancel;
    // Wakes the modal loop, which may be waiting in GetMessage.
    if (Handle != nullptr) PostMessageA(static_cast<HWND>(Handle), WM_NULL, 0, 0);
}

}  // namespace toolkit
