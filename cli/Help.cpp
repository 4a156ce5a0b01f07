/*
 * Prints one of three help texts to standard output after filling in its @NAME@ marks with values
 * taken from the code that owns them. These are the result field table, the series capacity, the
 * limit of unasked passes, and the simulate and plan defaults. PrintHelp, PrintSimulateHelp and
 * PrintPlanHelp each hand their text to PrintFilled, which copies it, replaces every mark and
 * writes it out. All other numbers and rules in the texts are plain prose and must be kept in step
 * with the commands by hand, for example the 1001 passes, the 15 significant digits, the option
 * ranges and the exit statuses.
 */
#include "Help.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Options.h"
#include "Plan.h"
#include "Prompt.h"
#include "Simulate.h"
#include "TextNumber.h"
#include "engine/Vandrix.h"
#include "stats/ResultFields.h"
#include "stats/Simulation.h"

namespace cli {
namespace {

// Main help, for next and evaluate. @RESULTS@ stands at the start of its line and is followed by
// thirteen spaces, the width of the command column. The inserted block ends in a newline, so the
// sentence after it lines up under "Fits", while the inserted lines are indented fifteen. The
// other marks here are @CAPACITY@, @NEXT_CAPACITY@, @MAX_REPLAYS@, @DEFAULT_REPLAYS@ and
// @MAX_PASSES@. A number wider or narrower than its mark shifts the rest of its line, so text
// after a mark keeps its column only roughly.
const char kHelp[] = R"(vandmod - one-shot sensitivity testing from the command line

Usage:
  vandmod next SERIES.csv --lower L --upper U [--polarity 1|0] [--decimal-comma]
                   [METHOD] [--probability P] [--resolution R] [--log-levels]
  vandmod evaluate SERIES.csv --lower L --upper U [--confidence C] [--probability P]
                   [--polarity 1|0] [--json] [--decimal-comma] [--plot FILE.svg|-]
                   [--answer ask|no|yes] [--calibrated [--replays R] [--seed K]]
                   [METHOD] [--log-levels]
  METHOD: [--method langlie|bruceton|neyer|3pod] [--step D] [--start X]
          [--sigma-guess S]
  vandmod simulate ...   (see vandmod simulate --help)
  vandmod plan ...       (see vandmod plan --help)
  vandmod --help | --version

Commands:
  next       Prints the level of the next shot, with up to 15 significant
             digits. Every shot after the first lies midway between the
             previous level and the start of the shortest final run with as
             many responses as non-responses, or, without such a run, the
             lower limit after a response and the upper limit after a
             non-response. (The first shot of a series lies midway between the
             limits: there is no series to read for it yet.) That is the
             library's own rule, --method langlie; --method names another.
  evaluate   Fits a normal response curve to the series by maximum likelihood
             and prints the nine results, one "name value" line each, with up
             to 15 significant digits:
@RESULTS@             A result without a value (too few shots) is NaN. Then the
             status of the fit and the six likelihood-ratio ends.
  simulate   Fires a test plan many times against an assumed truth and
             reports how often it ends without an estimate, how the estimates
             spread and how often each bound holds the truth;
             vandmod simulate --help explains its options.
  plan       Finds, by simulation, how many shots each test method needs
             for its calibrated bounds to meet a requirement on the all-fire
             and no-fire levels; vandmod plan --help explains its options.

Options:
  --lower L          the lower limit (required), below the upper one
  --upper U          the upper limit (required)
  --polarity 1|0     1 (default): outcome 1 is the response; 0: outcome 0 is
  --confidence C     evaluate: confidence level of all bounds in percent,
                     strictly between 50 and 99.9999 (default 90)
  --probability P    evaluate: response probability of the quantile bounds in
                     percent, strictly between 50 and 99.9999 (default 90)
  --json             evaluate: print the results as one JSON object with the
                     names above as fields (decimals that read back exactly;
                     null for NaN)
  --decimal-comma    print numbers with ',' as the decimal separator, as a
                     German spreadsheet reads them (JSON keeps its point)
  --plot FILE.svg    evaluate: also write an SVG picture with the test history
                     (level against shot number, the limits) and the fitted
                     response curve (probability against level) with the shots
                     at 0 and 1, Mue with its bounds and the quantile bounds.
                     It never overwrites the series file. With "-" the picture
                     goes to standard output and the results to standard error.
  --answer ask|no|yes
                     evaluate: who answers when the fit does not settle (see
                     below); default ask
  --calibrated       evaluate: also the calibrated bounds: the six
                     likelihood-ratio ends with each cut-off taken from R
                     replays of the test (the same next-level rule, limits and
                     shots) under the fitted truth instead of from the
                     chi-square distribution. Printed after the others as
                     "replays" (those the cut-offs rest on; 0 for a series
                     without an estimate, whose ends are then the
                     likelihood-ratio ones), "seed" and calMueUpper ...
                     calQuantileLower, each "value +- its Monte-Carlo error"
                     (NaN where none); in JSON "calibrated" and
                     "calibratedErrors" in the form of "likelihoodRatio",
                     "replays" and "seed". The plot draws them in teal.
  --replays R        with --calibrated: replays, 1 to @MAX_REPLAYS@ (default
                     @DEFAULT_REPLAYS@); more take longer and give smaller errors
  --seed K           with --calibrated: seed of the replays (default 0); the
                     same seed gives the same output
  --method M         the test method that places the shots: langlie (default,
                     the library's own rule, as above), bruceton (up-and-down:
                     a step down after a response, up after a non-response),
                     neyer (Neyer's D-optimal method: the limits as the range
                     of Mue, a guess of Sigma) or 3pod (Wu and Tian's three
                     phases, homing in on the level of --probability). next
                     proposes its level; evaluate --calibrated replays it.
  --step D           bruceton: the step (required, positive)
  --start X          bruceton: the first level (default: midway between the
                     limits)
  --sigma-guess S    neyer and 3pod: a guess of Sigma (required, positive)
  --probability P    next with 3pod: the response probability in percent its
                     last phase homes in on, strictly between 0 and 100
                     (default 90)
  --resolution R     every level a multiple of R, the steps the apparatus can
                     set: next rounds its level, evaluate --calibrated
                     replays the test so (default 0: not rounded)
  --log-levels       the response curve is normal in ln(level), as for drop
                     heights, energies and currents: the levels and limits
                     (above 0) go in as logarithms; Mue, its bounds and the
                     quantile bounds are printed as levels (Mue the median
                     level), Sigma and its bounds in ln units; the plot is
                     drawn in ln(level). Bruceton's --step and the
                     --sigma-guess are then in ln units, --start a level.
  -h, --help         print this help and exit
  --version          print the version and exit
Options may stand before or after the file, as "--name value" or
"--name=value"; "--" ends the options.

Series file:
  One shot per row: the level, then the outcome, as Excel saves a sheet as
  CSV or as Unicode text, or as written by hand. The fields are separated by
  ',', ';' or a tab, whichever the file uses. The level is a decimal number,
  with a decimal point, or with a decimal comma when ';' or a tab separates
  the fields. The outcome is 0 or 1, or a word for it in any case:
  false/true, falsch/wahr, no/yes, nein/ja. Fields may be quoted. A header
  row before the first shot (such as "Stufe;Ergebnis"), blank rows, rows of
  separators only, empty fields after the outcome, and comments from '#' to
  the end of the line are skipped. Read are UTF-8 with or without byte-order
  mark, UTF-16 with byte-order mark, Windows-1252, and CRLF, LF or CR line
  ends. A series has at least one shot; evaluate takes up to @CAPACITY@, next up to
  @NEXT_CAPACITY@ (its answer is one shot more). A file that cannot be read is reported
  as "FILE:LINE: what is wrong" on standard error, and nothing else is
  printed.

Fit that does not settle:
  When the fit has not settled after 1001 passes, the library asks after
  every further pass whether to go on. --answer ask (the default): on a
  terminal (on Windows, a console) the question appears on standard error
  and the answer (y or n, default n) is read from standard input; without one
  the answer is n, and standard error says so. --answer no: n at once.
  --answer yes: y without asking, for at most @MAX_PASSES@ further passes; then n,
  and standard error says so. After n the results are those of the last
  pass, quantileLower is the stop marker -1 and the status is "stopped".

Exit status:
  0  success
  1  bad input: the series file cannot be read, has a bad line, no shot or
     too many shots, or the plot cannot be written
  2  usage: unknown command or option, missing or malformed value, --lower
     not below --upper, --plot naming the series file
)";

// Help of simulate, filled the same way. Its marks are @CAPACITY@, @DEFAULT_RUNS@, @DEFAULT_SEED@,
// @MAX_REPLAYS@ and @DEFAULT_REPLAYS@. Other statements here are prose with nothing here to check
// them. These include the exit status 130 after Ctrl-C, the one-second delay before the progress
// bar, and the (100 + C) / 2 claimed by each quantile end.
const char kSimulateHelp[] = R"(vandmod simulate - what a test plan will deliver, before the first shot

Usage:
  vandmod simulate (--mue M --sigma S | --from SERIES.csv) --lower L --upper U --shots N
                   [--runs R] [--seed K] [--threads T] [--confidence C] [--probability P]
                   [--polarity 1|0] [--calibrated [--replays R]] [--json] [--plot FILE.svg]
                   [--method langlie|bruceton|neyer|3pod] [--step D] [--start X]
                   [--sigma-guess S] [--resolution R] [--log-levels]

Each run fires the whole test with the library's own code: the first level
from the next-level rule, each outcome drawn with probability
Phi((level - M) / S), the next level from the rule, N shots in all; then the
evaluation of BerechneErgebnis (a fit that does not settle is stopped as after
No, without asking), the status and the likelihood-ratio bounds.

Options:
  --mue M --sigma S  the assumed truth (S > 0)
  --from SERIES.csv  instead: the Mue and the corrected Sigma of this series
  --lower L --upper U  the limits of the next-level rule (L below U)
  --shots N          shots per run, 1 to @CAPACITY@
  --runs R           number of runs (default @DEFAULT_RUNS@)
  --seed K           seed of the random numbers (default @DEFAULT_SEED@); the same
                     seed gives the same output for any number of threads
  --threads T        threads to use (default: all processors)
  --confidence C     confidence level of all bounds in percent (default 90)
  --probability P    response probability of the quantile bounds in percent
                     (default 90); both strictly between 50 and 99.9999
  --polarity 1|0     1 (default): outcome 1 is the response
  --method M ...     the test method that places the shots, with its
                     parameters, as for vandmod next (default langlie, the
                     library's own rule); 3pod homes in on the level of
                     --probability. --resolution R rounds every level.
  --log-levels       the truth is normal in ln(level): M is a level (the
                     median, above 0), S in ln units, the limits above 0;
                     the runs are fired and evaluated on the log scale and
                     Mue's estimates and the quantile truths shown as levels
  --calibrated       also the calibrated bounds of each run, from R replays of
                     its test as vandmod evaluate --calibrated gives them, as a
                     third kind of bound; each run's replays draw from a seed
                     taken from the run's own random numbers. Far slower: about
                     R times the work of a run.
  --replays R        with --calibrated: replays per run, 1 to @MAX_REPLAYS@
                     (default @DEFAULT_REPLAYS@)
  --json             print the summary as one JSON object
  --plot FILE.svg    also write histograms of Mue and Sigma with the truth
                     marked, and the coverage of each bound against its
                     nominal level

Results: the count of each status; median, quartiles and mean of Mue, Sigma
and the corrected Sigma over the runs with status ok; for each bound of each
kind (asymptotic, likelihood-ratio and, with --calibrated, calibrated) how
often it holds the truth, over the runs with status ok (with its Monte-Carlo
standard error) and over all runs (a run without an estimate counting as a
miss). The Mue and Sigma intervals
claim C; quantileUpper and quantileLower, each one end of a two-sided region,
claim (100 + C) / 2.

A progress bar appears on standard error when it is a terminal and the work
takes longer than a second; Ctrl-C stops the runs and prints nothing (exit
status 130).
)";

// Help of plan. Its marks are @CAPACITY@, @DEFAULT_WANTED@, @DEFAULT_PLAN_RUNS@, @MAX_REPLAYS@,
// @DEFAULT_PLAN_REPLAYS@, @DEFAULT_REPLAYS@ and @DEFAULT_PLAN_SEED@. The sentence calling the
// plan's default replays a fifth of evaluate's puts both marks side by side, but nothing checks
// that ratio. Nor does anything check the "about 7.5 K test firings", the timings per method, or
// the JSON shape spelled out under --json. Changing PlanOptions::kDefaultReplays,
// stats::kDefaultReplays or the plan's output means rereading that text.
const char kPlanHelp[] = R"(vandmod plan - how many shots a test needs, by method

Usage:
  vandmod plan --mue M --sigma S|LOW:HIGH --lower L --upper U --shots N1,N2,...
               [--all-fire-below A] [--no-fire-above B] [--confidence C]
               [--probability P] [--methods langlie,bruceton,neyer,3pod]
               [--wanted W] [--runs R] [--replays K] [--seed K] [--threads T]
               [--json] [--plot FILE.svg] [--log-levels]

For every method and shot count, R tests are fired against the truth M, S as
vandmod simulate --calibrated fires them, each evaluated with its calibrated
bounds. A test meets the requirement when it has an estimate (status ok), its
calibrated quantileUpper (the all-fire level x_P = Mue + z_P Sigma, the upper
end of its one-sided bound) lies at or below A, and its calibrated
quantileLower (the no-fire level x_(1-P)) at or above B; without A and B,
an estimate is all it needs.

Options:
  --mue M            the assumed Mue
  --sigma S          the assumed Sigma (S > 0), or a range LOW:HIGH (LOW below
                     HIGH): then every row is computed at Sigma LOW, at the
                     geometric middle sqrt(LOW HIGH) and at HIGH, and reports
                     the worst of the three: the lowest share meeting the
                     requirement, the largest share without an estimate, the
                     widest Mue and Sigma intervals, the highest quantileUpper
                     and the lowest quantileLower. The methods' parameters
                     take the geometric middle, as a guess within the range.
  --lower L --upper U  the limits (L below U): of the langlie and bruceton
                     steps, and the range of Mue for neyer and 3pod
  --shots N1,N2,...  the shot counts to try, each 1 to @CAPACITY@, each once
  --all-fire-below A the calibrated quantileUpper must lie at or below A
  --no-fire-above B  the calibrated quantileLower must lie at or above B
                     (A above B)
  --confidence C     confidence level of the bounds in percent (default 90)
  --probability P    response probability of the quantile levels in percent
                     (default 90); both strictly between 50 and 99.9999
  --methods LIST     the test methods, in the order to report them (default
                     langlie,bruceton,neyer,3pod): langlie (the library's own
                     rule), bruceton with step S from midway between the
                     limits, neyer with the guess S of Sigma, 3pod with the
                     guess S, homing in on the level of P
  --wanted W         the share of tests, in percent, that must meet the
                     requirement (above 0, at most 100; default @DEFAULT_WANTED@)
  --runs R           tests per method and shot count (default @DEFAULT_PLAN_RUNS@)
  --replays K        replays per end of each test's calibration, 1 to
                     @MAX_REPLAYS@ (default @DEFAULT_PLAN_REPLAYS@, a fifth of vandmod
                     evaluate's @DEFAULT_REPLAYS@: a plan calibrates thousands of
                     tests; each test's ends then carry more Monte-Carlo noise,
                     which spreads them a little more from test to test). The
                     time goes into the replays, about 7.5 K test firings per
                     test: langlie and bruceton take milliseconds per test,
                     neyer and 3pod, which search the D-optimal level and fit
                     the probit model at the shots of every replay, ten to
                     thirty-five times more, so that they take nearly all of
                     the time of a plan. Fewer --runs or --replays give a rough
                     plan sooner.
  --seed K           seed of the random numbers (default @DEFAULT_PLAN_SEED@); each
                     test's random numbers follow from it, the method, the shot
                     count and the test's number, so the same seed gives the
                     same output for any number of threads
  --threads T        threads to use (default: all processors)
  --json             print the results as one JSON object:
                     {"methods": [{"method": NAME, "shots": [{"shots": N,
                     "probabilityOfMeeting": p, "medianWidth": {"mue": w,
                     "sigma": w, "quantileUpper": x, "quantileLower": x},
                     "withoutEstimate": q}, ...], "recommendedShots": N or
                     null}, ...]}; null for a number without a finite value
  --plot FILE.svg    also write the share meeting the requirement against the
                     shots, one curve per method, the wanted share as a line
  --log-levels       the truth is normal in ln(level): M, the limits, A and B
                     are levels (above 0), S and Bruceton's step in ln units;
                     the tests are fired and evaluated on the log scale, the
                     widths and ends reported in levels but Sigma's

Results: one row per method and shot count: the share of the tests that meet
the requirement, with its Monte-Carlo standard error; the share without an
estimate; over the tests with an estimate, the median width (upper minus
lower end) of the calibrated Mue and Sigma intervals and the median of the
calibrated quantileUpper and quantileLower ends themselves (an end without a
value counts as unbounded). Then, per method, the fewest shots tried that meet
the requirement in at least W % of the tests, or none.

A progress bar appears on standard error when it is a terminal and the work
takes longer than a second; Ctrl-C stops the runs and prints nothing (exit
status 130).
)";

// The text with each mark replaced: the facts the help states that have a home of their own.
void PrintFilled(std::string text) {
    // Builds the block that replaces @RESULTS@, one line per entry of stats::kResultFields. Each
    // line is fifteen spaces, the name padded to fifteen columns, a space, the meaning and a
    // newline, so the meanings line up as long as no name exceeds fifteen characters.
    std::string results;
    for (const stats::ResultFieldName& field : stats::kResultFields) {
        // snprintf writes at most 159 characters here. Indent, name and meaning must fit within
        // that for the line to keep its newline.
        char line[160];
        std::snprintf(line, sizeof line, "               %-15s %s\n", field.name, field.meaning);
        results += line;
    }
    // Each pair is a mark and the text that replaces it. @NEXT_CAPACITY@ is one below
    // Vandrix::Capacity because next answers with one shot more than its series. @DEFAULT_RUNS@ is
    // the runs of a default-constructed stats::SimulationPlan, so it follows that struct's
    // initializer. @MAX_PASSES@ follows kMaxUnaskedPasses. No mark is a substring of another: the
    // leading @ keeps @CAPACITY@ out of @NEXT_CAPACITY@ and @DEFAULT_SEED@ out of
    // @DEFAULT_PLAN_SEED@. A new mark must keep that, or find would replace part of a longer mark
    // first.
    const std::pair<const char*, std::string> marks[] = {
        {"@RESULTS@", results},
        {"@MAX_PASSES@", std::to_string(kMaxUnaskedPasses)},
        {"@CAPACITY@", std::to_string(Vandrix::Capacity)},
        {"@NEXT_CAPACITY@", std::to_string(Vandrix::Capacity - 1)},
        {"@DEFAULT_RUNS@", std::to_string(stats::SimulationPlan().runs)},
        {"@DEFAULT_SEED@", std::to_string(SimulateOptions::kDefaultSeed)},
        {"@MAX_REPLAYS@", std::to_string(stats::kMaxReplays)},
        {"@DEFAULT_REPLAYS@", std::to_string(stats::kDefaultReplays)},
        {"@DEFAULT_PLAN_RUNS@", std::to_string(PlanOptions::kDefaultRuns)},
        {"@DEFAULT_PLAN_SEED@", std::to_string(PlanOptions::kDefaultSeed)},
        {"@DEFAULT_PLAN_REPLAYS@", std::to_string(PlanOptions::kDefaultReplays)},
        {"@DEFAULT_WANTED@", TextNumber(PlanOptions::kDefaultWanted)},
    };
    // Marks are handled one after another, each over the whole text as it now stands. A later mark
    // is therefore also found inside text that an earlier mark inserted, such as the @RESULTS@
    // block. A mark with no entry in the table is printed as written.
    for (const auto& mark : marks) {
        // Each search resumes just past the inserted text, so every occurrence is replaced exactly
        // once. Without the advance on the line below, a replacement that contained its own mark
        // would be found again without end.
        for (std::size_t at = text.find(mark.first); at != std::string::npos; at = text.find(mark.first, at)) {
            text.replace(at, std::char_traits<char>::length(mark.first), mark.second);
            at += mark.second.size();
        }
    }
    // fputs adds no newline; each text already ends with one after its last line.
    std::fputs(text.c_str(), stdout);
}

}  // namespace

// The char array converts into the std::string that PrintFilled takes by value, so marks are
// replaced in a copy and kHelp keeps its marks for any later call.
void PrintHelp() { PrintFilled(kHelp); }

// Same filling for the simulate text; its defaults come from stats::SimulationPlan and
// SimulateOptions.
void PrintSimulateHelp() { PrintFilled(kSimulateHelp); }

// Same filling for the plan text; its defaults come from PlanOptions.
void PrintPlanHelp() { PrintFilled(kPlanHelp); }

}  // namespace cli
