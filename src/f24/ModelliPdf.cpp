/*
 * Turns a model folder into a printed document by filling the rows of its coordinate table and
 * drawing them as text over the blank PDF form. ModelloPdf loads both once; for each slip
 * EseguiStampaModello copies the rows and the form, lets the caller's routine write values through
 * CompilatorePosizioni, and draws them with DisegnaPosizioni. Values are matched to boxes by
 * position alone, so the filling routine and the table must agree on order and number. The slips
 * pass through temporary files, are merged into one document and go out through ProduciDocumento.
 */
#include "f24/ModelliPdf.h"

#include "core/Archivio.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx::f24 {

using pdf::Allineamento;
using pdf::Carattere;

namespace {

QString Nativo(const QString& p) { return QDir::toNativeSeparators(p); }

} // namespace

QVector<Posizione> LeggiPosizioni(const QString& cartellaModello, const QString& tabella)
{
    const QString file = QDir(cartellaModello).filePath(QString::fromLatin1(db::Database::NomeFile));
    if (!QFileInfo(file).isFile())
        throw ErroreModello(QStringLiteral("Tabella delle posizioni %1 mancante: il modello %2 non è installato").arg(tabella, Nativo(cartellaModello)));
    QVector<Posizione> out;
    try {
        if (!db::Database::forFolder(cartellaModello)->tableExists(tabella))
            throw ErroreModello(QStringLiteral("Tabella delle posizioni %1 mancante nel modello %2").arg(tabella, Nativo(cartellaModello)));
        db::Table t;
        ApriTabella(t, cartellaModello, QString(), tabella);
        // A column the table lacks gives the default, as does a null number here, so a table
        // without the fillable columns can still be read.
        auto intero = [&](const char* n, int predefinito) {
            auto f = t.findField(QString::fromLatin1(n));
            return f && !f->isNull() ? f->asInteger() : predefinito;
        };
        auto testo = [&](const char* n) {
            auto f = t.findField(QString::fromLatin1(n));
            return f ? f->asString() : QString();
        };
        auto reale = [&](const char* n) {
            auto f = t.findField(QString::fromLatin1(n));
            return f ? f->asFloat() : 0.0;
        };
        // The order read here is the order in which ImpostaValore fills the boxes, so it is part
        // of the model, not a detail of reading.
        for (t.first(); !t.eof(); t.next()) {
            Posizione p;
            p.nomeCampo = testo("NOMECAMPO");
            p.stringa = testo("STRINGA");
            p.giustifica = testo("GIUSTIFICA");
            p.fontSize = intero("FONTSIZE", 0);
            p.dim = reale("DIM");
            p.colonna = reale("COLONNA");
            p.riga = reale("RIGA");
            p.font = intero("FONT", 1);
            p.parte = intero("PARTE", 1);
            p.variabile = testo("VARIABILE");
            p.tipo = intero("TIPO", 0);
            p.quanti = intero("QUANTI", 0);
            out.push_back(p);
        }
    } catch (const ErroreModello&) {
        // ErroreModello derives from Errore, so without this handler the next one would replace
        // the missing-table message with the "non leggibile" one.
        throw;
    } catch (const Errore& e) {
        throw ErroreModello(QStringLiteral("Tabella delle posizioni %1 del modello %2 non leggibile").arg(tabella, Nativo(cartellaModello)),
                            e.messaggio());
    }
    if (out.isEmpty())
        throw ErroreModello(QStringLiteral("Tabella delle posizioni %1 del modello %2 vuota").arg(tabella, Nativo(cartellaModello)));
    return out;
}

// ---- The value writer ----

CompilatorePosizioni::CompilatorePosizioni(QVector<Posizione>& righe, bool modificabile)
    : m_righe(&righe), m_modificabile(modificabile)
{
}

// The room is checked before anything is written, so a value that does not fit leaves the rows and
// the position unchanged. With quanti 4, "AB" fills A, B and two empty rows, and "ABCDE" loses its
// E; both advance four rows, which keeps the following values in their boxes.
void CompilatorePosizioni::ImpostaValore(const QString& testo, int quanti)
{
    if (m_modificabile || quanti <= 0)
        quanti = 0;
    const int servono = quanti == 0 ? 1 : quanti;
    if (m_riga + servono > m_righe->size())
        throw ErroreModello(QStringLiteral("Il modello ha %1 caselle: i valori da stampare sono di più (valore \"%2\" alla casella %3)")
                                .arg(m_righe->size())
                                .arg(testo)
                                .arg(m_riga + 1));
    if (quanti == 0) {
        (*m_righe)[m_riga++].stringa = testo;
        return;
    }
    for (int i = 0; i < quanti; ++i)
        (*m_righe)[m_riga++].stringa = i < testo.size() ? QString(testo[i]) : QString();
}

// ---- Drawing ----

double PuntiF24(int fontSize)
{
    switch (fontSize) {
    case -1:
        return 7;
    case -2:
        return 8;
    default:
        return 10;
    }
}

double PuntiAdattati(Carattere c, double punti, const QString& testo, double dim)
{
    // The size asked for may fill the width exactly; the smaller ones must stay below it. Ten
    // Courier characters take about 21.2 mm at 10 points, 19.1 at 9 and 16.9 at 8, so a width of
    // 18 gives 8. A result of 0 means that no size fits.
    if (pdf::LarghezzaTesto(c, punti, testo) <= dim)
        return punti;
    double p = 9;
    while (p > 0 && pdf::LarghezzaTesto(c, p, testo) >= dim)
        p -= 1;
    return p;
}

OpzioniDisegno OpzioniDisegno::F24(int pagina)
{
    OpzioniDisegno o;
    o.svuotaIban = pagina >= 2;
    return o;
}

OpzioniDisegno OpzioniDisegno::F24Semplificato() { return {}; }

OpzioniDisegno OpzioniDisegno::Dichiarazione()
{
    OpzioniDisegno o;
    o.fontDallaRiga = true;
    o.puntiDallaRiga = true;
    o.scostamento = 3;
    o.saltaVuote = true;
    o.usaParte = true;
    o.puntiMinimi = 4; // shrunk to a legible size, never to nothing
    return o;
}

void DisegnaPosizioni(pdf::DocumentoPdf& doc, int pagina, QVector<Posizione>& righe, const OpzioniDisegno& opz,
                      Allineamento& allineamento)
{
    std::unique_ptr<pdf::PaginaPdf> p = std::make_unique<pdf::PaginaPdf>(doc, pagina);
    bool seconda = false;
    for (Posizione& r : righe) {
        // The value is cleared in the caller's rows, not just for this page, so page 1 has to be
        // drawn before any page that empties the IBAN.
        if (opz.svuotaIban && r.nomeCampo.contains(QLatin1String("IBAN")))
            r.stringa.clear();
        if (opz.saltaVuote && r.stringa.isEmpty())
            continue;
        // The move happens once: later rows stay on the second page even if their PARTE is 1. With
        // saltaVuote, empty rows were passed over above, so a PARTE 2 row without a value does not
        // open that page.
        if (opz.usaParte && !seconda && r.parte == 2) {
            p->fine();
            p = std::make_unique<pdf::PaginaPdf>(doc, pagina + 1);
            seconda = true;
        }
        // An empty row that was not skipped above still changes the alignment for the rows after
        // it, although it draws nothing itself.
        if (r.giustifica == QLatin1String("DESTRA"))
            allineamento = Allineamento::Destra;
        else if (r.giustifica == QLatin1String("SINISTRA"))
            allineamento = Allineamento::Sinistra;
        else if (r.giustifica == QLatin1String("CENTRO"))
            allineamento = Allineamento::Centro;
        const Carattere c = opz.fontDallaRiga ? pdf::CarattereDaNumero(r.font) : Carattere::CourierBold;
        const double base = opz.puntiDallaRiga ? double(r.fontSize) : PuntiF24(r.fontSize);
        double punti = PuntiAdattati(c, base, r.stringa, r.dim);
        // Applies only to a text the fit rule has shrunk, and never enlarges it beyond its own
        // size: with a minimum of 4, base 8 shrunk to 2 becomes 4, while base 3 shrunk to 1
        // becomes 3. The text may then be wider than its box.
        if (punti < base && punti < opz.puntiMinimi)
            punti = std::min(base, opz.puntiMinimi);
        const double h = pdf::AltezzaTesto(c, punti);
        if (punti <= 0 || r.stringa.isEmpty())
            continue; // nothing shows
        // With h 4, RIGA 100 and scostamento 0.3 the box runs from 97.7 to 102.7, and the text is
        // set at its bottom.
        p->testo({r.colonna, r.riga - (h / 2 + opz.scostamento), r.dim, h + 1}, r.stringa,
                 {c, punti, allineamento, pdf::Verticale::Basso});
    }
    p->fine();
}

void DisegnaIntestazione(pdf::DocumentoPdf& doc, const QString& intestazione)
{
    if (intestazione.isEmpty())
        return;
    const double h = pdf::AltezzaTesto(Carattere::Courier, 8);
    doc.scriviTesto(1, {0, 5, 210, h + 1}, intestazione, {Carattere::Courier, 8, Allineamento::Centro, pdf::Verticale::Alto});
}

// ---- Models ----

ModelloPdf::ModelloPdf(const QString& cartella, const QString& tabella, const QString& file) : m_cartella(cartella)
{
    const QString percorso = QDir(cartella).filePath(file);
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreModello(QStringLiteral("Modello PDF %1 mancante o non leggibile: reinstallare il programma").arg(Nativo(percorso)));
    m_pdf = f.readAll();
    try {
        // Parsed only to find a damaged form at construction, before any slip is filled; the
        // result is dropped and copia() parses the kept bytes again.
        pdf::DocumentoPdf::DaMemoria(m_pdf);
    } catch (const pdf::ErrorePdf& e) {
        throw ErroreModello(QStringLiteral("Modello PDF %1 danneggiato: reinstallare il programma").arg(Nativo(percorso)), e.dettaglio());
    }
    m_righe = LeggiPosizioni(cartella, tabella);
}

pdf::DocumentoPdf ModelloPdf::copia() const { return pdf::DocumentoPdf::DaMemoria(m_pdf); }

// ---- The slip run ----

namespace {

// The slips' temporary files, deleted however the run ends.
class FileTemporanei {
public:
    ~FileTemporanei()
    {
        for (const auto& f : m_file)
            QFile::remove(f);
    }
    void aggiungi(const QString& f) { m_file.push_back(f); }
    const QStringList& file() const { return m_file; }

private:
    QStringList m_file;
};

} // namespace

QString EseguiStampaModello(const Archivio& archivio, const StampaModello& stampa, int slip, const CompilazioneSlip& compila,
                            const DisegnoSlip& disegna)
{
    if (slip <= 0) {
        if (!stampa.silenzioso)
            MostraInformazione(QStringLiteral("Nessun importo da versare"));
        return {};
    }
    ModelloPdf modello(stampa.cartellaModello, stampa.tabella);
    // A form with more pages is accepted; the extra ones stay in each slip as they are, since the
    // default drawing stops at stampa.pagine.
    if (modello.copia().pagine() < stampa.pagine)
        throw ErroreModello(QStringLiteral("Il modello PDF %1 ha %2 pagine invece di %3: reinstallare il programma")
                                .arg(Nativo(QDir(stampa.cartellaModello).filePath(FileModello)))
                                .arg(modello.copia().pagine())
                                .arg(stampa.pagine));
    const QString temp = stampa.cartellaTemporanea.isEmpty() ? archivio.cartelle().temp : stampa.cartellaTemporanea;
    FileTemporanei temporanei;
    bool almenoUno = false;
    for (int i = 1; i <= slip; ++i) {
        QVector<Posizione> righe = modello.righe(); // a copy: the installed rows stay as they are
        CompilatorePosizioni valori(righe, stampa.modificabile);
        if (compila(valori, i))
            almenoUno = true;
        pdf::DocumentoPdf copia = modello.copia();
        if (disegna) {
            disegna(copia, righe, i);
        } else {
            // Declared outside the page loop so that the alignment carries from one page to the
            // next, and inside the slip loop so that each slip starts from the left.
            Allineamento inVigore = Allineamento::Sinistra;
            for (int p = 1; p <= stampa.pagine; ++p) {
                OpzioniDisegno o = OpzioniDisegno::F24(p);
                // Replaces the choice made by F24(p), so a model that wants its IBAN on later
                // pages can keep it.
                o.svuotaIban = stampa.ibanSoloPrimaPagina && p >= 2;
                DisegnaPosizioni(copia, p, righe, o, inVigore);
            }
        }
        const QString file = QDir(temp).filePath(QStringLiteral("%1%2.PDF").arg(stampa.prefissoTemporanei).arg(i));
        // Registered before saving, so that a file left behind by a failed save is deleted too.
        temporanei.aggiungi(file);
        copia.salva(file);
    }

    // At least one slip was saved, so front() exists. Being declared after temporanei, the merged
    // document is destroyed before the temporary files are deleted.
    pdf::DocumentoPdf unito(temporanei.file().front());
    DisegnaIntestazione(unito, stampa.intestazione);
    for (int i = 1; i < temporanei.file().size(); ++i)
        if (QFile::exists(temporanei.file()[i]))
            unito.accodaFile(temporanei.file()[i]);
    unito.impostaInformazioni(stampa.informazioni);

    RichiestaDocumento richiesta = stampa.documento;
    // Silence can only switch perUtente off; a run that is not silent keeps the caller's setting.
    if (stampa.silenzioso)
        richiesta.perUtente = false;
    const QString risultato = ProduciDocumento(archivio, richiesta, [&](const QString& percorso) { unito.salva(percorso); });
    // Tested after the document has been produced, so an empty result here speaks of the totals
    // and does not mean that ProduciDocumento was skipped.
    if (stampa.silenzioso && !almenoUno)
        return {};
    return risultato;
}

} // namespace vx::f24
