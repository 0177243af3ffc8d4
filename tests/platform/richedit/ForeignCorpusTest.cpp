// RTF written by other programs (foreign/: made with LibreOffice from the documents in
// foreign/src, and by hand in the way a Mac editor, Word and older OpenOffice write), each beside
// the text that LibreOffice exports from it (for hand-word-notes and hand-word-symbols, the text
// that Word shows: LibreOffice exports symbol fonts' bytes as private use characters). The
// reader's plain text must match that text word for word, nearly: LibreOffice's export keeps
// hidden text, which the area does not show. Our save of each keeps the writer's automatic note
// marks, fonts' character sets, tab stops and spacing.
#include "RtfTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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

// Whole control words, not counting those in groups the area does not show.
int wordCount(const QByteArray& rtf, const char* word)
{
    static const QRegularExpression re(QStringLiteral("\\\\([a-z]+)(?![a-z])"));
    int n = 0;
    for (auto it = re.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
        n += it.next().captured(1) == QLatin1String(word);
    return n;
}

// The paragraph words of tab stops and spacing with their values, outside the groups that hold
// no text of the area (style sheet, list tables, notes, starred destinations).
QSet<QString> paragraphWords(const QByteArray& rtf)
{
    QString text = QString::fromLatin1(rtf);
    static const QRegularExpression skipped(
        QStringLiteral("\\{\\\\(\\*|stylesheet|listtable|listoverridetable|info|footnote|header|footer)"));
    for (auto m = skipped.match(text); m.hasMatch(); m = skipped.match(text, m.capturedStart())) {
        qsizetype i = m.capturedStart(), depth = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == u'\\') {
                ++i;
                continue;
            }
            depth += text[i] == u'{' ? 1 : text[i] == u'}' ? -1 : 0;
            if (depth == 0)
                break;
        }
        text.remove(m.capturedStart(), i + 1 - m.capturedStart());
    }
    QSet<QString> out;
    static const QRegularExpression word(QStringLiteral("\\\\(tx|tb|sb|sa|sl)(-?[0-9]+)"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).toInt() != 0)
            out << m.captured(0);
    }
    return out;
}

// Each run's font with its character set, and each block's tab stops and spacing.
QStringList formatsOf(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString block = QStringLiteral("block %1 %2 %3/%4:")
                            .arg(f.topMargin())
                            .arg(f.bottomMargin())
                            .arg(f.lineHeight())
                            .arg(f.lineHeightType());
        for (const QTextOption::Tab& t : f.tabPositions())
            block += QStringLiteral(" %1/%2").arg(t.position).arg(int(t.type));
        out << block;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            const QString font =
                family(c) + u'/' + QString::number(c.intProperty(richedit::detail::kFontCharsetProperty));
            if (out.last() != font)
                out << font;
        }
    }
    return out;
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

        const QByteArray original = readFile(dir.filePath(file)), saved = richedit::WriteRtf(*doc, testDefault());
        EXPECT_EQ(wordCount(saved, "chftn"), wordCount(original, "chftn")) << saved.constData();
        const QSet<QString> kept = paragraphWords(saved);
        for (const QString& w : paragraphWords(original))
            EXPECT_TRUE(kept.contains(w)) << w.toStdString() << " not in\n" << saved.constData();
        const auto again = readRtf(saved);
        EXPECT_EQ(formatsOf(*again), formatsOf(*doc));
    }
    std::sort(ratios.begin(), ratios.end());
    const double median =
        ratios.size() % 2 ? ratios[ratios.size() / 2] : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("median %.3f, worst %.3f\n", median, ratios.front());
    EXPECT_GE(median, 0.97);
}

}  // namespace
