/*
 * Runs one F24 job for the taxpayer on the current row of soggetti, from table rows to the PDF.
 * EseguiModelloF24 gathers the inputs in a CorsaModelloF24 and hands it to the telematic, fillable
 * or printed route, then returns the run's cResult. On the printed route the tax lines are built
 * first, which also sets the number of slips, and the slip values are filled in through a
 * callback. The soggetti table must stay on the same row throughout, because the id, the name and
 * the personal data are read from it at different moments.
 */
#include "f24/ModelloF24.h"

#include "core/Archivio.h"
#include "f24/ModelliPdf.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "tax/Ravvedimento.h"

#include <QDir>
#include <optional>

namespace vx::f24 {

namespace {

constexpr const char* Produttore = "Corvane Srl";
constexpr const char* SitoProduttorePredefinito = "www.corvane.it";

QString Percorso(const QString& cartella, const QString& nome)
{
    return QDir(cartella).filePath(nome);
}

} // namespace

// An empty site setting falls back to the built-in one, so the brackets always have content.
QString ProduttorePdf(const Archivio& archivio)
{
    const QString& sito = archivio.opzioni().sitoProduttore;
    return QString::fromLatin1(Produttore) + QStringLiteral(" (") +
           (sito.isEmpty() ? QString::fromLatin1(SitoProduttorePredefinito) : sito) + u')';
}

pdf::InformazioniDocumento InformazioniModelloF24(const Archivio& archivio, const QString& titolo)
{
    pdf::InformazioniDocumento i;
    i.autore = QString::fromLatin1(Produttore);
    i.titolo = titolo;
    i.creatore = QStringLiteral("Vantix IMU");
    i.produttore = ProduttorePdf(archivio);
    return i;
}

pdf::DocumentoPdf UnisciPdf(const QStringList& file, const std::function<void(int)>& avanzamento)
{
    // An empty list gives an empty document and no progress call.
    if (file.isEmpty())
        return {};
    pdf::DocumentoPdf unione(file.first());
    if (avanzamento)
        avanzamento(1);
    // The first file is already the base of the result, so appending starts at index 1. Progress
    // counts finished files: three files report 1, 2, 3.
    for (qsizetype i = 1; i < file.size(); ++i) {
        unione.accodaFile(file[i]);
        if (avanzamento)
            avanzamento(int(i + 1));
    }
    return unione;
}

bool ArrotondaRavvedimento(const Archivio& archivio)
{
    db::Table opzioni;
    archivio.apri(opzioni, Cartella::Sistema, QStringLiteral("OPZIONICALCOLO"));
    opzioni.first();
    // The eof test comes first so that no field is read when the table has no row.
    return !opzioni.eof() && opzioni[QStringLiteral("RAVVOPEROUNDED")].asBoolean();
}

qint64 CorsaModelloF24::idSoggetto() const
{
    // A closed or empty table gives 0 instead of a field read without a row.
    return soggetti.active() && !soggetti.isEmpty() ? soggetti[QStringLiteral("IDUNICO")].asLargeInt() : 0;
}

SezioneIMU LeggiSezioneIMU(const Archivio& archivio, db::Table& soggetti, const OrigineSezioneIMU& a)
{
    const bool arrotonda = ArrotondaRavvedimento(archivio);
    const qint64 id = soggetti.active() && !soggetti.isEmpty() ? soggetti[QStringLiteral("IDUNICO")].asLargeInt() : 0;
    db::Table comuni;
    archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"));
    SezioneIMU sezione;
    if (a.lRavvOpe) {
        // Without a current summary row the section stays empty, and its copie() is then -1.
        if (!a.riepilogo || !a.riepilogo->active() || a.riepilogo->isEmpty())
            return sezione;
        const RigaRiepilogoF24 riga = LeggiRigaRiepilogoF24(*a.riepilogo);
        ComuneF24 comune;
        const bool trovato = !riga.comune.isEmpty() && comuni.findKey({riga.comune});
        if (trovato) {
            comune.codice = comuni[QStringLiteral("CODICE")].asString();
            comune.versamentoMinimo = comuni[QStringLiteral("VERSAMENTOMINIMO")].asFloat();
        }
        // The optional lives until the builder returns, since the builder gets a pointer into it.
        // It stays empty when there is no late-payment row, and the builder then receives nullptr.
        std::optional<RigaRavvOpeF24> ravvope;
        // Past-year rows are stored under the negated taxpayer id, so taxpayer 57 is looked up as
        // -57.
        if (a.ravvope && PosizionaRavvedimento(*a.ravvope, -int(id), riga.comune))
            ravvope = LeggiRigaRavvOpeF24(*a.ravvope);
        sezione = PreparaSezioneIMURavvOpe(riga, ravvope ? &*ravvope : nullptr, trovato ? &comune : nullptr,
                                           a.nAnnoRavvOpeAcconto, a.nAnnoRavvOpeSaldo, arrotonda);
    } else {
        // Both tables are declared outside the inner block because riepilogo may point to proprio
        // until the rows have been read.
        db::Table proprio, ravvope;
        db::Table* riepilogo = a.riepilogo;
        if (!riepilogo) {
            archivio.apri(proprio, Cartella::Memoria, QStringLiteral("RIEPILOGO"));
            riepilogo = &proprio;
        }
        archivio.apri(ravvope, Cartella::Dati, QStringLiteral("RAVVOPE"));
        // Reading goes through the whole summary table, so a table handed in by the caller loses
        // its current row.
        DatiSezioneIMU dati = LeggiDatiSezioneIMU(*riepilogo, ravvope, comuni, id, a.nTipo, arrotonda);
        // These three fields are not filled by LeggiDatiSezioneIMU and must be set before the
        // build, since they choose the wording of the question.
        dati.silent = a.lSilent;
        dati.semplificato = a.semplificato;
        dati.nomeSoggetto = NomeSoggettoF24(soggetti);
        // The question is asked in silent runs too; there the text also names the taxpayer.
        sezione = PreparaSezioneIMU(dati, [](const QString& testo) { return ChiediConferma(testo, Pulsante::No); });
    }
    if (sezione.quotaStataleBeniMerce && !a.lSilent)
        MostraInformazione(TestoQuotaStataleBeniMerce());
    return sezione;
}

SezioneIMU CorsaModelloF24::PreparaSezioneIMU()
{
    const ArgomentiModelloF24& a = argomenti;
    const SezioneIMU sezione = LeggiSezioneIMU(
        archivio, soggetti,
        {a.nTipo, a.lSilent, a.lRavvOpe, a.riepilogo, a.ravvope, a.nAnnoRavvOpeAcconto, a.nAnnoRavvOpeSaldo, false});
    // The caller's flag is only ever raised, never cleared, so one flag can be shared by several
    // runs and tells whether any of them left out a share.
    if (sezione.quotaStataleBeniMerce && a.quotaStataleBeniMerce)
        *a.quotaStataleBeniMerce = true;
    nCopie = sezione.copie();
    return sezione;
}

QString CorsaModelloF24::Intestazione() const
{
    return IntestazioneF24(argomenti.nTipo, argomenti.lRavvOpe);
}

RichiestaDocumento CorsaModelloF24::Documento() const
{
    RichiestaDocumento r;
    r.estensione = QStringLiteral("PDF");
    r.proponiNome = true;
    r.idSoggetto = idSoggetto();
    r.documenti = documenti;
    if (argomenti.lSilent) {
        // The silent name depends only on the taxpayer id, for example "F24 57" in the temporary
        // folder. A second silent run for the same taxpayer has the same target, hence the
        // replacement without a question.
        r.base = Percorso(archivio.cartelle().temp, QStringLiteral("F24 ") + QString::number(idSoggetto()));
        r.sostituisciSenzaChiedere = true;
        r.perUtente = false;
    } else {
        r.base = BaseDocumento(archivio, CartellaDocumenti(archivio, idSoggetto()), TitoloF24(argomenti.nTipo),
                               NomeSoggettoF24(soggetti));
        r.sostituisciSenzaChiedere = false;
        r.perUtente = true;
    }
    return r;
}

void StampaSlipF24(CorsaModelloF24& corsa, StampaModello stampa, const CompilazioneF24& compila, const DisegnoSlip& disegna)
{
    // Must come before the print call, because it sets the nCopie passed there.
    const SezioneIMU sezione = corsa.PreparaSezioneIMU();
    const AnagraficaF24 anagrafica = LeggiAnagraficaF24(corsa.soggetti);
    // Index of the next line to print, shared by all calls of the callback below.
    size_t prossima = 0;

    stampa.cartellaModello = Percorso(corsa.archivio.cartelle().sistema, QString::fromLatin1(CartellaModelloF24));
    stampa.intestazione = corsa.Intestazione();
    stampa.cartellaTemporanea = corsa.archivio.cartelle().temp;
    stampa.informazioni = InformazioniModelloF24(corsa.archivio);
    stampa.documento = corsa.Documento();
    stampa.silenzioso = corsa.argomenti.lSilent;
    // The callback ignores the slip number and goes on from prossima, so it has to run once per
    // slip, in order. With six lines the first call takes four and the second takes two. It
    // returns whether the slip has a positive total.
    const QString file = EseguiStampaModello(
        corsa.archivio, stampa, corsa.nCopie,
        [&](CompilatorePosizioni& valori, int) {
            const ValoriModelloF24 v = compila(anagrafica, sezione.linee, prossima);
            for (const ValorePosizione& x : v.valori)
                valori.ImpostaValore(x.testo, x.righe);
            if (v.totale > 0)
                corsa.lAlmenoUno = true;
            return v.totale > 0;
        },
        disegna);
    // Outside silent runs an empty name leaves cResult as it was; a silent run stores the name
    // even when empty.
    if (!file.isEmpty() || corsa.argomenti.lSilent)
        corsa.cResult = file;
}

void StampaPDF(CorsaModelloF24& corsa)
{
    // The lambda leaves out the fourth argument of CompilaPosizioni, so the flags are printed with
    // the default SegniF24::Stampa.
    StampaSlipF24(corsa, {}, [](const AnagraficaF24& anagrafica, const std::vector<LineaIMU>& linee, size_t& prossima) {
        return CompilaPosizioni(anagrafica, linee, prossima);
    });
}

QString EseguiModelloF24(const Archivio& archivio, db::Table& soggetti, const ArgomentiModelloF24& argomenti,
                         const VariantiModelloF24* varianti, db::Table* documenti)
{
    CorsaModelloF24 corsa{archivio, soggetti, argomenti, documenti, {}, false, 0};
    // The telematic route wins when both flags are set. A missing variant throws before any line
    // is built or any question asked.
    if (argomenti.lInvioTelematico) {
        if (!varianti || !varianti->telematico)
            throw Errore(QStringLiteral("L'invio telematico del modello F24 non \u00E8 disponibile"));
        varianti->telematico(corsa);
    } else if (argomenti.lModificabile) {
        if (!varianti || !varianti->modificabile)
            throw Errore(QStringLiteral("Il modello F24 editabile non \u00E8 disponibile"));
        varianti->modificabile(corsa);
    } else {
        StampaPDF(corsa);
    }
    return corsa.cResult;
}

} // namespace vx::f24
