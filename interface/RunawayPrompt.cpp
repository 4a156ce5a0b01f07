#include "RunawayPrompt.h"

#include "toolkit/FloatFormat.h"
#include "toolkit/MessageBox.h"

namespace vandmod {

std::string RunawayPromptText(const RunawayState& s, char decimalSeparator) {
    const auto num = [decimalSeparator](double value) { return toolkit::FormatGeneral(value, decimalSeparator); };
    std::string text = "Endlos-Schleife entdeckt. Debug-Info:\n\n";
    text += "Iteration: " + std::to_string(s.Iteration);
    text += "\nD_Mue: " + num(s.D_Mue);
    text += "\nD_Sigma: " + num(s.D_Sigma);
    text += "\nU: " + num(s.U);
    text += "\nUT: " + num(s.UT);
    text += "\nT: " + num(s.T);
    text += "\nG: " + num(s.G);
    text += "\nGG: " + num(s.GG);
    text += "\nGH: " + num(s.GH);
    text += "\nGH2: " + num(s.GH2);
    text += "\nTGH: " + num(s.TGH);
    text += "\nT2GH: " + num(s.T2GH);
    text += "\nTGH_Q: " + num(s.TGH_Q);
    text += "\nP: " + num(s.P);
    text += "\nQ: " + num(s.Q);
    text += "\nP_Mue: " + num(s.P_Mue);
    text += "\nP_Sigma: " + num(s.P_Sigma);
    text += "\nQ_Mue: " + num(s.Q_Mue);
    text += "\nQ_Sigma: " + num(s.Q_Sigma);
    text += "\nMue1: " + num(s.Mue1);
    text += "\nSigma1: " + num(s.Sigma1);
    text += "\nMue: " + num(s.Mue);
    text += "\nSigma: " + num(s.Sigma);
    text += "\n\nSoll mit der Schleife fortgefahren werden ?";
    return text;
}

RunawayAnswer AskInMessageBox(const RunawayState& state) noexcept {
    try {
        const int answer = toolkit::ApplicationMessageBox(RunawayPromptText(state, toolkit::UserDecimalSeparator()),
                                                          "Fehler", toolkit::kMbYesNo | toolkit::kMbIconWarning);
        return answer == toolkit::kIdNo ? RunawayAnswer::Stop : RunawayAnswer::GoOn;
    } catch (...) {
        return RunawayAnswer::Stop;
    }
}

}  // namespace vandmod
