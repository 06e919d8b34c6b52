#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace pocketreel {

// How a child process is started: its program and arguments (no shell), its environment,
// where its standard descriptors point, and what ties it to its parent.
//
// A child never outlives its parent: it gets parentDeathSignal when the thread that started
// it ends (the kernel's rule: it is the starting thread, not the whole process, that counts,
// so a child must be started by a thread that stays until the child has ended). A parent
// that has died between the fork and that request is caught too: the child compares its
// parent with the one saved before the fork and goes at once.
//
// The child starts with no blocked signals and every signal at its default, whatever the
// parent had set up (a handler, an ignored SIGPIPE, blocked termination signals).
struct ChildLaunch {
    std::vector<std::string> argv; // argv[0] names the program
    // Look argv[0] up on PATH when it holds no "/"; otherwise it is a path.
    bool searchPath = false;
    // The child's environment; empty: the caller's.
    std::vector<std::string> environment;
    bool inheritEnvironment = true;
    // stdin is /dev/null; stdout is /dev/null unless placed below.
    // Descriptors placed in the child: (descriptor of the parent, number in the child), in
    // order, as dup2 does them.
    std::vector<std::pair<int, int>> placed;
    // Every descriptor from this number up is closed in the child.
    int firstClosed = 3;
    // The child leads a process group of its own, so its whole group can be ended at once.
    bool ownProcessGroup = false;
    int parentDeathSignal = 0;
};

// Starts the child. Returns its process id, or -1 with errno telling why it could not start
// (the program missing or not executable included: exec's own failure is reported here).
pid_t LaunchChild(const ChildLaunch& launch);

} // namespace pocketreel
