#pragma once
#include <QByteArray>
#include <QString>

namespace vx::cp1252 {

// Windows-1252 text of the legacy files (.F24, rates XML, .ZEMS...).
// Bytes 0x80-0x9F follow the Windows table; the five bytes without a character there
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control of the same value and back.
QString decodifica(const QByteArray& byte);
QString decodifica(const char* byte, qsizetype lunghezza);

// Characters without a Windows-1252 byte become '?' (one per character, surrogate
// pairs included).
QByteArray codifica(const QString& testo);

// The byte of one character, or -1 when Windows-1252 has none.
int byteDi(char32_t carattere);

} // namespace vx::cp1252
