#include "Installazione.h"
#include "ModelliDichiarazione.h"
#include "TestiBase.h"
#include "DatiComuni.h"
#include "ModelliF24.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "tax/Aliquote.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>

namespace vx::setup {

namespace {

QString NuovaPassword()
{
    // 11 lower-case letters and digits, from the system's secure generator.
    static const char alfabeto[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString p;
    auto* gen = QRandomGenerator::system();
    for (int i = 0; i < 11; ++i)
        p += QChar(alfabeto[gen->bounded(36)]);
    return p;
}

// Creates a folder when missing; a private one is born 0700 (the owner only).
void CreaCartella(const QString& p, bool privata)
{
    if (QFileInfo(p).isDir())
        return;
    const QString genitore = QFileInfo(p).absolutePath();
    bool ok = QDir().mkpath(genitore);
    if (ok) {
        const mode_t modo = privata ? S_IRWXU : (S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
        ok = ::mkdir(QFile::encodeName(p).constData(), modo) == 0 || (errno == EEXIST && QFileInfo(p).isDir());
    }
    if (!ok)
        throw Errore(QStringLiteral("Impossibile creare la cartella %1").arg(p));
}

QString TestoImpostazioni(const QString& radice)
{
    auto sub = [&](const char* n) { return QDir(radice).filePath(QString::fromLatin1(n)); };
    return Impostazioni::Componi({
        {Impostazioni::ChiaveProdotto,
         {{"BinPath", sub("BIN")}, {"TempPath", sub("TEMP")}, {"TestiPath", sub("TESTI")}, {"DataPath", sub("DATI")}, {"SystemPath", sub("SISTEMA")}}},
        {Impostazioni::ChiaveProduttore, {{"CommonPath", sub("COMMON")}}},
        {Impostazioni::SezioneInstallazione, {{ImpostazionePasswordDatabase, NuovaPassword()}, {"ModalitaSviluppo", "0"}}},
    });
}

// The settings of a first installation under way: written aside (complete, private)
// before anything else and moved into place once the installation is complete, so an
// interrupted first installation resumes with the same folders and password.
Impostazioni ImpostazioniInSospeso(const QString& inSospeso, const QString& radice)
{
    if (QFile::exists(inSospeso)) {
        try {
            Impostazioni imp = Impostazioni::Carica(inSospeso);
            if (imp.esisteChiave(Impostazioni::ChiaveProdotto))
                return imp;
        } catch (const ErroreImpostazioni&) {
        }
    }
    QDir().mkpath(QFileInfo(inSospeso).absolutePath());
    Impostazioni::ScriviPrivato(inSospeso, TestoImpostazioni(radice));
    return Impostazioni::Carica(inSospeso);
}

// An installation whose settings exist already keeps its archive: a missing or empty
// one (a share not mounted, a folder moved) is reported, never replaced by an empty one.
void ControllaArchivio(const QString& cartellaDati, const QString& fileImpostazioni)
{
    const QString file = QDir(cartellaDati).filePath(QString::fromLatin1(db::Database::NomeFile));
    const QFileInfo fi(file);
    if (fi.isFile() && fi.size() > 0)
        return;
    const QString causa = !QFileInfo(cartellaDati).isDir() ? QStringLiteral("la cartella dei dati %1 non esiste").arg(cartellaDati)
                          : !fi.exists()                    ? QStringLiteral("il file %1 non esiste").arg(file)
                                                            : QStringLiteral("il file %1 è vuoto").arg(file);
    throw Errore(QStringLiteral("Archivio dei soggetti non trovato: %1. L'installazione non crea un archivio vuoto al suo "
                                "posto: controllare che la cartella sia disponibile (unità di rete collegata) o il valore "
                                "DataPath del file delle impostazioni %2.")
                     .arg(causa, fileImpostazioni));
}

// Municipalities merged into others that the dataset still lists.
const QSet<QString>& CodiciSoppressi()
{
    static const QSet<QString> codici{"F474"}; // MONTECICCARDO, into PESARO from 01/07/2020
    return codici;
}

// Creates a table with its installation rows in one transaction, so that a table either
// does not exist or is complete; a table that exists without rows (an older
// installation) gets its rows. Tables with rows are left alone.
void TabellaConRighe(const QString& cartella, const db::TableDef& def, const std::function<void(db::Table&)>& riempi)
{
    auto db = db::Database::forFolder(cartella);
    db::Transaction tx(db);
    if (!db->tableExists(def.name))
        db->createTable(def);
    {
        db::Table t;
        ApriTabella(t, cartella, QString(), def.name);
        if (!t.isEmpty())
            return;
        riempi(t);
    }
    tx.commit();
}

void RigaSingola(const QString& cartella, const db::TableDef& def, const std::function<void(db::Table&)>& valori)
{
    TabellaConRighe(cartella, def, [&](db::Table& t) {
        t.append();
        valori(t);
        t.post();
    });
}

void RiempiMulti(const QString& cartella)
{
    TabellaConRighe(cartella, data::SchemaMULTI(), [](db::Table& t) {
        for (const auto& m : MoltiplicatoriStatutari()) {
            t.append();
            t["CATEGORIA"] = m.categoria;
            t["MULTI"] = m.multi;
            t["RIVALUTA"] = m.rivaluta;
            t.post();
        }
    });
}

void RiempiComuni(const QString& cartella, const QString& cartellaDati, QTextStream& log)
{
    QVector<RigaComune> righe;
    const auto leggi = [&] {
        righe = LeggiComuni(QDir(cartellaDati).filePath("comuni.csv"));
        const QString esteri = QDir(cartellaDati).filePath("stati_esteri.csv");
        if (QFile::exists(esteri))
            righe += LeggiComuni(esteri);
    };
    bool scritte = false;
    TabellaConRighe(cartella, data::SchemaCOMUNI(), [&](db::Table& t) {
        leggi();
        for (const auto& r : righe) {
            t.append();
            t["COMUNE"] = r.comune;
            t["PROVINCIA"] = r.provincia;
            t["CODICE"] = r.codice;
            t["CAP"] = r.cap;
            t["CODICEISTAT"] = r.istat;
            t["SOPPRESSO"] = CodiciSoppressi().contains(r.codice);
            t["DELIBERA2021"] = 0;
            t["DELIBERA2020"] = 0;
            t["ESENTETA"] = 0;
            t["ISOLAMINORE"] = false;
            t["VERSAMENTOMINIMO"] = 0.0;
            t["NONAGGIORNARE"] = false;
            t.post();
        }
        scritte = true;
    });
    if (scritte)
        log << "COMUNI: " << righe.size() << " righe\n";
}

// The installation data mark the rates table they wrote as current (the local update 1
// is not due): a staged plain table with this version and rows is complete.
constexpr int VersioneMinoreAliquote = 1;

// Why the encrypted rates file cannot serve as the rates table; empty when it can.
QString DifettoAliquoteCifrate(const QString& cartella, bool& incompiuta)
{
    incompiuta = false;
    try {
        auto db = db::Database::forTable(cartella, "ALIQUOTE");
        if (!db->tableExists("ALIQUOTE"))
            return QStringLiteral("la tabella ALIQUOTE manca nel file");
        db::Table t;
        ApriTabella(t, cartella, QString(), "ALIQUOTE");
        if (!t.isEmpty())
            return {};
        // An empty table still at version 0.0 is one whose rows were never written.
        const auto v = db->userVersion("ALIQUOTE");
        incompiuta = v.major == 0 && v.minor == 0;
        return QStringLiteral("la tabella ALIQUOTE è vuota");
    } catch (const Errore& e) {
        return e.messaggio();
    }
}

void RiempiAliquote(const QString& cartella, const QString& password, QTextStream& log)
{
    const QString cifrato = QDir(cartella).filePath(QStringLiteral("ALIQUOTE") + db::Database::EstensioneCifrata);
    auto dbSistema = db::Database::forFolder(cartella);
    if (QFile::exists(cifrato)) {
        bool incompiuta = false;
        const QString difetto = DifettoAliquoteCifrate(cartella, incompiuta);
        if (difetto.isEmpty()) {
            // a staged copy left by an interrupted encryption
            dbSistema->dropTable("ALIQUOTE");
            return;
        }
        db::Database::closeAll();
        dbSistema = db::Database::forFolder(cartella);
        if (incompiuta) {
            if (!QFile::remove(cifrato))
                throw Errore(QStringLiteral("Impossibile eliminare la tabella incompleta %1").arg(cifrato));
            log << "ALIQUOTE: file cifrato incompleto, ricostruito\n";
        } else {
            // Kept aside: it may still be opened by hand (e.g. under an older password).
            const QString aParte = cifrato + QStringLiteral(".danneggiato-")
                                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            if (!QFile::rename(cifrato, aParte))
                throw Errore(QStringLiteral("Impossibile spostare la tabella %1 non leggibile (%2)").arg(cifrato, difetto));
            log << "ALIQUOTE: " << cifrato << " non leggibile (" << difetto << "): conservato come " << aParte
                << " e ricostruito dai dati di installazione\n";
        }
    }

    // Staged as a plain table with its rows and version in one transaction, then moved
    // into the encrypted file.
    bool completa = false;
    if (dbSistema->tableExists("ALIQUOTE")) {
        db::Table t;
        ApriTabella(t, cartella, QString(), "ALIQUOTE");
        completa = !t.isEmpty() && dbSistema->userVersion("ALIQUOTE").minor == VersioneMinoreAliquote;
    }
    if (!completa) {
        db::Transaction tx(dbSistema);
        dbSistema->dropTable("ALIQUOTE");
        dbSistema->createTable(data::SchemaALIQUOTE());
        db::Table comuni, aliquote;
        ApriTabella(comuni, cartella, QString(), "COMUNI");
        ApriTabella(aliquote, cartella, QString(), "ALIQUOTE");
        int n = 0;
        for (comuni.first(); !comuni.eof(); comuni.next()) {
            if (comuni["PROVINCIA"].asString() == "EE")
                continue;
            CreaAliquotePredefinite(aliquote, comuni["IDUNICO"].asInteger(), "2020");
            ++n;
        }
        aliquote.close();
        dbSistema->setUserVersion("ALIQUOTE", 0, VersioneMinoreAliquote);
        tx.commit();
        log << "ALIQUOTE: aliquote predefinite per " << n << " comuni\n";
    }
    CriptaTabella(cartella, "ALIQUOTE", password);
}

} // namespace

QString RadicePredefinita()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return base + "/Corvane/cvnIMU2021";
}

QVector<Moltiplicatore> MoltiplicatoriStatutari()
{
    QVector<Moltiplicatore> out;
    auto add = [&](const QString& c, double m, double r = 1.05) { out.push_back({c, m, r}); };
    for (int i = 1; i <= 11; ++i)
        add(QStringLiteral("A/%1").arg(i), i == 10 ? 80 : 160);
    for (int i = 1; i <= 8; ++i)
        add(QStringLiteral("B/%1").arg(i), 140);
    const double gruppoC[] = {55, 160, 140, 140, 140, 160, 160};
    for (int i = 1; i <= 7; ++i)
        add(QStringLiteral("C/%1").arg(i), gruppoC[i - 1]);
    for (int i = 1; i <= 12; ++i)
        add(QStringLiteral("D/%1").arg(i), i == 5 ? 80 : 65);
    add("TERRENI", 135, 1.25);
    return out;
}

QString CreaInstallazione(const OpzioniInstallazione& opz, QTextStream& log)
{
    const QString file = opz.fileImpostazioni.isEmpty() ? Impostazioni::PercorsoPredefinito() : opz.fileImpostazioni;
    const bool prima = !QFile::exists(file);
    const QString inSospeso = file + QStringLiteral(".nuovo");
    const Impostazioni imp = prima ? ImpostazioniInSospeso(inSospeso, opz.radice.isEmpty() ? RadicePredefinita() : opz.radice)
                                   : Impostazioni::Carica(file);
    AzzeraGlobali();
    if (!LeggiCartelle(imp))
        throw Errore(QStringLiteral("Chiavi di registro mancanti nel file delle impostazioni %1").arg(prima ? inSospeso : file));
    const QString password = imp.installazione(ImpostazionePasswordDatabase);
    if (password.isEmpty())
        throw Errore(QStringLiteral("Password della banca dati mancante nelle impostazioni %1").arg(file));
    if (DataPath.isEmpty() || SystemPath.isEmpty() || TempPath.isEmpty())
        throw Errore(QStringLiteral("Cartelle dei dati mancanti nel file delle impostazioni %1").arg(file));
    if (!prima) {
        QFile::remove(inSospeso); // left by a first installation stopped after its end
        ControllaArchivio(DataPath, file);
    }

    for (const QString* p : {&BinPath, &TestiPath, &CommonPath})
        if (!p->isEmpty())
            CreaCartella(*p, false);
    if (!TestiPath.isEmpty())
        ScriviTestiBase(TestiPath);
    for (const QString* p : {&DataPath, &SystemPath})
        CreaCartella(*p, true);
    CreaCartella(TempPath, true);
    QFile::setPermissions(TempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    db::Database::addPassword(password);

    // Tables without installation rows first: this also creates the database file.
    QVector<db::TableDef> vuote;
    for (const auto& def : data::SchemiSistema())
        if (!QStringList{"IMPOSTAZIONI", "INTESTAZIONE", "AUTOUPDATE", "OPZIONICALCOLO", "MULTI", "COMUNI", "ALIQUOTE"}.contains(def.name.toUpper()))
            vuote << def;
    data::CreaTabelleMancanti(SystemPath, vuote);
    RigaSingola(SystemPath, data::SchemaIMPOSTAZIONI(), [](db::Table& t) {
        t["USESKIN"] = true;
        t["REGDOCUMENTI"] = false;
        t["ADDNOMEASTAMPE"] = false;
    });
    RigaSingola(SystemPath, data::SchemaINTESTAZIONE(), [](db::Table&) {});
    RigaSingola(SystemPath, data::SchemaAUTOUPDATE(), [](db::Table& t) {
        t["FREQUENZA"] = 30;
        t["NOAUTOUPDATEALI"] = false;
    });
    RigaSingola(SystemPath, data::SchemaOPZIONICALCOLO(), [](db::Table& t) { t["RAVVOPEROUNDED"] = true; });
    RiempiMulti(SystemPath);
    RiempiComuni(SystemPath, opz.cartellaDati, log);
    RiempiAliquote(SystemPath, password, log);
    CreaModelliF24(SystemPath, opz.cartellaDati, log);
    CreaModelliDichiarazione(SystemPath, log);

    // An existing archive is never touched: only missing tables are created.
    data::CreaTabelleMancanti(DataPath, data::SchemiArchivio());
    CreaCartella(UnisciPercorso(DataPath, "DOCUMENTI"), true);

    if (prima) {
        // The installation exists from here on.
        QFile sospeso(inSospeso);
        if (!sospeso.open(QIODevice::ReadOnly))
            throw Errore(QStringLiteral("Impossibile leggere il file delle impostazioni %1").arg(inSospeso));
        Impostazioni::ScriviPrivato(file, QString::fromUtf8(sospeso.readAll()));
        sospeso.close();
        QFile::remove(inSospeso);
        log << "Impostazioni scritte in " << file << "\n";
    }
    log << "Installazione pronta: " << QFileInfo(file).absoluteFilePath() << "\n";
    return file;
}

} // namespace vx::setup
