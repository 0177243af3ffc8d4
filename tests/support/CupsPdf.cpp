#include "support/CupsPdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

QString unescapeXml(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

}  // namespace

QStringList PdfPageTexts(const QString& pdf)
{
    QStringList pages =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"})).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();  // pdftotext ends every page with a form feed
    for (QString& page : pages) {
        while (page.endsWith(QLatin1Char('\n')))
            page.chop(1);
    }
    return pages;
}

QList<PdfWord> PdfWords(const QString& pdf)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"}));
    static const QRegularExpression token(QStringLiteral("<page [^>]*>|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                         "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const qreal x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words.append({page, unescapeXml(m.captured(5)),
                      QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QStringList PdfFonts(const QString& pdf)
{
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'));
    QStringList names;
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the header and its rule
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty())
            continue;
        if (name.size() > 7 && name[6] == QLatin1Char('+'))
            name = name.mid(7);
        names.append(name);
    }
    return names;
}

int PdfPageCount(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf})));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF PdfPageSize(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+\\s+size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m =
        size.match(QString::fromUtf8(run(QStringLiteral("pdfinfo"), {"-f", n, "-l", n, pdf})));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString n = QString::number(page);
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}
