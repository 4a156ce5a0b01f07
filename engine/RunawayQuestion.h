// What the fit asks its caller when it does not settle.
//
// From pass 1002 on, the maximum-likelihood fit stops after every pass and asks
// whoever called Vandrix::ComputeResult whether to go on. The engine shows
// nothing itself: the DLL's export asks in the application's message box, the
// command-line program on its terminal, a simulator or a test with a function
// of its own. The question gets everything the runaway prompt shows, as it
// stands at the end of the pass.
//
//   Vandrix record;
//   ... fill the series ...
//   record.ComputeResult([](const RunawayState& s) {
//       return s.Iteration < 1010 ? RunawayAnswer::GoOn : RunawayAnswer::Stop;
//   });
#ifndef VANDMOD_ENGINE_RUNAWAY_QUESTION_H
#define VANDMOD_ENGINE_RUNAWAY_QUESTION_H

#include <cstdint>
#include <functional>

// The working values of the fit at the end of a pass, named as the prompt
// labels them. U, T, G and GG are those of the last shot of the pass; Mue and
// Sigma are the values after the pass's step.
struct RunawayState {
    std::int32_t Iteration;  // passes run, this one included
    double D_Mue, D_Sigma;
    double U, UT, T, G, GG;
    double GH, GH2, TGH, T2GH, TGH_Q;
    double P, Q, P_Mue, P_Sigma, Q_Mue, Q_Sigma;
    double Mue1, Sigma1, Mue, Sigma;
};

enum class RunawayAnswer { GoOn, Stop };

// Answers whether the fit goes on. An empty question, or one that throws,
// counts as Stop: a question nobody answered must end what asked it.
using RunawayQuestion = std::function<RunawayAnswer(const RunawayState&)>;

// The answer as the fit takes it: GoOn only when ask exists and answers GoOn.
RunawayAnswer AnswerOf(const RunawayQuestion& ask, const RunawayState& state) noexcept;

#endif
