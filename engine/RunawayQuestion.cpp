#include "RunawayQuestion.h"

RunawayAnswer AnswerOf(const RunawayQuestion& ask, const RunawayState& state) noexcept {
    if (!ask) return RunawayAnswer::Stop;
    try {
        return ask(state);
    } catch (...) {
        return RunawayAnswer::Stop;
    }
}
