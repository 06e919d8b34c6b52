// Writes the demuxers of the FFmpeg the program is built with that a source may be read with
// (every one but the playlists, MediaFormats.h), as one C++ string literal, into the file
// named by its argument. The front-ends give the list to ffmpeg without loading FFmpeg's
// libraries themselves, which would cost each of them as long as ffmpeg's own start.

#include "MediaFormats.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argc > 0 ? argv[0] : "ListMediaDemuxers");
        return 2;
    }
    std::string names;
    void* position = nullptr;
    while (const AVInputFormat* format = av_demuxer_iterate(&position)) {
        const std::string name = format->name;
        if (name.find_first_of("\"\\") != std::string::npos)
            return 1; // no demuxer is named so; it would not be a string literal
        if (pocketreel::IsPlaylistDemuxer(name))
            continue;
        if (!names.empty())
            names += ',';
        names += name;
    }
    const std::string temporary = std::string(argv[1]) + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "\"" << names << "\"\n";
        if (!out.flush())
            return 1;
    }
    return std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
