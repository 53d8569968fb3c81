/*
 * Defines the layout of the program's tables in code and creates those that a folder lacks. Each
 * Schema function describes one table with a TableBuilder; residenza and sedeLegale add address
 * columns that recur, and StemRavvedimento generates column names. SchemiArchivio and
 * SchemiSistema gather the definitions by folder, and CreaTabelleMancanti works through such a
 * list. Rows are tied to their owner by integer columns such as IDSOGGETTO, IDIMMOBILE and
 * IDDICHIARAZIONE.
 */
#include "data/Schemi.h"
#include "platform/Database.h"

namespace vx::data {

using db::TableBuilder;
using db::TableDef;

namespace {

// Residence block shared by several tables.
TableBuilder& residenza(TableBuilder& b)
{
    // Adds to the caller's builder and returns a reference, so that the chain can go on. SOGGETTI,
    // DICHIARANTI and CONTITOLARI share these names and widths, so a change here reaches all three
    // definitions.
    return b.string("LDIRES", 60).string("PDIRES", 2).string("CAPDIRES", 5).string("IDIRES", 100).string("NCIVICODIRES", 20);
}

// Registered-office block of SOGGETTI, INTESTAZIONE and INTERMEDIARIOF24. It leaves out the house
// number: the first two add NCIVICOSEDELEG themselves, the third does without it.
TableBuilder& sedeLegale(TableBuilder& b)
{
    return b.string("LSEDELEG", 60).string("PSEDELEG", 2).string("CAPSEDELEG", 5).string("ISEDELEG", 100);
}

} // namespace

TableDef SchemaSOGGETTI()
{
    // The builder needs a name here because residenza and sedeLegale take it by non-const
    // reference, to which a temporary cannot bind.
    TableBuilder b("SOGGETTI");
    b.autoinc("IDUNICO")
        .string("NATURA", 20)
        .string("COGNOME-RAGSOC", 100)
        .string("NOME", 60)
        .string("SESSO", 10)
        .date("DDINAS")
        .string("LDINAS", 60)
        .string("PDINAS", 2)
        .string("CODFIS", 16)
        .boolean("CALCCODICE")
        .string("NAZIONEDIRES", 60);
    residenza(b)
        .string("SCIVILE", 30)
        .string("TELEFONO", 30)
        .string("CELLULARE", 30)
        .string("FAX", 30)
        .string("EMAIL", 100)
        .memo("NOTE")
        .boolean("PENSIONATOAIRE");
    // IBAN is created with the original 27 characters, not with LarghezzaIban (30), which belongs
    // to the state after the start-up upgrade. BANCHE and INTERMEDIARIOF24 have 30 from the start.
    sedeLegale(b)
        .string("NCIVICOSEDELEG", 20)
        .string("NAZIONESEDELEG", 60)
        .string("PIVA", 11)
        .string("TRIBUNALE", 60)
        .string("REGIMP", 30)
        .string("REA", 30)
        .string("CAPSOC", 30)
        .boolean("CAPSOCINTVERS")
        .string("DELEGA", 60)
        .string("AGENZIA", 60)
        .string("PROVINCIA", 2)
        .string("IBAN", LarghezzaIbanOriginale)
        .string("CODFISCOOBBLIGATO", 16)
        .string("CODIDECOOBBLIGATO", 2)
        .string("GRUPPO", 60)
        .primary({"IDUNICO"})
        .index("NomeIndex", {"COGNOME-RAGSOC", "NOME"}, true);
    // The builder converts to the TableDef that the function returns.
    return b;
}

// One row per property, holding its data, the yearly figures and the same kind of figures month by
// month. Much of the row is generated by the two loops, so a search for a name such as SC1990 or
// QUOTA7 finds nothing here.
TableDef SchemaIMMOBILI()
{
    TableBuilder b("IMMOBILI");
    b.autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .integer("ORDINE")
        .string("COMUNE", 60)
        .string("PROVINCIA", 2)
        .string("CAP", 5)
        .string("UBICAZIONE", 100)
        .string("CATASTO", 4)
        .string("ZONA", 10)
        .string("SEZIONE", 10)
        .string("FOGLIO", 10)
        .string("MAPPALE", 20)
        .string("SUB", 10)
        .string("CATEGORIA", 5)
        .string("CLASSE", 10)
        .string("CONSISTENZA", 20)
        .decimal("RENDITA", 2)
        .boolean("CALCOLO")
        .decimal("VALORE", 2)
        .boolean("TERRENOIMPAGRICOLO")
        .boolean("TERRENOZA")
        .boolean("PORZIONEABPRINC")
        .boolean("DANONCONTEGGIARE")
        .boolean("ACCONTOALI2021")
        .boolean("ESENTEACCONTO2021")
        .boolean("ESENTESALDO2021")
        .boolean("STAMPASEMPREDETTAGLIOMENSILE")
        .memo("PROVENIENZATESTO")
        .memo("UTILIZZOTESTO")
        .boolean("SIMPLEINPUT")
        .real("SIMPLEQUOTA")
        .string("SIMPLETIPO", 100)
        .integer("SIMPLENUMEROTESTE")
        .string("SIMPLERIDUZIONE", 60)
        .real("SIMPLERIDUZIONEPERC")
        .memo("NOTE")
        .string("GRAFFATI", 255)
        .string("GRAFFATITESTO", 255)
        .real("SUPMQ")
        .decimal("VALOREMQ", 2)
        .string("ZONAPRG", 30)
        .string("LOCALITA", 60);
    // One book value per year, SC1982 to SC2021, which makes 40 columns. The range must agree with
    // PrimoAnnoSC and UltimoAnnoSC in Calcolatori.h, since CalcolaValoreSC works on the SC column
    // of each year; a new year has to be added in both places.
    for (int anno = 1982; anno <= 2021; ++anno)
        b.decimal(QStringLiteral("SC%1").arg(anno), 2);
    b.string("TIPO", 100)
        .string("MODALITACALCOLO", 1)
        .real("QUOTA")
        .real("ALIQUOTA")
        .decimal("DETRAZIONI", 2)
        .real("RIDUZIONEPERC")
        .decimal("IMPONIBILE", 2)
        .integer("NUMEROTESTE")
        .decimal("IMPOSTA", 2)
        .decimal("IMPOSTA1", 2)
        .decimal("IMPOSTA2", 2)
        .decimal("IMPOSTAESENTE1", 2)
        // DETRAZIONI1 is January's deduction column below, also read as the yearly figure
        .decimal("DETRAZIONIUTILIZZATE", 2)
        .decimal("DETRAZIONIUTILIZZATEPRIMO", 2)
        .decimal("DETRAZIONIUTILIZZATESECONDO", 2);
    // Twelve columns for each month, 144 in all, with the month number unpadded: QUOTA1, not
    // QUOTA01. As an example of the 4 decimals, 1000 over 12 months is 83.3333 a month, which adds
    // up to 999.9996 and rounds to 1000.00; with 83.33 the sum would be 999.96.
    for (int m = 1; m <= 12; ++m) {
        const QString n = QString::number(m);
        // the monthly amounts keep 4 decimals, so that the yearly figures (2 decimals)
        // lose no cent to the month-by-month rounding
        b.real("QUOTA" + n)
            .real("ALIQUOTA" + n)
            .decimal("DETRAZIONI" + n, 2)
            .real("RIDUZIONEPERC" + n)
            .decimal("IMPONIBILE" + n, 4)
            .decimal("IMPOSTALORDA" + n, 4)
            .decimal("DETRAZIONIUTILIZZATE" + n, 4)
            .decimal("IMPOSTANETTA" + n, 4)
            .decimal("ACCONTO" + n, 4)
            .integer("NUMEROTESTE" + n)
            .string("TIPO" + n, 100)
            .string("TIPOACC" + n, 100);
    }
    // IDSOGGETTO leads the primary index, so a taxpayer's properties lie together in ORDINE order.
    // ORDINE is the row's place in the grid, changed when rows are moved or inserted, so it cannot
    // identify a property; IDUNICO does, through CodIndex.
    b.primary({"IDSOGGETTO", "ORDINE"}).index("CodIndex", {"IDUNICO"});
    return b;
}

TableDef SchemaPROVENIENZA()
{
    // The builder can be a temporary when no helper or loop is needed: it lives until the end of
    // the return statement, after the conversion to TableDef.
    return TableBuilder("PROVENIENZA")
        .autoinc("IDUNICO")
        .integer("IDIMMOBILE")
        .real("QUOTA")
        .date("DDIACQ")
        .date("DDIVEN")
        .primary({"IDIMMOBILE", "DDIACQ"})
        .index("CodIndex", {"IDUNICO"});
}

TableDef SchemaUTILIZZO()
{
    // Same pattern as PROVENIENZA: the rows of one property lie together, here by starting date,
    // and CodIndex still finds a single row by IDUNICO.
    return TableBuilder("UTILIZZO")
        .autoinc("IDUNICO")
        .integer("IDIMMOBILE")
        .string("UTILIZZO", 100)
        .date("UTILIZZODAL")
        .date("UTILIZZOAL")
        .real("RIDUZIONEPERC")
        .integer("NUMEROTESTE")
        .primary({"IDIMMOBILE", "UTILIZZODAL"})
        .index("CodIndex", {"IDUNICO"});
}

TableDef SchemaDICHIARAZIONI()
{
    // ANNO is a text column of its own beside DATA. Nothing in the definition keeps the two in
    // step, so code that writes a row must set both.
    return TableBuilder("DICHIARAZIONI")
        .autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .string("COMUNE", 60)
        .date("DATA")
        .string("ANNO", 4)
        .string("DESCRIZIONE", 150)
        .primary({"IDSOGGETTO", "DATA"});
}

TableDef SchemaDICHIARANTI()
{
    TableBuilder b("DICHIARANTI");
    b.autoinc("IDUNICO")
        .integer("IDDICHIARAZIONE")
        .string("QUALITA", 60)
        .string("COGNOME-RAGSOC", 100)
        .string("NOME", 60)
        .string("CODFIS", 16);
    // IDDICHIARAZIONE must stay first in the primary index of this table and of CONTITOLARI,
    // QUADROIMMOBILI and ANNOTAZIONI. EliminaRigheCollegate picks the rows to delete by the start
    // of that index, so another first column would make it match the wrong values.
    residenza(b).string("TELEFONO", 30).string("EMAIL", 100).primary({"IDDICHIARAZIONE"});
    return b;
}

TableDef SchemaCONTITOLARI()
{
    TableBuilder b("CONTITOLARI");
    b.autoinc("IDUNICO")
        .integer("IDDICHIARAZIONE")
        .integer("ORDINE")
        .string("NUMEROORDINE", 10)
        .string("COGNOME-RAGSOC", 100)
        .string("NOME", 60)
        .string("SESSO", 10)
        .date("DDINAS")
        .string("LDINAS", 60)
        .string("PDINAS", 2)
        .string("CODFIS", 16);
    // ORDINE after the owner's id gives the grid order, which SpostaSelezionati changes by
    // swapping ORDINE between neighbours. NUMEROORDINE is a separate text and is not part of the
    // index.
    residenza(b).real("PERCPOSSESSO").decimal("DETABPRINC", 2).primary({"IDDICHIARAZIONE", "ORDINE"});
    return b;
}

TableDef SchemaQUADROIMMOBILI()
{
    // Keeps its own copy of the property data, such as FOGLIO, MAPPALE and CATEGORIA, with the
    // same widths as in IMMOBILI. There is no IDIMMOBILE column, so a row has no stored link back
    // to the property.
    return TableBuilder("QUADROIMMOBILI")
        .autoinc("IDUNICO")
        .integer("IDDICHIARAZIONE")
        .integer("ORDINE")
        .string("NUMEROORDINE", 10)
        .string("CARATTERISTICHE", 4)
        .string("UBICAZIONE", 100)
        .string("SEZIONE", 10)
        .string("FOGLIO", 10)
        .string("MAPPALE", 20)
        .string("SUB", 10)
        .string("CATEGORIA", 5)
        .string("CLASSE", 10)
        .string("PROTOCOLLO", 30)
        .string("ANNOPROTOCOLLO", 4)
        .boolean("STORICO")
        .decimal("VALORE", 2)
        .real("PERCPOSSESSO")
        .decimal("DETABPRINC", 2)
        .boolean("ESENTE")
        .boolean("RIDUZIONETA")
        .date("DDIVAR")
        .boolean("ACQUISTO")
        .boolean("CESSIONE")
        .string("AGENZIAENTRATE", 60)
        .string("ESTREMITITOLO", 100)
        .date("DDIULT")
        .primary({"IDDICHIARAZIONE", "ORDINE"});
}

TableDef SchemaANNOTAZIONI()
{
    // NUMEROMODELLO in the index puts the notes of one declaration in model order.
    return TableBuilder("ANNOTAZIONI")
        .autoinc("IDUNICO")
        .integer("IDDICHIARAZIONE")
        .integer("NUMEROMODELLO")
        .memo("ANNOTAZIONI")
        .primary({"IDDICHIARAZIONE", "NUMEROMODELLO"});
}

TableDef SchemaGRUPPI()
{
    // DESCRIZIONE has the same 60 characters as GRUPPO in SOGGETTI, so a group name fits there in
    // full. Change the two widths together.
    return TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"DESCRIZIONE"}, true);
}

QStringList StemRavvedimento(int k)
{
    // k goes right after the two letters and before the suffix: for k = 1 the list runs from AP1,
    // FR1, TA1-COMUNE and TA1-STATO to BM1-COMUNE, 11 stems in all. BM has no STATO stem. k is not
    // checked, and a value other than 1 or 2 gives stems without columns in RAVVOPE.
    const QString n = QString::number(k);
    return {"AP" + n, "FR" + n, "TA" + n + "-COMUNE", "TA" + n + "-STATO", "AF" + n + "-COMUNE", "AF" + n + "-STATO",
            "AL" + n + "-COMUNE", "AL" + n + "-STATO", "UP" + n + "-COMUNE", "UP" + n + "-STATO", "BM" + n + "-COMUNE"};
}

QStringList StemRavvedimento()
{
    // Gives 22 stems. The order is part of the contract, so new stems belong in the list above and
    // not at the end of this sum.
    return StemRavvedimento(1) + StemRavvedimento(2);
}

TableDef SchemaRAVVOPE()
{
    TableBuilder b("RAVVOPE");
    b.autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .string("COMUNE", 60)
        .date("ACCONTO_DDIVER")
        .date("ACCONTO_DDISCA")
        .date("SALDO_DDISCA")
        .real("ACCONTO_ALIQUOTAINT_2014")
        .boolean("STAMPACONSALDO");
    // Each stem yields two columns, an amount and a flag: TA1-COMUNE becomes TA1-COMUNE_IMPVER and
    // TA1-COMUNE_RAVVOPE. The 22 stems thus make 44 columns. Renaming a stem renames its columns,
    // and tables created earlier keep the old names.
    for (const QString& s : StemRavvedimento())
        b.decimal(s + "_IMPVER", 2);
    for (const QString& s : StemRavvedimento())
        b.boolean(s + "_RAVVOPE");
    b.primary({"IDSOGGETTO", "COMUNE"}, true);
    return b;
}

TableDef SchemaDOCUMENTI()
{
    // The primary index groups the documents by taxpayer, while PathIndex finds a row from its
    // file path alone.
    return TableBuilder("DOCUMENTI")
        .autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .string("PATH", 1024)
        .dateTime("DATA")
        .string("NOMEDOC", 255)
        .integer("TIPO")
        .integer("STATO")
        .memo("NOTE")
        .primary({"IDSOGGETTO"})
        .index("PathIndex", {"PATH"}, true);
}

TableDef SchemaTRIBUTIF24()
{
    // The primary index separates a taxpayer's rows by TIPO, so the rows of one kind can be read
    // together.
    return TableBuilder("TRIBUTIF24")
        .autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .integer("TIPO")
        .string("SEZIONE", 2)
        .string("CODTRIB", 4)
        .string("CODENTE", 4)
        .boolean("RAVV")
        .boolean("IMMVARIATI")
        .boolean("ACCONTO")
        .boolean("SALDO")
        .integer("NUMIMMOB")
        .string("RATEAZIONE", 4)
        .string("ANNORIF", 4)
        .decimal("DETRAZIONE", 2)
        .decimal("IMPORTODEBITO", 2)
        .decimal("IMPORTICREDITO", 2)
        .primary({"IDSOGGETTO", "TIPO"});
}

TableDef SchemaIMPOSTAZIONI()
{
    return TableBuilder("IMPOSTAZIONI")
        .autoinc("IDUNICO")
        .boolean("USESKIN")
        .boolean("REGDOCUMENTI")
        .boolean("ADDNOMEASTAMPE")
        .string("DIRECTORYBACKUP", 1024)
        .primary({"IDUNICO"});
}

TableDef SchemaINTESTAZIONE()
{
    TableBuilder b("INTESTAZIONE");
    b.autoinc("IDUNICO").string("RAGIONESOCIALE", 100);
    // The block goes in through the named builder, and the house number follows it because
    // sedeLegale does not add it.
    sedeLegale(b)
        .string("NCIVICOSEDELEG", 20)
        .string("NUMTEL", 30)
        .string("FAX", 30)
        .string("EMAIL", 100)
        .string("SITOWEB", 100)
        .string("CODFIS", 16)
        .string("PIVA", 11)
        .blob("FIGURA")
        .primary({"IDUNICO"});
    return b;
}

TableDef SchemaAUTOUPDATE()
{
    // LASTUPDATE holds a day only, while LASTUPDATEALI also keeps the time of day.
    return TableBuilder("AUTOUPDATE")
        .autoinc("IDUNICO")
        .date("LASTUPDATE")
        .integer("FREQUENZA")
        .dateTime("LASTUPDATEALI")
        .boolean("NOAUTOUPDATEALI")
        .primary({"IDUNICO"});
}

TableDef SchemaOPZIONICALCOLO()
{
    return TableBuilder("OPZIONICALCOLO").autoinc("IDUNICO").boolean("RAVVOPEROUNDED").primary({"IDUNICO"});
}

TableDef SchemaBANCHE()
{
    // Rows refer to one another through PADRE, and PadreIndex gathers those that share the same
    // one.
    return TableBuilder("BANCHE")
        .autoinc("IDUNICO")
        .integer("PADRE")
        .integer("ICONA")
        .string("DELEGAF24", 60)
        .string("AGENZIAF24", 60)
        .string("PROVINCIAF24", 2)
        .string("IBAN", 30)
        .string("AZIENDA", 10)
        .string("AZIENDACAB", 10)
        .primary({"IDUNICO"})
        .index("PadreIndex", {"PADRE"});
}

TableDef SchemaINTERMEDIARIOF24()
{
    TableBuilder b("INTERMEDIARIOF24");
    b.autoinc("IDUNICO")
        .string("NATURA", 20)
        .string("COGNOME-RAGSOC", 100)
        .string("NOME", 60)
        .string("SESSO", 1)
        .date("DDINAS")
        .string("LDINAS", 60)
        .string("PDINAS", 2)
        .string("CODFIS", 16)
        .string("LFISCALE", 60)
        .string("PFISCALE", 2)
        .string("CAPFISCALE", 5)
        .string("IFISCALE", 100);
    // Unlike most tables here, this one has its primary index on the name and not on an id. SESSO
    // is 1 character wide, against 10 in SOGGETTI, so a longer text does not fit.
    sedeLegale(b).string("TELEFONO", 30).string("EMAIL", 100).string("IBAN", 30).primary({"COGNOME-RAGSOC", "NOME"}, true);
    return b;
}

TableDef SchemaMULTI()
{
    // One row is found by CATEGORIA. Its 10 characters are enough for the 5 of CATEGORIA in
    // IMMOBILI.
    return TableBuilder("MULTI")
        .autoinc("IDUNICO")
        .string("CATEGORIA", 10)
        .real("MULTI")
        .real("RIVALUTA")
        .primary({"CATEGORIA"}, true);
}

TableDef SchemaPOSIZIONI()
{
    // Belongs to a PDF model's own database, so neither SchemiArchivio nor SchemiSistema lists it;
    // code that needs the table must pass this definition itself.
    return TableBuilder("POSIZIONI")
        .autoinc("IDUNICO")
        .string("NOMECAMPO", 60)
        .string("STRINGA", 255)
        .string("GIUSTIFICA", 10)
        .integer("FONTSIZE")
        .real("DIM")
        .real("COLONNA")
        .real("RIGA")
        .integer("FONT")
        .integer("PARTE")
        .primary({"IDUNICO"});
}

TableDef SchemaPOSIZIONIMOD()
{
    // Also absent from both lists, like POSIZIONI. The columns differ: VARIABILE, TIPO and QUANTI
    // are found only here, FONTSIZE and PARTE only in POSIZIONI.
    return TableBuilder("POSIZIONIMOD")
        .autoinc("IDUNICO")
        .string("NOMECAMPO", 60)
        .string("STRINGA", 255)
        .string("VARIABILE", 60)
        .integer("TIPO")
        .integer("QUANTI")
        .real("COLONNA")
        .real("RIGA")
        .real("DIM")
        .string("GIUSTIFICA", 10)
        .integer("FONT")
        .primary({"IDUNICO"});
}

TableDef SchemaTABCONVALI()
{
    // The one table here without a primary() call. Its index runs from the municipality to the OLD
    // text, the columns needed to find the matching NEW.
    return TableBuilder("TABCONVALI")
        .autoinc("IDUNICO")
        .string("COMUNE", 60)
        .string("PROVINCIA", 2)
        .string("OLD", 100)
        .string("NEW", 100)
        .index(QString(), {"COMUNE", "PROVINCIA", "OLD"}, false, true);
}

TableDef SchemaCOMUNI()
{
    // Can be searched by name through the primary index or by CODICE through CodiceIndex. ALIQUOTE
    // refers to a municipality by number, in IDCOMUNE, so a changed name does not touch its rates.
    return TableBuilder("COMUNI")
        .autoinc("IDUNICO")
        .string("COMUNE", 60)
        .string("CODICE", 4)
        .string("PROVINCIA", 2)
        .string("CAP", 5)
        .string("CODICEISTAT", 6)
        .integer("ALTITUDINE")
        .boolean("SOPPRESSO")
        .integer("DELIBERA2021")
        .integer("DELIBERA2020")
        .integer("ESENTETA")
        .boolean("ISOLAMINORE")
        .real("VERSAMENTOMINIMO")
        .boolean("NONAGGIORNARE")
        .date("ULTIMAMODIFICA")
        .memo("NOTE")
        .primary({"COMUNE"}, true)
        .index("CodiceIndex", {"CODICE"}, true);
}

TableDef SchemaALIQUOTE()
{
    // Both indexes begin with IDCOMUNE: the primary one gathers the rates of a municipality, and
    // DescIndex also orders them by description.
    return TableBuilder("ALIQUOTE")
        .autoinc("IDUNICO")
        .integer("IDCOMUNE")
        .string("DESCRIZIONE", 150)
        .real("ALIQUOTA")
        .real("DETRAZIONI")
        .real("ALIQUOTA2020")
        .real("DETRAZIONI2020")
        .boolean("QUOTASTATALE")
        .boolean("SISTEMA")
        .memo("NOTE")
        .integer("CODICE")
        .integer("SUBCODICE")
        .primary({"IDCOMUNE"})
        .index("DescIndex", {"IDCOMUNE", "DESCRIZIONE"}, true);
}

QVector<TableDef> SchemiArchivio()
{
    // A new archive table must be added here as well as defined above, or CreaTabelleMancanti will
    // not create it when given this list.
    return {SchemaSOGGETTI(),      SchemaIMMOBILI(),       SchemaPROVENIENZA(), SchemaUTILIZZO(), SchemaDICHIARAZIONI(),
            SchemaDICHIARANTI(),   SchemaCONTITOLARI(),    SchemaQUADROIMMOBILI(), SchemaANNOTAZIONI(), SchemaGRUPPI(),
            SchemaRAVVOPE(),       SchemaDOCUMENTI(),      SchemaTRIBUTIF24()};
}

QVector<TableDef> SchemiSistema()
{
    return {SchemaIMPOSTAZIONI(), SchemaINTESTAZIONE(),     SchemaAUTOUPDATE(), SchemaOPZIONICALCOLO(), SchemaBANCHE(),
            SchemaINTERMEDIARIOF24(), SchemaMULTI(), SchemaTABCONVALI(), SchemaCOMUNI(), SchemaALIQUOTE()};
}

void CreaTabelleMancanti(const QString& cartella, const QVector<TableDef>& schemi)
{
    // Only the name is compared, so a table with older columns counts as present and keeps them.
    // An empty list does nothing.
    for (const auto& def : schemi) {
        // The database is asked for again for each table, since forTable goes by the table's name
        // as well as the folder. The variable may share its name with the namespace because a name
        // before :: is never looked up as a variable.
        auto db = db::Database::forTable(cartella, def.name);
        if (!db->tableExists(def.name))
            db->createTable(def);
    }
}

} // namespace vx::data
