#pragma once

#include <string>

namespace pocketreel {

// Removes from a folder the temporary files of transfers (TransferTemporaryName, and the
// form earlier versions used), of the encoder front-ends (EncoderTemporaryName) and the
// pre-pass files of the program (PrePassFileName) whose writer no longer runs: a crash, a
// kill or a pulled device leaves them behind, as big as the video, and nothing else would
// ever remove them. For a transfer's or a pre-pass file, a process id that now belongs to
// another program counts as ended; the files of this process and of other running copies of
// this program stay, and a front-end's file stays while its id runs.
// Returns how many files were removed.
int RemoveStaleTemporaries(const std::string& folder);

// The same inside a folder already open (a descriptor from OpenFolder).
int RemoveStaleTemporariesAt(int folderFd);

} // namespace pocketreel
