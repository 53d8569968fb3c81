/*
 * Converts text to and from Windows-1252 one character at a time. Both directions share the Alti
 * table: decoding indexes it by byte, encoding searches it, so a decoded byte encodes back to
 * itself.
 */
#include "platform/Cp1252.h"

namespace vx::cp1252 {

namespace {

// Characters of bytes 0x80-0x9F.
constexpr char16_t Alti[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QString decodifica(const char* byte, qsizetype lunghezza)
{
    QString out(lunghezza, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < lunghezza; ++i) {
        const auto b = static_cast<unsigned char>(byte[i]);
        // Outside 0x80-0x9F the byte value is already the Unicode code point; 0x80 becomes
        // Alti[0], U+20AC.
        p[i] = (b >= 0x80 && b <= 0x9F) ? QChar(Alti[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString decodifica(const QByteArray& byte) { return decodifica(byte.constData(), byte.size()); }

int byteDi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // U+0081 matches Alti[1] and returns 0x81, while U+0080 matches nothing and gives -1.
    for (int i = 0; i < 32; ++i)
        if (Alti[i] == c)
            return 0x80 + i;
    return -1;
}

QByteArray codifica(const QString& testo)
{
    QByteArray out;
    out.reserve(testo.size());
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = testo.at(i).unicode();
        // An unpaired surrogate is not joined and becomes a '?' of its own.
        if (QChar::isHighSurrogate(c) && i + 1 < n && testo.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(testo.at(i), testo.at(i + 1));
            ++i;
        }
        const int b = byteDi(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

} // namespace vx::cp1252
