#pragma once
// Decoding of the pictures that image controls carry. Every failure throws EInvalidGraphic
// (system/SysUtils.h); nothing here exits the process or prints.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace graphics {

// Baseline and progressive JPEG; greyscale and CMYK pictures come out as RGB.
QImage DecodeJpeg(const QByteArray& data);

// Uncompressed Windows bitmap of 24, 8, 4 or 1 bits per pixel, bottom-up or top-down.
QImage DecodeBitmap(const QByteArray& data);

// A resource (":/notes/banner.bmp") or a file, chosen by its extension: .jpg/.jpeg and .bmp
// through the decoders above, anything else through Qt's readers. A file that cannot be
// read throws EFOpenError.
QImage LoadPicture(const QString& resourceOrPath);

}  // namespace graphics
