#pragma once

#include "core/TransferSources.h"

#include <string>
#include <vector>

namespace pocketreel {

// Object names of the transfer's dialogs, so that they can be found and answered.
inline constexpr char kTransferProgressName[] = "transferProgress";
inline constexpr char kReplaceQuestionName[] = "replaceQuestion";
inline constexpr char kTransferErrorName[] = "transferError";

// Copies or moves all sources into the destination folder as one operation, the way a
// desktop shell does: a progress dialog with "Cancel", a question before a file of the same
// name is replaced (Yes / Yes to All / No / Cancel; nothing is ever renamed) and a dialog
// for an error, which ends the operation. Transfers that do not fit on the destination are
// refused up front with one error (caption "Error") saying how much is needed and free. The files
// travel on a worker thread while the window stays responsive; the call returns when the operation
// is over. Returns true when an error occurred or the user cancelled. An empty list is nothing to
// do and shows nothing.
bool ShellTransfer(const std::vector<std::string>& sources, const std::string& destination,
                   TransferKind kind);

} // namespace pocketreel
