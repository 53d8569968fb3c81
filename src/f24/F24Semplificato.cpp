/*
 * Prepares, prints and remembers the simplified F24. PreparaRighe joins the IMU rows just
 * calculated with the rows kept in TRIBUTIF24 for the same subject and type. Stampa refuses a
 * negative balance, turns the rows into position values, prints them and writes the rows that were
 * not calculated back to TRIBUTIF24 for the next run. The rows in `modello` are the state the two
 * share, so PreparaRighe has to come first; EseguiModelloF24Semplificato keeps that order and lets
 * a dialog drive the printing when one is given.
 */
#include "f24/F24Semplificato.h"

#include "core/Archivio.h"
#include "f24/ModelliPdf.h"
#include "f24/ModelloF24.h"
#include "platform/Arrotonda.h"
#include "platform/Database.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "tax/CodiciTributo.h"

#include <QDir>
#include <algorithm>

namespace vx::f24 {

std::vector<RigaF24> RigheDaSezioneIMU(const SezioneIMU& sezione)
{
    // the slip keeps the lines in the order they were built
    std::vector<LineaIMU> linee = sezione.linee;
    // A stable sort keeps lines with the same idUnico in their earlier order; working on a copy
    // leaves the caller's section as it was.
    std::stable_sort(linee.begin(), linee.end(), [](const LineaIMU& a, const LineaIMU& b) { return a.idUnico < b.idUnico; });
    std::vector<RigaF24> righe;
    for (const LineaIMU& l : linee) {
        RigaF24 r;
        r.sezione = QStringLiteral("EL");
        r.codTrib = l.codiceTributo;
        r.codEnte = l.codiceComune;
        r.ravv = l.ravvedimento;
        r.immVariati = l.variati;
        r.acconto = l.acconto;
        r.saldo = l.saldo;
        r.numImmob = l.numeroImmobili;
        r.rateazione = RateazioneTributo(l.codiceTributo);
        r.annoRif = l.anno;
        r.detrazione = l.detrazione;
        r.importoDebito = l.importo;
        righe.push_back(r);
    }
    return righe;
}

RigheModelloSemplificato CompletaRigheF24(std::vector<RigaF24> calcolate, const std::vector<RigaF24>& ricordate)
{
    // Calculated rows come first and remembered ones take the places left. If the slip had 10
    // places, 8 calculated and 4 remembered rows would put 2 remembered on the slip and 2 in
    // escluse, and troppe would be true.
    RigheModelloSemplificato m;
    // Counted before the move, which takes the rows out of calcolate.
    m.nTributiIMU = int(calcolate.size());
    m.righe = std::move(calcolate);
    for (const RigaF24& r : ricordate) {
        if (int(m.righe.size()) < RigheF24Semplificato)
            m.righe.push_back(r);
        else
            m.escluse.push_back(r);
    }
    // Decided before the cut below, which would hide that there were too many. Calculated rows
    // beyond the limit are dropped, not added to escluse.
    m.troppe = int(m.righe.size()) > RigheF24Semplificato || !m.escluse.empty();
    if (int(m.righe.size()) > RigheF24Semplificato)
        m.righe.resize(RigheF24Semplificato);
    // RigheDaRicordareF24 starts at this index, so it must not pass the end of the cut vector.
    m.nTributiIMU = std::min(m.nTributiIMU, RigheF24Semplificato);
    while (int(m.righe.size()) < RigheF24Semplificato)
        m.righe.push_back({});
    return m;
}

double SaldoFinaleF24(const std::vector<RigaF24>& righe)
{
    double s = 0;
    for (const RigaF24& r : righe)
        s += r.importoDebito - r.importiCredito;
    // Rounded once, after the sum, so the binary remainders of adding cents do not reach the sign
    // test or the print.
    return ArrotondaDecimali(s, 2);
}

QString TestoSaldoFinaleF24(double saldo)
{
    return Formati::numero(saldo, 2) + u' ';
}

QString ParteInteraF24(double importo)
{
    // Cut from the same two-decimal text that DecimaliF24 uses, so a rounding carries over into
    // both parts: 9.999 gives 10 and 00, not 9 and 00.
    const QString t = Formati::numero(importo, 2);
    return t.left(t.indexOf(Formati::SeparatoreDecimale));
}

QString DecimaliF24(double importo)
{
    const QString t = Formati::numero(importo, 2);
    return t.mid(t.indexOf(Formati::SeparatoreDecimale) + 1);
}

std::vector<ValorePosizione> CompilaPosizioniSemplificato(const AnagraficaF24& a, const std::vector<RigaF24>& righe,
                                                          bool& almenoUno)
{
    std::vector<ValorePosizione> v;
    auto testo = [&](const QString& t) { v.push_back({t, 0}); };
    auto celle = [&](const QString& t, int n) { v.push_back({t, n}); };
    // The name tells the side of the padding, not of the text: with n 4, destra puts two spaces
    // after A1, sinistra puts them in front.
    auto destra = [&](const QString& t, int n) { celle(t.leftJustified(n, u' '), n); };
    auto sinistra = [&](const QString& t, int n) { celle(t.rightJustified(n, u' '), n); };
    auto x = [](bool on) { return on ? QStringLiteral("X") : QString(); };
    auto importo = [&](double i) {
        // A positive amount gives its integer part and then the decimals in two cells, 50 for
        // 1234.50. Zero or less gives one blank value of three cells in place of both.
        if (i > 0) {
            testo(ParteInteraF24(i));
            celle(DecimaliF24(i), 2);
        } else {
            celle(QStringLiteral("   "), 3);
        }
    };
    const double saldo = SaldoFinaleF24(righe);

    // The whole slip is written twice over; the IBAN comes once, after both.
    for (int copia = 0; copia < 2; ++copia) {
        testo(a.delega);
        testo(a.agenzia);
        testo(a.provincia);
        destra(a.codiceFiscale, 16);
        testo(a.cognome);
        testo(a.persona ? a.nome : QString());
        if (a.persona && a.dataNascita.isValid()) {
            // 5 March 1970 gives 05, 03 and 1970; without a date the blanks keep the same three
            // widths.
            celle(QStringLiteral("%1").arg(a.dataNascita.day(), 2, 10, QLatin1Char('0')), 2);
            celle(QStringLiteral("%1").arg(a.dataNascita.month(), 2, 10, QLatin1Char('0')), 2);
            celle(QStringLiteral("%1").arg(a.dataNascita.year(), 4, 10, QLatin1Char('0')), 4);
        } else {
            celle(QStringLiteral("  "), 2);
            celle(QStringLiteral("  "), 2);
            celle(QStringLiteral("    "), 4);
        }
        QString sesso;
        if (a.persona && !a.sesso.trimmed().isEmpty())
            sesso = a.sesso.trimmed().compare(QLatin1String("MASCHILE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("M")
                                                                                                     : QStringLiteral("F");
        testo(sesso);
        testo(a.persona ? a.luogoNascita : QString());
        sinistra(a.persona ? a.provinciaNascita : QString(), 2);
        destra(a.codiceFiscaleCoobbligato, 16);
        sinistra(a.codiceCoobbligato, 2);
        for (int i = 0; i < RigheF24Semplificato; ++i) {
            const RigaF24 r = i < int(righe.size()) ? righe[size_t(i)] : RigaF24{};
            sinistra(r.sezione, 2);
            testo(r.codTrib);
            destra(r.codEnte, 4);
            testo(x(r.ravv));
            testo(x(r.immVariati));
            testo(x(r.acconto));
            testo(x(r.saldo));
            testo(r.numImmob >= 1 ? QString::number(r.numImmob) : QString());
            testo(r.rateazione);
            testo(r.annoRif);
            importo(r.detrazione);
            importo(r.importoDebito);
            importo(r.importiCredito);
        }
        testo(ParteInteraF24(saldo));
        celle(DecimaliF24(saldo), 2);
    }
    QString iban = a.iban;
    iban.remove(u' ');
    destra(iban.mid(2).toUpper(), 25);
    // Set but never cleared here, so the caller has to start it at false.
    if (saldo > 0)
        almenoUno = true;
    return v;
}

// ---- TRIBUTIF24 ----

namespace {

// Counterpart of ScriviRiga: a field missing in either of the two is lost between one run and the
// next. IDSOGGETTO and TIPO are not read, since the range already fixes them; ScriviTributiF24
// sets them itself on append.
RigaF24 LeggiRiga(db::Table& t)
{
    RigaF24 r;
    r.sezione = t[QStringLiteral("SEZIONE")].asString();
    r.codTrib = t[QStringLiteral("CODTRIB")].asString();
    r.codEnte = t[QStringLiteral("CODENTE")].asString();
    r.ravv = t[QStringLiteral("RAVV")].asBoolean();
    r.immVariati = t[QStringLiteral("IMMVARIATI")].asBoolean();
    r.acconto = t[QStringLiteral("ACCONTO")].asBoolean();
    r.saldo = t[QStringLiteral("SALDO")].asBoolean();
    r.numImmob = t[QStringLiteral("NUMIMMOB")].asInteger();
    r.rateazione = t[QStringLiteral("RATEAZIONE")].asString();
    r.annoRif = t[QStringLiteral("ANNORIF")].asString();
    r.detrazione = t[QStringLiteral("DETRAZIONE")].asFloat();
    r.importoDebito = t[QStringLiteral("IMPORTODEBITO")].asFloat();
    r.importiCredito = t[QStringLiteral("IMPORTICREDITO")].asFloat();
    return r;
}

void ScriviRiga(db::Table& t, const RigaF24& r)
{
    t[QStringLiteral("SEZIONE")] = r.sezione;
    t[QStringLiteral("CODTRIB")] = r.codTrib;
    t[QStringLiteral("CODENTE")] = r.codEnte;
    t[QStringLiteral("RAVV")] = r.ravv;
    t[QStringLiteral("IMMVARIATI")] = r.immVariati;
    t[QStringLiteral("ACCONTO")] = r.acconto;
    t[QStringLiteral("SALDO")] = r.saldo;
    t[QStringLiteral("NUMIMMOB")] = r.numImmob;
    t[QStringLiteral("RATEAZIONE")] = r.rateazione;
    t[QStringLiteral("ANNORIF")] = r.annoRif;
    t[QStringLiteral("DETRAZIONE")] = r.detrazione;
    t[QStringLiteral("IMPORTODEBITO")] = r.importoDebito;
    t[QStringLiteral("IMPORTICREDITO")] = r.importiCredito;
}

void ApriTributi(const Archivio& archivio, db::Table& t, qint64 idSoggetto, int tipo)
{
    archivio.apri(t, Cartella::Dati, QStringLiteral("TRIBUTIF24"));
    // The range hides the other subjects and types. The loops of both callers lean on it, above
    // all the one that deletes until the table is empty.
    t.setRange({idSoggetto, tipo}, {idSoggetto, tipo});
}

} // namespace

std::vector<RigaF24> LeggiTributiF24(const Archivio& archivio, qint64 idSoggetto, int tipo)
{
    db::Table t;
    ApriTributi(archivio, t, idSoggetto, tipo);
    std::vector<RigaF24> righe;
    for (t.first(); !t.eof(); t.next())
        righe.push_back(LeggiRiga(t));
    return righe;
}

void ScriviTributiF24(const Archivio& archivio, qint64 idSoggetto, int tipo, const std::vector<RigaF24>& righe)
{
    db::Table t;
    ApriTributi(archivio, t, idSoggetto, tipo);
    // Old rows are removed and new ones added in one transaction, committed after the last post,
    // so the stored set changes as a whole. An empty list leaves no rows for this subject and
    // type.
    db::Transaction tr(archivio.dati());
    t.first();
    while (!t.isEmpty())
        t.deleteRecord();
    for (const RigaF24& r : righe) {
        t.append();
        t[QStringLiteral("IDSOGGETTO")] = idSoggetto;
        t[QStringLiteral("TIPO")] = tipo;
        ScriviRiga(t, r);
        t.post();
    }
    tr.commit();
}

std::vector<RigaF24> RigheDaRicordareF24(const RigheModelloSemplificato& m)
{
    std::vector<RigaF24> r;
    // Skips the calculated rows, which the next run works out afresh, and the blank ones used as
    // filling. The excluded rows follow, so a remembered row that found no place is kept.
    for (size_t i = size_t(m.nTributiIMU); i < m.righe.size(); ++i)
        if (!m.righe[i].sezione.trimmed().isEmpty())
            r.push_back(m.righe[i]);
    r.insert(r.end(), m.escluse.begin(), m.escluse.end());
    return r;
}

// ---- The run ----

qint64 CorsaModelloF24Semplificato::idSoggetto() const
{
    return soggetti.active() && !soggetti.isEmpty() ? soggetti[QStringLiteral("IDUNICO")].asLargeInt() : 0;
}

bool CorsaModelloF24Semplificato::PreparaRighe()
{
    const ArgomentiModelloF24Semplificato& a = argomenti;
    const SezioneIMU sezione =
        LeggiSezioneIMU(archivio, soggetti,
                        {a.nTipo, a.lSilent, a.lRavvOpe, a.riepilogo, a.ravvope, a.nAnnoRavvOpeAcconto, a.nAnnoRavvOpeSaldo, true});
    // The flag is raised but not reset, and a null pointer is accepted from a caller that does not
    // want it.
    if (sezione.quotaStataleBeniMerce && a.quotaStataleBeniMerce)
        *a.quotaStataleBeniMerce = true;
    std::vector<RigaF24> calcolate = RigheDaSezioneIMU(sezione);
    // Remembered rows alone do not make a slip: without calculated ones the run ends here.
    if (calcolate.empty())
        return false;
    // Subject key and type must be the ones Stampa writes with, or the next run would not find the
    // rows.
    modello = CompletaRigheF24(std::move(calcolate),
                               LeggiTributiF24(archivio, SoggettoTributiF24(idSoggetto(), a.lRavvOpe), a.nTipo));
    if (modello.troppe)
        MostraInformazione(QString::fromUtf8(TestoTroppeRigheF24));
    return true;
}

RichiestaDocumento CorsaModelloF24Semplificato::Documento() const
{
    RichiestaDocumento r;
    r.estensione = QStringLiteral("PDF");
    r.proponiNome = true;
    r.idSoggetto = idSoggetto();
    r.documenti = documenti;
    const int tipo = argomenti.nTipo;
    if (argomenti.lSilent) {
        // A silent run uses a fixed name in the temporary folder and replaces the file without
        // asking. Subject 42 gives F24_SEMPLIFICATO_ACC42 for F24Acconto and F24_SEMPLIFICATO42
        // for the other types.
        r.base = QDir(archivio.cartelle().temp)
                     .filePath((tipo == F24Acconto ? QStringLiteral("F24_SEMPLIFICATO_ACC") : QStringLiteral("F24_SEMPLIFICATO")) +
                               QString::number(idSoggetto()));
        r.sostituisciSenzaChiedere = true;
        r.perUtente = false;
    } else {
        const QString titolo = tipo == F24Acconto ? QStringLiteral("F24 SEMPLIFICATO - ACCONTO 2021")
                               : tipo == F24Saldo ? QStringLiteral("F24 SEMPLIFICATO - SALDO 2021")
                                                  : QStringLiteral("F24 SEMPLIFICATO - VERSAMENTO UNICO 2021");
        r.base = BaseDocumento(archivio, CartellaDocumenti(archivio, idSoggetto()), titolo, NomeSoggettoF24(soggetti));
        r.sostituisciSenzaChiedere = false;
        r.perUtente = true;
    }
    return r;
}

bool CorsaModelloF24Semplificato::Stampa()
{
    // Tested on the formatted text, after rounding. The return comes before printing and storing,
    // so a refused slip leaves TRIBUTIF24 unchanged.
    if (TestoSaldoFinaleF24(SaldoFinaleF24(modello.righe)).contains(u'-')) {
        MostraInformazione(QString::fromUtf8(TestoSaldoNegativoF24));
        return false;
    }
    const AnagraficaF24 anagrafica = LeggiAnagraficaF24(soggetti);
    StampaModello stampa;
    stampa.cartellaModello = QDir(archivio.cartelle().sistema).filePath(QString::fromLatin1(CartellaModelloF24Semplificato));
    stampa.pagine = 1;
    stampa.ibanSoloPrimaPagina = false;
    stampa.intestazione = IntestazioneF24(argomenti.nTipo, argomenti.lRavvOpe);
    stampa.cartellaTemporanea = archivio.cartelle().temp;
    stampa.prefissoTemporanei = QStringLiteral("F24_SEMPLIFICATO_");
    stampa.informazioni = InformazioniModelloF24(archivio);
    stampa.documento = Documento();
    stampa.silenzioso = argomenti.lSilent;
    bool almenoUno = false;
    const QString file = EseguiStampaModello(archivio, stampa, 1, [&](CompilatorePosizioni& valori, int) {
        for (const ValorePosizione& x : CompilaPosizioniSemplificato(anagrafica, modello.righe, almenoUno))
            valori.ImpostaValore(x.testo, x.righe);
        return almenoUno;
    });
    lAlmenoUno = almenoUno;
    // A dialog can call Stampa more than once: a print that yields no file keeps the earlier
    // result, while a silent run reports the empty name.
    if (!file.isEmpty() || argomenti.lSilent)
        cResult = file;
    // Done even when no file came out; the true below means the balance was accepted, not that a
    // document exists.
    ScriviTributiF24(archivio, SoggettoTributiF24(idSoggetto(), argomenti.lRavvOpe), argomenti.nTipo,
                     RigheDaRicordareF24(modello));
    return true;
}

QString EseguiModelloF24Semplificato(const Archivio& archivio, db::Table& soggetti,
                                     const ArgomentiModelloF24Semplificato& argomenti, const DialogoF24Semplificato& dialogo,
                                     db::Table* documenti)
{
    CorsaModelloF24Semplificato corsa{archivio, soggetti, argomenti, documenti, {}, {}, false};
    // False means there is nothing to pay: a message unless the run is silent, and an empty
    // result.
    if (!corsa.PreparaRighe()) {
        if (!argomenti.lSilent)
            MostraInformazione(QStringLiteral("Nessun importo da versare"));
        return {};
    }
    // The dialog gets the run by reference, and the result is whatever cResult holds when it
    // returns.
    if (argomenti.lSilent || !dialogo)
        corsa.Stampa();
    else
        dialogo(corsa);
    return corsa.cResult;
}

} // namespace vx::f24
