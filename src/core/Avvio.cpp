/*
 * Carries the main window from creation to shutdown through four calls. FormCreate reads the
 * settings and checks the folders, FormShow upgrades the archive, runs the update checks and opens
 * the tables, and FormClose and FormDestroy wind it down. Every step works on the one archive
 * filled in FormCreate and speaks to the window through its interface, naming itself with Passo
 * first in most cases. A fatal defect in FormCreate sets a flag that turns FormShow into a no-op.
 * Table handlers are collected while the tables are opened and released together in FormDestroy.
 */
#include "core/Avvio.h"

#include "core/AggiornamentoProgramma.h"
#include "core/Aggiornamenti.h"
#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace vx {

namespace {

// Runs a closing step at the end of a scope, also when an error leaves it.
template <class F>
class AllaFine {
public:
    explicit AllaFine(F f) : m_f(std::move(f)) {}
    // The closing step may throw, and a destructor is noexcept unless told otherwise, so without
    // noexcept(false) such an error would end the program. While another error is unwinding the
    // scope, the step's own error is swallowed, because a second one escaping then would also
    // terminate.
    ~AllaFine() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_eccezioni) {
            try {
                m_f();
            } catch (...) {
            }
        } else {
            m_f();
        }
    }

private:
    F m_f;
    // Taken at construction, so the destructor tells a new error from one already in flight. Built
    // at 0 and destroyed during unwinding, it sees 1 > 0 and guards the step; built and destroyed
    // inside a handler's cleanup at 1, it sees 1 > 1 as false and lets the error out.
    int m_eccezioni = std::uncaught_exceptions();
};

// Only a folder created here is restricted to its owner; one that already exists keeps the
// permissions it has.
void CreaCartellaTemporanea(const QString& temp)
{
    if (CartellaEsiste(temp))
        return;
    if (!CreaCartella(temp))
        throw Errore(QStringLiteral("Impossibile creare la cartella %1").arg(temp));
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

struct AccessoDiSistema : InterfacciaAccessoCartelle {
    bool accessibile(const QString& cartella) override
    {
        // Listing needs read permission and entering needs execute permission, so both are asked.
        // Write permission is not tested. The answer is for the process's real user.
        return ::access(QFile::encodeName(cartella).constData(), R_OK | X_OK) == 0;
    }
};

// Returns a reference to the pointer itself, so ImpostaAccessoCartelle can replace the check by
// assigning to the result. The function-local statics are ready at the first call, whatever the
// order in which other globals are built.
InterfacciaAccessoCartelle*& AccessoCorrente()
{
    static AccessoDiSistema sistema;
    static InterfacciaAccessoCartelle* corrente = &sistema;
    return corrente;
}

// Each base folder is tested first, so that no deletable path is ever built from an empty one.
void RegistraCartelle(const Cartelle& c)
{
    if (!c.temp.isEmpty())
        RegistraCartellaEliminabile(c.temp);
    if (!c.dati.isEmpty())
        RegistraCartellaEliminabile(UnisciPercorso(c.dati, "DOCUMENTI"));
    if (!c.sistema.isEmpty())
        RegistraCartellaEliminabile(UnisciPercorso(c.sistema, CartellaMarcaAggiornamentoAliquote));
}

} // namespace

void ImpostaAccessoCartelle(InterfacciaAccessoCartelle* accesso)
{
    static AccessoDiSistema sistema;
    AccessoCorrente() = accesso ? accesso : &sistema;
}

void LeggiImpostazioniGenerali(Archivio& archivio)
{
    db::Table impostazioni;
    archivio.apri(impostazioni, Cartella::Sistema, QStringLiteral("IMPOSTAZIONI"));
    if (impostazioni.isEmpty())
        return;
    // Leaves the flag alone when the table lacks the field, so a table with fewer columns still
    // loads and keeps the defaults of OpzioniArchivio.
    const auto leggi = [&](const char* campo, bool& flag) {
        if (impostazioni.hasField(QString::fromLatin1(campo)))
            flag = impostazioni.fieldByName(QString::fromLatin1(campo)).asBoolean();
    };
    OpzioniArchivio& o = archivio.opzioni();
    leggi("USESKIN", o.useSkin);
    leggi("REGDOCUMENTI", o.regDocumenti);
    leggi("ADDNOMEASTAMPE", o.addNomeAStampe);
}

QString CartellaDocumentiUtente()
{
    // Qt can return a documents path that does not exist on disk, hence the existence test besides
    // the one for empty.
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documenti.isEmpty() && CartellaEsiste(documenti))
        return documenti;
    const QString casa = QDir::homePath();
    if (!casa.isEmpty() && CartellaEsiste(casa))
        return casa;
    return QDir::rootPath();
}

// Keeps references only: the window and its tables must outlive this object.
Avvio::Avvio(InterfacciaFinestraAvvio& finestra, DatiMainForm& dati) : m_finestra(finestra), m_dati(dati) {}

void Avvio::FormCreate(const Impostazioni& impostazioni)
{
    m_impostazioni = impostazioni;
    // Starts from an empty archive, so no folder, flag or password of an earlier call is carried
    // over.
    m_archivio = Archivio();
    m_archivio.opzioni().utenteAmministratore = VerificaAmministratore();
    m_archivio.opzioni().sitoProduttore = m_impostazioni.installazione(QString::fromLatin1(ImpostazioneSitoProduttore)).trimmed();

    m_finestra.Passo(QStringLiteral("Cartelle"));
    if (!Archivio::LeggiCartelle(m_impostazioni, m_archivio.cartelle())) {
        // Settings that came from no file have an empty origin; the message then names the default
        // path, and says whether the file is absent or lacks the product section.
        const QString file = m_impostazioni.origine().isEmpty() ? Impostazioni::PercorsoPredefinito() : m_impostazioni.origine();
        Ferma(QFile::exists(file) ? QStringLiteral("Chiavi di registro mancanti!\r\nIl file delle impostazioni %1 non contiene la "
                                                   "sezione [%2].")
                                        .arg(file, QString::fromLatin1(Impostazioni::ChiaveProdotto))
                                  : QStringLiteral("Chiavi di registro mancanti!\r\nFile delle impostazioni non trovato: %1").arg(file));
        return;
    }
    // Must come before anything opens a table, so that a bad folder is reported by its own cause
    // and not as a database error.
    if (const QString difetto = DifettoCartelle(); !difetto.isEmpty()) {
        Ferma(difetto);
        return;
    }
    // A warning only: the start-up goes on after the box is closed.
    if (!m_impostazioni.origine().isEmpty() && Impostazioni::LeggibileDaAltri(m_impostazioni.origine())) {
        m_finestra.NascondiSplash();
        MessaggioConPulsanti(QStringLiteral("Il file delle impostazioni %1 è leggibile da altri utenti: contiene la password "
                                            "della banca dati. Renderlo leggibile solo dal proprietario (chmod 600 %1).")
                                 .arg(m_impostazioni.origine()),
                             TipoMessaggio::Attenzione, Pulsante::Ok, {}, {}, QString());
    }

    m_finestra.Passo(QStringLiteral("CartellaTemporanea"));
    CreaCartellaTemporanea(m_archivio.cartelle().temp);
    RegistraCartelle(m_archivio.cartelle());
    ImpostaModalitaSviluppo(m_impostazioni);
    m_fileGuida = UnisciPercorso(m_archivio.cartelle().bin, "\\HELP.CHM");

    m_finestra.Passo(QStringLiteral("Impostazioni"));
    // Declared before the flags are read but run when the function ends: the style is applied
    // after USESKIN is known, and still applied, with the defaults, if reading IMPOSTAZIONI fails.
    AllaFine stile([this] { m_finestra.ApplicaStile(); });
    LeggiImpostazioniGenerali(m_archivio);
}

void Avvio::Ferma(const QString& testo)
{
    // This flag is what keeps FormShow from working on the archive. Termina only requests the end,
    // so callers must return by themselves after this call.
    m_fermato = true;
    m_finestra.NascondiSplash();
    MostraErrore(testo);
    m_finestra.Termina();
}

// Why the data folders cannot be worked on (their real cause, naming the folder or file);
// empty when they can.
QString Avvio::DifettoCartelle() const
{
    const QString file = m_impostazioni.origine();
    // The order of the tests decides the message: a missing folder would also fail the access test
    // and be reported as a denied permission.
    const auto daControllare = [&](const QString& cartella, const char* nome) -> QString {
        if (cartella.isEmpty())
            return QStringLiteral("Cartella %1 non indicata nel file delle impostazioni %2").arg(QLatin1String(nome), file);
        if (!QFileInfo(cartella).isDir())
            return QStringLiteral("La cartella %1 (%2) non esiste o non è disponibile").arg(cartella, QLatin1String(nome));
        if (!AccessoCorrente()->accessibile(cartella))
            return QStringLiteral("La cartella %1 (%2) non è accessibile: permesso negato").arg(cartella, QLatin1String(nome));
        return {};
    };
    const Cartelle& c = m_archivio.cartelle();
    for (const auto& [cartella, nome] : {std::pair{c.sistema, "SystemPath"}, std::pair{c.dati, "DataPath"}})
        if (QString d = daControllare(cartella, nome); !d.isEmpty())
            return d;
    // Looked for only after DataPath proved accessible, since a file inside a folder that cannot
    // be entered would seem missing.
    const QString archivio = UnisciPercorso(c.dati, QString::fromLatin1(db::Database::NomeFile));
    if (!QFileInfo(archivio).isFile())
        return QStringLiteral("Archivio dei soggetti non trovato: %1").arg(archivio);
    return {};
}

void Avvio::FormShow()
{
    if (m_mostrato)
        return;
    // Set before any work, so a start-up that fails halfway is not run again at the next show.
    m_mostrato = true;
    if (m_fermato)
        return;

    const QString bin = m_archivio.cartelle().bin;
    if (bin.isEmpty()) {
        m_finestra.Passo(QStringLiteral("Termina"));
        m_finestra.Termina();
        return;
    }
    if (!QDir::setCurrent(bin))
        throw Errore(QStringLiteral("Impossibile accedere alla cartella %1").arg(bin));
    m_finestra.ImpostaTitolo(QString::fromLatin1(TitoloFinestraPrincipale));

    {
        m_finestra.CursoreAttesa();
        AllaFine cursore([this] { m_finestra.CursoreNormale(); });
        m_finestra.Passo(QStringLiteral("Password"));
        // Registered before the two upgrades and the table openings that follow, because ALIQUOTE
        // lives in an encrypted file.
        const QString password = m_impostazioni.installazione(QString::fromLatin1(ImpostazionePasswordDatabase));
        db::Database::addPassword(password);
        m_archivio.impostaPasswordDatabase(password);

        m_finestra.Passo(QStringLiteral("InstallaAggiornamentoAliquote"));
        InstallaAggiornamentoAliquote(m_archivio, m_finestra);
        // The step above receives the window as its screen and can change the cursor through it,
        // so the hourglass is set again for the next upgrade.
        m_finestra.CursoreAttesa();
        m_finestra.Passo(QStringLiteral("AggiornaStrutturaSoggetti"));
        AggiornaStrutturaSoggetti(m_archivio);
    }

    m_archivio.cartelle().documentiUtente = CartellaDocumentiUtente();

    // Even if this check asks the application to end, the steps below still run: the request takes
    // effect only back in the event loop.
    ControlliAggiornamento();

    m_finestra.Passo(QStringLiteral("PaginePredefinite"));
    m_finestra.PaginePredefinite();

    ApriTabelleCondivise();

    m_finestra.Passo(QStringLiteral("CreaTabelleRiepilogo"));
    if (m_estensioni)
        m_estensioni->CreaTabelleRiepilogo(m_archivio, m_dati.DBISAMTableRIEPILOGO, m_dati.DBISAMTableDETTAGLIORIEPILOGO);

    m_finestra.Passo(QStringLiteral("RiempiGruppi"));
    m_finestra.RiempiGruppi();
    m_finestra.Passo(QStringLiteral("CreaMenuTesti"));
    m_finestra.CreaMenuTesti();
    m_finestra.Passo(QStringLiteral("ApplicaRegistroDocumenti"));
    m_finestra.ApplicaRegistroDocumenti();
    m_finestra.ImpostaVersione(QString::fromLatin1(TestoVersione));
}

// The two checks differ on failure: an error in the program check reaches the caller and stops the
// start-up, one in the rates check is dropped.
void Avvio::ControlliAggiornamento()
{
    m_finestra.Passo(QStringLiteral("AggiornamentoProgramma"));
    QString cResult;
    {
        db::Table autoupdate;
        m_archivio.apri(autoupdate, Cartella::Sistema, QStringLiteral("AUTOUPDATE"));
        const QDate oggi = OrologioCorrente().oggi();
        // edit() on a table without rows appends the row.
        if (autoupdate.isEmpty() || autoupdate.fieldByName("LASTUPDATE").isNull()) {
            // The first run only records today and a 30-day interval, so the first check falls 30
            // days later. A row with a null date also gets its FREQUENZA reset to 30.
            autoupdate.edit();
            autoupdate.fieldByName("LASTUPDATE") = oggi;
            autoupdate.fieldByName("FREQUENZA") = 30;
            autoupdate.post();
        }
        const int frequenza = autoupdate.fieldByName("FREQUENZA").asInteger();
        const QDate ultimo = autoupdate.fieldByName("LASTUPDATE").asDate();
        // With LASTUPDATE on 1 March and FREQUENZA 30, 30 March gives 29 days and is skipped,
        // while 31 March gives 30 and runs. Zero or a negative interval turns the check off.
        if (frequenza > 0 && ultimo.daysTo(oggi) >= frequenza) {
            m_finestra.NascondiSplash();
            AggiornamentoProgrammaCorrente().EseguiAutoUpdate(true, cResult);
            // The date moves forward whether or not an update was found; if the check throws, it
            // stays and the check is due again at the next start.
            autoupdate.edit();
            autoupdate.fieldByName("LASTUPDATE") = oggi;
            autoupdate.post();
        }
        autoupdate.close();
    }
    if (!cResult.isEmpty() && FileEsiste(cResult)) {
        // The downloaded setup program: when it starts, this program makes way for it.
        if (ApriDocumento(cResult))
            m_finestra.Termina();
    }

    m_finestra.Passo(QStringLiteral("AggiornamentoAliquote"));
    try {
        db::Table autoupdate;
        m_archivio.apri(autoupdate, Cartella::Sistema, QStringLiteral("AUTOUPDATE"));
        if (!autoupdate.fieldByName("NOAUTOUPDATEALI").asBoolean()) {
            const QDateTime ultimo = autoupdate.fieldByName("LASTUPDATEALI").asDateTime();
            // Downloads, since lLocale is false. Unlike the program check, the time is stamped
            // only when rates were really updated, so a fruitless attempt is repeated at the next
            // start.
            if (AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(m_archivio, false, QString(), ultimo)) {
                autoupdate.edit();
                autoupdate.fieldByName("LASTUPDATEALI") = OrologioCorrente().adesso();
                autoupdate.post();
            }
        }
        autoupdate.close();
    } catch (...) {
        // the rates update at start-up is silent
    }
}

void Avvio::Apri(db::Table& tabella, Cartella cartella, const QString& nome)
{
    // Announced before opening, so a trace ends with the name of the table that failed.
    m_finestra.Passo(QStringLiteral("Apri ") + nome);
    m_archivio.apri(tabella, cartella, nome);
}

void Avvio::ConRegistrazione(db::Table& tabella)
{
    // Deletions go to the same window handler as posts. The handlers capture this object, so their
    // connections are held in m_connessioni until FormDestroy drops them.
    m_connessioni.push_back(tabella.on(db::TableEvent::AfterPost, [this](db::Table& t) { m_finestra.DBISAMTableAfterPost(t); }));
    m_connessioni.push_back(tabella.on(db::TableEvent::AfterDelete, [this](db::Table& t) { m_finestra.DBISAMTableAfterPost(t); }));
}

void Avvio::ApriTabelleCondivise()
{
    DatiMainForm& d = m_dati;
    Apri(d.DBISAMTableCOMUNI, Cartella::Sistema, QStringLiteral("COMUNI"));
    Apri(d.DBISAMTableCOMUNIFORLOOKUP, Cartella::Sistema, QStringLiteral("COMUNI"));
    Apri(d.DBISAMTableCOMUNIFORLOOKUPIMU, Cartella::Sistema, QStringLiteral("COMUNI"));
    Apri(d.DBISAMTableOPZIONICALCOLO, Cartella::Sistema, QStringLiteral("OPZIONICALCOLO"));
    // COMUNI is opened in three separate table objects, so this filter narrows only this lookup: a
    // row with SOPPRESSO false and PROVINCIA "RM" stays, one with "EE" is hidden.
    d.DBISAMTableCOMUNIFORLOOKUPIMU.setFilter(db::Filter::isFalse("SOPPRESSO") && db::Filter::ne("PROVINCIA", "EE"));
    d.DBISAMTableCOMUNIFORLOOKUPIMU.setFiltered(true);

    Apri(d.DBISAMTableSOGGETTI, Cartella::Dati, QStringLiteral("SOGGETTI"));
    ConRegistrazione(d.DBISAMTableSOGGETTI);
    m_connessioni.push_back(d.DBISAMTableSOGGETTI.on(db::TableEvent::AfterScroll, [this](db::Table&) { m_finestra.DBISAMTableSOGGETTIAfterScroll(); }));
    m_finestra.SelezionaRigaSoggetti();

    Apri(d.DBISAMTableIMMOBILI, Cartella::Dati, QStringLiteral("IMMOBILI"));
    ConRegistrazione(d.DBISAMTableIMMOBILI);
    d.DBISAMTableIMMOBILI.setOnGetText(QStringLiteral("PROVENIENZATESTO"), GetTextSenzaACapo);
    d.DBISAMTableIMMOBILI.setOnGetText(QStringLiteral("UTILIZZOTESTO"), GetTextSenzaACapo);
    const auto cambioImmobile = [this](db::Field campo) { m_finestra.DBISAMTableIMMOBILICOMUNEFieldChange(campo); };
    m_connessioni.push_back(d.DBISAMTableIMMOBILI.onChange(QStringLiteral("COMUNE"), cambioImmobile));
    m_connessioni.push_back(d.DBISAMTableIMMOBILI.onChange(QStringLiteral("SIMPLEINPUT"), cambioImmobile));
    m_connessioni.push_back(d.DBISAMTableIMMOBILI.on(db::TableEvent::AfterScroll, [this](db::Table&) { m_finestra.DBISAMTableIMMOBILIAfterScroll(); }));

    m_finestra.Passo(QStringLiteral("PrimoCollegamento"));
    // SOGGETTI was opened before its scroll handler was attached, so its first positioning went
    // unreported. The handler is called by hand here, once IMMOBILI is open too.
    m_finestra.DBISAMTableSOGGETTIAfterScroll();
    m_finestra.PrimoCollegamento();

    Apri(d.DBISAMTableRAVVOPE, Cartella::Dati, QStringLiteral("RAVVOPE"));
    ConRegistrazione(d.DBISAMTableRAVVOPE);
    // Has to follow the opening, as it does nothing on a closed table.
    CollegaCampiRavvedimento();

    Apri(d.DBISAMTableALIQUOTE, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    for (auto [tabella, nome] : {std::pair{&d.DBISAMTableDICHIARANTI, "DICHIARANTI"},
                                 std::pair{&d.DBISAMTableCONTITOLARI, "CONTITOLARI"},
                                 std::pair{&d.DBISAMTableQUADROIMMOBILI, "QUADROIMMOBILI"},
                                 std::pair{&d.DBISAMTableANNOTAZIONI, "ANNOTAZIONI"},
                                 std::pair{&d.DBISAMTableDICHIARAZIONI, "DICHIARAZIONI"},
                                 std::pair{&d.DBISAMTableDOCUMENTI, "DOCUMENTI"}}) {
        Apri(*tabella, Cartella::Dati, QString::fromLatin1(nome));
        ConRegistrazione(*tabella);
    }
    // Attached after the loop has opened the table, so opening it does not call the window.
    m_connessioni.push_back(d.DBISAMTableDICHIARAZIONI.on(db::TableEvent::AfterScroll, [this](db::Table&) { m_finestra.DBISAMTableDICHIARAZIONIAfterScroll(); }));
}

void Avvio::CollegaCampiRavvedimento()
{
    db::Table& ravvope = m_dati.DBISAMTableRAVVOPE;
    if (!ravvope.active())
        return;
    const auto cambio = [this](db::Field campo) { m_finestra.DBISAMTableRAVVOPEFieldChange(campo); };
    for (const db::FieldDef& f : ravvope.definition().fields) {
        // the municipal interest rate is a floating field, the amounts decimal ones
        const bool collegato = f.name.compare(QLatin1String("ACCONTO_DDIVER"), Qt::CaseInsensitive) == 0
                               || f.type == db::FieldType::Decimal || f.type == db::FieldType::Float
                               || (f.type == db::FieldType::Boolean
                                   && f.name.compare(QLatin1String("STAMPACONSALDO"), Qt::CaseInsensitive) != 0);
        if (collegato)
            m_connessioni.push_back(ravvope.onChange(f.name, cambio));
    }
}

void Avvio::FormClose()
{
    m_finestra.NascondiSplash();
}

void Avvio::FormDestroy()
{
    if (m_distrutto)
        return;
    m_distrutto = true;
    QStringList errori;
    // Pending edits are posted while the handlers are still attached, so the window hears of these
    // posts as well. An Errore from one table is kept aside, so the others still get their turn.
    for (db::Table* t : m_dati.Tabelle()) {
        try {
            SalvaModificheTabella(*t);
        } catch (const Errore& e) {
            errori << e.messaggio();
        }
    }
    // Dropped before the tables close, so that closing them cannot call back into the window.
    m_connessioni.clear();
    m_dati.ChiudiTutte();
    try {
        // The summary tables live in memory and are dropped only after ChiudiTutte has closed the
        // window's objects on them.
        auto memoria = m_archivio.memoria();
        memoria->dropTable(QStringLiteral("RIEPILOGO"));
        memoria->dropTable(QStringLiteral("DETTAGLIORIEPILOGO"));
    } catch (const Errore& e) {
        errori << e.messaggio();
    }
    // Reported last, when the closing is over: two failed posts become one error with both
    // messages on separate lines.
    if (!errori.isEmpty())
        throw Errore(errori.join(QStringLiteral("\r\n")));
}

} // namespace vx
