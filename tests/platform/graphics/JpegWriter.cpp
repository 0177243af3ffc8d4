#include "JpegWriter.h"

#include <cstdlib>

QByteArray WriteJpeg(const JpegFixture& fixture)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    const int components = fixture.space == JCS_GRAYSCALE ? 1 : fixture.space == JCS_CMYK ? 4 : 3;
    cinfo.image_width = JDIMENSION(fixture.width);
    cinfo.image_height = JDIMENSION(fixture.height);
    cinfo.input_components = components;
    cinfo.in_color_space = fixture.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (fixture.space == JCS_CMYK)
        cinfo.write_Adobe_marker = fixture.adobeMarker;
    if (fixture.progressive)
        jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    const int stride = fixture.width * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(fixture.samples.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

JpegFixture Quadrants(int width, int height, bool progressive)
{
    // top left red, top right green, bottom left blue, bottom right white
    static const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    JpegFixture fixture{width, height, JCS_RGB, {}, progressive, true};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* px = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            fixture.samples.insert(fixture.samples.end(), px, px + 3);
        }
    return fixture;
}

int StartOfFrame(const QByteArray& data)
{
    const auto byte = [&](qsizetype i) { return i < data.size() ? int(uchar(data[i])) : -1; };
    qsizetype at = 2;  // after SOI
    while (byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        if (marker < 0 || byte(at + 2) < 0 || byte(at + 3) < 0)
            return 0;
        at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    }
    return 0;
}
