#pragma once
// Makes JPEG fixtures through libjpeg's compression side.
#include <QByteArray>

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct JpegFixture {
    int width = 0;
    int height = 0;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK; samples interleaved
    std::vector<std::uint8_t> samples;
    bool progressive = false;
    bool adobeMarker = true;  // only for CMYK
};

QByteArray WriteJpeg(const JpegFixture& fixture);

// Four quadrants, red, green, blue and white, in an RGB picture of the given size.
JpegFixture Quadrants(int width, int height, bool progressive);

// The frame marker of a JPEG stream (0xC0 baseline, 0xC2 progressive, ...), or 0 if none.
int StartOfFrame(const QByteArray& data);
