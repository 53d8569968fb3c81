/*
 * Reads and writes declaration headers, their child rows and register records, and copies
 * taxpayers and properties into declarations or to another taxpayer. The header path has two
 * steps: ScriviTestataDichiarazione leaves a new row unposted, and CompletaNuovaDichiarazione then
 * gives it its owner, posts it and creates the rows that depend on its id. Tables passed in by the
 * caller are used at their current row, while the copy functions open cursors of their own on the
 * archive. Functions that touch several rows work inside one transaction and commit as their last
 * step, so leaving early by an exception never reaches the commit.
 */
#include "entry/Dichiarazioni.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "entry/Periodi.h"
#include "entry/Immobili.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Table.h"

namespace vx {

using db::Table;

namespace {

const QString cIDUNICO = QStringLiteral("IDUNICO");
const QString cIDDICHIARAZIONE = QStringLiteral("IDDICHIARAZIONE");

// The date written in the short format as VerificaData accepts it, else null.
QDate DataVerificata(const QDate& d)
{
    // An invalid date is turned away before it is formatted. A valid QDate can still come back
    // null when VerificaData refuses its text, and both writers below then clear DATA instead of
    // storing it.
    if (!d.isValid())
        return {};
    return VerificaData(Formati::data(d)) ? d : QDate();
}

} // namespace

QString DescrizioneDichiarazione(const QString& comune)
{
    return QStringLiteral("DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI ") + MaiuscoleAZ(comune);
}

QStringList AnniRiferimento()
{
    QStringList anni;
    // Both ends are included, so the list has ten entries. ScriviTestataDichiarazione does not
    // check the year against it.
    for (int a = 2012; a <= 2021; ++a)
        anni << QString::number(a);
    return anni;
}

TestataDichiarazione LeggiTestataDichiarazione(Table& d)
{
    TestataDichiarazione t;
    t.comune = d[QStringLiteral("COMUNE")].asString();
    // With DATA null, t.data keeps its default null QDate, which the writer turns back into a
    // cleared field.
    if (!d[QStringLiteral("DATA")].isNull())
        t.data = d[QStringLiteral("DATA")].asDate();
    // This replaces the struct's default "2020" with whatever the row holds, even an empty text.
    t.anno = d[QStringLiteral("ANNO")].asString();
    return t;
}

bool ScriviTestataDichiarazione(Table& d, bool aggiungi, const TestataDichiarazione& t)
{
    // Checked before append() or edit(), so a refusal leaves the table in the state it was in. A
    // municipality made only of blanks counts as empty, but an accepted one is stored untrimmed.
    if (t.comune.trimmed().isEmpty())
        return false;
    if (aggiungi)
        d.append();
    else
        d.edit();
    d[QStringLiteral("COMUNE")] = t.comune;
    const QDate data = DataVerificata(t.data);
    if (data.isValid())
        d[QStringLiteral("DATA")] = data;
    else
        d[QStringLiteral("DATA")].clear();
    d[QStringLiteral("DESCRIZIONE")] = DescrizioneDichiarazione(t.comune);
    d[QStringLiteral("ANNO")] = t.anno;
    // An appended row must stay open because IDSOGGETTO is still unset; CompletaNuovaDichiarazione
    // fills it and posts.
    if (!aggiungi)
        d.post();
    return true;
}

qint64 CompletaNuovaDichiarazione(Table& dichiarazioni, Table& dichiaranti, Table& annotazioni, qint64 idSoggetto)
{
    // Precondition: `dichiarazioni` is still on the unposted row from ScriviTestataDichiarazione,
    // since the fields are assigned without a new append() or edit().
    db::Transaction tx(dichiarazioni.database());
    dichiarazioni[QStringLiteral("IDSOGGETTO")] = idSoggetto;
    dichiarazioni[QStringLiteral("DESCRIZIONE")] =
        DescrizioneDichiarazione(dichiarazioni[QStringLiteral("COMUNE")].asString());
    dichiarazioni.post();
    // Read after the post, when the row is stored; the declarant and the note are both tied to the
    // declaration through this id.
    const qint64 id = dichiarazioni[cIDUNICO].asLargeInt();
    dichiaranti.append();
    dichiaranti[cIDDICHIARAZIONE] = id;
    dichiaranti.post();
    annotazioni.append();
    annotazioni[cIDDICHIARAZIONE] = id;
    annotazioni[QStringLiteral("NUMEROMODELLO")] = 1;
    annotazioni.post();
    tx.commit();
    return id;
}

bool AppendiRigaDichiarazione(Table& t, qint64 idDichiarazione, bool ordine)
{
    if (idDichiarazione <= 0)
        return false;
    // Runs before the transaction starts, so settling an earlier edit of the table is not part of
    // the new row's transaction.
    t.checkBrowseMode();
    db::Transaction tx(t.database());
    t.append();
    t[cIDDICHIARAZIONE] = idDichiarazione;
    t.post();
    // Done after the post because it copies the stored row's own IDUNICO. A table without an
    // ORDINE field skips this and the function still returns true.
    if (ordine && t.hasField(QStringLiteral("ORDINE")))
        CopiaValoreCampo(t, cIDUNICO, QStringLiteral("ORDINE"));
    tx.commit();
    return true;
}

int PrelevaContitolari(const Archivio& archivio, Table& contitolari, qint64 idDichiarazione, const QList<qint64>& ids)
{
    if (idDichiarazione <= 0 || ids.isEmpty())
        return 0;
    Table soggetti;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    contitolari.checkBrowseMode();
    db::Transaction tx(contitolari.database());
    int n = 0;
    for (qint64 id : ids) {
        // Ids no longer found are skipped without an error, so three ids with one missing return
        // 2. An id listed twice is added twice.
        if (!soggetti.locate(cIDUNICO, id))
            continue; // gone meanwhile
        CopiaRecord(soggetti, contitolari, true, false);
        // Set after CopiaRecord so that the declaration's id prevails over anything the copy
        // brought along.
        contitolari[cIDDICHIARAZIONE] = idDichiarazione;
        if (soggetti[QStringLiteral("NATURA")].asString() == QLatin1String("PERSONA GIURIDICA")) {
            // Pairs of source field in SOGGETTI and target field in the co-owner row. For a
            // company they overwrite the residence values just copied; a pair is left out when
            // either table lacks its column.
            static const char* const sede[][2] = {{"LSEDELEG", "LDIRES"},
                                                  {"PSEDELEG", "PDIRES"},
                                                  {"CAPSEDELEG", "CAPDIRES"},
                                                  {"ISEDELEG", "IDIRES"},
                                                  {"NCIVICOSEDELEG", "NCIVICODIRES"}};
            for (const auto& c : sede) {
                const QString da = QString::fromLatin1(c[0]), a = QString::fromLatin1(c[1]);
                if (soggetti.hasField(da) && contitolari.hasField(a))
                    contitolari[a] = soggetti[da].value();
            }
        }
        contitolari.post();
        CopiaValoreCampo(contitolari, cIDUNICO, QStringLiteral("ORDINE"));
        ++n;
    }
    tx.commit();
    return n;
}

RecordRegistro LeggiRecordRegistro(Table& d)
{
    RecordRegistro r;
    if (!d[QStringLiteral("DATA")].isNull())
        r.data = d[QStringLiteral("DATA")].asDateTime().date();
    // Keeps the state within the three known values whatever is stored: 7 is read as 2 and -1 as
    // 0. The writer applies the same limits.
    r.stato = std::clamp(d[QStringLiteral("STATO")].asInteger(), 0, 2);
    r.note = d[QStringLiteral("NOTE")].asString();
    return r;
}

void ScriviRecordRegistro(Table& d, const RecordRegistro& r)
{
    d.edit();
    const QDate data = DataVerificata(r.data);
    if (data.isValid())
        d[QStringLiteral("DATA")] = QDateTime(data, QTime(0, 0));
    else
        d[QStringLiteral("DATA")].clear();
    d[QStringLiteral("STATO")] = std::clamp(r.stato, 0, 2);
    d[QStringLiteral("NOTE")] = r.note;
    d.post();
}

// The first three types must match exactly, while main residences match by prefix, so longer texts
// with that beginning count too. For example, "ALTRI FABBRICATI" in "D/1" gives "4" with calcolo
// on and "3" with it off; a main residence in "A/2" gives "5", in "C/6" gives "6".
QString CaratteristicheQuadro(const QString& tipo, const QString& categoria, bool calcolo)
{
    if (tipo == QLatin1String("TERRENI AGRICOLI"))
        return QStringLiteral("1");
    if (tipo == QLatin1String("AREE FABBRICABILI"))
        return QStringLiteral("2");
    if (tipo == QLatin1String("ALTRI FABBRICATI"))
        return categoria.startsWith(QLatin1String("D/")) && calcolo ? QStringLiteral("4") : QStringLiteral("3");
    if (tipo.startsWith(QLatin1String("ABITAZIONE PRINCIPALE")))
        return categoria.startsWith(QLatin1String("A/")) ? QStringLiteral("5") : QStringLiteral("6");
    return {};
}

ElencoPrelievo ElencoPrelevaImmobili(const Archivio& archivio, qint64 escludi)
{
    Table soggetti, immobili;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    ElencoPrelievo elenco;
    for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
        const qint64 id = soggetti[cIDUNICO].asLargeInt();
        if (escludi > 0 && id == escludi)
            continue;
        // The range holds the taxpayer's id, so it relies on the index the table is opened with
        // when no index name is given. Each pass replaces the previous taxpayer's range.
        immobili.setRange({id}, {id});
        if (immobili.isEmpty())
            continue;
        VoceSoggettoPrelievo s;
        // Trimming removes the blank left over when NOME or COGNOME-RAGSOC is empty.
        s.testo = (soggetti[QStringLiteral("COGNOME-RAGSOC")].asString() + u' ' + soggetti[QStringLiteral("NOME")].asString()).trimmed();
        for (immobili.first(); !immobili.eof(); immobili.next())
            s.immobili.append({DescrizioneImmobile(immobili), immobili[cIDUNICO].asLargeInt()});
        elenco.append(s);
    }
    return elenco;
}

void CopiaImmobiliInDichiarazione(const Archivio& archivio, const QList<qint64>& ids, qint64 idDichiarazione)
{
    // Unlike the append functions above, which return false or 0, a missing target here is an
    // exception, raised before any table is opened.
    if (idDichiarazione <= 0)
        throw Errore(QStringLiteral("Nessuna dichiarazione in cui copiare gli immobili"));
    Table immobili, quadri;
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"), QStringLiteral("CodIndex"));
    archivio.apri(quadri, Cartella::Dati, QStringLiteral("QUADROIMMOBILI"));
    db::Transaction tx(quadri.database());
    for (qint64 id : ids) {
        if (!immobili.locate(cIDUNICO, id))
            continue;
        CopiaRecord(immobili, quadri, true, false);
        // The share starts at 100 and stays so for a detailed property without share periods.
        // Simplified input uses SIMPLEQUOTA; otherwise the first period in the copy's order
        // decides, so periods of 50 and then 100 give 50.
        double quota = 100;
        if (immobili[QStringLiteral("SIMPLEINPUT")].asBoolean()) {
            quota = immobili[QStringLiteral("SIMPLEQUOTA")].asFloat();
        } else {
            Table prov;
            prov.setTableName(QStringLiteral("PROVENIENZA_MEM"));
            CaricaProvenienza(archivio, prov, id);
            prov.first();
            if (!prov.eof())
                quota = prov[QStringLiteral("QUOTA")].asFloat();
            // The in-memory copy is needed only for this one value and is dropped before the next
            // property loads its own.
            EliminaCopiaPeriodi(prov);
        }
        quadri[QStringLiteral("PERCPOSSESSO")] = quota;
        quadri[cIDDICHIARAZIONE] = idDichiarazione;
        const QString tipo = immobili[QStringLiteral("TIPO")].asString();
        const QString car = CaratteristicheQuadro(tipo, immobili[QStringLiteral("CATEGORIA")].asString(),
                                                  immobili[QStringLiteral("CALCOLO")].asBoolean());
        // For a type with no code the field is left as CopiaRecord produced it.
        if (!car.isEmpty())
            quadri[QStringLiteral("CARATTERISTICHE")] = car;
        if (tipo.startsWith(QLatin1String("ABITAZIONE PRINCIPALE")))
            quadri[QStringLiteral("DETABPRINC")] = immobili[QStringLiteral("DETRAZIONIUTILIZZATE")].value();
        quadri.post();
    }
    tx.commit();
}

void CopiaImmobiliInSoggetto(const Archivio& archivio, const QList<qint64>& ids, qint64 idSoggetto)
{
    if (idSoggetto <= 0)
        throw Errore(QStringLiteral("Nessun soggetto in cui copiare gli immobili"));
    Table immobili;
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"), QStringLiteral("CodIndex"));
    db::Transaction tx(immobili.database());
    for (qint64 id : ids) {
        if (!immobili.locate(cIDUNICO, id))
            continue;
        // The code that follows relies on the cursor standing on the duplicate, not the original,
        // after this call. Hence the next pass locates its source afresh.
        DuplicaRecord(immobili, true);
        immobili.edit();
        immobili[QStringLiteral("IDSOGGETTO")] = idSoggetto;
        immobili.post();
        const qint64 copia = immobili[cIDUNICO].asLargeInt();
        // The destination comes first and the source second; swapping them would replace the
        // original property's periods. The copy must already be posted, as its IDUNICO is the key
        // for both calls. Periods are copied whether or not the property uses simplified input.
        CopiaUtilizzo(archivio, copia, id);
        CopiaProvenienza(archivio, copia, id);
    }
    tx.commit();
}

} // namespace vx
