/*
 * Builds a turned test video and reads back how its picture comes out. MakeTurnedVideo encodes the
 * four-quarter pattern to an intermediate H.264 MOV beside the target, CopyTurned stream-copies it
 * with a rotate tag into the final file, and the intermediate is then removed.
 * UprightQuarterColours decodes the first frame to a PPM through a pipe and samples it with
 * QuarterColoursOf, which names each sample by its nearest entry in kQuarterColours.
 */
#include "TurnedVideo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace pocketreel::test {

namespace {

struct QuarterColour {
    char name;
    int red, green, blue;
};

// Reference colours for QuarterColourName, one letter for each of the four sources in kQuarters.
constexpr QuarterColour kQuarterColours[] = {
    {'R', 255, 0, 0}, {'G', 0, 255, 0}, {'B', 0, 0, 255}, {'Y', 255, 255, 0}};

// Four 320x180 solid colours, each 2 s long, stacked two by two into one 640x360 picture: red and
// lime on top, blue and yellow below.
constexpr const char* kQuarters = "color=red:s=320x180:d=2[r];color=lime:s=320x180:d=2[g];"
                                  "color=blue:s=320x180:d=2[b];color=yellow:s=320x180:d=2[y];"
                                  "[r][g]hstack[top];[b][y]hstack[bottom];[top][bottom]vstack";

bool Ffmpeg(std::vector<std::string> arguments, const std::string& output) {
    // Every call gets the same leading options and the output as its last argument; -y overwrites
    // an existing file.
    arguments.insert(arguments.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    arguments.push_back(output);
    const ProcessResult result = RunProgram(arguments);
    if (result.exitCode != 0)
        ADD_FAILURE() << "ffmpeg could not make " << output << ":\n" << result.output;
    return result.exitCode == 0;
}

} // namespace

bool MakeTurnedVideo(const std::string& path, int degrees) {
    const std::string stored = path + ".stored.mov";
    // && skips CopyTurned when the first encode fails; the intermediate is removed either way.
    const bool made =
        Ffmpeg({"-f", "lavfi", "-i", kQuarters, "-f", "lavfi", "-i", "sine=frequency=440:d=2",
                "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"},
               stored) &&
        CopyTurned(stored, degrees, path);
    std::filesystem::remove(stored);
    return made;
}

// ffmpeg writes the display matrix only when it copies the stream, not when it encodes it.
bool CopyTurned(const std::string& stored, int degrees, const std::string& path) {
    return Ffmpeg(
        {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(degrees)}, path);
}

std::string UprightQuarterColours(const std::string& path) {
    const ProcessResult result =
        RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1", "-c:v",
                    "ppm", "-f", "image2pipe", "-"});
    if (result.exitCode != 0)
        return {};
    // A binary PPM: "P6", width, height, the largest value 255, one blank, then RGB triplets.
    std::istringstream header(result.output);
    std::string magic;
    int width = 0;
    int height = 0;
    int largest = 0;
    if (!(header >> magic >> width >> height >> largest) || magic != "P6" || largest != 255)
        return {};
    // tellg stands just after the digits of the largest value; the +1 skips the single whitespace
    // byte before the pixel data.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    // The pixel data must hold width*height*3 bytes after start, e.g. 691200 bytes for 640x360.
    if (result.output.size() < start + static_cast<std::size_t>(width) * height * 3)
        return {};
    struct PpmImage {
        const std::string& bytes;
        std::size_t start;
        int w, h;
        int width() const { return w; }
        int height() const { return h; }
        // Packs a pixel as 0xRRGGBB with no alpha byte, which QuarterColoursOf unpacks with the
        // same shifts.
        unsigned pixel(int x, int y) const {
            const std::size_t at = start + (static_cast<std::size_t>(y) * w + x) * 3;
            const auto channel = [&](std::size_t offset) {
                return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + offset]));
            };
            return channel(0) << 16 | channel(1) << 8 | channel(2);
        }
    };
    return QuarterColoursOf(PpmImage{result.output, start, width, height});
}

char QuarterColourName(int red, int green, int blue) {
    char nearest = '?';
    int best = std::numeric_limits<int>::max();
    for (const QuarterColour& colour : kQuarterColours) {
        const int distance = (red - colour.red) * (red - colour.red) +
                             (green - colour.green) * (green - colour.green) +
                             (blue - colour.blue) * (blue - colour.blue);
        // Squared distance picks the nearest reference, and strict < keeps the earlier one on a
        // tie: (200, 30, 20) lies 4325 from red and much farther from the rest, giving 'R'.
        if (distance < best) {
            best = distance;
            nearest = colour.name;
        }
    }
    return nearest;
}

} // namespace pocketreel::test
