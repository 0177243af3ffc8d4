#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <QtEndian>

#include <cstdint>

namespace graphics {
namespace {

const char* const InvalidBitmap = "Bitmap image is not valid";

constexpr qint64 FileHeaderSize = 14;
constexpr qint64 InfoHeaderSize = 40;

[[noreturn]] void invalid()
{
    throw EInvalidGraphic(QString::fromLatin1(InvalidBitmap));
}

class Reader {
public:
    explicit Reader(const QByteArray& data)
        : bytes_(reinterpret_cast<const uchar*>(data.constData())), size_(data.size())
    { }

    qint64 size() const { return size_; }
    const uchar* at(qint64 offset, qint64 length) const
    {
        // The bound is written as length > size_ - offset so it cannot overflow: with size 100,
        // offset 90 and length 20, 20 > 10 fails, whereas offset + length could wrap for huge
        // values.
        if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset)
            invalid();
        return bytes_ + offset;
    }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(at(offset, 2)); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(at(offset, 4)); }
    qint32 i32(qint64 offset) const { return qFromLittleEndian<qint32>(at(offset, 4)); }

private:
    const uchar* bytes_;
    qint64 size_;
};

}  // namespace

QImage DecodeBitmap(const QByteArray& data)
{
    const Reader in(data);
    if (in.size() < FileHeaderSize + InfoHeaderSize || in.u16(0) != 0x4D42)  // "BM"
        invalid();
    const qint64 pixelsAt = in.u32(10);
    const qint64 headerSize = in.u32(14);
    const qint64 width = in.i32(18);
    const qint64 signedHeight = in.i32(22);
    const int bits = in.u16(28);
    const quint32 compression = in.u32(30);
    const qint64 colorsUsed = in.u32(46);
    if (headerSize < InfoHeaderSize || compression != 0 || width <= 0 || signedHeight == 0)
        invalid();
    if (bits != 24 && bits != 8 && bits != 4 && bits != 1)
        invalid();
    const bool bottomUp = signedHeight > 0;
    const qint64 height = bottomUp ? signedHeight : -signedHeight;
    // Rows are padded to whole 32-bit words: a 10-pixel 24-bit row has 240 bits, (240+31)/32 = 8
    // words, which is 32 bytes.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    // The rows must all be there: this also bounds the size of the image made below.
    const uchar* pixels = in.at(pixelsAt, stride * height);

    QList<QRgb> palette;
    if (bits <= 8) {
        const qint64 maxColors = qint64(1) << bits;
        // A count of zero means the full 2^bits table, and larger counts are clamped, so an 8-bit
        // file that claims 300 colours reads 256 entries.
        const qint64 count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        const uchar* entry = in.at(FileHeaderSize + headerSize, count * 4);
        for (qint64 i = 0; i < count; ++i, entry += 4)
            palette.append(qRgb(entry[2], entry[1], entry[0]));
        // Pads a short palette with black so that every index a pixel can hold is in range; for
        // example, a 4-bit file with 3 entries still gets 16.
        palette.resize(maxColors, qRgb(0, 0, 0));
    }

    // Held as the windows' own pixel format, so that drawing it is a plain copy.
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        invalid();
    for (qint64 y = 0; y < height; ++y) {
        const uchar* row = pixels + (bottomUp ? height - 1 - y : y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        if (bits == 24) {
            for (qint64 x = 0; x < width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            continue;
        }
        for (qint64 x = 0; x < width; ++x) {
            const qint64 bit = x * bits;
            // Takes each index from the high bits first: at 4 bits, x = 3 gives bit 12, byte 1,
            // shift 8-4-4 = 0 and mask 15, which is the low nibble.
            out[x] = palette[(row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1)];
        }
    }
    return image;
}

}  // namespace graphics
