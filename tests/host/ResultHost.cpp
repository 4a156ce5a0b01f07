// Loads the built VandMod.dll the way a workbook does (LoadLibrary and
// GetProcAddress by plain name) and calls BerechneErgebnis through a pointer of
// its exact type: the recorded evaluation series, the reference example, bad
// counts, and a series that never settles, whose runaway prompt comes up as a
// real message box that a second thread reads and answers by clicking; and
// BerechneKalibrierteGrenzen's recorded bounds.
//
// Usage: ResultHost.exe PATH\TO\VandMod.dll
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/common/CalibratedReference.h"
#include "tests/common/EvaluationCases.h"
#include "tests/common/ReferenceResults.h"
#include "HostDll.h"
#include "HostWindow.h"
#include "interface/VandMod.h"

namespace {

// What the outputs hold before a call: every one of them must be overwritten.
const double kStale = -777.25;

// One complete set of inputs. The count is kept apart from the vector sizes so that counts which
// do not match the arrays can be passed.
struct Series {
    std::vector<double> levels;
    std::vector<uint8_t> outcomes;
    int32_t count;
    double upper, lower, confidence, probability;
    int32_t polarity;

    // The doubles are compared byte for byte, so a NaN input equals itself and 0.0 is told apart
    // from -0.0. This gives a bit-level check that the export left the inputs alone.
    bool operator==(const Series& other) const {
        return levels == other.levels && outcomes == other.outcomes && count == other.count &&
               std::memcmp(&upper, &other.upper, sizeof upper) == 0 &&
               std::memcmp(&lower, &other.lower, sizeof lower) == 0 &&
               std::memcmp(&confidence, &other.confidence, sizeof confidence) == 0 &&
               std::memcmp(&probability, &other.probability, sizeof probability) == 0 && polarity == other.polarity;
    }
};

struct Results {
    double returned;
    double out[9];  // Mue, Sigma, SigmaCorrected, MueUpper, MueLower, SigmaLower, SigmaUpper, QuantileUpper, QuantileLower
};
// Positions in out, taken from the order in the comment above.
enum { kMue = 0, kSigma = 1, kQuantileLower = 8 };

Results Evaluate(BerechneErgebnisFn evaluate, Series& s) {
    Results r;
    // Every output starts as kStale, so an output the export leaves unwritten shows up as -777.25
    // instead of passing by chance.
    for (double& v : r.out) v = kStale;
    double* o = r.out;
    // The pointers lead into the caller's Series itself, so any write to an input shows up when
    // the series is compared with its earlier copy.
    r.returned = evaluate(s.levels.data(), s.outcomes.data(), &s.count, &s.upper, &s.lower, &s.confidence,
                          &s.probability, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &s.polarity,
                          "Deutsch", "C:\\");
    return r;
}

Series FromCase(const evaluation_cases::Case& c) {
    // The count is always the number of levels in the case.
    return {c.levels, c.outcomes, static_cast<int32_t>(c.levels.size()), c.upper, c.lower, c.confidence,
            c.probability, c.polarity};
}

void CheckRecordedCases(host::Tally& tally, BerechneErgebnisFn evaluate) {
    for (const evaluation_cases::Case& c : evaluation_cases::All()) {
        Series series = FromCase(c);
        // Copied before the call, so the inputs can be compared bit for bit afterwards.
        const Series before = series;
        const Results r = Evaluate(evaluate, series);
        const std::string name = c.name;
        bool agree = true;
        for (int i = 0; i < 9; ++i) {
            // Every output is checked, so all mismatches are printed and not just the first.
            // Seventeen significant digits are enough to tell any two doubles apart.
            if (!evaluation_cases::Agrees(r.out[i], c.expected[i])) {
                std::printf("  output %d got %.17g, expected %.17g\n", i + 1, r.out[i], c.expected[i]);
                agree = false;
            }
        }
        tally.Check(agree, (name + ": the nine recorded results").c_str());
        tally.CheckSame(r.returned, 0.0, (name + ": returns 0.0").c_str());
        tally.Check(series == before, (name + ": the caller's inputs are unchanged").c_str());
    }
}

// Same six significant digits as the reference figure.
bool SixDigits(double got, double expected) {
    char a[32], b[32];
    // %.5e prints one digit before the point and five after, which is six significant digits. For
    // example, 5.1234567 prints as 5.12346e+00, so two values agree when they round to the same
    // string.
    std::snprintf(a, sizeof a, "%.5e", got);
    std::snprintf(b, sizeof b, "%.5e", expected);
    return std::strcmp(a, b) == 0;
}

void CheckReferenceExample(host::Tally& tally, BerechneErgebnisFn evaluate) {
    using reference_results::kExampleResults;
    // Eight shots, upper limit 10, lower limit 0, confidence 90, probability 90 and polarity 1, in
    // the order of Series' fields.
    const Series example{{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}, 8, 10, 0, 90, 90, 1};
    Series inverted = example;
    // Every outcome is flipped and the polarity is set to 0. The export must then give the same
    // reference figures, so polarity 0 has to mirror the meaning of the outcomes.
    for (uint8_t& b : inverted.outcomes) b = b ? 0 : 1;
    inverted.polarity = 0;
    const struct {
        const char* name;
        Series series;
    } variants[] = {{"reference example", example}, {"reference example inverted, polarity 0", inverted}};
    for (const auto& v : variants) {
        Series series = v.series;
        const Results r = Evaluate(evaluate, series);
        bool agree = true;
        for (int i = 0; i < 9; ++i) {
            if (!SixDigits(r.out[i], kExampleResults[i])) {
                std::printf("  output %d got %.17g, reference %g\n", i + 1, r.out[i], kExampleResults[i]);
                agree = false;
            }
        }
        tally.Check(agree && r.returned == 0.0, (std::string(v.name) + ": the reference figures").c_str());
    }
}

void CheckBadCounts(host::Tally& tally, BerechneErgebnisFn evaluate) {
    // Each of these counts must be refused. The arrays hold two shots whatever the count says.
    for (int32_t count : {-1, 501}) {
        Series series{{5, 6}, {1, 0}, count, 10, 0, 90, 90, 1};
        const Results r = Evaluate(evaluate, series);
        bool allNan = true;
        // allNan stays true only if every output was overwritten with NaN; a stale -777.25 makes
        // it false.
        for (double v : r.out) allNan = allNan && std::isnan(v);
        tally.Check(allNan && r.returned == 0.0, count < 0 ? "count -1 gives 0.0 and NaN in every output"
                                                           : "count 501 gives 0.0 and NaN in every output");
    }
}

// The recorded calibrated bounds: the replays come from seeded streams of our
// own, so a Windows build must draw and compute exactly the native bits.
void CheckCalibratedReference(host::Tally& tally, BerechneKalibrierteGrenzenFn calibrated) {
    namespace ref = calibrated_reference;
    std::vector<double> levels(ref::kLevels, ref::kLevels + ref::kShots);
    std::vector<uint8_t> outcomes(ref::kOutcomes, ref::kOutcomes + ref::kShots);
    int32_t count = ref::kShots, replays = ref::kReplays, seed = ref::kSeed, polarity = ref::kPolarity;
    double upper = ref::kUpper, lower = ref::kLower, confidence = ref::kConfidence, probability = ref::kProbability;
    // Status starts at a value the export must overwrite, so an untouched status cannot pass as
    // ok.
    int32_t status = -777;
    // Twelve outputs: the first six are compared with kEnds and the last six with kErrors.
    double o[12];
    for (double& v : o) v = kStale;
    const double returned = calibrated(levels.data(), outcomes.data(), &count, &upper, &lower, &confidence,
                                       &probability, &replays, &seed, &status, &o[0], &o[1], &o[2], &o[3], &o[4],
                                       &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11], &polarity, "Deutsch",
                                       "C:\\");
    tally.Check(returned == 0.0 && status == VANDMOD_STATUS_OK, "calibrated bounds: returns 0.0, status ok");
    for (int i = 0; i < 6; ++i) {
        // CheckSame is used here for each end and error, with the same bit-exact aim as the
        // comment above.
        tally.CheckSame(o[i], ref::kEnds[i], ("calibrated bounds: end " + std::to_string(i + 1)).c_str());
        tally.CheckSame(o[6 + i], ref::kErrors[i], ("calibrated bounds: error " + std::to_string(i + 1)).c_str());
    }
}

// ---------------------------------------------------------------------------
// The runaway prompt, answered for real.

// What the answering thread saw of one box.
struct Sighting {
    std::string caption;
    std::string text;
    bool yesAndNo = false;              // both buttons are there
    bool callerWindowDisabled = false;  // the caller's own window, while the box is up
    bool closedByClick = false;         // BM_CLICK closed it; otherwise WM_COMMAND was posted
    bool closed = false;
};

// Shared with the answering thread. The main thread fills the first part before
// starting it and reads the rest only after the thread has ended.
struct Answerer {
    // The thread whose windows are searched for the box; it is the thread that calls
    // BerechneErgebnis.
    DWORD callerThread;
    HWND callerWindow;
    std::vector<int> answers;  // for the boxes in order; any further box is answered No
    HANDLE callReturned;       // event, set once BerechneErgebnis is back

    std::vector<Sighting> seen;
    bool gaveUp = false;  // no box for a minute while the call was still running
};

std::string WindowText(HWND window) {
    // A length of 0 means no text. The buffer has room for the terminator, and only the characters
    // GetWindowTextA reports are kept.
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::vector<char> buffer(length + 1);
    const int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? got : 0);
}

std::string ClassName(HWND window) {
    // The buffer starts as zeros, so a failed GetClassNameA gives an empty name, which matches
    // neither class tested below.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK TakeDialog(HWND window, LPARAM param) {
    // #32770 is the system dialog class that message boxes use. Returning FALSE stops the
    // enumeration at the first visible one.
    if (IsWindowVisible(window) && ClassName(window) == "#32770") {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the calling thread: the box must be modal on that thread.
HWND FindBox(DWORD thread) {
    HWND box = nullptr;
    // box stays null when the thread has no visible dialog.
    EnumThreadWindows(thread, TakeDialog, reinterpret_cast<LPARAM>(&box));
    return box;
}

// The message text is the static control with the longest text; the icon is a
// static without text.
BOOL CALLBACK TakeLongestStatic(HWND child, LPARAM param) {
    // Every child is visited. swap keeps the longer text, and on a tie the first static found is
    // kept.
    if (ClassName(child) == "Static") {
        std::string text = WindowText(child);
        std::string& longest = *reinterpret_cast<std::string*>(param);
        if (text.size() > longest.size()) longest.swap(text);
    }
    return TRUE;
}

bool WaitUntilGone(HWND box, DWORD milliseconds) {
    // Polls every 10 ms until the box is destroyed or hidden, and gives false once the timeout has
    // passed. The unsigned DWORD subtraction stays correct when GetTickCount wraps around.
    const DWORD start = GetTickCount();
    while (IsWindow(box) && IsWindowVisible(box)) {
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(10);
    }
    return true;
}

void Press(HWND box, int id, Sighting& seen) {
    HWND const button = GetDlgItem(box, id);
    DWORD_PTR ignored = 0;
    // The click is sent with a 5 s timeout, so a hung box cannot block the answering thread.
    // Without a button no click is sent, but the wait still runs.
    if (button) SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    seen.closedByClick = seen.closed = WaitUntilGone(box, 5000);
    if (seen.closed) return;
    // Fallback for a box still up after the click: post WM_COMMAND with the button's id, then wait
    // another 5 s. closedByClick stays false on this path.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    seen.closed = WaitUntilGone(box, 5000);
}

DWORD WINAPI AnswerBoxes(void* param) {
    // Polls every 20 ms until callReturned is set. Each box found is read, answered from the
    // answers list and recorded. The one-minute limit counts from the start or from the last
    // answered box. A box that does not close ends the thread, and any later box is left
    // unanswered.
    Answerer& a = *static_cast<Answerer*>(param);
    DWORD waitingSince = GetTickCount();
    while (WaitForSingleObject(a.callReturned, 20) == WAIT_TIMEOUT) {
        HWND const box = FindBox(a.callerThread);
        if (!box) {
            if (GetTickCount() - waitingSince > 60000) {
                a.gaveUp = true;
                return 0;
            }
            continue;
        }
        Sighting seen;
        // Read while the box is still up, because the check is that the caller's window is
        // disabled only during the box.
        seen.callerWindowDisabled = !IsWindowEnabled(a.callerWindow);
        seen.caption = WindowText(box);
        EnumChildWindows(box, TakeLongestStatic, reinterpret_cast<LPARAM>(&seen.text));
        seen.yesAndNo = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr;
        const std::size_t index = a.seen.size();
        // The index is the number of boxes answered so far, so the first box gets answers[0].
        Press(box, index < a.answers.size() ? a.answers[index] : IDNO, seen);
        a.seen.push_back(seen);
        if (!seen.closed) return 0;
        waitingSince = GetTickCount();
    }
    return 0;
}


// Everything one prompt run leaves for CheckPromptRun. activeBefore and activeAfter hold the
// active window around the call.
struct PromptRun {
    Answerer answerer;
    bool answererEnded = false;
    Results results;
    bool enabledAfter = false;
    HWND activeBefore = nullptr;
    HWND activeAfter = nullptr;
};

// The series converges never: the box comes up after pass 1002 and every pass after.
Series RunawaySeries() { return {{5, 6, 4, 5}, {1, 0, 0, 1}, 4, 10, 0, 90, 90, 1}; }

void RunWithAnswers(BerechneErgebnisFn evaluate, HWND window, std::vector<int> answers, PromptRun& run) {
    host::PumpMessages();
    run.answerer.callerThread = GetCurrentThreadId();
    run.answerer.callerWindow = window;
    run.answerer.answers = answers;
    // Manual-reset and initially unset: once set it stays set, so every later wait by the
    // answering thread returns at once.
    run.answerer.callReturned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    run.activeBefore = GetActiveWindow();
    // Started only after the shared fields are filled, as the rule on Answerer requires.
    HANDLE const thread = CreateThread(nullptr, 0, AnswerBoxes, &run.answerer, 0, nullptr);
    Series series = RunawaySeries();
    // The call runs on this thread, so the box belongs to callerThread and FindBox can find it.
    run.results = Evaluate(evaluate, series);
    SetEvent(run.answerer.callReturned);
    // After SetEvent the loop ends within one 20 ms poll, unless the thread is still inside Press;
    // 30 s is the limit on that wait.
    run.answererEnded = WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0;
    // A thread still running keeps its event; returning from main ends it.
    if (run.answererEnded) CloseHandle(run.answerer.callReturned);
    CloseHandle(thread);
    run.enabledAfter = IsWindowEnabled(window) != FALSE;
    run.activeAfter = GetActiveWindow();
    host::PumpMessages();
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Line breaks become visible \n and \r, so a box text prints on one line.
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The value shown after "\nLABEL: ", read back as a number.
double ShownValue(const std::string& text, const std::string& label, char separator) {
    // The leading line feed and the trailing ": " keep "Mue" from matching inside "\nD_Mue: " or
    // "\nMue1: ".
    const std::size_t at = text.find("\n" + label + ": ");
    if (at == std::string::npos) return NAN;
    // The 3 skips the line feed, the colon and the space.
    const std::size_t from = at + label.size() + 3;
    // With no line feed after the value, find gives npos and substr takes the rest of the text.
    std::string value = text.substr(from, text.find('\n', from) - from);
    for (char& c : value) {
        // The locale's separator becomes '.', which strtod reads in the default C locale. For
        // example, "5,5" with ',' becomes "5.5".
        if (c == separator) c = '.';
    }
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // NaN unless strtod used up the whole value: "5.5" gives 5.5, but "5.5 x" or an empty value
    // gives NaN.
    return end != value.c_str() && *end == '\0' ? parsed : NAN;
}

bool AgreesTo15Digits(double shown, double value) {
    // A relative tolerance of 1e-14, so a value of 0 must match exactly, and a NaN from ShownValue
    // always fails.
    return std::fabs(shown - value) <= 1e-14 * std::fabs(value);
}

// Checks common to both scenarios; the last box is the one answered No.
void CheckPromptRun(host::Tally& tally, const PromptRun& run, std::size_t boxes, char separator,
                    const char* scenario) {
    const std::string name = scenario;
    const auto check = [&](bool ok, const char* what) { tally.Check(ok, (name + ": " + what).c_str()); };
    check(run.answererEnded, "the answering thread ended");
    // Stops here when the thread has not ended, since Answerer's fields may be read only after it
    // has.
    if (!run.answererEnded) return;
    check(!run.answerer.gaveUp, "a box came up within a minute");
    check(run.answerer.seen.size() == boxes, "the number of boxes");
    // The per-box checks below index seen[i], so the count must match first.
    if (run.answerer.seen.size() != boxes) return;

    const std::string head = "Endlos-Schleife entdeckt. Debug-Info:\n\nIteration: ";
    const std::string tail = "\n\nSoll mit der Schleife fortgefahren werden ?";
    const std::string mue1 = std::string("\nMue1: 5") + separator + "5\n";
    const std::string sigma1 = std::string("\nSigma1: 0") + separator + "25\n";
    for (std::size_t i = 0; i < boxes; ++i) {
        const Sighting& s = run.answerer.seen[i];
        // Box i, counting from 0, must show iteration 1002 + i; for example, the second box shows
        // 1003.
        const std::string iteration = head + std::to_string(1002 + i) + "\nD_Mue: ";
        // The text must start with head, the iteration and "\nD_Mue: ", and end with tail. It must
        // contain no carriage return, and it must show the start values Mue1 and Sigma1 with the
        // locale's separator.
        const bool textOk = s.text.compare(0, iteration.size(), iteration) == 0 && s.text.size() >= tail.size() &&
                            s.text.compare(s.text.size() - tail.size(), tail.size(), tail) == 0 &&
                            s.text.find('\r') == std::string::npos && s.text.find(mue1) != std::string::npos &&
                            s.text.find(sigma1) != std::string::npos;
        if (!textOk) std::printf("  box %u text: \"%s\"\n", static_cast<unsigned>(i + 1), Escaped(s.text).c_str());
        check(textOk, "the box text, with its iteration, bare line feeds and start values");
        check(s.caption == "Fehler", "the caption is Fehler");
        check(s.yesAndNo, "the box has Yes and No");
        check(s.callerWindowDisabled, "the caller's window is disabled while the box is up");
        check(s.closed, "the box closed when answered");
        if (s.closed && !s.closedByClick) std::printf("  note: box %u needed WM_COMMAND\n", static_cast<unsigned>(i + 1));
    }

    const Results& r = run.results;
    check(r.returned == 0.0, "returns 0.0");
    // The last output carries -1 when the run was stopped with No.
    check(r.out[kQuantileLower] == -1.0, "quantileLower is the stop marker -1");
    bool finite = true;
    // Only the first eight outputs, before the stop marker, must be finite.
    for (int i = 0; i < kQuantileLower; ++i) finite = finite && std::isfinite(r.out[i]);
    check(finite, "the other outputs are finite");
    // The last box is the one answered No; the Mue and Sigma it showed must match the returned mue
    // and sigma to 15 digits.
    const std::string& last = run.answerer.seen.back().text;
    check(AgreesTo15Digits(ShownValue(last, "Mue", separator), r.out[kMue]) &&
              AgreesTo15Digits(ShownValue(last, "Sigma", separator), r.out[kSigma]),
          "mue and sigma are the values the last box showed");
    check(run.enabledAfter, "the caller's window is enabled again afterwards");
    check(run.activeAfter == run.activeBefore, "the window active before is active again");
}

void CheckRunawayPrompt(host::Tally& tally, BerechneErgebnisFn evaluate) {
    // Falls back to "." if GetLocaleInfoA fails; only the first character is used as the
    // separator.
    char decimal[8] = ".";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
    HWND const window = host::CreateWorkbookWindow(100, 100);
    tally.Check(window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window),
                "the caller's window is up and enabled");

    // Static, because an answering thread that did not end still holds a pointer to run.answerer.
    // Static storage keeps that object alive until the process ends.
    static PromptRun noAtOnce, yesThenNo;
    RunWithAnswers(evaluate, window, {IDNO}, noAtOnce);
    CheckPromptRun(tally, noAtOnce, 1, decimal[0], "No at once");
    RunWithAnswers(evaluate, window, {IDYES, IDNO}, yesThenNo);
    CheckPromptRun(tally, yesThenNo, 2, decimal[0], "Yes then No");
    // Answering Yes runs one more pass, so sigma must differ between the two runs.
    tally.Check(yesThenNo.results.out[kSigma] != noAtOnce.results.out[kSigma],
                "Yes runs one more pass: sigma differs from No at once");
    // 1002 passes that never settle multiply every last bit: the results must
    // still be the native build's to the bit.
    bool recorded = true;
    for (int i = 0; i < 9; ++i) {
        // The No at once results must match the recorded ones.
        if (!evaluation_cases::Agrees(noAtOnce.results.out[i], evaluation_cases::kRunawayNoAtOnce[i])) {
            std::printf("  output %d got %.17g, recorded %.17g\n", i + 1, noAtOnce.results.out[i],
                        evaluation_cases::kRunawayNoAtOnce[i]);
            recorded = false;
        }
    }
    tally.Check(recorded, "No at once: the recorded results, bit for bit");
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    return host::RunWithDll(argc, argv, [](host::Tally& tally, HMODULE dll) {
        // Each export is resolved on its own, so the calibrated check still runs when
        // BerechneErgebnis fails to resolve.
        if (const auto evaluate = host::ResolveExport<BerechneErgebnisFn>(tally, dll, "BerechneErgebnis", 76)) {
            CheckRecordedCases(tally, evaluate);
            CheckReferenceExample(tally, evaluate);
            CheckBadCounts(tally, evaluate);
            CheckRunawayPrompt(tally, evaluate);
        }
        if (const auto calibrated =
                host::ResolveExport<BerechneKalibrierteGrenzenFn>(tally, dll, "BerechneKalibrierteGrenzen", 100)) {
            CheckCalibratedReference(tally, calibrated);
        }
    });
}
