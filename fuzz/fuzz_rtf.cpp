// Feeds arbitrary bytes to the RTF reader, writes the result and reads it back: nothing may
// crash, and what we write must read back to the same text and write again to the same bytes.
#include "richedit/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

QString paragraphs(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out += b.text() + u'\n';
    return out;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const richedit::DefaultFormat def{"Arial", 10, QColor(0x12, 0x34, 0x56)};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    if (!richedit::ReadRtf(bytes, doc, def))
        richedit::ReadPlainText(bytes, doc, def);

    const QByteArray written = richedit::WriteRtf(doc, def);
    QTextDocument again;
    check(richedit::ReadRtf(written, again, def));
    check(paragraphs(again) == paragraphs(doc));
    check(richedit::WriteRtf(again, def) == written);
    return 0;
}
