/*
 * LeggiFileF24 works in stages: it cuts the bytes into fixed-length records, checks each record by
 * itself, then walks the sequence while counting payments and compares the totals with header and
 * trailer. A wrong length or line ending, or too few records, stops it early, because later checks
 * would read meaningless columns. Tests then pick records with `primo` and fields with `Colonne`.
 */
#pragma once
// Reader of the payment files the program writes: splits them into records and checks
// their structure (A, then per payment one M and its V records, then Z) with every
// count and number that ties the records together.
#include "platform/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::test {

// `record` keeps what was read even when `errore` is set, so check `errore` first.
struct FileF24Letto {
    QStringList record; // without CR LF
    QString errore;     // empty when the structure holds

    // `n` counts from 0 and goes down only on records of the wanted type: primo('V', 1) skips the
    // first V and returns the second. The reference lives as long as this object, or points to a
    // static empty string when there is no match.
    const QString& primo(QChar tipo, int n = 0) const
    {
        static const QString vuoto;
        for (const auto& r : record)
            if (r.startsWith(tipo) && n-- == 0)
                return r;
        return vuoto;
    }
    int conta(QChar tipo) const
    {
        int n = 0;
        for (const auto& r : record)
            n += r.startsWith(tipo);
        return n;
    }
};

// Columns da..a (1-based, inclusive) of a record.
inline QString Colonne(const QString& record, int da, int a)
{
    // For example, columns 18 to 25 become mid(17, 8).
    return record.mid(da - 1, a - da + 1);
}

inline FileF24Letto LeggiFileF24(const QByteArray& byte)
{
    FileF24Letto f;
    // Only the first error is kept, since later ones are often its consequences.
    auto errore = [&](const QString& e) {
        if (f.errore.isEmpty())
            f.errore = e;
    };
    if (byte.size() % 1900 != 0)
        errore(QStringLiteral("length %1 is not a multiple of 1900").arg(byte.size()));
    // An incomplete tail is not read; the length check above has already reported it.
    for (qsizetype i = 0; i + 1900 <= byte.size(); i += 1900) {
        const QByteArray riga = byte.mid(i, 1900);
        if (!riga.endsWith("\r\n"))
            errore(QStringLiteral("record %1 without CR LF").arg(i / 1900 + 1));
        // 1900 bytes less CR LF leave 1898, and cp1252 uses one byte per character, so columns
        // match byte positions.
        f.record << cp1252::decodifica(riga.left(1898));
    }
    if (!f.errore.isEmpty())
        return f;
    for (int i = 0; i < f.record.size(); ++i) {
        const QString& r = f.record[i];
        if (r.contains(u'\r') || r.contains(u'\n'))
            errore(QStringLiteral("record %1 holds a line break").arg(i + 1));
        if (!r.endsWith(u'A'))
            errore(QStringLiteral("record %1 does not end with A").arg(i + 1));
    }
    // The smallest valid file is A, M, V, Z.
    if (f.record.size() < 4) {
        errore(QStringLiteral("fewer than four records"));
        return f;
    }
    const QString& a = f.record.first();
    if (!a.startsWith(u'A') || Colonne(a, 16, 20) != QStringLiteral("F24A0"))
        errore(QStringLiteral("first record is not an F24A0 header"));
    const QString& z = f.record.last();
    if (!z.startsWith(u'Z'))
        errore(QStringLiteral("last record is not Z"));

    int m = 0, v = 0, vDelVersamento = 0;
    QString numero, codFis;
    // Skips the first and last record, already checked as header and trailer.
    for (int i = 1; i + 1 < f.record.size(); ++i) {
        const QString& r = f.record[i];
        if (r.startsWith(u'M')) {
            // A new M closes the previous payment; the last one has no M after it and is checked
            // after the loop.
            if (m > 0 && vDelVersamento == 0)
                errore(QStringLiteral("payment %1 without V records").arg(m));
            ++m;
            vDelVersamento = 0;
            numero = Colonne(r, 18, 25);
            codFis = Colonne(r, 2, 17);
            // Payments are numbered from 1 without gaps, zero-padded to eight digits: the third
            // must read "00000003".
            if (numero != QStringLiteral("%1").arg(m, 8, 10, QChar(u'0')))
                errore(QStringLiteral("M record %1 numbered %2").arg(m).arg(numero));
        } else if (r.startsWith(u'V')) {
            if (m == 0)
                errore(QStringLiteral("V record before any M"));
            ++v;
            ++vDelVersamento;
            if (Colonne(r, 18, 25) != numero || Colonne(r, 2, 17) != codFis)
                errore(QStringLiteral("V record %1 not of its payment").arg(i + 1));
        } else {
            errore(QStringLiteral("record %1 of unexpected type %2").arg(i + 1).arg(r.left(1)));
        }
    }
    if (vDelVersamento == 0)
        errore(QStringLiteral("last payment without V records"));
    // Totals are compared as padded text, so 12 V records must read "000000012".
    if (Colonne(z, 16, 24) != QStringLiteral("%1").arg(v, 9, 10, QChar(u'0')))
        errore(QStringLiteral("Z counts %1 V records, the file holds %2").arg(Colonne(z, 16, 24)).arg(v));
    if (Colonne(z, 25, 33) != QStringLiteral("%1").arg(m, 9, 10, QChar(u'0')))
        errore(QStringLiteral("Z counts %1 M records, the file holds %2").arg(Colonne(z, 25, 33)).arg(m));
    // The header has three columns for the count. The padding never shortens a number, so 1000
    // payments cannot match.
    if (Colonne(a, 525, 527) != QStringLiteral("%1").arg(m, 3, 10, QChar(u'0')))
        errore(QStringLiteral("A counts %1 payments, the file holds %2").arg(Colonne(a, 525, 527)).arg(m));
    return f;
}

} // namespace vx::test
