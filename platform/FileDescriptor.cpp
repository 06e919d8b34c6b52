#include "FileDescriptor.h"

#include <fcntl.h>

namespace pocketreel {

FileDescriptor OpenFolder(const char* path) {
    return FileDescriptor(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace pocketreel
