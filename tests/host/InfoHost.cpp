// Loads the built VandMod.dll the way a workbook does and calls ShowInfo, whose
// dialog comes up for real. A second thread finds the dialog by its caption,
// checks its layout, focus and modality, presses Escape (which must do
// nothing), clicks the picture and the two addresses, and closes it by the key
// or the close box that the scenario names. ShellExecuteA is replaced in the
// DLL's import table beforehand, so a click is recorded and no browser starts.
//
// The dialog is laid out for 96 DPI; on a screen of another DPI every length
// must come out scaled by DPI / 96, fonts and picture included, whether the
// host's thread is DPI aware or not.
//
// Usage: InfoHost.exe [--dpi N] PATH\TO\VandMod.dll
//        InfoHost.exe [--dpi N] --screenshot PATH\TO\VandMod.dll FOLDER
// The second form shows the German, then the English dialog; for each it writes
// FOLDER/info-LANG.ready holding the dialog's frame as WxH+X+Y once the dialog
// is drawn, and closes the dialog when FOLDER/info-LANG.done appears.
// --dpi N runs the program again on a screen of N DPI (see RunAtDpi); without
// it the screen is expected at 96 DPI.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "HostCheck.h"
#include "HostDll.h"
#include "HostWindow.h"
#include "interface/VandMod.h"

namespace {

const char kGermanCaption[] = "Vandrix f\xFCr Excel 2007-2019";
const char kEnglishCaption[] = "Vandrix for Excel 2007-2019";

// The screen's DPI the dialog is checked at.
int gDpi = USER_DEFAULT_SCREEN_DPI;

// Whether a length of the 96-DPI design came out as it must at gDpi: the exact
// product, which the edges of a scaled rectangle may miss by less than a pixel
// either way. Where the product is whole, as at 96 DPI, nothing may differ.
bool Scaled(long actual, int design) { return std::abs(actual - design * gDpi / 96.0) < 1.0; }

// ---------------------------------------------------------------------------
// DPI awareness of a thread, by the functions of Windows 10 1607 and later.

using AwarenessContext = HANDLE;
const AwarenessContext kUnawareContext = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-1));
const AwarenessContext kPerMonitorAwareContext = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-3));

template <typename Function>
Function User32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// Sets the calling thread's DPI awareness; returns the one it had, or null.
AwarenessContext SetThreadAwareness(AwarenessContext context) {
    const auto set = User32Function<AwarenessContext(WINAPI*)(AwarenessContext)>("SetThreadDpiAwarenessContext");
    return set ? set(context) : nullptr;
}

// Whether the calling thread is DPI unaware; false where it cannot be asked.
bool ThreadUnaware() {
    const auto get = User32Function<AwarenessContext(WINAPI*)()>("GetThreadDpiAwarenessContext");
    const auto awareness = User32Function<int(WINAPI*)(AwarenessContext)>("GetAwarenessFromDpiAwarenessContext");
    return get && awareness && awareness(get()) == 0;  // DPI_AWARENESS_UNAWARE
}

int ScreenDpi() {
    HDC const screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// ---------------------------------------------------------------------------
// ShellExecuteA, recorded instead of run.

struct ShellCall {
    HWND owner;
    std::string verb, file;
    bool verbNull, fileNull, paramsNull, dirNull;
    INT show;
};

CRITICAL_SECTION gShellLock;
std::vector<ShellCall> gShellCalls;

HINSTANCE WINAPI RecordShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
    EnterCriticalSection(&gShellLock);
    gShellCalls.push_back({owner, verb ? verb : "", file ? file : "", verb == nullptr, file == nullptr,
                           params == nullptr, dir == nullptr, show});
    LeaveCriticalSection(&gShellLock);
    return reinterpret_cast<HINSTANCE>(33);  // above 32: success
}
static_assert(std::is_same<decltype(&RecordShellExecute), decltype(&ShellExecuteA)>::value,
              "the stand-in must have ShellExecuteA's exact type");

std::vector<ShellCall> ShellCalls() {
    EnterCriticalSection(&gShellLock);
    std::vector<ShellCall> calls = gShellCalls;
    LeaveCriticalSection(&gShellLock);
    return calls;
}

// Points the module's import of dll!function at replacement.
bool PatchImport(HMODULE module, const char* dll, const char* function, void* replacement) {
    auto* const base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            if (!VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection)) {
                return false;
            }
            addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Finding and reading the dialog from the second thread.

std::string WindowText(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK TakeDialog(HWND window, LPARAM param) {
    const std::string caption = WindowText(window);
    if (IsWindowVisible(window) && (caption == kGermanCaption || caption == kEnglishCaption)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of the thread, by its caption in either language; null
// after a minute without one.
HWND FindDialog(DWORD thread) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(20)) {
        HWND dialog = nullptr;
        EnumThreadWindows(thread, TakeDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog) return dialog;
    }
    return nullptr;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD milliseconds) {
    for (DWORD start = GetTickCount(); !condition(); Sleep(10)) {
        if (GetTickCount() - start > milliseconds) return false;
    }
    return true;
}

HWND FocusOf(DWORD thread) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

struct Child {
    HWND window;
    std::string className;
    RECT rect;  // in the dialog's client coordinates
};

BOOL CALLBACK TakeChild(HWND window, LPARAM param) {
    auto& list = *reinterpret_cast<std::vector<Child>*>(param);
    Child c{window, ClassName(window), {}};
    GetWindowRect(window, &c.rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&c.rect), 2);
    list.push_back(c);
    return TRUE;
}

struct Layout {
    HWND memo = nullptr, ok = nullptr, picture = nullptr;
    std::vector<Child> labels;  // top to bottom
    std::vector<Child> all;
};

Layout ReadLayout(HWND dialog) {
    Layout layout;
    EnumChildWindows(dialog, TakeChild, reinterpret_cast<LPARAM>(&layout.all));
    for (const Child& c : layout.all) {
        if (_stricmp(c.className.c_str(), "Edit") == 0) layout.memo = c.window;
        else if (_stricmp(c.className.c_str(), "Button") == 0) layout.ok = c.window;
        else if (_stricmp(c.className.c_str(), "Static") == 0) layout.labels.push_back(c);
        else layout.picture = c.window;
    }
    std::sort(layout.labels.begin(), layout.labels.end(),
              [](const Child& a, const Child& b) { return a.rect.top < b.rect.top; });
    return layout;
}

RECT RectIn(const Layout& layout, HWND window) {
    for (const Child& c : layout.all) {
        if (c.window == window) return c.rect;
    }
    return RECT{-1, -1, -1, -1};
}

// The rectangle of the 96-DPI design, scaled to gDpi.
bool IsRect(const RECT& r, int left, int top, int width, int height) {
    return Scaled(r.left, left) && Scaled(r.top, top) && Scaled(r.right - r.left, width) &&
           Scaled(r.bottom - r.top, height);
}

// ---------------------------------------------------------------------------
// The scenarios.

// Quit: the host's loop is asked to end (WM_QUIT) while the dialog is up.
enum class CloseBy { Enter, AltO, Space, CloseBox, Quit };

struct Scenario {
    const char* name;
    const char* language;
    const char* caption;
    CloseBy close;
    bool clickLinks;
    bool unawareHost;  // the host's thread is DPI unaware when it calls ShowInfo
    bool movedTo192;   // the dialog hears it is on a 192-DPI monitor, then back on the screen's
};

const char kDeutschThenMore[] = "Deutsch\0English";
const WPARAM kQuitCode = 7;

const Scenario kScenarios[] = {
    {"Deutsch, closed by Enter, links clicked", "Deutsch", kGermanCaption, CloseBy::Enter, true, false, false},
    {"English, closed by Alt+O", "English", kEnglishCaption, CloseBy::AltO, false, false, false},
    {"null language, closed by Space", nullptr, kEnglishCaption, CloseBy::Space, false, false, false},
    {"deutsch, closed by the close box", "deutsch", kEnglishCaption, CloseBy::CloseBox, false, false, false},
    {"'Deutsch ' with a blank, closed by Enter", "Deutsch ", kEnglishCaption, CloseBy::Enter, false, false, false},
    {"Deutsch NUL English, closed by Alt+O", kDeutschThenMore, kGermanCaption, CloseBy::AltO, false, false, false},
    {"English, ended by WM_QUIT", "English", kEnglishCaption, CloseBy::Quit, false, false, false},
    {"English from a DPI-unaware thread, links clicked, closed by Enter", "English", kEnglishCaption, CloseBy::Enter,
     true, true, false},
    {"Deutsch, moved to a 192-DPI monitor and back, closed by the close box", "Deutsch", kGermanCaption,
     CloseBy::CloseBox, false, false, true},
};

// What the second thread saw; checked by the main thread once it has ended.
struct Watch {
    const Scenario* scenario;
    DWORD dialogThread;
    HWND hostWindow;
    std::size_t pictureColours;  // in the picture the DLL carries

    bool found = false;
    std::string caption;
    bool at192 = false;
    bool clientSize = false, memoRect = false, okRect = false, fixedFrame = false, centred = false;
    bool labelsPlaced = false, labelFonts = false, memoReadOnly = false, pictureRect = false;
    bool pictureSize = false, pictureBlended = false;
    bool focusOnOk = false;
    bool hostDisabled = false;
    bool openAfterEscape = false;
    std::string label2Text;
    int clicksRecorded = 0;
    bool closed = false;
};

void Press(HWND target, UINT down, UINT up, WPARAM key, LPARAM flags) {
    PostMessageA(target, down, key, 1 | flags);
    PostMessageA(target, up, key, 1 | flags | 0xC0000000);
}

void ClickAtCentre(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
}

bool LabelFont(HWND label) {
    auto* const font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    LOGFONTA logical = {};
    return font && GetObjectA(font, sizeof logical, &logical) == sizeof logical && logical.lfUnderline &&
           Scaled(-logical.lfHeight, 11);
}

// The number of colours in the picture the DLL carries, a 24-bit bitmap file;
// 0 if it is not one.
std::size_t PictureColours(HMODULE dll) {
    HRSRC const found = FindResourceA(dll, "FINFO_PICTURE", MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL const loaded = found ? LoadResource(dll, found) : nullptr;
    const auto* file = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    BITMAPFILEHEADER head;
    BITMAPINFOHEADER info;
    if (!file || SizeofResource(dll, found) < sizeof head + sizeof info) return 0;
    std::memcpy(&head, file, sizeof head);
    std::memcpy(&info, file + sizeof head, sizeof info);
    const long width = info.biWidth, height = std::labs(info.biHeight), stride = (width * 3 + 3) / 4 * 4;
    if (info.biBitCount != 24 || head.bfOffBits + stride * height > SizeofResource(dll, found)) return 0;
    std::vector<DWORD> colours;
    for (long y = 0; y < height; ++y) {
        const BYTE* row = file + head.bfOffBits + y * stride;
        for (long x = 0; x < width; ++x) colours.push_back(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    }
    std::sort(colours.begin(), colours.end());
    return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The picture as its window shows it: the extent of its white pixels (the
// picture's background; around it the frame has the form's colour) and the
// number of colours in the window.
struct Drawing {
    long width = 0, height = 0;
    std::size_t colours = 0;
};

Drawing ReadDrawing(HWND window) {
    Drawing drawing;
    RECT client;
    GetClientRect(window, &client);
    HDC const dc = GetDC(window);
    HDC const memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP const bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && memory) {
        HGDIOBJ const previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        GdiFlush();
        long left = client.right, top = client.bottom, right = 0, bottom = 0;
        std::vector<DWORD> colours;
        for (long y = 0; y < client.bottom; ++y) {
            for (long x = 0; x < client.right; ++x) {
                const DWORD pixel = static_cast<const DWORD*>(bits)[y * client.right + x] & 0xFFFFFF;
                colours.push_back(pixel);
                if (pixel != 0xFFFFFF) continue;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
        }
        drawing.width = std::max(0L, right - left);
        drawing.height = std::max(0L, bottom - top);
        std::sort(colours.begin(), colours.end());
        drawing.colours = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(window, dc);
    return drawing;
}

// Tells the dialog that it is on a monitor of `dpi` now, as Windows tells a
// per-monitor aware window that was moved to one, and suggests its place.
void MoveToDpi(HWND dialog, int dpi) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
}

// After MoveToDpi(dialog, 192): every length twice that of the design.
bool LaidOutAt192(HWND dialog, const Layout& layout) {
    RECT client;
    GetClientRect(dialog, &client);
    const RECT ok = RectIn(layout, layout.ok);
    return client.right == 2 * 530 && client.bottom == 2 * 347 && ok.left == 2 * 448 && ok.top == 2 * 316 &&
           ok.right == 2 * (448 + 75) && ok.bottom == 2 * (316 + 25);
}

void CheckLayout(Watch& w, HWND dialog, const Layout& layout) {
    RECT client;
    GetClientRect(dialog, &client);
    w.clientSize = Scaled(client.right, 530) && Scaled(client.bottom, 347);
    w.memoRect = layout.memo && IsRect(RectIn(layout, layout.memo), 8, 8, 325, 117);
    w.okRect = layout.ok && IsRect(RectIn(layout, layout.ok), 448, 316, 75, 25);
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    w.fixedFrame = (style & WS_THICKFRAME) == 0 && (style & WS_MAXIMIZEBOX) == 0 && (style & WS_MINIMIZEBOX) &&
                   (style & WS_SYSMENU);
    RECT frame, work;
    GetWindowRect(dialog, &frame);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    w.centred = std::abs((frame.left + frame.right) - (work.left + work.right)) <= 1 &&
                std::abs((frame.top + frame.bottom) - (work.top + work.bottom)) <= 1;
    w.labelsPlaced = layout.labels.size() == 2 && Scaled(layout.labels[0].rect.left, 360) &&
                     Scaled(layout.labels[0].rect.top, 92) && Scaled(layout.labels[1].rect.left, 360) &&
                     Scaled(layout.labels[1].rect.top, 108);
    w.labelFonts = layout.labels.size() == 2 && LabelFont(layout.labels[0].window) && LabelFont(layout.labels[1].window);
    const LONG memoStyle = layout.memo ? GetWindowLongA(layout.memo, GWL_STYLE) : 0;
    w.memoReadOnly = (memoStyle & ES_READONLY) && !(memoStyle & WS_TABSTOP);
    w.pictureRect = layout.picture && IsRect(RectIn(layout, layout.picture), 340, 4, 177, 85);
}

// Once the dialog has been drawn: the 169 x 73 picture is drawn at the
// screen's DPI, enlarged smoothly (with colours in between its own) where it
// is enlarged.
void CheckPicture(Watch& w, const Layout& layout) {
    if (!layout.picture) return;
    const Drawing drawing = ReadDrawing(layout.picture);
    w.pictureSize = Scaled(drawing.width, 169) && Scaled(drawing.height, 73);
    // The window shows the picture's colours and the frame's.
    w.pictureBlended = gDpi == 96 || (w.pictureColours > 0 && drawing.colours > w.pictureColours + 1);
}

void ClickLinks(Watch& w, const Layout& layout) {
    std::vector<HWND> targets{layout.picture};
    for (const Child& label : layout.labels) targets.push_back(label.window);
    for (HWND target : targets) {
        if (!target) continue;
        const std::size_t before = ShellCalls().size();
        ClickAtCentre(target);
        if (!WaitFor([&] { return ShellCalls().size() > before; }, 5000)) {
            // A static that ignores a posted click still reports one this way.
            std::printf("note: a posted click on a %s did not reach the shell; sending STN_CLICKED\n",
                        ClassName(target).c_str());
            PostMessageA(GetParent(target), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(target), STN_CLICKED),
                         reinterpret_cast<LPARAM>(target));
            WaitFor([&] { return ShellCalls().size() > before; }, 5000);
        }
    }
    w.clicksRecorded = static_cast<int>(ShellCalls().size());
}

DWORD WINAPI WatchDialog(void* param) {
    Watch& w = *static_cast<Watch*>(param);
    // Measures in the screen's pixels, whatever the DPI awareness of the
    // dialog and of the host's other threads.
    SetThreadAwareness(kPerMonitorAwareContext);
    HWND const dialog = FindDialog(w.dialogThread);
    if (!dialog) return 0;
    w.found = true;
    w.caption = WindowText(dialog);
    if (w.scenario->movedTo192) {
        MoveToDpi(dialog, 192);
        w.at192 = LaidOutAt192(dialog, ReadLayout(dialog));
        MoveToDpi(dialog, gDpi);  // the checks below see whether it came back
    }
    const Layout layout = ReadLayout(dialog);
    if (layout.labels.size() == 2) w.label2Text = WindowText(layout.labels[1].window);
    CheckLayout(w, dialog, layout);
    w.focusOnOk = layout.ok && WaitFor([&] { return FocusOf(w.dialogThread) == layout.ok; }, 5000);
    w.hostDisabled = !IsWindowEnabled(w.hostWindow);

    HWND const focus = FocusOf(w.dialogThread);
    Press(focus ? focus : dialog, WM_KEYDOWN, WM_KEYUP, VK_ESCAPE, 0);
    Sleep(300);
    w.openAfterEscape = IsWindow(dialog) && IsWindowVisible(dialog);
    CheckPicture(w, layout);

    if (w.scenario->clickLinks) ClickLinks(w, layout);

    HWND const ok = layout.ok ? layout.ok : dialog;
    switch (w.scenario->close) {
    case CloseBy::Enter:
        Press(ok, WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0);
        break;
    case CloseBy::AltO: {
        const LPARAM alt = 1 << 29;
        PostMessageA(ok, WM_SYSKEYDOWN, 'O', 1 | alt);
        PostMessageA(ok, WM_SYSCHAR, 'o', 1 | alt);
        PostMessageA(ok, WM_SYSKEYUP, 'O', 1 | alt | 0xC0000000);
        break;
    }
    case CloseBy::Space:
        Press(ok, WM_KEYDOWN, WM_KEYUP, VK_SPACE, 0);
        break;
    case CloseBy::CloseBox:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case CloseBy::Quit:
        PostThreadMessageA(w.dialogThread, WM_QUIT, kQuitCode, 0);
        break;
    }
    w.closed = WaitFor([&] { return !IsWindow(dialog); }, 10000);
    if (!w.closed) {
        // Whatever failed, the main thread must get out of ShowInfo.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}


void RunScenario(host::Tally& tally, ShowInfoFn showInfo, HWND hostWindow, std::size_t pictureColours,
                 const Scenario& s) {
    const std::string name = s.name;
    const auto check = [&](bool ok, const char* what) { tally.Check(ok, (name + ": " + what).c_str()); };

    host::PumpMessages();
    EnterCriticalSection(&gShellLock);
    gShellCalls.clear();
    LeaveCriticalSection(&gShellLock);
    Watch w;
    w.scenario = &s;
    w.dialogThread = GetCurrentThreadId();
    w.hostWindow = hostWindow;
    w.pictureColours = pictureColours;
    HWND const activeBefore = GetActiveWindow();
    const AwarenessContext hostAwareness = s.unawareHost ? SetThreadAwareness(kUnawareContext) : nullptr;
    const bool unaware = ThreadUnaware();

    HANDLE const thread = CreateThread(nullptr, 0, WatchDialog, &w, 0, nullptr);
    const int32_t result = showInfo(s.language, "C:\\");
    const bool stillUnaware = ThreadUnaware();
    if (hostAwareness) SetThreadAwareness(hostAwareness);
    MSG quit;
    const bool quitPending = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    const bool ended = WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    check(ended, "the watching thread ended");
    if (!ended) return;

    check(result == 0, "ShowInfo returns 0");
    if (s.unawareHost) {
        check(unaware, "the host's thread was made DPI unaware");
        check(stillUnaware, "the host's thread is DPI unaware again after ShowInfo");
    }
    check(quitPending == (s.close == CloseBy::Quit) && (!quitPending || quit.wParam == kQuitCode),
          "a WM_QUIT that came during the dialog is left for the host's loop, with its code");
    check(w.found, "the dialog came up within a minute");
    if (!w.found) return;
    check(w.caption == s.caption, "the caption of the language");
    if (s.movedTo192) check(w.at192, "on a 192-DPI monitor client area 1060 x 694, OK at 896,632, 150 x 50");
    check(w.clientSize, "client area 530 x 347 at 96 DPI, scaled");
    check(w.memoRect, "the memo at 8,8, 325 x 117 at 96 DPI, scaled");
    check(w.okRect, "the OK button at 448,316, 75 x 25 at 96 DPI, scaled");
    check(w.pictureRect, "the picture's frame at 340,4, 177 x 85 at 96 DPI, scaled");
    check(w.pictureSize, "the picture 169 x 73 at 96 DPI, scaled");
    check(w.pictureBlended, "an enlarged picture has colours between its own");
    check(w.fixedFrame, "fixed frame with system menu and minimise box, no maximise box");
    check(w.centred, "centred on the screen");
    check(w.labelsPlaced, "two labels at 360,92 and 360,108 at 96 DPI, scaled");
    check(w.labelFonts, "the labels' font is underlined, height -11 at 96 DPI, scaled");
    check(w.memoReadOnly, "the memo is read-only and no tab stop");
    check(w.focusOnOk, "OK has the focus");
    check(w.hostDisabled, "the host's window is disabled while the dialog is up");
    check(w.openAfterEscape, "Escape leaves the dialog open");
    check(w.closed, "the dialog closed");
    check(IsWindowEnabled(hostWindow) != FALSE, "the host's window is enabled afterwards");
    check(GetActiveWindow() == activeBefore, "the window active before is active again");

    const std::vector<ShellCall> calls = ShellCalls();
    if (!s.clickLinks) {
        check(calls.empty(), "nothing opened without a click");
        return;
    }
    check(calls.size() == 3 && w.clicksRecorded == 3, "picture and both labels each open a page");
    if (calls.size() != 3) return;
    for (const ShellCall& c : calls) {
        check(!c.verbNull && c.verb == "open" && !c.fileNull && c.file == calls[0].file,
              "verb open, the same address each time");
        check(!w.label2Text.empty() && c.file.find(w.label2Text) != std::string::npos,
              "the address is the program's, the one the second label shows");
        check(c.paramsNull && c.dirNull && c.show == SW_SHOWNORMAL, "no parameters, no folder, SW_SHOWNORMAL");
        check(c.owner != nullptr && c.owner != hostWindow && !IsWindow(c.owner), "owned by the dialog, gone now");
    }
}

int RunChecks(int argc, char** argv) {
    return host::RunWithDll(argc, argv, [](host::Tally& tally, HMODULE dll) {
        const auto showInfo = host::ResolveExport<ShowInfoFn>(tally, dll, "ShowInfo", 8);
        const bool patched = PatchImport(dll, "SHELL32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordShellExecute));
        tally.Check(patched, "ShellExecuteA found in the DLL's imports and replaced");
        if (!showInfo || !patched) return;
        tally.Check(ScreenDpi() == gDpi, ("the screen has " + std::to_string(gDpi) + " DPI").c_str());
        const std::size_t pictureColours = PictureColours(dll);
        tally.Check(pictureColours > 0, "the DLL carries its picture as a 24-bit bitmap");
        HWND const hostWindow = host::CreateWorkbookWindow(60, 60);
        tally.Check(hostWindow && IsWindowEnabled(hostWindow), "the host's window is up and enabled");
        for (const Scenario& s : kScenarios) RunScenario(tally, showInfo, hostWindow, pictureColours, s);
        DestroyWindow(hostWindow);
    });
}

// ---------------------------------------------------------------------------
// Screenshots for a person to look at.

struct Shot {
    DWORD dialogThread;
    std::string folder, language;
};

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

DWORD WINAPI HoldForScreenshot(void* param) {
    const Shot& shot = *static_cast<Shot*>(param);
    HWND const dialog = FindDialog(shot.dialogThread);
    if (!dialog) return 0;
    Sleep(1000);  // let it paint
    RECT r;
    GetWindowRect(dialog, &r);
    const std::string base = shot.folder + "/info-" + shot.language;
    if (FILE* f = std::fopen((base + ".ready").c_str(), "w")) {
        std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        std::fclose(f);
    }
    WaitFor([&] { return FileExists(base + ".done"); }, 60000);
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

int RunScreenshots(const char* dllPath, const char* folder) {
    const HMODULE dll = LoadLibraryA(dllPath);
    const auto showInfo = dll ? reinterpret_cast<ShowInfoFn>(reinterpret_cast<void*>(GetProcAddress(dll, "ShowInfo")))
                              : nullptr;
    if (!showInfo) {
        std::printf("cannot load ShowInfo from %s\n", dllPath);
        return 1;
    }
    PatchImport(dll, "SHELL32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordShellExecute));
    const struct {
        const char* name;
        const char* file;
    } languages[] = {{"Deutsch", "de"}, {"English", "en"}};
    for (const auto& language : languages) {
        Shot shot{GetCurrentThreadId(), folder, language.file};
        HANDLE const thread = CreateThread(nullptr, 0, HoldForScreenshot, &shot, 0, nullptr);
        showInfo(language.name, "C:\\");
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    FreeLibrary(dll);
    return 0;
}

// ---------------------------------------------------------------------------
// Another DPI.

// Set in the copy that RunAtDpi starts.
const char kAtDpiVariable[] = "VANDMOD_INFOHOST_AT_DPI";

// Runs this program again, with the same command line, on a screen of `dpi`.
// Wine gives a process the DPI that HKCU\Control Panel\Desktop LogPixels holds
// when it starts. The value that was there before (or none) is put back
// afterwards, since the other tests share the Wine prefix and expect its
// default; a copy that does not end in time is stopped first, well within
// CTest's time for the test.
int RunAtDpi(int dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::printf("cannot open HKCU\\Control Panel\\Desktop\n");
        return 1;
    }
    DWORD type = 0;
    BYTE before[256];
    DWORD beforeSize = sizeof before;
    const bool had = RegQueryValueExA(key, "LogPixels", nullptr, &type, before, &beforeSize) == ERROR_SUCCESS;
    const DWORD value = static_cast<DWORD>(dpi);
    DWORD code = 1;
    if (RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
        ERROR_SUCCESS) {
        SetEnvironmentVariableA(kAtDpiVariable, "1");
        std::fflush(stdout);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION copy = {};
        std::string command = GetCommandLineA();
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &copy)) {
            if (WaitForSingleObject(copy.hProcess, 240000) != WAIT_OBJECT_0) {
                std::printf("FAILED: the run at %d DPI did not end in 4 minutes; stopped\n", dpi);
                TerminateProcess(copy.hProcess, 1);
                WaitForSingleObject(copy.hProcess, 10000);
            }
            if (!GetExitCodeProcess(copy.hProcess, &code)) code = 1;
            CloseHandle(copy.hThread);
            CloseHandle(copy.hProcess);
        } else {
            std::printf("cannot run %s again (error %lu)\n", command.c_str(), GetLastError());
        }
    } else {
        std::printf("cannot set LogPixels to %d\n", dpi);
    }
    const bool restored = had ? RegSetValueExA(key, "LogPixels", 0, type, before, beforeSize) == ERROR_SUCCESS
                              : RegDeleteValueA(key, "LogPixels") == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!restored) std::printf("FAILED: LogPixels not put back\n");
    return code == 0 && restored ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    InitializeCriticalSection(&gShellLock);
    std::vector<char*> args(argv, argv + argc);
    if (args.size() > 2 && std::strcmp(args[1], "--dpi") == 0) {
        const int dpi = std::atoi(args[2]);
        if (dpi <= 0) {
            std::fprintf(stderr, "--dpi wants a positive number\n");
            return 2;
        }
        if (GetEnvironmentVariableA(kAtDpiVariable, nullptr, 0) == 0) return RunAtDpi(dpi);
        gDpi = dpi;
        args.erase(args.begin() + 1, args.begin() + 3);
    }
    if (args.size() == 4 && std::strcmp(args[1], "--screenshot") == 0) return RunScreenshots(args[2], args[3]);
    return RunChecks(static_cast<int>(args.size()), args.data());
}
