// vx-prova-crash: the steps the crash tests kill and check, each one a process of its own.
//   archivio <impostazioni> <n>      writes n generated taxpayers with their properties
//   calcola <impostazioni>           both passes over every taxpayer of the archive, in blocks
//   verifica <impostazioni> <esito>  integrity of every database, then every table's rows
//   esiti <impostazioni> <esito>     the same, with the rows of DATI only (counts of all)
//   parziale <radice> <esito> [<impostazioni>]
//                                    the same on what an interrupted installation left (the
//                                    rates file too when the settings are given)
//   lascia-aperte <impostazioni>     opens the databases and ends leaving them to exit
// Exit code 0 when the step succeeded; on a failed check the reason goes to stderr.
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/Sqlite.h"
#include "platform/Table.h"
#include "tax/CalcoloIMU.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdlib>

using namespace vx;

namespace {

struct Fallito : Errore {
    using Errore::Errore;
};

// The installation the driver works on, read from its settings file.
Archivio g_archivio;

void CaricaInstallazione(const QString& file)
{
    const Impostazioni imp = Impostazioni::Carica(file);
    Cartelle cartelle;
    if (!LeggiCartelle(imp) || !Archivio::LeggiCartelle(imp, cartelle))
        throw Fallito("impostazioni senza cartelle: " + file);
    const QString password = imp.installazione(QString::fromLatin1(ImpostazionePasswordDatabase));
    db::Database::addPassword(password);
    g_archivio = Archivio(cartelle);
    g_archivio.impostaPasswordDatabase(password);
}

const char* const kComuni[] = {"ROMA", "MILANO", "TORINO", "NAPOLI", "BOLOGNA"};
const char* const kUsi[] = {"ALTRI FABBRICATI", "ABITAZIONE PRINCIPALE", "AREE FABBRICABILI", "TERRENI AGRICOLI",
                            "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98"};
const char* const kCategorie[] = {"A/2", "A/3", "C/6", "C/2", "D/1", "A/10"};

// The same archive for the same n: fixed seed.
void ScriviArchivio(int n)
{
    QRandomGenerator gen(20210616);
    {
        // Rates of the municipalities used, with their 2021 deliberation.
        db::Table comuni, aliquote;
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
        std::vector<int> ids;
        {
            db::Transaction tx(comuni.database());
            for (const char* nome : kComuni) {
                if (!comuni.findKey({QString::fromLatin1(nome)}))
                    throw Fallito(QStringLiteral("comune %1 mancante").arg(nome));
                comuni.edit();
                comuni["DELIBERA2021"] = 1;
                comuni.post();
                ids.push_back(comuni["IDUNICO"].asInteger());
            }
            tx.commit();
        }
        db::Transaction tx(aliquote.database());
        for (const int id : ids) {
            aliquote.setRange({id}, {id});
            for (aliquote.first(); !aliquote.eof(); aliquote.next()) {
                aliquote.edit();
                aliquote["ALIQUOTA"] = aliquote["ALIQUOTA2020"].asFloat();
                if (!aliquote["DETRAZIONI2020"].isNull())
                    aliquote["DETRAZIONI"] = aliquote["DETRAZIONI2020"].asFloat();
                aliquote.post();
            }
        }
        tx.commit();
    }
    auto dati = db::Database::forFolder(DataPath);
    db::Table s, im, pr, ut;
    ApriTabella(s, DataPath, QString(), "SOGGETTI");
    ApriTabella(im, DataPath, QString(), "IMMOBILI");
    ApriTabella(pr, DataPath, QString(), "PROVENIENZA");
    ApriTabella(ut, DataPath, QString(), "UTILIZZO");
    db::Transaction tx(dati);
    for (int i = 0; i < n; ++i) {
        s.append();
        s["COGNOME-RAGSOC"] = QStringLiteral("SOGGETTO %1").arg(i, 4, 10, QChar('0'));
        s["NATURA"] = "PERSONA FISICA";
        s.post();
        const qint64 idSoggetto = s.lastAutoInc();
        const int immobili = 1 + int(gen.bounded(5));
        for (int k = 0; k < immobili; ++k) {
            const int uso = int(gen.bounded(int(std::size(kUsi))));
            im.append();
            im["IDSOGGETTO"] = idSoggetto;
            im["COMUNE"] = QString::fromLatin1(kComuni[gen.bounded(int(std::size(kComuni)))]);
            const bool terreno = uso == 2 || uso == 3;
            im["CATASTO"] = terreno ? "NCT" : "NCEU";
            im["CATEGORIA"] = terreno ? (uso == 2 ? "AREA FABBRICABILE" : "TERRENO") : kCategorie[gen.bounded(int(std::size(kCategorie)))];
            im["VALORE"] = double(1000 + gen.bounded(250000)) + gen.bounded(100) / 100.0;
            im["TERRENOIMPAGRICOLO"] = uso == 3 && gen.bounded(2) == 0;
            im.post();
            const qint64 idImmobile = im.lastAutoInc();
            im.edit();
            im["ORDINE"] = idImmobile;
            im.post();
            // Held all year, or bought or sold within 2021.
            const int mese = 1 + int(gen.bounded(12));
            const int caso = int(gen.bounded(3));
            pr.append();
            pr["IDIMMOBILE"] = idImmobile;
            pr["QUOTA"] = gen.bounded(4) == 0 ? 50.0 : 100.0;
            pr["DDIACQ"] = caso == 1 ? QDate(2021, mese, 1 + int(gen.bounded(28))) : QDate(2005, 3, 1);
            if (caso == 2)
                pr["DDIVEN"] = QDate(2021, mese, 1 + int(gen.bounded(28)));
            pr.post();
            ut.append();
            ut["IDIMMOBILE"] = idImmobile;
            ut["UTILIZZO"] = QString::fromLatin1(kUsi[uso]);
            ut["UTILIZZODAL"] = QDate(2005, 3, 1);
            ut["RIDUZIONEPERC"] = gen.bounded(5) == 0 ? 50.0 : 0.0;
            ut.post();
        }
    }
    tx.commit();
}

void Calcola()
{
    std::vector<qint64> ids;
    {
        db::Table s;
        ApriTabella(s, DataPath, QString(), "SOGGETTI");
        for (s.first(); !s.eof(); s.next())
            ids.push_back(s["IDUNICO"].asInteger());
    }
    CalcoloIMU2021 calcolo(g_archivio);
    // small blocks: a kill finds some committed and one under way
    if (calcolo.CalcolaSoggetti(ids, 25) != int(ids.size()))
        throw Fallito("calcolo incompleto");
}

void Integrita(sqlite3* h, const QString& nome)
{
    db::Statement q(h, "PRAGMA integrity_check");
    QStringList righe;
    while (q.step())
        righe << q.columnText(0);
    if (righe != QStringList{"ok"})
        throw Fallito(QStringLiteral("integrity_check di %1: %2").arg(nome, righe.join("; ")));
}

// Every row of every table of a database, in row order, one line each (only the count
// of each table when `righe` is false).
void Scarica(db::Database& d, const QString& nome, QTextStream& out, bool conRighe = true)
{
    for (const QString& tabella : d.tableNames()) {
        db::Statement q(d.handle(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteId(tabella)));
        qint64 n = 0;
        QStringList righe;
        while (q.step()) {
            QStringList valori;
            for (int c = 0; c < q.columnCount(); ++c)
                valori << q.column(c).toString();
            righe << valori.join('|');
            ++n;
        }
        out << "TABELLA " << nome << ' ' << tabella << ' ' << n << '\n';
        if (conRighe)
            for (const QString& r : righe)
                out << r << '\n';
    }
}

void Verifica(const QString& sistema, const QString& dati, bool conAliquote, bool righeSistema, QTextStream& out)
{
    for (const auto& [cartella, nome] : {std::pair{sistema, "SISTEMA"}, std::pair{dati, "DATI"}}) {
        if (!QFile::exists(cartella + "/" + db::Database::NomeFile))
            continue;
        auto d = db::Database::forFolder(cartella);
        Integrita(d->handle(), nome);
        Scarica(*d, nome, out, righeSistema || cartella == dati);
    }
    if (conAliquote) {
        auto d = db::Database::forTable(sistema, "ALIQUOTE");
        if (!d->isEncrypted())
            throw Fallito("ALIQUOTE non cifrata");
        Integrita(d->handle(), "ALIQUOTE.VXE");
        Scarica(*d, "ALIQUOTE.VXE", out, righeSistema);
    }
}

int Esegui(const QStringList& a)
{
    const QString comando = a.value(1);
    if (comando == "archivio" && a.size() == 4) {
        CaricaInstallazione(a[2]);
        ScriviArchivio(a[3].toInt());
    } else if (comando == "lascia-aperte" && a.size() == 3) {
        CaricaInstallazione(a[2]);
        {
            db::Table s, ali;
            ApriTabella(s, DataPath, QString(), "SOGGETTI");
            ApriTabella(ali, SystemPath, QString(), "ALIQUOTE");
        }
        std::exit(0); // the static destructors find the databases still kept
    } else if (comando == "calcola" && a.size() == 3) {
        CaricaInstallazione(a[2]);
        Calcola();
    } else if ((comando == "verifica" || comando == "esiti") && a.size() == 4) {
        QFile f(a[3]);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Fallito("impossibile scrivere " + a[3]);
        QTextStream out(&f);
        CaricaInstallazione(a[2]);
        Verifica(SystemPath, DataPath, true, comando == "verifica", out);
    } else if (comando == "parziale" && (a.size() == 4 || a.size() == 5)) {
        QFile f(a[3]);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Fallito("impossibile scrivere " + a[3]);
        QTextStream out(&f);
        const QString sistema = a[2] + "/SISTEMA";
        const bool cifrata = a.size() == 5 && QFile::exists(sistema + "/ALIQUOTE" + db::Database::EstensioneCifrata);
        if (cifrata)
            CaricaInstallazione(a[4]);
        Verifica(sistema, a[2] + "/DATI", cifrata, false, out);
    } else {
        QTextStream(stderr) << "uso: vx-prova-crash archivio|calcola|verifica|parziale ...\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int esito = 1;
    try {
        esito = Esegui(app.arguments());
    } catch (const Errore& e) {
        QTextStream(stderr) << e.messaggio() << '\n';
    }
    db::Database::closeAll(); // before the static destructors
    return esito;
}
