#include "text/Cp1252.h"
#include "text/TextFile.h"
#include "text/TextLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace text;

namespace {

struct LineCase {
    const char* name;
    QByteArray file;
    QStringList lines;
    QByteArray saved;
};

const LineCase kLineCases[] = {
    {"CR LF", "one\r\ntwo", {"one", "two"}, "one\r\ntwo"},
    {"lone CR", "one\rtwo", {"one", "two"}, "one\r\ntwo"},
    {"lone LF", "one\ntwo", {"one", "two"}, "one\r\ntwo"},
    {"LF CR is two line ends", "one\n\rtwo", {"one", "", "two"}, "one\r\n\r\ntwo"},
    {"CR CR LF", "one\r\r\ntwo", {"one", "", "two"}, "one\r\n\r\ntwo"},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd"},
    {"no line end at the end", "last", {"last"}, "last"},
    {"CR LF at the end", "last\r\n", {"last", ""}, "last\r\n"},
    {"LF at the end", "last\n", {"last", ""}, "last\r\n"},
    {"CR at the end", "last\r", {"last", ""}, "last\r\n"},
    {"only a line end", "\n", {"", ""}, "\r\n"},
    {"empty lines", "\r\n\r\n", {"", "", ""}, "\r\n\r\n"},
    {"empty file", "", {}, ""},
    {"text stops at the first zero byte", QByteArray("ab\r\ncd\0ef\r\n", 11), {"ab", "cd"}, "ab\r\ncd"},
    {"zero byte first", QByteArray("\0abc", 4), {}, ""},
    {"zero byte right after CR", QByteArray("ab\r\0\ncd", 7), {"ab", ""}, "ab\r\n"},
    {"bytes above 127",
     "\x80\xE9\r\n\xFF",
     {QString(QChar(0x20AC)) + QChar(0xE9), QString(QChar(0xFF))},
     "\x80\xE9\r\n\xFF"},
};

// Byte-at-a-time statement of the rules, to hold the fast conversion against.
QString referenceParagraphs(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += (b == '\r') ? u'\n' : Cp1252Char(b);
    }
    return out;
}

QString tempFile(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(TextLines, LineEndsBecomeLinesAndSaveAsCrLf)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitTextLines(c.file), c.lines);
        const QString paragraphs = AdjustLineBreaksToParagraphs(c.file);
        EXPECT_EQ(paragraphs, c.lines.join(u'\n'));
        EXPECT_EQ(JoinLinesCrLf(c.lines), c.saved);
        EXPECT_EQ(JoinLinesCrLf(paragraphs), c.saved);
    }
}

TEST(TextLines, LineEndCasesThroughRealFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = tempFile(dir, "in.txt");
    const QString target = tempFile(dir, "out.txt");
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        writeBytes(source, c.file);
        SaveFileBytes(target, JoinLinesCrLf(SplitTextLines(LoadFileBytes(source, MemoCapacity, "too large"))));
        EXPECT_EQ(readBytes(target), c.saved);
    }
}

TEST(TextLines, EveryNonZeroByteSurvivesLoadAndSave)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    // Line ends are the one thing a load changes; CR LF comes back as it went in.
    const QByteArray file = all.replace("\r", "").replace("\n", "") + "\r\n" + all + "\r\n";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = tempFile(dir, "all.txt");
    writeBytes(path, file);
    SaveFileBytes(path, JoinLinesCrLf(AdjustLineBreaksToParagraphs(LoadFileBytes(path, MemoCapacity, "too large"))));
    EXPECT_EQ(readBytes(path), file);
    SaveFileBytes(path, JoinLinesCrLf(SplitTextLines(LoadFileBytes(path, MemoCapacity, "too large"))));
    EXPECT_EQ(readBytes(path), file);
}

TEST(TextLines, AreaSeparatorsAreSavedAsCrLf)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray saved;
    };
    const Case cases[] = {
        {"LF", QStringLiteral("a\nb"), "a\r\nb"},
        {"paragraph separator", QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b"), "a\r\nb"},
        {"line separator", QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"), "a\r\nb"},
        {"CR LF stays one line end", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"lone CR", QStringLiteral("a\rb"), "a\r\nb"},
        {"LF CR", QStringLiteral("a\n\rb"), "a\r\n\r\nb"},
        {"separator at the end", QStringLiteral("a\n"), "a\r\n"},
        {"empty", QString(), ""},
        {"outside the code page", QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\n"), "\x80??\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinLinesCrLf(c.text), c.saved) << c.name;
}

// Line ends and special bytes at every position relative to the blocks the converter takes whole.
TEST(TextLines, ConversionAgreesWithTheRulesAtEveryAlignment)
{
    std::mt19937 random(2029);
    const char pool[] = {'a', 'b', ' ', '\r', '\n', '\x80', '\x9F', '\xA0', '\xFF', '\t'};
    for (int density : {2, 10, 40}) {
        for (int round = 0; round < 20; ++round) {
            QByteArray data;
            const int length = int(random() % 200);
            for (int i = 0; i < length; ++i)
                data.append(random() % density == 0 ? pool[random() % sizeof pool] : 'x');
            ASSERT_EQ(AdjustLineBreaksToParagraphs(data), referenceParagraphs(data)) << data.toHex().constData();
        }
    }
    for (int at = 0; at < 34; ++at) {
        const QByteArray data = QByteArray(at, 'x') + "\r\n" + QByteArray(40, 'y') + "\n\r" + QByteArray(20, 'z');
        ASSERT_EQ(AdjustLineBreaksToParagraphs(data), referenceParagraphs(data)) << "CR LF at " << at;
    }
}

// One buffer, edited from case to case: texts this large are costly to make.
TEST(TextLines, TextBeyondTheCapacityIsRefused)
{
    QByteArray bytes(MemoCapacity + 1, 'a');
    struct Case {
        const char* name;
        std::function<void()> edit;
        bool fits;
    };
    const Case cases[] = {
        {"one character more", [] {}, false},
        {"exactly the capacity", [&] { bytes.replace(MemoCapacity - 2, 3, QByteArray("\r\n\0", 3)); }, true},
        {"a lone LF counts as CR LF", [&] { bytes[MemoCapacity - 2] = 'a'; }, false},
        {"bytes after a zero byte do not count", [&] { bytes[2] = '\0'; }, true},
    };
    for (const Case& c : cases) {
        c.edit();
        try {
            const QString text = AdjustLineBreaksToParagraphs(bytes);
            EXPECT_TRUE(c.fits) << c.name << ": accepted";
        } catch (const Exception& e) {
            EXPECT_FALSE(c.fits) << c.name << ": refused";
            EXPECT_EQ(e.Message(), QStringLiteral("Text exceeds memo capacity")) << c.name;
        }
    }
    bytes[2] = 'a';
    EXPECT_THROW(SplitTextLines(bytes), Exception);
}
