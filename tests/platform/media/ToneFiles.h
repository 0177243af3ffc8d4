#pragma once
// Real music files for the media tests and benchmarks: a tone made with sox, encoded with lame.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tone_files {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "media";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

inline bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Stereo 44.1 kHz sine.
inline bool makeWav(const QString& path, double seconds)
{
    return run(QStringLiteral("sox"),
               {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds), "sine", "440"});
}

// A valid WAV header with not a single sample.
inline bool makeEmptyWav(const QString& path)
{
    return run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "trim", "0", "0"});
}

inline bool makeMp3(const QString& wav, const QString& path)
{
    return run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, path});
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A 30-second tone as WAV and as MP3, in a folder of their own.
struct ToneSet {
    QTemporaryDir dir;
    QString wav = dir.filePath("tone.wav");
    QString mp3 = dir.filePath("tone.mp3");
    bool ready = makeWav(wav, 30) && makeMp3(wav, mp3);
};

// Whether this process still holds the file open.
inline bool heldOpen(const QString& file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

inline QByteArray head(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

}  // namespace tone_files
