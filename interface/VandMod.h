/* VandMod: one-shot sensitivity testing for spreadsheet workbooks.
 *
 * Every argument is a pointer; the library copies what it needs, computes, and
 * returns. It keeps no state between calls, so the exports may be called in any
 * order, from any thread. Doubles are IEEE 754 binary64, counts and flags 32-bit
 * signed integers, outcomes one byte per shot (0: the code 0, anything else: the
 * code 1), texts NUL-terminated ANSI strings. Inputs are never written.
 *
 * On Windows the exports use the stdcall convention and are exported under their
 * plain, undecorated names, so a VBA Declare statement or GetProcAddress finds
 * them as written here.
 */
#ifndef VANDMOD_H
#define VANDMOD_H

#include <stdint.h>

#if defined(_WIN32)
#define VANDMOD_CALL __stdcall
#else
#define VANDMOD_CALL
#endif

/* When the library itself is built: a 32-bit host guarantees only 4-byte stack
 * alignment, so the exports realign the stack before any SSE spill; the native
 * build exports nothing but these functions. */
#if defined(VANDMOD_BUILDING) && defined(_WIN32) && defined(__i386__)
#define VANDMOD_API __attribute__((force_align_arg_pointer))
#elif defined(VANDMOD_BUILDING) && !defined(_WIN32)
#define VANDMOD_API __attribute__((visibility("default")))
#else
#define VANDMOD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Proposes the stimulus level of the next shot (shot number *count, counting
 * from 0) by up-and-down bisection between the two limits.
 *
 *   levels, outcomes   the *count shots so far (0 <= *count <= 499)
 *   upperLimit         reference after a non-response when no final run balances
 *   lowerLimit         reference after a response when no final run balances
 *   polarity           non-zero: outcome code 1 is the response; zero: code 0 is
 *   languageName, folderPath   accepted and unused; may be null
 *
 * Returns the level. Returns a quiet NaN, reading nothing from the arrays, when
 * *count is outside 0..499 or any pointer other than the two texts is null.
 */
VANDMOD_API double VANDMOD_CALL BerechneBelastung(const double* levels, const uint8_t* outcomes,
                                                  const int32_t* count, const double* upperLimit,
                                                  const double* lowerLimit, const int32_t* polarity,
                                                  const char* languageName, const char* folderPath);

typedef double(VANDMOD_CALL* BerechneBelastungFn)(const double*, const uint8_t*, const int32_t*,
                                                   const double*, const double*, const int32_t*,
                                                   const char*, const char*);

/* Evaluates a complete series: fits a normal response curve by maximum
 * likelihood and derives the corrected Sigma and the confidence bounds.
 *
 *   levels, outcomes, count   the series (0 <= *count <= 500)
 *   upperLimit, lowerLimit    seed the start values of the fit
 *   confidenceLevel           percent, strictly between 50 and 99.9999
 *   probabilityLevel          percent, the response probability of the quantile
 *                             bounds, strictly between 50 and 99.9999
 *   mue ... quantileLower     the nine results (outputs, written, never read)
 *   polarity                  non-zero: outcome code 1 is the response
 *   languageName, folderPath  accepted and unused; may be null
 *
 * Always returns 0.0 and writes every non-null output. An output is NaN where
 * the series or the percent levels give it no value: all nine for an empty
 * series, the last seven for a percent level out of range, the Sigma bounds
 * when the series is too short for any degree of freedom. A count outside
 * 0..500 or a null input pointer gives NaN in every output, and the arrays are
 * not read. If the fit has not settled after 1001 passes, a modal Yes/No box
 * captioned "Fehler" asks after every further pass whether to go on; after No,
 * quantileLower is -1.
 */
VANDMOD_API double VANDMOD_CALL BerechneErgebnis(
    const double* levels, const uint8_t* outcomes, const int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, double* mue,
    double* sigma, double* sigmaCorrected, double* mueUpper, double* mueLower, double* sigmaLower,
    double* sigmaUpper, double* quantileUpper, double* quantileLower, const int32_t* polarity,
    const char* languageName, const char* folderPath);

typedef double(VANDMOD_CALL* BerechneErgebnisFn)(const double*, const uint8_t*, const int32_t*, const double*,
                                                  const double*, const double*, const double*, double*, double*,
                                                  double*, double*, double*, double*, double*, double*, double*,
                                                  const int32_t*, const char*, const char*);

/* The status of an evaluation, as BerechneLikelihoodGrenzen and BerechneKalibrierteGrenzen report it. */
#define VANDMOD_STATUS_OK 0                  /* the fit settled with a positive, finite Sigma */
#define VANDMOD_STATUS_EMPTY 1               /* no shots */
#define VANDMOD_STATUS_NO_OVERLAP 2          /* every response at or above every non-response, or
                                                one kind of outcome only: no estimate exists */
#define VANDMOD_STATUS_SIGMA_NOT_POSITIVE 3  /* the outcomes overlap, but the fit ended with Sigma <= 0 */
#define VANDMOD_STATUS_STOPPED 4             /* the fit had not settled after 1001 passes */
#define VANDMOD_STATUS_NOT_FINITE 5          /* Mue or Sigma not finite for another reason */
#define VANDMOD_STATUS_BAD_INPUT (-1)        /* count outside 0..500, another input out of its range
                                                or a null input pointer */

/* Tells whether BerechneErgebnis's fit of the series is an estimate at all,
 * and gives likelihood-ratio (profile-likelihood) bounds beside its asymptotic
 * ones. Inputs as for BerechneErgebnis; never asks the user anything.
 *
 *   status                    one of the VANDMOD_STATUS_ codes above. The fit
 *                             is BerechneErgebnis's own; where it would ask
 *                             whether to go on after 1001 passes, it stops as
 *                             after the answer No, and the status is
 *                             VANDMOD_STATUS_STOPPED.
 *   mueUpper, mueLower        ends of the region of Mue
 *   sigmaLower, sigmaUpper    ends of the region of Sigma (lower end 0 when the
 *                             outcomes do not overlap)
 *   quantileUpper             upper end of the region of the level at response
 *                             probability probabilityLevel
 *   quantileLower             lower end of the region of the level at response
 *                             probability 100 - probabilityLevel
 *
 * Each region is {theta : 2 (l_max - l_profile(theta)) <= chi-square_1(C)}
 * with C the confidence level, l_max the largest log-likelihood of the probit
 * model (its supremum when the outcomes do not overlap): a two-sided region at
 * confidence C, read as BerechneErgebnis's bounds are. An end that does not
 * exist is +inf or -inf. All six are NaN for an empty series, a level that is
 * not finite or a percent level out of range. Always returns 0.0 and writes
 * every non-null output; a count outside 0..500 or a null input gives
 * VANDMOD_STATUS_BAD_INPUT and NaN bounds, and the arrays are not read.
 */
VANDMOD_API double VANDMOD_CALL BerechneLikelihoodGrenzen(
    const double* levels, const uint8_t* outcomes, const int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, int32_t* status,
    double* mueUpper, double* mueLower, double* sigmaLower, double* sigmaUpper, double* quantileUpper,
    double* quantileLower, const int32_t* polarity, const char* languageName, const char* folderPath);

typedef double(VANDMOD_CALL* BerechneLikelihoodGrenzenFn)(const double*, const uint8_t*, const int32_t*,
                                                           const double*, const double*, const double*,
                                                           const double*, int32_t*, double*, double*, double*,
                                                           double*, double*, double*, const int32_t*, const char*,
                                                           const char*);

/* The likelihood-ratio bounds of BerechneLikelihoodGrenzen with each end's
 * cut-off calibrated for the test that was actually run, where the chi-square
 * cut-off holds only for a large one: for each end the fit is held at the
 * likelihood-ratio end, the whole test (BerechneBelastung's rule, the same
 * limits, polarity and number of shots) is fired again *replays times under
 * that truth, and the end takes its cut-off from the likelihood-ratio
 * statistics of the replays that have an estimate, so that it misses the truth
 * at its share (1 - C) / 2 of the time.
 * Inputs as for BerechneErgebnis; never asks the user anything.
 *
 *   replays                   how many replays per end, 1..100000 (500 is the
 *                             default of the workbook function and the
 *                             program); the test is fired 7.5 times replays
 *                             in all (a quarter of them first, to find where
 *                             each end lies), about 0.008 ms a firing of 30
 *                             shots and 0.12 ms of 500: 31 ms for 30 shots at
 *                             500, under two minutes for 100000 of 500 shots
 *   seed                      any value: the replays are drawn from streams
 *                             that this number names, so the same seed gives
 *                             the same bits on every build and every host
 *   status                    one of the VANDMOD_STATUS_ codes, as
 *                             BerechneLikelihoodGrenzen gives it
 *   mueUpper ... quantileLower    the six ends, in BerechneLikelihoodGrenzen's
 *                             order and read as its ends are
 *   mueUpperError ... quantileLowerError
 *                             the Monte-Carlo standard error of each end, in
 *                             the end's own unit: how far it would move with
 *                             other replays (more replays shrink it as
 *                             1 / sqrt(replays)); NaN where the end is not
 *                             finite or was not calibrated, +inf where other
 *                             replays might well leave the end unbounded; the
 *                             ends of Sigma's upper side and the quantiles
 *                             can move by up to 1.5 times it (see README)
 *
 * A series whose status is not VANDMOD_STATUS_OK has no fit to replay: its
 * ends are the likelihood-ratio ends with the chi-square cut-off, those of
 * BerechneLikelihoodGrenzen (an end the data leave open is +inf or -inf,
 * Sigma's lower end 0 without overlap), and every error is NaN; check the
 * status before quoting an end. With few shots a calibrated end can be
 * infinite where the likelihood-ratio one is finite: the replays ask for more
 * than the series can bound. All twelve are NaN for an empty series, a
 * level that is not finite or a percent level out of range. Always returns
 * 0.0 and writes every non-null output; a count outside 0..500, *replays
 * outside 1..100000 or a null input gives VANDMOD_STATUS_BAD_INPUT and NaN in
 * all twelve, and the arrays are not read.
 */
VANDMOD_API double VANDMOD_CALL BerechneKalibrierteGrenzen(
    const double* levels, const uint8_t* outcomes, const int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, const int32_t* replays,
    const int32_t* seed, int32_t* status, double* mueUpper, double* mueLower, double* sigmaLower, double* sigmaUpper,
    double* quantileUpper, double* quantileLower, double* mueUpperError, double* mueLowerError,
    double* sigmaLowerError, double* sigmaUpperError, double* quantileUpperError, double* quantileLowerError,
    const int32_t* polarity, const char* languageName, const char* folderPath);

typedef double(VANDMOD_CALL* BerechneKalibrierteGrenzenFn)(const double*, const uint8_t*, const int32_t*,
                                                            const double*, const double*, const double*,
                                                            const double*, const int32_t*, const int32_t*,
                                                            int32_t*, double*, double*, double*, double*, double*,
                                                            double*, double*, double*, double*, double*, double*,
                                                            double*, const int32_t*, const char*, const char*);

/* The next level by a test method of the caller's choice (BerechneBelastung
 * gives that of the library's own rule, method 0 without resolution here).
 *
 *   levels, outcomes, count   the series so far (0 <= *count <= 499)
 *   upperLimit, lowerLimit    the limits of the library's rule; for Neyer and
 *                             3pod the range the engineer expects Mue in
 *   method                    0 the library's rule, 1 Bruceton up-and-down,
 *                             2 Neyer's D-optimal method, 3 3pod
 *   stepSize, start           Bruceton: the step (> 0) and the first level
 *                             (NaN: midway between the limits)
 *   sigmaGuess                Neyer and 3pod: a guess of Sigma (> 0)
 *   probabilityLevel          3pod: the response probability in percent its
 *                             last phase homes in on
 *   phaseTwoShots, phaseThreeShots
 *                             3pod: the shots of its second and third phase
 *   resolution                the level rounded to a multiple of it; 0: not
 *   polarity                  1: outcome 1 is the response; 0: outcome 0 is
 *
 * A parameter a method does not use is not looked at (pass NaN or 0).
 * Returns the level, or a quiet NaN where the method has none: *count outside
 * 0..499 (the arrays are not read), a null pointer other than the two texts,
 * a method outside 0..3, a parameter the method needs missing or out of range.
 */
VANDMOD_API double VANDMOD_CALL BerechneBelastungNachMethode(
    const double* levels, const uint8_t* outcomes, const int32_t* count, const double* upperLimit,
    const double* lowerLimit, const int32_t* method, const double* stepSize, const double* start,
    const double* sigmaGuess, const double* probabilityLevel, const int32_t* phaseTwoShots,
    const int32_t* phaseThreeShots, const double* resolution, const int32_t* polarity, const char* languageName,
    const char* folderPath);

typedef double(VANDMOD_CALL* BerechneBelastungNachMethodeFn)(const double*, const uint8_t*, const int32_t*,
                                                              const double*, const double*, const int32_t*,
                                                              const double*, const double*, const double*,
                                                              const double*, const int32_t*, const int32_t*,
                                                              const double*, const int32_t*, const char*,
                                                              const char*);

/* Shows the modal information dialog: title, version, contact lines, a picture
 * and the program's web address. The caption is German for languageName
 * exactly "Deutsch", English for any other text or null. Returns 0 when the
 * dialog has been closed (OK, Enter, Alt+O, the close box), whatever happened.
 */
VANDMOD_API int32_t VANDMOD_CALL ShowInfo(const char* languageName, const char* folderPath);

typedef int32_t(VANDMOD_CALL* ShowInfoFn)(const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif /* VANDMOD_H */
