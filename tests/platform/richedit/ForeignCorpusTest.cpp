// RTF written by other programs (foreign/: made with LibreOffice from the documents in
// foreign/src, and by hand in the way a Mac editor and Word write), each beside the text that
// LibreOffice exports from it (for the hand-made Word file, the text that Word shows). The
// reader's plain text must match that text word for word, nearly: LibreOffice's export keeps
// hidden text, which the area does not show.
#include "RtfTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

QString foreignDir()
{
    return QString::fromStdString((std::filesystem::path(__FILE__).parent_path() / "foreign").string());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QStringList words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString t = text;
    t.remove(QChar(0xFEFF));
    return t.split(space, Qt::SkipEmptyParts);
}

// The text as the area shows it: hidden text left out, line breaks as breaks.
QString shownText(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text().remove(QChar::ObjectReplacementCharacter).replace(QChar::LineSeparator, u'\n');
    return out.join(u'\n');
}

// Words in common, in order (the longest common subsequence), over the longer of the two.
double wordRatio(const QStringList& a, const QStringList& b)
{
    if (a.isEmpty() && b.isEmpty())
        return 1;
    std::vector<int> row(std::size_t(b.size()) + 1, 0), next(row.size(), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            next[std::size_t(j)] =
                a[i] == b[j] ? row[std::size_t(j) + 1] + 1 : std::max(row[std::size_t(j)], next[std::size_t(j) + 1]);
        std::swap(row, next);
    }
    return double(row[0]) / double(std::max(a.size(), b.size()));
}

TEST(RtfForeignCorpus, PlainTextMatchesTheWritersExport)
{
    const QDir dir(foreignDir());
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 8);
    std::vector<double> ratios;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto doc = readRtf(readFile(dir.filePath(file)));
        const QString exported = QString::fromUtf8(readFile(dir.filePath(QString(file).replace(".rtf", ".txt"))));
        const QStringList ours = words(shownText(*doc)), theirs = words(exported);
        const double ratio = wordRatio(ours, theirs);
        ratios.push_back(ratio);
        std::printf("%-24s %5.3f  (%lld words, export %lld)\n", qPrintable(file), ratio, qlonglong(ours.size()),
                    qlonglong(theirs.size()));
        EXPECT_GE(ratio, 0.85) << "ours:   " << ours.join(u' ').toStdString()
                               << "\ntheirs: " << theirs.join(u' ').toStdString();
        expectStableRoundTrip(*doc);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median =
        ratios.size() % 2 ? ratios[ratios.size() / 2] : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("median %.3f, worst %.3f\n", median, ratios.front());
    EXPECT_GE(median, 0.97);
}

}  // namespace
