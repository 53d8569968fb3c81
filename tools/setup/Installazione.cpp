#include "Installazione.h"
#include "DatiComuni.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "tax/Aliquote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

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

void CreaCartellaPrivata(const QString& p, bool privata)
{
    if (!QDir().mkpath(p))
        throw Errore(QStringLiteral("Impossibile creare la cartella %1").arg(p));
    if (privata)
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void ScriviImpostazioni(const QString& file, const QString& radice)
{
    auto sub = [&](const char* n) { return QDir(radice).filePath(QString::fromLatin1(n)); };
    const QString testo = Impostazioni::Componi({
        {Impostazioni::ChiaveProdotto,
         {{"BinPath", sub("BIN")}, {"TempPath", sub("TEMP")}, {"TestiPath", sub("TESTI")}, {"DataPath", sub("DATI")}, {"SystemPath", sub("SISTEMA")}}},
        {Impostazioni::ChiaveProduttore, {{"CommonPath", sub("COMMON")}}},
        {Impostazioni::SezioneInstallazione, {{ImpostazionePasswordDatabase, NuovaPassword()}, {"ModalitaSviluppo", "0"}}},
    });
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(testo.toUtf8()) < 0 || !f.commit())
        throw Errore(QStringLiteral("Impossibile scrivere il file delle impostazioni %1").arg(file));
    // It holds the database password: readable by the owner only.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Municipalities merged into others that the dataset still lists.
const QSet<QString>& CodiciSoppressi()
{
    static const QSet<QString> codici{"F474"}; // MONTECICCARDO, into PESARO from 01/07/2020
    return codici;
}

void RigaSingola(const QString& cartella, const QString& nome, const std::function<void(db::Table&)>& valori)
{
    db::Table t;
    ApriTabella(t, cartella, QString(), nome);
    if (!t.isEmpty())
        return;
    t.append();
    valori(t);
    t.post();
}

void RiempiMulti(const QString& cartella)
{
    db::Table t;
    ApriTabella(t, cartella, QString(), "MULTI");
    if (!t.isEmpty())
        return;
    db::Transaction tx(t.database());
    for (const auto& m : MoltiplicatoriStatutari()) {
        t.append();
        t["CATEGORIA"] = m.categoria;
        t["MULTI"] = m.multi;
        t["RIVALUTA"] = m.rivaluta;
        t.post();
    }
    tx.commit();
}

void RiempiComuni(const QString& cartella, const QString& cartellaDati, QTextStream& log)
{
    db::Table t;
    ApriTabella(t, cartella, QString(), "COMUNI");
    if (!t.isEmpty())
        return;
    QVector<RigaComune> righe = LeggiComuni(QDir(cartellaDati).filePath("comuni.csv"));
    const QString esteri = QDir(cartellaDati).filePath("stati_esteri.csv");
    if (QFile::exists(esteri))
        righe += LeggiComuni(esteri);
    db::Transaction tx(t.database());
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
    tx.commit();
    log << "COMUNI: " << righe.size() << " righe\n";
}

void RiempiAliquote(const QString& cartella, const QString& password, QTextStream& log)
{
    const QString cifrato = QDir(cartella).filePath(QStringLiteral("ALIQUOTE") + db::Database::EstensioneCifrata);
    if (QFile::exists(cifrato))
        return; // shipped already: never rebuilt
    auto dbSistema = db::Database::forFolder(cartella);
    if (!dbSistema->tableExists("ALIQUOTE"))
        dbSistema->createTable(data::SchemaALIQUOTE());
    {
        db::Table comuni, aliquote;
        ApriTabella(comuni, cartella, QString(), "COMUNI");
        ApriTabella(aliquote, cartella, QString(), "ALIQUOTE");
        db::Transaction tx(dbSistema);
        int n = 0;
        for (comuni.first(); !comuni.eof(); comuni.next()) {
            if (comuni["PROVINCIA"].asString() == "EE")
                continue;
            CreaAliquotePredefinite(aliquote, comuni["IDUNICO"].asInteger(), "2020");
            ++n;
        }
        tx.commit();
        log << "ALIQUOTE: aliquote predefinite per " << n << " comuni\n";
    }
    // The installation data are current: the local update 1 is not due.
    dbSistema->setUserVersion("ALIQUOTE", 0, 1);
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
    QString file = opz.fileImpostazioni.isEmpty() ? Impostazioni::PercorsoPredefinito() : opz.fileImpostazioni;
    if (!QFile::exists(file)) {
        const QString radice = opz.radice.isEmpty() ? RadicePredefinita() : opz.radice;
        ScriviImpostazioni(file, radice);
        log << "Impostazioni scritte in " << file << "\n";
    }
    const Impostazioni imp = Impostazioni::Carica(file);
    AzzeraGlobali();
    if (!LeggiCartelle(imp))
        throw Errore(QStringLiteral("Chiavi di registro mancanti!"));
    const QString password = imp.installazione(ImpostazionePasswordDatabase);
    if (password.isEmpty())
        throw Errore(QStringLiteral("Password della banca dati mancante nelle impostazioni"));
    for (const QString* p : {&BinPath, &TestiPath, &DataPath, &SystemPath, &CommonPath})
        if (!p->isEmpty())
            CreaCartellaPrivata(*p, false);
    CreaCartellaPrivata(TempPath, true);
    db::Database::addPassword(password);

    data::CreaTabelleMancanti(SystemPath, data::SchemiSistema());
    RigaSingola(SystemPath, "IMPOSTAZIONI", [](db::Table& t) {
        t["USESKIN"] = true;
        t["REGDOCUMENTI"] = false;
        t["ADDNOMEASTAMPE"] = false;
    });
    RigaSingola(SystemPath, "INTESTAZIONE", [](db::Table&) {});
    RigaSingola(SystemPath, "AUTOUPDATE", [](db::Table& t) {
        t["FREQUENZA"] = 30;
        t["NOAUTOUPDATEALI"] = false;
    });
    RigaSingola(SystemPath, "OPZIONICALCOLO", [](db::Table& t) { t["RAVVOPEROUNDED"] = true; });
    RiempiMulti(SystemPath);
    RiempiComuni(SystemPath, opz.cartellaDati, log);
    RiempiAliquote(SystemPath, password, log);

    // An existing archive is never touched: only missing tables are created.
    data::CreaTabelleMancanti(DataPath, data::SchemiArchivio());
    QDir().mkpath(UnisciPercorso(DataPath, "DOCUMENTI"));
    log << "Installazione pronta: " << QFileInfo(file).absoluteFilePath() << "\n";
    return file;
}

} // namespace vx::setup
