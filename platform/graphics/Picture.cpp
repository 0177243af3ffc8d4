#include "graphics/Picture.h"

#include "system/SysUtils.h"

#include <QFile>
#include <QFileInfo>

namespace graphics {

QImage LoadPicture(const QString& resourceOrPath)
{
    QFile file(resourceOrPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString::fromLatin1(SysText::FOpenError).arg(resourceOrPath, file.errorString()));
    const QByteArray data = file.readAll();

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
