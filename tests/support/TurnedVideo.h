#pragma once

#include <string>

namespace pocketreel::test {

// A video as a phone stores it: 640 x 360 H.264 with AAC sound in a MOV whose display matrix
// says to turn the picture by degrees (0 writes none). Its picture is four coloured quarters,
// red, green, blue and yellow in reading order, so that a picture shown turned or mirrored
// tells. Fails the test (ADD_FAILURE) and returns false when ffmpeg does.
bool MakeTurnedVideo(const std::string& path, int degrees);

// Copies the streams of the video stored into a MOV at path whose display matrix says to turn
// the picture by degrees. Fails the test (ADD_FAILURE) and returns false when ffmpeg does.
bool CopyTurned(const std::string& stored, int degrees, const std::string& path);

// The colours of the four quarters in reading order, one letter each ("RGBY" for the picture
// as stored), of the first picture ffmpeg decodes from path, turned upright as ffmpeg turns it
// for a conversion. Empty when ffmpeg fails.
std::string UprightQuarterColours(const std::string& path);

// The letter of the quarter colour nearest to a pixel.
char QuarterColourName(int red, int green, int blue);

// The quarter colours of a frame shown (QImage, or any image with width(), height() and
// pixel(x, y) as 0xAARRGGBB), read at the middle of each quarter.
template <typename Image> std::string QuarterColoursOf(const Image& image) {
    std::string names;
    for (const int y : {image.height() / 4, image.height() * 3 / 4}) {
        for (const int x : {image.width() / 4, image.width() * 3 / 4}) {
            const unsigned pixel = image.pixel(x, y);
            names += QuarterColourName(static_cast<int>((pixel >> 16) & 0xff),
                                       static_cast<int>((pixel >> 8) & 0xff),
                                       static_cast<int>(pixel & 0xff));
        }
    }
    return names;
}

} // namespace pocketreel::test
