/*
 * Reads an RTF document into plain text while remembering which bytes produced each character, so
 * that text can be found and replaced without disturbing the formatting around it. The parser,
 * analizza, fills m_testo and m_caratteri in step: index k in one is index k in the other. A
 * search works on the text, a replacement edits only the byte ranges of the characters concerned,
 * and the whole result is then parsed again. Positions obtained before a replacement may therefore
 * no longer fit after it. Malformed input is reported by throwing ErroreRtf.
 */
#include "platform/rtf/RtfDocumento.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace vx::rtf {

namespace {

bool Lettera(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Cifra(char c) { return c >= '0' && c <= '9'; }
int Esadecimale(char c)
{
    if (Cifra(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Marks a byte that is not a hexadecimal digit; the caller turns it into an error.
    return -1;
}

// A byte that would run on into a control word written right before it.
bool Prolunga(char c) { return Lettera(c) || Cifra(c) || c == ' ' || c == '-'; }

// The next byte from `da` that is no line end is a backslash.
bool SegueControllo(const QByteArray& b, qsizetype da)
{
    // Line ends are skipped because the parser ignores them too: a control word after a line break
    // still counts as the next thing read.
    while (da < b.size() && (b[da] == '\r' || b[da] == '\n'))
        ++da;
    return da < b.size() && b[da] == '\\';
}

// The last byte before `a` that is no line end opens a group.
bool DopoApertura(const QByteArray& b, qsizetype a)
{
    while (a > 0 && (b[a - 1] == '\r' || b[a - 1] == '\n'))
        --a;
    return a > 0 && b[a - 1] == '{';
}

// Names groups whose content is not body text. The parser asks only about the first control word
// of a group, so the same word further inside hides nothing.
bool Destinazione(const QByteArray& parola)
{
    static const char* const nomi[] = {
        "fonttbl",   "colortbl",  "stylesheet", "info",      "pict",      "object",     "header",     "headerl",
        "headerr",   "headerf",   "footer",     "footerl",   "footerr",   "footerf",    "footnote",   "fldinst",
        "themedata", "colorschememapping",      "latentstyles", "datastore", "xmlnstbl", "listtable",  "listoverridetable",
        "revtbl",    "rsidtbl",   "generator",  "filetbl",   "pgdsctbl",  "bkmkstart",  "bkmkend",    "nonshppict",
        "shppict",   "mmathPr",   "userprops",  "xe",        "tc",        "txe",        "private",    "stylesheet"};
    for (const char* n : nomi)
        if (parola == n)
            return true;
    return false;
}

// Gives the single character a control word stands for, or a null QChar if it has none. The wide
// spaces become ordinary ones and the various breaks become a newline, so a search need not tell
// them apart.
QChar Simbolo(const QByteArray& parola)
{
    struct V {
        const char* n;
        char16_t c;
    };
    static const V valori[] = {{"emdash", u'\u2014'},    {"endash", u'\u2013'},    {"bullet", u'\u2022'},
                               {"lquote", u'\u2018'},    {"rquote", u'\u2019'},    {"ldblquote", u'\u201C'},
                               {"rdblquote", u'\u201D'}, {"emspace", u' '},       {"enspace", u' '},
                               {"qmspace", u' '},        {"tab", u'\t'},           {"par", u'\n'},
                               {"line", u'\n'},          {"sect", u'\n'},          {"page", u'\n'}};
    for (const V& v : valori)
        if (parola == v.n)
            return QChar(v.c);
    return QChar();
}

} // namespace

RtfDocumento::RtfDocumento(QByteArray byte, const LimitiRtf& limiti) : m_byte(std::move(byte)), m_limiti(limiti)
{
    // Parsing in the constructor means that an object exists only if its bytes could be read as a
    // whole.
    analizza();
}

RtfDocumento RtfDocumento::DaFile(const QString& percorso, const LimitiRtf& limiti)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreRtf(QStringLiteral("Impossibile leggere il testo base \"%1\": %2").arg(percorso, f.errorString()));
    // Checked before readAll, so an oversized file is not loaded into memory.
    if (f.size() > limiti.dimensione)
        throw ErroreRtf(QStringLiteral("Il testo base \"%1\" è troppo grande").arg(percorso));
    try {
        return RtfDocumento(f.readAll(), limiti);
    } catch (const ErroreRtf& e) {
        // Adds the path to a parser error; the two errors above already name it and are thrown
        // outside the try.
        throw ErroreRtf(QStringLiteral("Il testo base \"%1\" non è un documento RTF valido: %2").arg(percorso, e.messaggio()));
    }
}

// Rebuilds text and map from m_byte. If it throws, both may be half filled, which is why
// sostituisci parses the old bytes again after a failure.
void RtfDocumento::analizza()
{
    m_testo.clear();
    m_caratteri.clear();
    const QByteArray& b = m_byte;
    const qsizetype n = b.size();
    if (n > m_limiti.dimensione)
        throw ErroreRtf(QStringLiteral("testo troppo grande"));
    qsizetype i = 0;
    while (i < n && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t'))
        ++i;
    if (!b.mid(i, 5).startsWith("{\\rtf"))
        throw ErroreRtf(QStringLiteral("manca l'intestazione {\\rtf"));

    struct Stato {
        bool salta = false;
        int uc = 1;
    };
    QVector<Stato> pila;
    Stato stato;
    // True from an opening brace to the first thing read in the group; line ends do not clear it.
    bool inizioGruppo = false;
    // True when a control word ended without a space right before the current byte. In "\par\'e0"
    // the à is bound this way: putting a plain x in its place would produce "\parx".
    bool legato = false;
    bool finito = false;

    const auto aggiungi = [&](QChar c, qsizetype da, qsizetype a, bool l) {
        // Skipped text enters neither list, so it can be neither found nor replaced.
        if (stato.salta)
            return;
        m_testo.append(c);
        m_caratteri.append({da, a, l});
    };
    // A control word at i (after the backslash): name, parameter and end (delimiter included).
    struct Parola {
        QByteArray nome;
        bool conParametro = false;
        qint64 parametro = 0;
        qsizetype fine = 0;
        bool delimitata = false;
    };
    const auto leggiParola = [&](qsizetype j) {
        Parola p;
        const qsizetype da = j;
        while (j < n && Lettera(b[j])) {
            // A name of 32 letters is still accepted, one more throws.
            if (j - da >= 32)
                throw ErroreRtf(QStringLiteral("parola di controllo troppo lunga alla posizione %1").arg(da));
            ++j;
        }
        p.nome = b.mid(da, j - da);
        bool negativo = false;
        // A minus is a sign only if a digit follows; otherwise it is text after the word.
        if (j < n && b[j] == '-' && j + 1 < n && Cifra(b[j + 1])) {
            negativo = true;
            ++j;
        }
        const qsizetype cifre = j;
        while (j < n && Cifra(b[j])) {
            // At most ten digits are read, which a qint64 holds without overflow.
            if (j - cifre >= 10)
                throw ErroreRtf(QStringLiteral("parametro troppo lungo alla posizione %1").arg(da));
            p.parametro = p.parametro * 10 + (b[j] - '0');
            ++j;
        }
        p.conParametro = j > cifre;
        if (negativo)
            p.parametro = -p.parametro;
        // One space belongs to the word as its delimiter, so it is part of the word's bytes and
        // not of the text.
        if (j < n && b[j] == ' ') {
            ++j;
            p.delimitata = true;
        }
        p.fine = j;
        return p;
    };

    while (i < n && !finito) {
        const char c = b[i];
        if (c == '{') {
            // Saved before the group changes anything, so the closing brace restores the outer
            // state, and nested groups inherit the skipping.
            pila.append(stato);
            if (pila.size() > m_limiti.profondita)
                throw ErroreRtf(QStringLiteral("gruppi annidati oltre %1 livelli").arg(m_limiti.profondita));
            inizioGruppo = true;
            legato = false;
            ++i;
            continue;
        }
        if (c == '}') {
            if (pila.isEmpty())
                throw ErroreRtf(QStringLiteral("parentesi graffa chiusa in eccesso alla posizione %1").arg(i));
            stato = pila.takeLast();
            inizioGruppo = false;
            legato = false;
            ++i;
            if (pila.isEmpty())
                finito = true; // what follows the document is kept, not read
            continue;
        }
        if (c == '\r' || c == '\n') {
            legato = false; // a line end ends a control word as well
            ++i;
            continue;
        }
        if (c != '\\') {
            // A zero byte yields no character but stays in the bytes.
            if (c != '\0')
                aggiungi(cp1252::decodifica(&b.constData()[i], 1).at(0), i, i + 1, legato);
            legato = false;
            inizioGruppo = false;
            ++i;
            continue;
        }
        // a control word or symbol
        const qsizetype inizio = i;
        if (i + 1 >= n)
            throw ErroreRtf(QStringLiteral("barra rovesciata alla fine del testo"));
        const char s = b[i + 1];
        if (Lettera(s)) {
            const Parola p = leggiParola(i + 1);
            i = p.fine;
            if (inizioGruppo && Destinazione(p.nome))
                stato.salta = true;
            inizioGruppo = false;
            if (p.nome == "bin") {
                // The length is compared with the bytes left before moving on. The data is jumped
                // over unread because it may contain braces and backslashes.
                if (!p.conParametro || p.parametro < 0 || p.parametro > m_limiti.binario || p.parametro > n - i)
                    throw ErroreRtf(QStringLiteral("dati binari di lunghezza non valida alla posizione %1").arg(inizio));
                i += qsizetype(p.parametro);
                legato = false;
                continue;
            }
            if (p.nome == "uc") {
                stato.uc = int(std::clamp<qint64>(p.parametro, 0, 10));
                legato = !p.delimitata;
                continue;
            }
            if (p.nome == "u" && p.conParametro) {
                const bool l = legato;
                qint64 v = p.parametro;
                // The parameter is a signed 16-bit number: -3913 stands for 61623.
                if (v < 0)
                    v += 65536;
                if (v < 0 || v > 0xFFFF)
                    throw ErroreRtf(QStringLiteral("carattere \\u non valido alla posizione %1").arg(inizio));
                // the fallback characters that follow belong to it
                int resto = stato.uc;
                qsizetype j = i;
                bool ultimaParola = false; // the last fallback read is a control word without delimiter
                while (resto > 0 && j < n) {
                    const char f = b[j];
                    if (f == '{' || f == '}')
                        break;
                    if (f == '\r' || f == '\n') {
                        ++j;
                        continue;
                    }
                    if (f == '\\') {
                        if (j + 1 >= n)
                            break;
                        ultimaParola = false;
                        if (b[j + 1] == '\'') {
                            j = std::min(n, j + 4);
                        } else if (Lettera(b[j + 1])) {
                            const Parola q = leggiParola(j + 1);
                            j = q.fine;
                            ultimaParola = !q.delimitata;
                        } else {
                            j += 2;
                        }
                    } else {
                        ultimaParola = false;
                        ++j;
                    }
                    --resto;
                }
                // The range covers the word and its fallback, so a replacement removes both.
                aggiungi(QChar(char16_t(v)), inizio, j, l);
                // with no fallback read, digits written next would run on into it
                legato = j == p.fine ? !p.delimitata : ultimaParola;
                i = j;
                continue;
            }
            const QChar simbolo = Simbolo(p.nome);
            if (!simbolo.isNull()) {
                aggiungi(simbolo, inizio, i, legato);
                legato = !p.delimitata;
                continue;
            }
            // Other control words give no text; their bytes survive a replacement because no
            // character owns them.
            legato = !p.delimitata;
            continue;
        }
        inizioGruppo = inizioGruppo && s == '*';
        if (s == '*') {
            // The group is skipped up to its closing brace, whatever control word follows the
            // star.
            stato.salta = true;
            inizioGruppo = false;
            legato = false;
            i += 2;
            continue;
        }
        if (s == '\'') {
            // Both digits must be present. For \'e0 they are 14 and 0, giving byte 224, which is
            // à.
            const int h = i + 3 < n ? Esadecimale(b[i + 2]) : -1, l2 = i + 3 < n ? Esadecimale(b[i + 3]) : -1;
            if (h < 0 || l2 < 0)
                throw ErroreRtf(QStringLiteral("carattere esadecimale non valido alla posizione %1").arg(inizio));
            const char byte = char(h * 16 + l2);
            aggiungi(cp1252::decodifica(&byte, 1).at(0), inizio, i + 4, legato);
            legato = false;
            i += 4;
            continue;
        }
        QChar v;
        switch (s) {
        case '\\':
        case '{':
        case '}': v = QChar(s); break;
        case '~': v = QChar(0x00A0); break;
        // Becomes a plain hyphen, so a search for "-" finds it.
        case '_': v = QChar(u'-'); break;
        case '\r':
        // A backslash before a line end is a paragraph break. With CR LF the LF is left over and
        // skipped as an ordinary line end.
        case '\n': v = QChar(u'\n'); break;
        default: break; // \- \: \| and the like: nothing visible
        }
        if (!v.isNull())
            aggiungi(v, inizio, i + 2, legato);
        legato = false;
        i += 2;
    }
    if (!finito)
        throw ErroreRtf(QStringLiteral("parentesi graffa non chiusa alla fine del testo"));
    // Other bytes after the last brace are kept and written back, but a further brace is refused.
    for (qsizetype j = i; j < n; ++j)
        if (b[j] == '{' || b[j] == '}')
            throw ErroreRtf(QStringLiteral("testo dopo la fine del documento alla posizione %1").arg(j));
}

// Ignores case and returns -1 if nothing is found. The match must end at or before limite;
// checking the first one is enough, since later ones end later.
int RtfDocumento::cerca(const QString& cercato, int da, int limite) const
{
    if (cercato.isEmpty() || da < 0)
        return -1;
    const int trovato = int(m_testo.indexOf(cercato, da, Qt::CaseInsensitive));
    if (trovato < 0 || trovato + cercato.size() > limite)
        return -1;
    return trovato;
}

QByteArray RtfDocumento::Codifica(const QString& testo)
{
    QByteArray o;
    for (qsizetype k = 0; k < testo.size(); ++k) {
        const QChar c = testo[k];
        const char16_t u = c.unicode();
        if (u == u'\r') {
            // CR LF becomes a single break: "a\r\nb" is written as "a\par b". The space after the
            // word keeps the b from joining it.
            if (k + 1 < testo.size() && testo[k + 1] == u'\n')
                continue;
            o += "\\par ";
        } else if (u == u'\n') {
            o += "\\par ";
        } else if (u == u'\t') {
            o += "\\tab ";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            o += '\\';
            o += char(u);
        } else if (u < 0x20) {
            // Other control characters are dropped, so the result can be shorter than the given
            // text.
            continue;
        } else if (u < 0x80) {
            // Plain ASCII goes out unchanged.
            o += char(u);
        } else if (const int byte = c.isSurrogate() ? -1 : cp1252::byteDi(u); byte >= 0x80) {
            o += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            o += "{\\uc1\\u" + QByteArray::number(qint16(u)) + "?}";
        }
    }
    return o;
}

// Puts the new text where the first replaced character stood, so it takes that character's
// formatting, and deletes the others one by one, so control words between them stay. At least one
// character must be replaced; pure insertion is refused.
int RtfDocumento::sostituisci(int inizio, int lunghezza, const QString& nuovo)
{
    if (inizio < 0 || lunghezza < 1 || inizio + lunghezza > m_caratteri.size())
        throw ErroreRtf(QStringLiteral("intervallo da sostituire fuori dal testo"));
    // The edits go to a copy, so m_byte stays whole until the new bytes are ready.
    QByteArray b = m_byte;
    // the replaced characters, last first, so that earlier positions stay valid
    for (int k = inizio + lunghezza - 1; k > inizio; --k) {
        const Carattere& c = m_caratteri[k];
        // the control word before it stays (unless it is the replaced character before)
        const bool tolto = m_caratteri[k - 1].fine == c.inizio;
        // Removing the à from "\par\'e0x" would leave "\parx", so a space takes its place. None is
        // needed if the control word belongs to the character before, which is removed as well.
        const bool spazio = c.legato && !tolto && c.fine < b.size() && Prolunga(b[c.fine]);
        // a group must not begin with what followed the character (it could make it a destination)
        const bool gruppo = DopoApertura(b, c.inizio) && SegueControllo(b, c.fine);
        b.replace(c.inizio, c.fine - c.inizio, spazio ? QByteArray(" ") : gruppo ? QByteArray("{}") : QByteArray());
    }
    // Its range is still valid because the edits so far lie behind it. The reference points into
    // m_caratteri, which analizza rebuilds, so it must not be used after that call.
    const Carattere& primo = m_caratteri[inizio];
    QByteArray testo = Codifica(nuovo);
    if (primo.legato && (testo.isEmpty() ? primo.fine < b.size() && Prolunga(b[primo.fine]) : Prolunga(testo[0])))
        testo.prepend(' ');
    if (testo.isEmpty() && DopoApertura(b, primo.inizio) && SegueControllo(b, primo.fine))
        testo = "{}";
    b.replace(primo.inizio, primo.fine - primo.inizio, testo);
    const qsizetype prima = m_testo.size();
    QByteArray vecchio = std::move(m_byte);
    m_byte = std::move(b);
    // Parsing checks the result, for example against the size limit. On failure the old bytes,
    // which parsed before, are restored and the error goes on to the caller.
    try {
        analizza();
    } catch (...) {
        m_byte = std::move(vecchio);
        analizza();
        throw;
    }
    // The number of characters the new text takes up as parsed. Replacing 5 of 100 with "a\r\nb"
    // leaves 98, so the result is 98 - 95 = 3, not 4. A caller can continue searching at inizio
    // plus this value.
    return int(m_testo.size() - (prima - lunghezza));
}

void RtfDocumento::salva(const QString& percorso) const
{
    QSaveFile f(percorso);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_byte) != m_byte.size() || !f.commit())
        throw ErroreRtf(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(percorso, f.errorString()));
}

} // namespace vx::rtf
