/*
 * Converts the rates of one municipality between the line-based text format and the ALIQUOTE
 * table. Reading cuts the bytes into non-empty lines, checks them, takes the header values from
 * fixed positions and the rows from tag prefixes, and hands back plain structs, so no table
 * changes until a record is passed to CopiaRecordInAliquota. Writing goes straight from the
 * current COMUNI row and the ALIQUOTE rows in range to encoded bytes. The bulk reader must parse
 * the header before the records, because the header tells where the records start.
 */
#include "FileAliquote.h"

#include "platform/Cp1252.h"
#include "platform/Table.h"

#include <QLocale>

#include <cmath>

namespace vx {

namespace {

const QString kComune = QStringLiteral("<comune>");

// An index past the end gives an empty string, which matches no tag prefix, so the header readers
// can ask for positions that a short file does not reach.
QString Riga(const QStringList& righe, int i)
{
    return i >= 0 && i < righe.size() ? righe[i] : QString();
}

// Only the number 1 is true: "1" and "1,0" give true, "0" and "2" give false. Empty or unreadable
// text gives nullopt, so callers can leave a field unset instead of turning it off.
std::optional<bool> LeggiFlag(const QString& testo)
{
    const auto n = LeggiNumeroFile(testo);
    if (!n)
        return std::nullopt;
    return *n == 1.0;
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList RigheFileAliquote(const QByteArray& testo)
{
    QStringList out;
    // Dropping the empty lines moves the later ones up, so the fixed positions used by the header
    // readers count non-empty lines only. A lone LF does not split; it stays inside its line.
    for (const QString& r : cp1252::decodifica(testo).split(QStringLiteral("\r\n")))
        if (!r.isEmpty())
            out << r;
    return out;
}

bool FileAliquoteValido(const QStringList& righe)
{
    // The size test must come first, since it guarantees that the second entry exists. The first
    // entry is not looked at.
    return righe.size() >= 2 && righe[1] == kComune;
}

QString ValoreTag(const QString& riga, const QString& tag)
{
    // The opening tag is skipped by length without being compared, so the caller must have matched
    // it already. With "<aliquota>0,86</aliquota>" the ten characters of the tag go, then the
    // closing tag, and "0,86" is left.
    QString v = riga.mid(tag.size(), 999);
    QString chiusura = tag;
    // Turns "<note>" into "</note>". The search for it is case-sensitive, so the closing tag is
    // found only in the spelling of the tag passed in.
    chiusura.insert(1, QLatin1Char('/'));
    const qsizetype i = v.indexOf(chiusura);
    if (i >= 0)
        v.remove(i, chiusura.size());
    return v;
}

std::optional<double> LeggiNumeroFile(const QString& testo)
{
    QString t = testo.trimmed();
    // More than one separator is refused rather than guessed at: "0,86" and "0.86" pass,
    // "1.234,56" does not.
    if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Lets through ASCII digits, the point and signs only. This keeps out exponents and words such
    // as "inf" and "nan", which the conversion below could accept.
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Text made of permitted characters in a wrong order, such as "1-2", gets past the filter and
    // is refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int LeggiInteroIndulgente(const QString& testo)
{
    bool negativo = false;
    QString cifre;
    // The sign is kept apart from the digits, so its place does not matter: "(-3)" and "3-" both
    // leave "3" with negativo set and give -3.
    for (QChar c : testo) {
        if (c == QLatin1Char('-'))
            negativo = true;
        else if (c.isSpace() || c == QLatin1Char('+') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[')
                 || c == QLatin1Char(']'))
            continue;
        else
            cifre += c;
    }
    bool ok = false;
    const int v = cifre.toInt(&ok);
    // No digits at all, a letter, a decimal separator or a number too large for int ends here as
    // 0, which a caller cannot tell from a written 0.
    if (!ok)
        return 0;
    return negativo ? -v : v;
}

QString ScriviNumeroFile(double valore)
{
    // The shortest form gives the fewest digits that read back as the same double, so 0.86 becomes
    // "0.86" and then "0,86". The 'f' format matters because LeggiNumeroFile refuses exponents.
    QString t = QLocale::c().toString(valore, 'f', QLocale::FloatingPointShortest);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QList<RecordAliquota> LeggiRecordAliquote(const QStringList& righe, int daRiga, LettoreAliquote lettore)
{
    static const QString tDesc = QStringLiteral("<descrizione>"), tAliq = QStringLiteral("<aliquota>"),
                         tDetr = QStringLiteral("<detrazione>"), tAliq20 = QStringLiteral("<aliquota2020>"),
                         tAliq20Maiusc = QStringLiteral("<ALIQUOTA2020>"), tDetr20 = QStringLiteral("<detrazione2020>"),
                         tQuota = QStringLiteral("<quotastatale>"), tSist = QStringLiteral("<sistema>"), tNote = QStringLiteral("<note>"),
                         tCod = QStringLiteral("<codice>"), tSub = QStringLiteral("<subcodice>"), tRim = QStringLiteral("<rimossa>");
    QList<RecordAliquota> out;
    // Holds the row being read between its opening and closing lines. While it is empty, tag lines
    // are skipped.
    std::optional<RecordAliquota> aperto;
    for (int i = std::max(daRiga, 0); i < righe.size(); ++i) {
        const QString& r = righe[i];
        if (r.startsWith(QLatin1String("<record>"))) {
            if (aperto)
                out.append(*aperto);
            aperto = RecordAliquota{};
            continue;
        }
        if (r.startsWith(QLatin1String("</record>"))) {
            if (aperto)
                out.append(*aperto);
            aperto.reset();
            continue;
        }
        if (!aperto)
            continue;
        // When a tag is repeated in a row the last readable value wins; an unreadable number or
        // flag leaves the field as it was.
        RecordAliquota& a = *aperto;
        // the longer tags first: "<aliquota2020>" also begins like "<aliquota>" would not,
        // but "<detrazione2020>" begins with "<detrazione"
        if (r.startsWith(tDesc))
            a.descrizione = ValoreTag(r, tDesc);
        else if (r.startsWith(tAliq20) || r.startsWith(tAliq20Maiusc)) {
            // The value must be cut with the spelling that matched: with the other one the closing
            // tag would stay in the text and the number would be unreadable.
            if (auto n = LeggiNumeroFile(ValoreTag(r, r.startsWith(tAliq20) ? tAliq20 : tAliq20Maiusc)))
                a.aliquota2020 = n;
        } else if (r.startsWith(tAliq)) {
            if (auto n = LeggiNumeroFile(ValoreTag(r, tAliq)))
                a.aliquota = n;
        } else if (r.startsWith(tDetr20)) {
            if (auto n = LeggiNumeroFile(ValoreTag(r, tDetr20)))
                a.detrazioni2020 = n;
        } else if (r.startsWith(tDetr)) {
            if (auto n = LeggiNumeroFile(ValoreTag(r, tDetr)))
                a.detrazioni = n;
        } else if (r.startsWith(tQuota)) {
            if (auto f = LeggiFlag(ValoreTag(r, tQuota)))
                a.quotaStatale = f;
        } else if (r.startsWith(tSist)) {
            if (auto f = LeggiFlag(ValoreTag(r, tSist)))
                a.sistema = f;
        } else if (r.startsWith(tNote))
            a.note = ValoreTag(r, tNote);
        else if (r.startsWith(tSub))
            a.subcodice = LeggiInteroIndulgente(ValoreTag(r, tSub));
        else if (r.startsWith(tCod))
            a.codice = LeggiInteroIndulgente(ValoreTag(r, tCod));
        else if (lettore == LettoreAliquote::Massivo && r.startsWith(tRim)) {
            // rimossa is a plain bool, so an unreadable flag leaves it false and the row counts as
            // not removed.
            if (auto f = LeggiFlag(ValoreTag(r, tRim)))
                a.rimossa = *f;
        }
    }
    return out;
}

int StatoDelibera(const QStringList& righe)
{
    const QString r = Riga(righe, 2);
    if (!r.startsWith(QLatin1String("<delibera>")))
        return -1;
    // "<delibera>" takes ten characters, so index 10 is the first one of the value, and the only
    // one read: "<delibera>1</delibera>" gives 1.
    if (r.size() < 11 || !r[10].isDigit() || r[10].unicode() >= 128)
        return 0;
    return r[10].digitValue();
}

TestataMassiva LeggiTestataMassiva(const QStringList& righe)
{
    static const QString tNonAgg = QStringLiteral("<nonaggiornare>"), tVers = QStringLiteral("<versamentominimo>"),
                         tUltima = QStringLiteral("<ultimamodifica>");
    TestataMassiva t;
    const QString r5 = Riga(righe, 5), r6 = Riga(righe, 6), r7 = Riga(righe, 7);
    if (r5.startsWith(tNonAgg)) {
        // With "<nonaggiornare>" in this position the records start one line later than the
        // default of 5.
        t.daRiga = 6;
        // the value of line 7 from its 16th character, as if it were a "<nonaggiornare>" line
        const auto v = LeggiNumeroFile(ValoreTag(tNonAgg + r7.mid(15), tNonAgg));
        t.sostituisciTutto = v && *v == 1.0;
    }
    if (r5.startsWith(tVers))
        t.versamentoMinimo = LeggiNumeroFile(ValoreTag(r5, tVers));
    if (r6.startsWith(tUltima)) {
        // Set even when the date does not parse, so a caller can tell a line without a valid date
        // from no line at all.
        t.haUltimaModifica = true;
        t.ultimaModifica = QDate::fromString(r6.mid(tUltima.size(), 10), QStringLiteral("dd/MM/yyyy"));
    }
    if (r7.startsWith(tNonAgg)) {
        const auto v = LeggiNumeroFile(ValoreTag(r7, tNonAgg));
        t.nonAggiornare = v && *v == 1.0;
    }
    return t;
}

std::optional<FileAliquoteLetto> LeggiFileAliquoteMassivo(const QByteArray& testo)
{
    FileAliquoteLetto f;
    f.righe = RigheFileAliquote(testo);
    if (!FileAliquoteValido(f.righe))
        return std::nullopt;
    f.statoDelibera = StatoDelibera(f.righe);
    f.testata = LeggiTestataMassiva(f.righe);
    f.record = LeggiRecordAliquote(f.righe, f.testata.daRiga, LettoreAliquote::Massivo);
    return f;
}

TestataSingola LeggiTestataSingola(const QStringList& righe)
{
    TestataSingola t;
    const int stato = StatoDelibera(righe);
    // A state of 0 is a value and is taken; only -1, meaning no "<delibera>" line, leaves the
    // field unset.
    if (stato >= 0)
        t.delibera = stato;
    static const QString tVers = QStringLiteral("<versamentominimo>");
    const QString r5 = Riga(righe, 5);
    if (r5.startsWith(tVers))
        t.versamentoMinimo = LeggiNumeroFile(ValoreTag(r5, tVers));
    return t;
}

QByteArray ScriviFileAliquote(db::Table& comune, db::Table& aliquote)
{
    QStringList r;
    auto tag = [&r](const char* nome, const QString& valore) {
        const QString n = QString::fromLatin1(nome);
        r << QLatin1Char('<') + n + QLatin1Char('>') + valore + QStringLiteral("</") + n + QLatin1Char('>');
    };
    r << QStringLiteral("<?xml version=\"1.0\"?>") << kComune;
    tag("delibera", QString::number(comune.fieldByName("DELIBERA2021").asInteger()));
    tag("versamentominimo", ScriviNumeroFile(comune.fieldByName("VERSAMENTOMINIMO").asFloat()));
    const QDate ultima = comune.fieldByName("ULTIMAMODIFICA").asDate();
    tag("ultimamodifica", ultima.isValid() ? ultima.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    tag("nonaggiornare", Flag(comune.fieldByName("NONAGGIORNARE").asBoolean()));
    // an empty value goes out empty, so that it reads back empty
    auto numero = [&aliquote](const char* campo) {
        const db::Field& f = aliquote.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? QString() : ScriviNumeroFile(f.asFloat());
    };
    // a line break in a value would end its line: it is written as a blank
    auto riga = [&aliquote](const char* campo) {
        QString t = aliquote.fieldByName(QString::fromLatin1(campo)).asString();
        t.replace(QLatin1String("\r\n"), QLatin1String(" "));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    };
    // The range must be set by the caller. The walk leaves the table at the end of that range and
    // does not put the position back.
    for (aliquote.first(); !aliquote.eof(); aliquote.next()) {
        r << QStringLiteral("<record>");
        tag("descrizione", riga("DESCRIZIONE"));
        tag("aliquota", numero("ALIQUOTA"));
        tag("detrazione", numero("DETRAZIONI"));
        // Written in capitals, unlike the other tags; LeggiRecordAliquote takes both spellings.
        tag("ALIQUOTA2020", numero("ALIQUOTA2020"));
        tag("detrazione2020", numero("DETRAZIONI2020"));
        tag("quotastatale", Flag(aliquote.fieldByName("QUOTASTATALE").asBoolean()));
        tag("sistema", Flag(aliquote.fieldByName("SISTEMA").asBoolean()));
        tag("note", riga("NOTE"));
        tag("codice", QString::number(aliquote.fieldByName("CODICE").asInteger()));
        tag("subcodice", QString::number(aliquote.fieldByName("SUBCODICE").asInteger()));
        r << QStringLiteral("</record>");
    }
    r << QStringLiteral("</comune>");
    return cp1252::codifica(r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// An unset field leaves its column alone, so an edited row keeps what it had. The two codes are
// plain ints and are written each time, as 0 when the file gave none. The row must already be in
// edit or append state, and posting it is left to the caller; rimossa is not written.
void CopiaRecordInAliquota(const RecordAliquota& r, db::Table& aliquote)
{
    if (r.descrizione)
        aliquote.fieldByName("DESCRIZIONE").setValue(*r.descrizione);
    if (r.aliquota)
        aliquote.fieldByName("ALIQUOTA").setValue(*r.aliquota);
    if (r.detrazioni)
        aliquote.fieldByName("DETRAZIONI").setValue(*r.detrazioni);
    if (r.aliquota2020)
        aliquote.fieldByName("ALIQUOTA2020").setValue(*r.aliquota2020);
    if (r.detrazioni2020)
        aliquote.fieldByName("DETRAZIONI2020").setValue(*r.detrazioni2020);
    if (r.quotaStatale)
        aliquote.fieldByName("QUOTASTATALE").setValue(*r.quotaStatale);
    if (r.sistema)
        aliquote.fieldByName("SISTEMA").setValue(*r.sistema);
    if (r.note)
        aliquote.fieldByName("NOTE").setValue(*r.note);
    aliquote.fieldByName("CODICE").setValue(r.codice);
    aliquote.fieldByName("SUBCODICE").setValue(r.subcodice);
}

} // namespace vx
