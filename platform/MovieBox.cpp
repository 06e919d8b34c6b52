#include "MovieBox.h"

#include "FileDescriptor.h"
#include "core/MovieBoxes.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace pocketreel {

namespace {

// A PSP video's movie box holds its sample tables: a few hundred kilobytes for hours of
// video. Anything bigger is no such video, and is not worth reading for a tooltip.
constexpr std::uint64_t kLargestMovieBox = 32u << 20;
// A damaged file could chain tiny boxes without end; a PSP video has a handful.
constexpr int kMostTopLevelBoxes = 4096;

bool ReadAt(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

} // namespace

std::optional<std::string> ReadMovieBox(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (!file.Valid() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    std::uint64_t offset = 0;
    for (int box = 0; box < kMostTopLevelBoxes && offset + 8 <= fileSize; ++box) {
        char header[16];
        if (!ReadAt(file.Get(), header, 8, static_cast<off_t>(offset)))
            return std::nullopt;
        std::uint64_t size = BigEndianNumber(std::string_view(header, 8), 0, 4);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (offset + 16 > fileSize ||
                !ReadAt(file.Get(), header + 8, 8, static_cast<off_t>(offset + 8)))
                return std::nullopt;
            size = BigEndianNumber(std::string_view(header, 16), 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - offset; // to the end of the file
        }
        if (size < headerSize || size > fileSize - offset)
            return std::nullopt;
        if (std::string_view(header + 4, 4) == "moov") {
            const std::uint64_t contentSize = size - headerSize;
            if (contentSize > kLargestMovieBox)
                return std::nullopt;
            std::string content(static_cast<std::size_t>(contentSize), '\0');
            if (!ReadAt(file.Get(), content.data(), content.size(),
                        static_cast<off_t>(offset + headerSize)))
                return std::nullopt;
            return content;
        }
        offset += size;
    }
    return std::nullopt;
}

} // namespace pocketreel
