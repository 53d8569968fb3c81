/*
 * Copies chosen taxpayers with their properties, share periods and use periods from an older
 * archive folder into the current one. The use conversions are loaded into memory first. Each
 * taxpayer is then written in its own step, with the new ids replacing the old ones on the rows
 * below it. Once the taxpayers are done or the run is cancelled, the missing groups are added and
 * the municipality renames run over the property table. That order matters: the conversions are
 * looked up under the municipality name as the source spells it, so the renames have to come last.
 * An exception skips the groups and the renames and goes on to the caller.
 */
#include "ImportaArchivio.h"

#include "core/Archivio.h"
#include "imports/ScritturaPerSoggetto.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Filter.h"
#include "platform/Table.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <optional>

namespace vx::imports {

namespace {

// Compared with QString equality, so only this exact spelling and case takes the fixed rename.
const QString kAgevolato = QStringLiteral("IMMOBILI LOCATI IN REGIME AGEVOLATO");
const QString kConcordato = QStringLiteral("IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98");

// TABCONVALI read once: (municipality, province, old description) -> new description.
class Conversioni {
public:
    // Copies the rows into the hash, so the lookups made for each property and use period never go
    // back to the table. If two rows share a key, insert replaces the first, so the later one in
    // table order wins.
    explicit Conversioni(const Archivio& archivio)
    {
        db::Table t;
        archivio.apri(t, Cartella::Sistema, QStringLiteral("TABCONVALI"));
        for (t.first(); !t.eof(); t.next())
            m_nuove.insert(Chiave(t.fieldByName("COMUNE").asString(), t.fieldByName("PROVINCIA").asString(), t.fieldByName("OLD").asString()),
                           t.fieldByName("NEW").asString());
    }
    // The row of (municipality, province, old description), when there is one.
    std::optional<QString> Trova(const QString& comune, const QString& provincia, const QString& vecchia) const
    {
        const auto it = m_nuove.constFind(Chiave(comune, provincia, vecchia));
        // No row and a row with an empty NEW are different results: the first gives nullopt and
        // leaves the caller's text alone, the second gives an empty text that replaces it.
        if (it == m_nuove.constEnd())
            return std::nullopt;
        return *it;
    }
    // The current description of a use: the fixed rename, else the table's, else unchanged.
    QString Converti(const QString& comune, const QString& provincia, const QString& vecchia) const
    {
        // Tested before the table, so a TABCONVALI row for this description has no effect here.
        // The rename holds for any municipality and province.
        if (vecchia == kAgevolato)
            return kConcordato;
        return Trova(comune, provincia, vecchia).value_or(vecchia);
    }

private:
    // The zero character keeps the three parts apart. Without it "AB" + "C" and "A" + "BC" would
    // give the same key and one row would answer for the other.
    static QString Chiave(const QString& c, const QString& p, const QString& o) { return c + QChar(0) + p + QChar(0) + o; }
    QHash<QString, QString> m_nuove;
};

} // namespace

// Pairs of old and new name, built at the first call and shared by reference afterwards. No new
// name appears among the old ones, so a row is renamed at most once per run and a second run finds
// nothing left to rename. Keep that true when adding a pair, or the result will depend on the
// order of the list.
const QList<QPair<QString, QString>>& RinominheComuni()
{
    // The old names must match the stored text exactly, oddities included. Three of them stop at
    // 35 characters in the middle of a word, such as "SANTO STEFANO DEL MONTE DEGLI ANGEL", and
    // one has a double space. Tidying them would stop them matching.
    static const QList<QPair<QString, QString>> righe = {
        {QStringLiteral("ANTEY SAINT ANDRE'"), QStringLiteral("ANTEY-SAINT-ANDRE'")},
        {QStringLiteral("BAJARDO"), QStringLiteral("BAIARDO")},
        {QStringLiteral("BASTIDA DEI DOSSI"), QStringLiteral("BASTIDA DE' DOSSI")},
        {QStringLiteral("BELLARIA IGEA MARINA"), QStringLiteral("BELLARIA-IGEA MARINA")},
        {QStringLiteral("BEURA CARDEZZA"), QStringLiteral("BEURA-CARDEZZA")},
        {QStringLiteral("BOVISIO MASCIAGO"), QStringLiteral("BOVISIO-MASCIAGO")},
        {QStringLiteral("BRIGNANO FRASCATA"), QStringLiteral("BRIGNANO-FRASCATA")},
        {QStringLiteral("BRISSAGO VALTRAVAGLIA"), QStringLiteral("BRISSAGO-VALTRAVAGLIA")},
        {QStringLiteral("BROVELLO CARPUGNINO"), QStringLiteral("BROVELLO-CARPUGNINO")},
        {QStringLiteral("CADEGLIANO VICONAGO"), QStringLiteral("CADEGLIANO-VICONAGO")},
        {QStringLiteral("CALASCA CASTIGLIONE"), QStringLiteral("CALASCA-CASTIGLIONE")},
        {QStringLiteral("CAPACCIO"), QStringLiteral("CAPACCIO PAESTUM")},
        {QStringLiteral("CASALE CREMASCO VIDOLASCO"), QStringLiteral("CASALE CREMASCO-VIDOLASCO")},
        {QStringLiteral("CASTELBELLO CIARDES"), QStringLiteral("CASTELBELLO-CIARDES")},
        {QStringLiteral("CASTELLO LAVAZZO"), QStringLiteral("CASTELLAVAZZO")},
        {QStringLiteral("CASTELLINALDO"), QStringLiteral("CASTELLINALDO D'ALBA")},
        {QStringLiteral("CASTELLO MOLINA DI FIEMME"), QStringLiteral("CASTELLO-MOLINA DI FIEMME")},
        {QStringLiteral("CASTELNUOVO DI VAL DI CECINA"), QStringLiteral("CASTELNUOVO VAL DI CECINA")},
        {QStringLiteral("CASTELVECCHIO  DI SANTA MARIA MAGGI"), QStringLiteral("CASTELVECCHIO DI SANTA MARIA MAGGIORE")},
        {QStringLiteral("CAVAGLIO SPOCCIA"), QStringLiteral("CAVAGLIO-SPOCCIA")},
        {QStringLiteral("CAVALLINO TREPORTI"), QStringLiteral("CAVALLINO-TREPORTI")},
        {QStringLiteral("CHALLAND SAINT ANSELME"), QStringLiteral("CHALLAND-SAINT-ANSELME")},
        {QStringLiteral("CHALLAND SAINT VICTOR"), QStringLiteral("CHALLAND-SAINT-VICTOR")},
        {QStringLiteral("COCQUIO TREVISAGO"), QStringLiteral("COCQUIO-TREVISAGO")},
        {QStringLiteral("COMEZZANO CIZZAGO"), QStringLiteral("COMEZZANO-CIZZAGO")},
        {QStringLiteral("COSTERMANO"), QStringLiteral("COSTERMANO SUL GARDA")},
        {QStringLiteral("CUGLIATE FABIASCO"), QStringLiteral("CUGLIATE-FABIASCO")},
        {QStringLiteral("CURSOLO ORASSO"), QStringLiteral("CURSOLO-ORASSO")},
        {QStringLiteral("DUINO AURISINA"), QStringLiteral("DUINO-AURISINA")},
        {QStringLiteral("FONDACHELLI FANTINA"), QStringLiteral("FONDACHELLI-FANTINA")},
        {QStringLiteral("FUBINE"), QStringLiteral("FUBINE MONFERRATO")},
        {QStringLiteral("GIARDINI NAXOS"), QStringLiteral("GIARDINI-NAXOS")},
        {QStringLiteral("GORNATE OLONA"), QStringLiteral("GORNATE-OLONA")},
        {QStringLiteral("GRESSONEY LA TRINITE'"), QStringLiteral("GRESSONEY-LA-TRINITE'")},
        {QStringLiteral("GRESSONEY SAINT JEAN"), QStringLiteral("GRESSONEY-SAINT-JEAN")},
        {QStringLiteral("LAVENO MOMBELLO"), QStringLiteral("LAVENO-MOMBELLO")},
        {QStringLiteral("ORTONOVO"), QStringLiteral("LUNI")},
        {QStringLiteral("NAZ SCIAVES"), QStringLiteral("NAZ-SCIAVES")},
        {QStringLiteral("PONT SAINT MARTIN"), QStringLiteral("PONT-SAINT-MARTIN")},
        {QStringLiteral("PRE' SAINT DIDIER"), QStringLiteral("PRE'-SAINT-DIDIER")},
        {QStringLiteral("PREMOSELLO CHIOVENDA"), QStringLiteral("PREMOSELLO-CHIOVENDA")},
        {QStringLiteral("PUEGNAGO SUL GARDA"), QStringLiteral("PUEGNAGO DEL GARDA")},
        {QStringLiteral("RASUN ANTERSELVA"), QStringLiteral("RASUN-ANTERSELVA")},
        {QStringLiteral("RHEMES NOTRE DAME"), QStringLiteral("RHEMES-NOTRE-DAME")},
        {QStringLiteral("RHEMES SAINT GEORGES"), QStringLiteral("RHEMES-SAINT-GEORGES")},
        {QStringLiteral("ROCCA D'ARCE"), QStringLiteral("ROCCADARCE")},
        {QStringLiteral("RUFFRE' MENDOLA"), QStringLiteral("RUFFRE'-MENDOLA")},
        {QStringLiteral("SAINT CHRISTOPHE"), QStringLiteral("SAINT-CHRISTOPHE")},
        {QStringLiteral("SAINT DENIS"), QStringLiteral("SAINT-DENIS")},
        {QStringLiteral("SAINT MARCEL"), QStringLiteral("SAINT-MARCEL")},
        {QStringLiteral("SAINT NICOLAS"), QStringLiteral("SAINT-NICOLAS")},
        {QStringLiteral("SAINT OYEN"), QStringLiteral("SAINT-OYEN")},
        {QStringLiteral("SAINT PIERRE"), QStringLiteral("SAINT-PIERRE")},
        {QStringLiteral("SAINT RHEMY EN BOSSES"), QStringLiteral("SAINT-RHEMY-EN-BOSSES")},
        {QStringLiteral("SAINT VINCENT"), QStringLiteral("SAINT-VINCENT")},
        {QStringLiteral("SAN DORLIGO DELLA VALLE DOLINA"), QStringLiteral("SAN DORLIGO DELLA VALLE")},
        {QStringLiteral("SANT'OMOBONO TERME"), QStringLiteral("SANT'OMOBONO IMAGNA")},
        {QStringLiteral("SANTO STEFANO DEL MONTE DEGLI ANGEL"), QStringLiteral("SANTO STEFANO DEL MONTE DEGLI ANGELI")},
        {QStringLiteral("SENALE SAN FELICE"), QStringLiteral("SENALE-SAN FELICE")},
        {QStringLiteral("SERMIDE"), QStringLiteral("SERMIDE E FELONICA")},
        {QStringLiteral("TERZO D'AQUILEIA"), QStringLiteral("TERZO DI AQUILEIA")},
        {QStringLiteral("TOSCOLANO MADERNO"), QStringLiteral("TOSCOLANO-MADERNO")},
        {QStringLiteral("TRAVEDONA MONATE"), QStringLiteral("TRAVEDONA-MONATE")},
        {QStringLiteral("UGGIATE TREVANO"), QStringLiteral("UGGIATE-TREVANO")},
        {QStringLiteral("VALLECROSIA CON SAN BIAGIO DELLA CI"), QStringLiteral("VALLECROSIA CON SAN BIAGIO DELLA CIMA")},
    };
    return righe;
}

// Runs one UPDATE per pair over the whole table, so it also reaches properties that were in the
// archive before an import. The commit comes after the last pair: if an update throws, it is not
// reached.
void RinominaComuni(const Archivio& archivio)
{
    auto db = archivio.database(Cartella::Dati, QStringLiteral("IMMOBILI"));
    db::Transaction tx(db);
    for (const auto& [vecchio, nuovo] : RinominheComuni())
        db->exec(QStringLiteral("UPDATE \"IMMOBILI\" SET \"COMUNE\"=? WHERE \"COMUNE\"=?"), {nuovo, vecchio});
    tx.commit();
    // tables open on IMMOBILI see the change at their next read
    db::Table immobili;
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    immobili.refresh();
}

EsitoImportaArchivio ImportaArchivioPrecedente(const Archivio& archivio, const QString& cartella, int anno,
                                              const QList<qint64>& idSoggetti, const ProgressoImportazione& progresso)
{
    EsitoImportaArchivio esito;
    const Conversioni conversioni(archivio);
    // The end of year as it is written inside the descriptive text of a property; for anno 2015 it
    // is "al 31/12/2015". fineAnno is the same day as a date, for the use periods.
    const QString vecchiaFine = QStringLiteral("al 31/12/%1").arg(anno);
    const QDate fineAnno(anno, 12, 31);
    const QDate fine2021(2021, 12, 31);

    db::Table soggettiOld(cartella, QStringLiteral("SOGGETTI"));
    db::Table immobiliOld(cartella, QStringLiteral("IMMOBILI"));
    db::Table provenienzaOld(cartella, QStringLiteral("PROVENIENZA"));
    db::Table utilizzoOld(cartella, QStringLiteral("UTILIZZO"));
    db::Table gruppiOld(cartella, QStringLiteral("GRUPPI"));
    // Read-only is set before opening, so the source tables are never open for writing.
    for (db::Table* t : {&soggettiOld, &immobiliOld, &provenienzaOld, &utilizzoOld, &gruppiOld}) {
        t->setReadOnly(true);
        t->open();
    }
    // Not every source has this column, so its presence is checked once here. The loop tests this
    // flag first and reads the field only when it exists.
    const bool haSolaTasi = immobiliOld.hasField(QStringLiteral("SOLATASICONDUTTORE"));

    db::Table soggetti, immobili, provenienza, utilizzo, gruppi;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    archivio.apri(provenienza, Cartella::Dati, QStringLiteral("PROVENIENZA"));
    archivio.apri(utilizzo, Cartella::Dati, QStringLiteral("UTILIZZO"));
    archivio.apri(gruppi, Cartella::Dati, QStringLiteral("GRUPPI"));
    // The connection behind the destination tables. The per-taxpayer writes and the group
    // transaction below both use it.
    auto dati = soggetti.database();

    ScritturaPerSoggetto scrittura(dati);
    int fatti = 0;
    try {
        for (const qint64 idOld : idSoggetti) {
            // Asked before each taxpayer with the number already handled, so the first call passes
            // 0. An empty callback means the import cannot be cancelled. A stop here leaves the
            // loop between two taxpayers, never inside one.
            if (progresso && !progresso(fatti, int(idSoggetti.size()))) {
                esito.annullato = true;
                break;
            }
            ++fatti;
            // An id that the source does not contain is passed over. It still counts as progress,
            // because fatti has already grown, but not in esito.soggetti.
            if (!soggettiOld.locate(QStringLiteral("IDUNICO"), idOld))
                continue;
            // Counted locally and added to the result only after the whole taxpayer has been
            // written. If the lambda throws, its properties do not appear in the total.
            int immobiliSoggetto = 0;
            qint64 idNuovo = 0;
            scrittura.Soggetto([&] {
                soggetti.append();
                CopiaCampi(soggettiOld, soggetti);
                soggetti.post();
                // Read after the post, when the new row has its id. The properties below and the
                // list of new taxpayers both need it.
                idNuovo = soggetti.fieldByName("IDUNICO").asLargeInt();

                // Limits the old properties to those of this taxpayer; the two detail tables are
                // narrowed below in the same way, by the old property id.
                immobiliOld.setRange({idOld}, {idOld});
                for (immobiliOld.first(); !immobiliOld.eof(); immobiliOld.next()) {
                    if (haSolaTasi && immobiliOld.fieldByName("SOLATASICONDUTTORE").asBoolean())
                        continue;
                    // Kept from the source row, because the periods there still refer to the old
                    // id.
                    const qint64 immobileOld = immobiliOld.fieldByName("IDUNICO").asLargeInt();
                    immobili.append();
                    CopiaCampi(immobiliOld, immobili);
                    // Municipality and province are read once here and used again as the lookup
                    // key for each use period further down.
                    const QString comune = immobili.fieldByName("COMUNE").asString();
                    const QString provincia = immobili.fieldByName("PROVINCIA").asString();
                    const bool semplice = immobili.fieldByName("SIMPLEINPUT").asBoolean();
                    // A simple-input property carries its use in its own fields, so it is
                    // converted here. The fixed rename is looked for in TIPO, the table lookup in
                    // SIMPLETIPO. Either match writes the same text to both fields; without a
                    // match both keep what was copied.
                    if (semplice) {
                        const QString tipo = immobili.fieldByName("TIPO").asString();
                        if (tipo == kAgevolato) {
                            immobili.fieldByName("TIPO").setValue(kConcordato);
                            immobili.fieldByName("SIMPLETIPO").setValue(kConcordato);
                        } else if (const auto nuovo = conversioni.Trova(comune, provincia, immobili.fieldByName("SIMPLETIPO").asString())) {
                            immobili.fieldByName("SIMPLETIPO").setValue(*nuovo);
                            immobili.fieldByName("TIPO").setValue(*nuovo);
                        }
                    }
                    // Set after CopiaCampi, so the link to the new taxpayer stands whatever the
                    // copy brought over. IDIMMOBILE is set after the copy in the detail rows for
                    // the same reason.
                    immobili.fieldByName("IDSOGGETTO").setValue(idNuovo);
                    // For 2021 the old and new ends are the same, so there is nothing to replace.
                    // Otherwise every occurrence in the text changes: with anno 2015, "al
                    // 31/12/2015" becomes "al 31/12/2021" and other dates stay.
                    if (anno != 2021) {
                        QString testo = immobili.fieldByName("UTILIZZOTESTO").asString();
                        if (testo.contains(vecchiaFine))
                            immobili.fieldByName("UTILIZZOTESTO").setValue(testo.replace(vecchiaFine, QStringLiteral("al 31/12/2021")));
                    }
                    immobili.post();
                    ++immobiliSoggetto;
                    // Simple-input properties are complete at this point; no share or use periods
                    // are copied for them.
                    if (semplice)
                        continue;
                    const qint64 immobileNuovo = immobili.fieldByName("IDUNICO").asLargeInt();
                    provenienzaOld.setRange({immobileOld}, {immobileOld});
                    for (provenienzaOld.first(); !provenienzaOld.eof(); provenienzaOld.next()) {
                        provenienza.append();
                        CopiaCampi(provenienzaOld, provenienza);
                        provenienza.fieldByName("IDIMMOBILE").setValue(immobileNuovo);
                        provenienza.post();
                    }
                    utilizzoOld.setRange({immobileOld}, {immobileOld});
                    for (utilizzoOld.first(); !utilizzoOld.eof(); utilizzoOld.next()) {
                        utilizzo.append();
                        CopiaCampi(utilizzoOld, utilizzo);
                        // The use in the copied period goes through the fixed rename first and
                        // then the table. A description that neither knows is written back
                        // unchanged.
                        utilizzo.fieldByName("UTILIZZO").setValue(conversioni.Converti(comune, provincia, utilizzo.fieldByName("UTILIZZO").asString()));
                        utilizzo.fieldByName("IDIMMOBILE").setValue(immobileNuovo);
                        // Only a period that ends exactly on the last day of anno is extended.
                        // With anno 2015, 31/12/2015 becomes 31/12/2021, while a use that ended on
                        // 30/06/2015 keeps its date.
                        if (anno != 2021 && utilizzo.fieldByName("UTILIZZOAL").asDate() == fineAnno)
                            utilizzo.fieldByName("UTILIZZOAL").setValue(fine2021);
                        utilizzo.post();
                    }
                }
            });
            // Reached only when the taxpayer was written without an exception, so nuovi and the
            // two counters describe the same taxpayers.
            esito.nuovi.append(idNuovo);
            ++esito.soggetti;
            esito.immobili += immobiliSoggetto;
        }
        scrittura.Concludi();
    } catch (...) {
        scrittura.Concludi(); // the taxpayers completed before the error
        throw;
    }
    // A last call reports the final count, since the one in the loop comes before each taxpayer.
    // Its answer is ignored: there is nothing left to stop.
    if (progresso && !esito.annullato)
        progresso(fatti, int(idSoggetti.size()));

    {
        QSet<QString> presenti;
        for (gruppi.first(); !gruppi.eof(); gruppi.next())
            presenti.insert(gruppi.fieldByName("DESCRIZIONE").asString().toUpper()); // the index ignores case
        // A transaction of its own, separate from the taxpayers. It also runs after a cancel, so
        // the groups arrive even if only some taxpayers were copied.
        db::Transaction tx(dati);
        for (gruppiOld.first(); !gruppiOld.eof(); gruppiOld.next()) {
            const QString d = gruppiOld.fieldByName("DESCRIZIONE").asString().toUpper();
            if (presenti.contains(d))
                continue;
            gruppi.append();
            CopiaCampi(gruppiOld, gruppi);
            gruppi.post();
            // Remembers the group just added, so two source groups that differ only in case, such
            // as "Nord" and "NORD", give one row: the first in table order.
            presenti.insert(d);
        }
        tx.commit();
    }
    RinominaComuni(archivio);
    return esito;
}

} // namespace vx::imports
