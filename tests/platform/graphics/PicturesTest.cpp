#include "JpegWriter.h"
#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The programs' picture folders, found from this source file's place in the tree.
QString SourceRoot()
{
    return QString::fromStdString(
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string());
}

struct Committed {
    const char* file;  // below the source root
    int width, height;
};

std::vector<Committed> CommittedPictures()
{
    std::vector<Committed> pictures = {
        {"notes/pictures/splash.bmp", 500, 400},
        {"notes/pictures/banner.bmp", 753, 97},
        {"notes/pictures/emblem.jpg", 60, 60},
        {"notes/pictures/mainicon.png", 32, 32},
        {"notes/pictures/formicon.png", 32, 32},
        {"notes/pictures/about-credits.bmp", 145, 57},
        {"notes/pictures/about-rvf.bmp", 73, 65},
        {"notes/pictures/report-banner.bmp", 665, 41},
        {"filetool/pictures/banner.jpg", 673, 33},
        {"filetool/pictures/logo.bmp", 249, 65},
        {"filetool/pictures/mainicon.png", 32, 32},
        {"filetool/pictures/about-left.jpg", 97, 33},
        {"filetool/pictures/about-right.jpg", 97, 33},
        {"filetool/pictures/about-logo.bmp", 73, 65},
        {"filetool/pictures/description-banner.jpg", 305, 81},
    };
    static const char* const menuIcons[] = {
        "notes/pictures/menu00.png", "notes/pictures/menu01.png", "notes/pictures/menu02.png",
        "notes/pictures/menu03.png", "notes/pictures/menu04.png", "notes/pictures/menu05.png",
        "notes/pictures/menu06.png", "notes/pictures/menu07.png", "notes/pictures/menu08.png",
        "notes/pictures/menu09.png", "notes/pictures/menu10.png", "notes/pictures/menu11.png",
        "notes/pictures/menu12.png", "notes/pictures/menu13.png", "notes/pictures/menu14.png",
        "notes/pictures/menu15.png", "notes/pictures/menu16.png", "notes/pictures/menu17.png",
    };
    for (const char* icon : menuIcons)
        pictures.push_back({icon, 16, 16});
    return pictures;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Pictures, EveryPictureDecodesAtItsSize)
{
    for (const Committed& picture : CommittedPictures()) {
        SCOPED_TRACE(picture.file);
        const QString path = SourceRoot() + "/" + picture.file;
        const QImage image = graphics::LoadPicture(path);
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height));

        const QByteArray data = ReadAll(path);
        if (path.endsWith(".bmp")) {
            EXPECT_EQ(quint8(data[28]), 24) << "bits per pixel";
        } else if (path.endsWith(".jpg")) {
            EXPECT_EQ(StartOfFrame(data), path.endsWith("emblem.jpg") ? 0xC2 : 0xC0);
        } else {
            QSet<QRgb> opaque;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        opaque.insert(image.pixel(x, y));
            EXPECT_LE(opaque.size(), 16) << "icon colours";
        }
    }
}

TEST(Pictures, FoldersHoldNothingElse)
{
    QSet<QString> expected;
    for (const Committed& picture : CommittedPictures())
        expected.insert(QString::fromLatin1(picture.file));
    QSet<QString> found;
    for (const char* folder : {"notes/pictures", "filetool/pictures"})
        for (const QString& name : QDir(SourceRoot() + "/" + folder).entryList(QDir::Files))
            found.insert(QString::fromLatin1(folder) + "/" + name);
    EXPECT_EQ(found, expected);
}

TEST(LoadPicture, ChoosesTheDecoderByExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray jpeg = WriteJpeg(Quadrants(9, 7, false));
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(graphics::LoadPicture(put("upper.JPG", jpeg)).size(), QSize(9, 7));
    EXPECT_EQ(graphics::LoadPicture(put("long.jpeg", jpeg)).size(), QSize(9, 7));
    // Qt would show what there is of a truncated bitmap; the bitmap decoder refuses it.
    const QByteArray bmp = ReadAll(SourceRoot() + "/notes/pictures/about-rvf.bmp");
    EXPECT_THROW(graphics::LoadPicture(put("short.bmp", bmp.left(bmp.size() - 10))), EInvalidGraphic);
    EXPECT_THROW(graphics::LoadPicture(put("broken.jpg", "not a picture")), EInvalidGraphic);
    EXPECT_THROW(graphics::LoadPicture(put("broken.png", "not a picture")), EInvalidGraphic);
}

TEST(LoadPicture, MissingFileNamesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("absent.bmp");
    try {
        graphics::LoadPicture(path);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().startsWith(QString("Cannot open file \"%1\". ").arg(path))) << e.what();
    }
}

}  // namespace
