/*
 * Loads a picture from a Qt resource or a file and decodes it by its extension. Uncompressed
 * resources are decoded in place through fromRawData without a copy; compressed resources and
 * plain paths are read through QFile, whose open failure becomes EFOpenError.
 */
#include "graphics/Picture.h"

#include "system/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace graphics {

QImage LoadPicture(const QString& resourceOrPath)
{
    QByteArray data;
    // A path that does not start with ':' gets an empty resource name, so it is never taken for a
    // resource.
    const QResource resource(resourceOrPath.startsWith(u':') ? resourceOrPath : QString());
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()) {
        // Built-in pictures are decoded where they lie in the program image.
        data = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    } else {
        QFile file(resourceOrPath);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QString::fromLatin1(SysText::FOpenError).arg(resourceOrPath, file.errorString()));
        data = file.readAll();
    }

    // The suffix is lowercased, so a name ending in .BMP still goes to the bitmap decoder.
    const QString suffix = QFileInfo(resourceOrPath).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return DecodeJpeg(data);
    if (suffix == u"bmp")
        return DecodeBitmap(data);
    QImage image;
    if (!image.loadFromData(data, suffix.toLatin1().constData()))
        throw EInvalidGraphic(QStringLiteral("Picture data is not valid (.%1)").arg(suffix));
    return image;
}

}  // namespace graphics
