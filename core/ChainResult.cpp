#include "ChainResult.h"

#include "IntegerText.h"
#include "Paths.h"

namespace pocketreel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string LastLine(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    const std::size_t newline = text.rfind('\n');
    return std::string(newline == std::string_view::npos ? text : text.substr(newline + 1));
}

std::string ChainResult::Reason() const {
    if (Succeeded())
        return {};
    if (WasCancelled)
        return "cancelled";
    if (!StartError.empty())
        return "could not start " + FailedProgram + ": " + StartError;
    if (Signal != 0)
        return "ended by signal " + (SignalName.empty() ? IntToStr(Signal) : SignalName);
    std::string line = LastLine(ErrorOutput);
    const std::string prefix = FileNameTail(FailedProgram) + ": ";
    if (prefix.size() > 2 && line.starts_with(prefix))
        line.erase(0, prefix.size());
    if (!line.empty())
        return line;
    return "exit status " + IntToStr(Status);
}

} // namespace pocketreel
