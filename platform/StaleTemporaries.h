#pragma once

#include <string>

namespace pocketreel {

// Removes from a folder the temporary files of transfers (TransferTemporaryName, and the
// form earlier versions used) and of the encoder front-ends (EncoderTemporaryName) whose
// writer no longer runs: a crash, a kill or a pulled device leaves them behind, as big as
// the video, and nothing else would ever remove them. A process id that now belongs to
// another program counts as ended; the files of this process, of other running copies of
// this program and of running front-ends stay. Returns how many files were removed.
int RemoveStaleTemporaries(const std::string& folder);

// The same inside a folder already open (a descriptor from OpenFolder).
int RemoveStaleTemporariesAt(int folderFd);

} // namespace pocketreel
