#pragma once

#include "FileDescriptor.h"

#include <optional>
#include <string>

namespace pocketreel {

// Tells cheaply whether a mount table changed since it was last looked at, so the drive
// scan runs only when a drive may have come or gone. The kernel's own table
// (/proc/self/mountinfo) signals each mount and unmount on an open descriptor, so a look is
// one poll; any other table (a file that stands in for it) is compared by its content.
class MountTableWatch {
public:
    explicit MountTableWatch(std::string table);

    // True on the first look, after Forget, and whenever the table changed since the
    // previous look.
    bool Changed();

    void Forget() { m_looked = false; }

private:
    std::string m_table;
    FileDescriptor m_kernelTable; // open when the table is the kernel's
    std::optional<std::string> m_content;
    bool m_looked = false;
};

} // namespace pocketreel
