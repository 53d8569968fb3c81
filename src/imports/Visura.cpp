/*
 * Turns the text of a cadastral survey PDF into property rows and writes them to the IMMOBILI
 * table. RigheVisura flattens each text item to one comma-separated line that begins with its x
 * position, and Scanner tells a value's meaning from the column range that x falls in. The
 * scanner's members carry the current register, municipality, section and address from line to
 * line, so the lines must keep their drawing order. Annexed parcels come out as rows of their own
 * after their property, and CopiaImmobiliVisura relies on that order to fold them back into it.
 */
#include "Visura.h"

#include "core/Archivio.h"
#include "core/ComandiCampo.h"
#include "core/Routines.h"
#include "platform/Database.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"
#include "platform/pdf/TestoPdf.h"

#include <QFileInfo>
#include <optional>

namespace vx {

// Each line becomes one entry, and lines with all three parts empty are dropped before the
// singular or plural heading is chosen. For example 5, 12 and 3 give "graffato al mappale foglio
// 5/12 sub. 3"; missing trailing columns read as empty.
QString DescrizioneParticelle(const QString& righe)
{
    QStringList voci;
    for (const QString& riga : righe.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList p = riga.split(QLatin1Char('\t'));
        const QString foglio = p.value(0), mappale = p.value(1), sub = p.value(2);
        if (foglio.isEmpty() && mappale.isEmpty() && sub.isEmpty())
            continue;
        QString voce;
        if (!foglio.isEmpty()) {
            voce = QStringLiteral("foglio ") + foglio;
            if (!mappale.isEmpty())
                voce += QLatin1Char('/') + mappale + QLatin1Char(' ');
        } else if (!mappale.isEmpty()) {
            voce = QLatin1Char(' ') + mappale + QLatin1Char(' ');
        }
        // Both parcel forms above already end in a blank, so a separating one is added only for a
        // sheet without a parcel: sheet 5 and sub-unit 3 give "foglio 5 sub. 3".
        if (!sub.isEmpty())
            voce += (foglio.isEmpty() || !mappale.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("sub. ") + sub + QLatin1Char(' ');
        voci << voce.trimmed();
    }
    if (voci.isEmpty())
        return {};
    QString testo = voci.size() == 1 ? QStringLiteral("graffato al mappale ") : QStringLiteral("graffato ai mappali ");
    for (int i = 0; i < voci.size(); ++i) {
        // Three entries read "A, B e C".
        if (i > 0)
            testo += i == voci.size() - 1 ? QStringLiteral(" e ") : QStringLiteral(", ");
        testo += voci[i];
    }
    return testo.trimmed();
}

} // namespace vx

namespace vx::imports {

namespace {

const QString Graffato = QStringLiteral("Graffato al precedente progressivo");

std::optional<double> Numero(const QString& testo) { return Formati::leggiNumero(testo); }
bool EUnNumero(const QString& testo) { return Numero(testo).has_value(); }

QStringList Pezzi(const QString& riga) { return riga.split(u',', Qt::SkipEmptyParts); }

// The item of a line: its last comma-separated piece without double quotes.
QString Voce(const QString& riga)
{
    const QStringList p = Pezzi(riga);
    return p.isEmpty() ? QString() : QString(p.last()).remove(u'"');
}

// Tests the x position cut from the start of the line, so the length decides the precision. With
// three characters 172.99 reads as 172 and fits 162 to 172; with six, 149.30 keeps its decimals
// and falls outside 142 to 149.
bool In(const QString& riga, double minimo, double massimo, int caratteri)
{
    return NumeroCompreso(riga.left(caratteri), minimo, massimo);
}

// A parcel: a number, or without "." and "/" a number of fewer than 9 characters.
bool ParticellaValida(const QString& voce)
{
    if (EUnNumero(voce))
        return true;
    QString t = voce;
    t.remove(u'.').remove(u'/');
    return EUnNumero(t) && t.size() < 9;
}

// The amount after "Euro" in the line (dots and double quotes dropped).
std::optional<double> Importo(const QString& riga)
{
    const qsizetype p = riga.indexOf(QLatin1String("Euro"));
    if (p < 0)
        return std::nullopt;
    // Skips the word and the one character after it: "Euro 1.234,56" leaves 1234,56 once the
    // thousands dot is gone.
    QString t = riga.mid(p + 5);
    t.remove(u'"').remove(u'.');
    return Numero(t);
}

// Rewrites the field at `indice` (0 or 1) with two decimals when it is a number.
QString NormalizzaCampo(const QString& riga, int indice)
{
    qsizetype inizio = 0;
    for (int k = 0; k < indice; ++k) {
        const qsizetype c = riga.indexOf(u',', inizio);
        if (c < 0)
            return riga;
        inizio = c + 1;
    }
    qsizetype fine = riga.indexOf(u',', inizio);
    if (fine < 0)
        fine = riga.size();
    QString campo = riga.mid(inizio, fine - inizio);
    const qsizetype punto = campo.indexOf(u'.');
    if (punto >= 0)
        campo[punto] = Formati::SeparatoreDecimale;
    const auto n = Numero(campo);
    if (!n)
        return riga;
    return riga.left(inizio) + QString::number(*n, 'f', 2) + riga.mid(fine);
}

// Gives the first two fields a fixed two-decimal form, since the column tests cut a fixed number
// of characters: 72.5 becomes 72.50, whose five characters are the whole position. A line whose
// first field is not a number passes through unchanged.
QString Normalizza(const QString& riga)
{
    QString primo = riga.left(riga.indexOf(u',') < 0 ? riga.size() : riga.indexOf(u','));
    const qsizetype punto = primo.indexOf(u'.');
    if (punto >= 0)
        primo[punto] = Formati::SeparatoreDecimale;
    if (!Numero(primo))
        return riga;
    return NormalizzaCampo(NormalizzaCampo(riga, 0), 1);
}

// One instance serves one scan: rows and context accumulate in its members, and esegui() does not
// reset them.
class Scanner {
public:
    Scanner(const QStringList& righe, const SezioniCatasto& sezioni) : m_sezioni(sezioni)
    {
        for (const QString& r : righe)
            if (!r.isEmpty())
                m_r.append(Normalizza(r));
    }

    QList<ImmobileVisura> esegui()
    {
        for (qsizetype i = 0; i < m_r.size(); ++i) {
            const QString& riga = m_r[i];
            const QString su = riga.toUpper();
            // The survey kind is looked for only in the first 20 non-empty lines; it selects the
            // land table layout and the address handling at the end.
            if (i < 20 && (su.contains(QLatin1String("VISURA PER IMMOBILE")) || su.contains(QLatin1String("VISURA SINTETICA PER IMMOBILE"))))
                m_perImmobile = true;
            // Runs before the register headings, because the section letter below depends on the
            // section name that this call may have just set or cleared.
            comune(riga, su);
            if (su.contains(QLatin1String("CATASTO DEI FABBRICATI")) || su.contains(QLatin1String("CATASTO FABBRICATI"))) {
                m_catasto = QStringLiteral("NCEU");
                m_lettera.clear();
                const qsizetype c = su.indexOf(QLatin1String("(CODICE"));
                if (!m_nomeSezione.isEmpty() && c >= 0)
                    m_lettera = riga.mid(c + 12, 1);
            }
            if ((su.contains(QLatin1String("CATASTO DEI TERRENI")) || su.contains(QLatin1String("CATASTO TERRENI"))) &&
                !su.contains(QLatin1String("COL CATASTO TERRENI")))
                m_catasto = QStringLiteral("NCT");
            // fabbricato() and terreno() read ahead from `i` without moving it, so the lines they
            // consume still pass through this loop and can change the municipality or register for
            // later rows.
            if (m_catasto == QLatin1String("NCEU") && In(riga, 114, 122, 6) && EUnNumero(Voce(riga)))
                fabbricato(i);
            else if (m_catasto == QLatin1String("NCT") && !m_perImmobile && In(riga, 59.5, 71.5, 5) && EUnNumero(Voce(riga)))
                terreno(i, {60.5, 71.5, 5}, {96.3, 111, 5}, false, {142, 149}, {268, 273}, {291, 294}, {315, 318}, {384, 394},
                        {456, 464});
            else if (m_catasto == QLatin1String("NCT") && m_perImmobile && In(riga, 72, 78, 5) && EUnNumero(Voce(riga)))
                terreno(i, {72, 78, 5}, {117, 126, 5}, true, {160, 167}, {310, 320}, {330, 340}, {350, 360}, {435, 444},
                        {515, 524});
        }
        // A survey of a single property keeps one address: the first row gets the one left by the
        // last building read, and the others are blanked.
        if (m_perImmobile)
            for (qsizetype k = 0; k < m_righe.size(); ++k)
                m_righe[k].ubicazione = k == 0 ? m_indirizzo : QString();
        return m_righe;
    }

private:
    struct Colonna {
        double minimo, massimo;
        int caratteri = 6;
    };

    bool in(const QString& riga, const Colonna& c) const { return In(riga, c.minimo, c.massimo, c.caratteri); }

    // Each match replaces both municipality and section, so a heading without a section clears the
    // old one. "Siti nel comune di ALFA SEZIONE DI BETA (" gives ALFA and BETA; the name ends at
    // the bracket, and without a bracket both become empty.
    void comune(const QString& riga, const QString& su)
    {
        QString testo;
        bool trovato = false;
        for (const char* frase : {"SITI NEL COMUNE DI", "SITE NEL COMUNE DI"}) {
            const qsizetype p = su.indexOf(QLatin1String(frase));
            if (p >= 0) {
                testo = riga.mid(p + qsizetype(qstrlen(frase)) + 1);
                trovato = true;
                break;
            }
        }
        // The looser phrase is tried only when neither full one matched, and lines with the two
        // excluded words are kept out so that they do not replace the current municipality.
        if (!trovato && su.contains(QLatin1String("COMUNE DI")) && !su.contains(QLatin1String("PROVENIENTE")) &&
            !su.contains(QLatin1String("TRASFERITO")) && In(riga, 0, 500, 6)) {
            testo = riga.mid(su.indexOf(QLatin1String("COMUNE DI ")) < 0 ? riga.size() : su.indexOf(QLatin1String("COMUNE DI ")) + 10);
            trovato = true;
        }
        if (!trovato)
            return;
        const qsizetype parentesi = testo.indexOf(u'(');
        m_comune = parentesi < 0 ? QString() : testo.left(parentesi).trimmed();
        const qsizetype s = m_comune.toUpper().indexOf(QLatin1String("SEZIONE DI"));
        if (s >= 0) {
            m_nomeSezione = m_comune.mid(s + 11).trimmed();
            m_comune = m_comune.left(s).trimmed();
        } else {
            m_nomeSezione.clear();
        }
        m_comune.replace(u'`', u'\'');
        m_nomeSezione.replace(u'`', u'\'');
    }

    ImmobileVisura nuova(const QString& catasto) const
    {
        ImmobileVisura r;
        r.catasto = catasto;
        r.comune = m_comune;
        return r;
    }

    // Closes the current row and turns `r` into an annexed one that takes over only section and
    // sheet, plus the current municipality. The address goes to the closed row and is cleared; the
    // caller must set the parcel afterwards. Parcels 10 and 11 in one building thus give a row for
    // 10 and an annexed row for 11.
    void annessa(ImmobileVisura& r)
    {
        r.ubicazione = m_indirizzo;
        m_righe.append(r);
        m_indirizzo.clear();
        ImmobileVisura n = nuova(QStringLiteral("NCEU"));
        n.sezione = r.sezione;
        n.foglio = r.foglio;
        n.graffato = 1;
        n.osservazioni = Graffato;
        r = n;
    }

    void fabbricato(qsizetype i)
    {
        const auto riga = [this](qsizetype k) { return k >= 0 && k < m_r.size() ? m_r[k] : QString(); };
        // A row counts as annexed when neither of the two lines before it lies at x 34 to 42;
        // positions before the start of the list read as empty lines.
        const bool graffato = !In(riga(i - 1), 34, 42, 5) && !In(riga(i - 2), 34, 42, 5);
        QString sezione;
        if (In(riga(i - 1), 68, 76, 2)) {
            sezione = Voce(riga(i - 1));
            if (sezione.toUpper() == QLatin1String("ANNOTAZIONE"))
                sezione.clear();
        }
        if (sezione.isEmpty())
            sezione = m_lettera;
        ImmobileVisura r = nuova(QStringLiteral("NCEU"));
        r.sezione = sezione;
        r.foglio = Voce(m_r[i]);
        if (graffato) {
            r.graffato = 1;
            r.osservazioni = Graffato;
        }
        m_indirizzo.clear();
        bool variazione = false;
        for (qsizetype j = i + 1; j < m_r.size() && !In(m_r[j], 114, 122, 6); ++j) {
            const QString& l = m_r[j];
            const QString v = Voce(l);
            if (In(l, 162, 172, 3) && !l.contains(QLatin1String("COMPRENDE"))) {
                if (!ParticellaValida(v))
                    continue;
                // The first valid parcel fills the row; a later one opens an annexed row only if
                // it is a plain number.
                if (r.mappale.isEmpty())
                    r.mappale = v;
                else if (EUnNumero(v)) {
                    annessa(r);
                    r.mappale = v;
                }
            } else if (In(l, 204, 211, 3)) {
                if (!EUnNumero(v))
                    continue;
                if (r.sub.isEmpty())
                    r.sub = v;
                else {
                    // Saved first because annessa() replaces `r`: sub-units 1 and 2 of parcel 10
                    // become two rows, both with parcel 10.
                    const QString mappale = r.mappale;
                    annessa(r);
                    r.mappale = mappale;
                    r.sub = v;
                }
            } else if (In(l, 235, 244, 3)) {
                if (EUnNumero(v))
                    r.zona = v;
            } else if (In(l, 291, 301, 3)) {
                // Descriptive wording is mapped to an F category. The tests are not exclusive, so
                // the last one that matches wins, and without a match the category already read
                // stays.
                const QString t = v.toLower();
                QString f;
                if (t.contains(QLatin1String("area urbana")))
                    f = QStringLiteral("F/1");
                if (t.contains(QLatin1String("collabe")))
                    f = QStringLiteral("F/2");
                if (t.contains(QLatin1String("costruz")))
                    f = QStringLiteral("F/3");
                if (t.contains(QLatin1String("definiz")))
                    f = QStringLiteral("F/4");
                if (t.contains(QLatin1String("lastrico")))
                    f = QStringLiteral("F/5");
                if (!f.isEmpty())
                    r.categoria = f;
            } else if (In(l, 304, 312, 3)) {
                r.categoria = v;
            } else if (In(l, 349, 351, 3)) {
                if (EUnNumero(v) || v == QLatin1String("U"))
                    r.classe = v;
            } else if (In(l, 379, 390, 3)) {
                // The text is taken whole from after the empty quoted field, because Voce() would
                // cut it at a comma: "4,5 vani" stays complete instead of becoming "5 vani". Only
                // the first text without "Euro" is kept.
                QString t;
                const qsizetype a = l.indexOf(QLatin1String(",\""));
                if (a >= 0) {
                    t = l.mid(a + 2);
                    const qsizetype b = t.indexOf(QLatin1String("\","));
                    t = b >= 0 ? t.mid(b + 2) : QString();
                }
                t.remove(u'"');
                if (r.consistenza.isEmpty() && !t.contains(QLatin1String("Euro")))
                    r.consistenza = t;
            } else if (In(l, 500, 517, 3)) {
                if (const auto n = Importo(l))
                    r.rendita = *n;
            } else if (l.startsWith(QLatin1String("562"))) {
                // Once an address is set, only items with a semicolon may extend it, by the part
                // before the semicolon: "VIA ROMA" followed by "piano 1; altro" gives "VIA ROMA
                // piano 1".
                if (!l.contains(u';') && !m_indirizzo.isEmpty())
                    continue;
                QString voce = v;
                const QStringList p = Pezzi(l);
                // More than six pieces means the text itself held a comma, so its first two parts
                // are rejoined: "VIA ROMA, 3" would otherwise shrink to 3.
                if (p.size() > 6)
                    voce = QString(p[5]).remove(u'"').trimmed() + QStringLiteral(", ") + QString(p[6]).remove(u'"').trimmed();
                if (variazione)
                    continue;
                // From an item beginning with this word on, the rest of the column is ignored for
                // this building.
                if (voce.left(10) == QLatin1String("VARIAZIONE")) {
                    variazione = true;
                    continue;
                }
                const qsizetype pv = voce.indexOf(u';');
                if (pv >= 0)
                    m_indirizzo = m_indirizzo.trimmed() + u' ' + voce.left(pv);
                else
                    m_indirizzo = voce;
            } else if (l.startsWith(QLatin1String("32.00")) && v.toUpper() == QLatin1String("INDIRIZZO")) {
                if (j + 1 < m_r.size())
                    m_indirizzo = Voce(m_r[j + 1]);
            }
        }
        m_indirizzo = QString(m_indirizzo).remove(u';').trimmed();
        if (m_indirizzo.toUpper().contains(QLatin1String("DATA:")))
            m_indirizzo.clear();
        r.ubicazione = m_indirizzo;
        m_righe.append(r);
    }

    // Reads one land parcel; the callers pass the column ranges of their layout and whether a
    // parcel must be a plain number. Areas and incomes are summed over the lines up to the next
    // sheet column, so a parcel listed in several portions gets its totals.
    void terreno(qsizetype i, const Colonna& fine, const Colonna& mappale, bool soloNumero, const Colonna& sub,
                 const Colonna& ettari, const Colonna& are, const Colonna& centiare, const Colonna& dominicale,
                 const Colonna& agrario)
    {
        ImmobileVisura r = nuova(QStringLiteral("NCT"));
        if (!m_nomeSezione.isEmpty() && m_sezioni)
            r.sezione = m_sezioni(m_comune.trimmed().toUpper() + u' ' + m_nomeSezione.trimmed().toUpper());
        r.foglio = Voce(m_r[i]);
        qint64 ha = 0, a = 0, ca = 0;
        double rd = 0, ra = 0;
        // The range check keeps the conversion to qint64 defined for huge figures; fractions are
        // cut off.
        const auto intero = [](const QString& v, qint64& somma) {
            if (const auto n = Numero(v); n && *n > -1e9 && *n < 1e9)
                somma += qint64(*n);
        };
        for (qsizetype j = i + 1; j < m_r.size() && !in(m_r[j], fine); ++j) {
            const QString& l = m_r[j];
            const QString v = Voce(l);
            if (in(l, mappale)) {
                if (soloNumero ? EUnNumero(v) : ParticellaValida(v))
                    r.mappale = v;
            } else if (in(l, sub)) {
                if (EUnNumero(v))
                    r.sub = v;
            } else if (in(l, ettari)) {
                intero(v, ha);
            } else if (in(l, are)) {
                intero(v, a);
            } else if (in(l, centiare)) {
                intero(v, ca);
            } else if (in(l, dominicale)) {
                if (const auto n = Importo(l))
                    rd += *n;
            } else if (in(l, agrario)) {
                if (const auto n = Importo(l))
                    ra += *n;
            }
        }
        // The area in square metres: 1 ha 23 a 45 ca gives 12345, padded to 0012345 and written
        // 001.23.45. From 10000000 up the hectares take as many digits as they need, so 12345678
        // reads 1234.56.78. A zero total leaves the text empty.
        const qint64 n = ha * 10000 + a * 100 + ca;
        if (n > 0 && n < 10000000) {
            const QString c = QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
            r.consistenza = c.left(3) + u'.' + c.mid(3, 2) + u'.' + c.mid(5, 2);
        } else if (n > 0) {
            const QString c = QString::number(n);
            r.consistenza = c.left(c.size() - 4) + u'.' + c.mid(c.size() - 4, 2) + u'.' + c.right(2);
        }
        r.rendita = rd;
        r.ral = ra;
        m_righe.append(r);
    }

    SezioniCatasto m_sezioni;
    QStringList m_r;
    QList<ImmobileVisura> m_righe;
    QString m_catasto, m_comune, m_nomeSezione, m_lettera, m_indirizzo;
    bool m_perImmobile = false;
};

} // namespace

bool NumeroCompreso(const QString& testo, double minimo, double massimo)
{
    const auto n = Numero(QString(testo).replace(u'.', Formati::SeparatoreDecimale));
    return n && *n >= minimo && *n <= massimo;
}

QStringList RigheVisura(const QString& file)
{
    if (!QFileInfo(file).isFile())
        throw ErroreVisura(QStringLiteral("Il file %1 non esiste").arg(file));
    QStringList righe;
    try {
        for (const QList<pdf::TestoPosizionato>& pagina : pdf::LeggiTestoPdfFile(file))
            for (const pdf::TestoPosizionato& b : pagina) {
                QString t = b.testo;
                t.replace(u'\r', u' ').replace(u'\n', u' ');
                // The PDF text goes in last, so a sequence such as %1 inside it is not taken for a
                // placeholder.
                righe.append(QStringLiteral("%1,%2,0,0,\"\",\"%3\"").arg(b.x, 0, 'f', 2).arg(b.y, 0, 'f', 2).arg(t));
            }
    } catch (const pdf::ErrorePdf& e) {
        throw ErroreVisura(QStringLiteral("Il file %1 non è un documento PDF leggibile: %2").arg(file, e.messaggio()));
    }
    return righe;
}

QList<ImmobileVisura> ScansionaVisura(const QStringList& righe, const SezioniCatasto& sezioni)
{
    return Scanner(righe, sezioni).esegui();
}

qint64 CopiaImmobiliVisura(const Archivio& archivio, qint64 idSoggetto, const QList<ImmobileVisura>& immobili)
{
    if (idSoggetto <= 0)
        throw ErroreVisura(QStringLiteral("Nessun soggetto a cui assegnare gli immobili"));
    db::Table t, comuni;
    archivio.apri(t, Cartella::Dati, QStringLiteral("IMMOBILI"));
    archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"));
    const QStringList provincia{QStringLiteral("COMUNE"), QStringLiteral("PROVINCIA")};
    const QStringList cap{QStringLiteral("COMUNE"), QStringLiteral("CAP")};
    // Covers all the rows: an exception before commit() destroys `tx`, which rolls back, so a
    // survey is stored whole or not at all.
    db::Transaction tx(t.database());
    qint64 ultimo = 0;
    for (const ImmobileVisura& i : immobili) {
        if (i.graffato == 1) {
            if (ultimo == 0)
                continue; // nothing to annex it to
            // `t` still stands on the last property posted, so the parcel is added to that record.
            // The tab and CR LF layout is the one DescrizioneParticelle() splits, and the text is
            // rebuilt from the full list each time.
            t.edit();
            QString g = t["GRAFFATI"].asString();
            if (!g.isEmpty())
                g += QStringLiteral("\r\n");
            g += i.foglio + u'\t' + i.mappale + u'\t' + i.sub;
            t["GRAFFATI"] = g;
            t["GRAFFATITESTO"] = DescrizioneParticelle(g);
            t.post();
            continue;
        }
        t.append();
        t["IDSOGGETTO"] = idSoggetto;
        t["CATASTO"] = i.catasto;
        t["COMUNE"] = i.comune;
        t["UBICAZIONE"] = i.ubicazione;
        t["SEZIONE"] = i.sezione;
        t["FOGLIO"] = i.foglio;
        t["MAPPALE"] = i.mappale;
        t["SUB"] = i.sub;
        t["ZONA"] = i.zona;
        t["CATEGORIA"] = i.categoria;
        t["CLASSE"] = i.classe;
        t["RENDITA"] = i.rendita;
        t["CONSISTENZA"] = i.consistenza;
        t["CALCOLO"] = true;
        t["VALORE"] = ValoreDaMoltiplicatori(archivio, i.catasto == QLatin1String("NCEU") ? i.categoria : QStringLiteral("TERRENI"),
                                             false, i.rendita);
        TrovaProvincia(provincia, t, false, comuni);
        TrovaCAP(cap, t, false, comuni);
        t["SIMPLEINPUT"] = true;
        t["SIMPLEQUOTA"] = 100.0;
        t["SIMPLERIDUZIONE"] = QStringLiteral("NESSUNA");
        t.post();
        // IDUNICO is read back only after the record is posted, so ORDINE needs a second edit.
        ultimo = t["IDUNICO"].asLargeInt();
        t.edit();
        t["ORDINE"] = ultimo;
        t.post();
    }
    tx.commit();
    return ultimo;
}

bool EseguiImportaVisure(const Archivio& archivio, qint64 idSoggetto, const QString& file, bool silenzioso)
{
    const QStringList righe = RigheVisura(file);
    std::optional<db::Table> sezct;
    // Opens the section table at the first lookup and reuses it, so a survey without sections does
    // not touch it. An Errore gives an empty section instead of stopping the import.
    const SezioniCatasto sezioni = [&](const QString& nome) -> QString {
        try {
            if (!sezct) {
                sezct.emplace();
                archivio.apri(*sezct, Cartella::Sistema, QStringLiteral("SEZCT"));
            }
            if (sezct->locate(QStringLiteral("NOME"), nome))
                return (*sezct)["SIGLA"].asString();
        } catch (const Errore&) {
            // no sections table in this installation
        }
        return {};
    };
    const QList<ImmobileVisura> immobili = ScansionaVisura(righe, sezioni);
    if (immobili.isEmpty()) {
        if (!silenzioso)
            MostraInformazione(QStringLiteral("Nessun dato disponibile nel file selezionato"));
        return false;
    }
    qsizetype propri = 0;
    // Annexed rows are not counted: one property with two annexed parcels reports 1.
    for (const ImmobileVisura& i : immobili)
        propri += i.graffato == 0 ? 1 : 0;
    if (!silenzioso)
        MostraInformazione(QStringLiteral("Operazione terminata. Sono stati importati n. %1 immobili").arg(propri));
    CopiaImmobiliVisura(archivio, idSoggetto, immobili);
    return true;
}

} // namespace vx::imports
