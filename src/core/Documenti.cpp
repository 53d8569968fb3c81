/*
 * Takes a document from its name to a written, opened and registered file. ProduciDocumento drives
 * the path: NomeFileDocumento settles the name and clears or sidesteps an old file, the caller's
 * function writes it, AttendiFile waits until it appears, then ApriDocumento shows it and
 * RegistraDocumento records it. The opener is shared state, a plain global pointer, so swapping it
 * affects later openings through ApriDocumentoCorrente, also from other files. A failed opening
 * shows an error box, while folders, waiting and writing throw Errore.
 */
#include "core/Documenti.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"
#include "platform/Table.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace vx {

// ---- Opener ----

int ApriDocumentoDiSistema::apri(const QString& percorso)
{
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || !info.exists())
        return 2;
    // The desktop only answers yes or no, so a refusal becomes 31 and success a number above 32;
    // 42 carries no further meaning.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 42 : 31;
}

namespace {

ApriDocumentoDiSistema& apriDiSistema()
{
    static ApriDocumentoDiSistema apri;
    return apri;
}

InterfacciaApriDocumento* g_apri = nullptr;

// Part of the path after the last folder separator.
QString nomeFile(const QString& percorso)
{
    const qsizetype sep = std::max(percorso.lastIndexOf(u'/'), percorso.lastIndexOf(u'\\'));
    return percorso.mid(sep + 1);
}

bool libero(const QString& nome)
{
    return !QFileInfo::exists(nome);
}

} // namespace

InterfacciaApriDocumento& ApriDocumentoCorrente()
{
    return g_apri ? *g_apri : apriDiSistema();
}

void ImpostaApriDocumento(InterfacciaApriDocumento* apri)
{
    g_apri = apri;
}

// The old pointer is saved before the global changes, so nested scopes unwind in reverse order;
// the opener passed in must outlive this object.
ApriDocumentoImpostato::ApriDocumentoImpostato(InterfacciaApriDocumento& apri) : m_precedente(g_apri)
{
    g_apri = &apri;
}

ApriDocumentoImpostato::~ApriDocumentoImpostato()
{
    g_apri = m_precedente;
}

QString MessaggioAssociazioneMancante(const QString& estensione)
{
    const QString est = MaiuscoleAZ(estensione);
    if (est == QLatin1String(".PDF"))
        return QStringLiteral("Acrobat Reader non installato correttamente");
    return QStringLiteral("Nessun programma associato a questo tipo di file (%1)").arg(est);
}

QString MotivoErroreApertura(int codice, const QString& percorso)
{
    switch (codice) {
    case 0: return QStringLiteral("Risorse di sistema esaurite");
    case 2: return QStringLiteral("File non trovato");
    case 3: return QStringLiteral("Percorso del file non valido");
    case 5: return QStringLiteral("Accesso al file non consentito");
    case 8: return QStringLiteral("Memoria esaurita");
    case 11: return QStringLiteral("Formato EXE non valido");
    case 26: return QStringLiteral("Violazione della condivisione");
    case 27: return QStringLiteral("Associazione file incompleta");
    case 28: return QStringLiteral("Transazione scaduta");
    case 29: return QStringLiteral("Transazione fallita");
    case 30: return QStringLiteral("Transazione non completata (DDE busy)");
    case 31: return MessaggioAssociazioneMancante(EstensioneFile(percorso));
    case 32: return QStringLiteral("Una DLL richiesta non è stata trovata");
    // An unlisted code gives an empty reason, and ApriDocumento then returns false without an
    // error box.
    default: return QString();
    }
}

bool ApriDocumento(const QString& percorso)
{
    const int codice = ApriDocumentoCorrente().apri(percorso);
    if (codice > 32)
        return true;
    const QString motivo = MotivoErroreApertura(codice, percorso);
    if (!motivo.isEmpty())
        MostraErrore(QStringLiteral("Impossibile avviare il file\r\n") + motivo);
    return false;
}

// ---- Names ----

QString EstensioneFile(const QString& percorso)
{
    const QString nome = nomeFile(percorso);
    // The search runs on the bare name, so in "dati.old/elenco" the folder's point is not taken
    // for an extension. In "a.b.pdf" the last point wins and gives ".pdf".
    const qsizetype punto = nome.lastIndexOf(u'.');
    return punto < 0 ? QString() : nome.mid(punto);
}

int TipoDocumentoFile(const QString& percorso)
{
    const QString est = MaiuscoleAZ(EstensioneFile(percorso));
    if (est == QLatin1String(".PDF"))
        return DocumentoPdf;
    if (est == QLatin1String(".RTF"))
        return DocumentoRtf;
    if (est == QLatin1String(".XLS") || est == QLatin1String(".XLSX"))
        return DocumentoXls;
    return 0;
}

QString NomeDocumento(const QString& percorso)
{
    const QString nome = nomeFile(percorso);
    const qsizetype punto = nome.lastIndexOf(u'.');
    return punto < 0 ? nome : nome.left(punto);
}

QString NomeFileSicuro(const QString& testo)
{
    QString r;
    r.reserve(testo.size());
    // Tracing "A/B...C": the slash becomes "-", the first point is kept, and the next two are
    // dropped because the result already ends in a point, giving "A-B.C". A separator left in
    // would make the text reach into another folder.
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\')
            r += u'-';
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            r += u' ';
        else if (u == u'.' && r.endsWith(u'.'))
            continue;
        else
            r += c;
    }
    return r;
}

// ---- Folders ----

QString CartellaRadiceDocumenti(const Archivio& archivio)
{
    const QString dati = archivio.percorso(Cartella::Dati);
    // UnisciPercorso with an empty base would return a bare "DOCUMENTI", a path relative to the
    // working directory.
    if (dati.isEmpty())
        throw Errore(QStringLiteral("Cartella dell'archivio non impostata"));
    return UnisciPercorso(dati, QStringLiteral("DOCUMENTI"));
}

QString CartellaDocumentiSoggetto(const Archivio& archivio, qint64 idSoggetto)
{
    return UnisciPercorso(CartellaRadiceDocumenti(archivio), QString::number(idSoggetto));
}

namespace {

void creaUnLivello(const QString& cartella)
{
    if (CartellaEsiste(cartella))
        return;
    // mkdir also fails when the folder has just been created by someone else, so the second test
    // lets that case pass.
    if (!QDir().mkdir(cartella) && !CartellaEsiste(cartella))
        throw Errore(QStringLiteral("Impossibile creare la cartella \"%1\"").arg(QDir::toNativeSeparators(cartella)));
}

} // namespace

QString CartellaDocumenti(const Archivio& archivio, qint64 idSoggetto)
{
    const QString& temp = archivio.cartelle().temp;
    if (!archivio.opzioni().regDocumenti || idSoggetto <= 0)
        return temp;
    // mkdir makes a single level, so the root has to exist before the taxpayer's folder.
    creaUnLivello(CartellaRadiceDocumenti(archivio));
    const QString cartella = CartellaDocumentiSoggetto(archivio, idSoggetto);
    creaUnLivello(cartella);
    return CartellaEsiste(cartella) ? cartella : temp;
}

QString BaseDocumento(const Archivio& archivio, const QString& cartella, const QString& titolo, const QString& nomeSoggetto)
{
    QString t = titolo;
    // Leading separators go first, or NomeFileSicuro would turn "\F24" into "-F24".
    while (t.startsWith(u'\\') || t.startsWith(u'/'))
        t.remove(0, 1);
    QString nome = NomeFileSicuro(t);
    // NomeFileSicuro can turn control characters at the ends into blanks, hence the second trim.
    if (archivio.opzioni().addNomeAStampe)
        nome += QStringLiteral(" (") + NomeFileSicuro(nomeSoggetto.trimmed()).trimmed() + u')';
    return UnisciPercorso(cartella, nome);
}

QString NomeFileDocumento(const Archivio& archivio, const QString& base, const QString& estensione,
                          bool sostituisciSenzaChiedere, bool proponiNome)
{
    const QString semplice = base + u'.' + estensione;
    // The three-text form of arg replaces the markers in one pass, so a "%2" inside the base path
    // is left as it is.
    const auto numerato = [&](int n) { return QStringLiteral("%1 (%2).%3").arg(base, QString::number(n), estensione); };
    const auto primoNumeroLibero = [&] {
        int n = 1;
        while (!libero(numerato(n)))
            ++n;
        return numerato(n);
    };

    // When chiedi is set and proponiNome is not, neither branch below touches the old file, so it
    // survives and the new one takes a numbered name.
    const bool chiedi = archivio.opzioni().regDocumenti && !sostituisciSenzaChiedere;
    if (chiedi) {
        if (!libero(semplice) && proponiNome) {
            const QString candidato = primoNumeroLibero();
            const Pulsante risposta = ChiediSiNoAnnulla(
                QStringLiteral("Documento già esistente nel registro documenti. Sovrascrivere? "
                               "(Premendo NO verrà creato il documento \"%1\")")
                    .arg(NomeDocumento(candidato)),
                Pulsante::Si);
            if (risposta == Pulsante::Annulla)
                return QString::fromLatin1(OperazioneAnnullata);
            // On No nothing is deleted, and the loop at the end reaches the number just proposed:
            // with "X.PDF" and "X (1).PDF" present, that is "X (2).PDF". On Yes, an old file that
            // refuses deletion also sends the new one to a numbered name.
            if (risposta == Pulsante::Si)
                QFile::remove(semplice);
        }
    } else {
        // A file held open elsewhere may refuse: it then keeps its name.
        QFile::remove(semplice);
    }

    if (libero(semplice))
        return semplice;
    for (int n = 1;; ++n) {
        const QString nome = numerato(n);
        // Without asking, an existing numbered file is replaced as well: if "X.PDF" is locked, "X
        // (1).PDF" is deleted and reused, and the loop goes on to 2 when that one is locked too.
        if (!chiedi && !libero(nome))
            QFile::remove(nome);
        if (libero(nome))
            return nome;
    }
}

// ---- Register ----

void RegistraDocumento(const Archivio& archivio, db::Table& documenti, qint64 idSoggetto, const QString& percorso)
{
    if (!archivio.opzioni().regDocumenti || idSoggetto <= 0 || percorso.isEmpty())
        return;
    const QDateTime adesso = OrologioCorrente().adesso();
    db::LocateOptions opt;
    opt.caseInsensitive = true;
    const bool trovato = documenti.locate({QStringLiteral("IDSOGGETTO"), QStringLiteral("PATH")},
                                          {idSoggetto, percorso}, opt);
    // A failed assignment or post must not leave the cursor in edit or insert, since it may be the
    // one on show. The state is tested first because edit or append may itself have failed.
    try {
        if (trovato) {
            documenti.edit();
            documenti[QStringLiteral("DATA")] = adesso;
        } else {
            documenti.append();
            documenti[QStringLiteral("IDSOGGETTO")] = idSoggetto;
            documenti[QStringLiteral("DATA")] = adesso;
            const int tipo = TipoDocumentoFile(percorso);
            if (tipo != 0)
                documenti[QStringLiteral("TIPO")] = tipo;
            documenti[QStringLiteral("PATH")] = percorso;
            documenti[QStringLiteral("NOMEDOC")] = NomeDocumento(percorso);
            documenti[QStringLiteral("STATO")] = int(DocumentoCompletato);
        }
        documenti.post();
    } catch (...) {
        if (documenti.state() == db::TableState::Edit || documenti.state() == db::TableState::Insert)
            documenti.cancel();
        throw;
    }
}

void RegistraDocumento(const Archivio& archivio, qint64 idSoggetto, const QString& percorso)
{
    // The same test as in the other overload, made here so that the table is not opened for
    // nothing.
    if (!archivio.opzioni().regDocumenti || idSoggetto <= 0 || percorso.isEmpty())
        return;
    db::Table documenti;
    archivio.apri(documenti, Cartella::Dati, QStringLiteral("DOCUMENTI"));
    RegistraDocumento(archivio, documenti, idSoggetto, percorso);
}

// ---- Producers ----

void AttendiFile(const QString& percorso, int attesaMs)
{
    QElapsedTimer tempo;
    tempo.start();
    // The file is looked for before the clock, so one already there passes even with a wait of 0.
    // Existence is the whole test; size and content are not looked at.
    while (!FileEsiste(percorso)) {
        if (tempo.elapsed() >= attesaMs)
            throw Errore(QStringLiteral("Il file \"%1\" non è stato creato").arg(QDir::toNativeSeparators(percorso)));
        QThread::msleep(20);
    }
}

QString ProduciDocumento(const Archivio& archivio, const RichiestaDocumento& r,
                         const std::function<void(const QString& percorso)>& scrivi)
{
    const QString nome = NomeFileDocumento(archivio, r.base, r.estensione, r.sostituisciSenzaChiedere, r.proponiNome);
    // The marker is turned into an empty text, so callers of ProduciDocumento test for empty, not
    // for OperazioneAnnullata.
    if (nome == QLatin1String(OperazioneAnnullata))
        return QString();
    try {
        scrivi(nome);
    } catch (const Errore&) {
        // An Errore keeps its own text and passes unchanged; other standard exceptions are wrapped
        // so that the message names the file.
        throw;
    } catch (const std::exception& e) {
        throw Errore(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(nome), QString::fromLocal8Bit(e.what())));
    }
    AttendiFile(nome, r.attesaMs);
    if (r.perUtente) {
        // The result is not looked at: a document that could not be opened is still on disk and
        // still gets its row.
        ApriDocumento(nome);
        if (r.documenti)
            RegistraDocumento(archivio, *r.documenti, r.idSoggetto, nome);
        else
            RegistraDocumento(archivio, r.idSoggetto, nome);
    }
    return nome;
}

} // namespace vx
