/*
 * Turns the constant field lists of the header into table definitions and creates, recreates or
 * drops the two summary tables in the in-memory database. Field names are put together here from
 * kind code, instalment digit, share and suffix, and they must match the names in those lists.
 * Where table objects are passed in, they are closed before their table is dropped and, when it is
 * created anew, opened on it again. The overload without arguments touches no table object.
 */
#include "tax/Riepilogo.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Table.h"

namespace vx {

namespace {

// Keeps the order of the list, so a position in the array is the position in the table. The index
// is unique; both schemas end it with the AutoInc field IDUNICO, so rows that agree on the other
// key fields are still accepted.
template <size_t N>
db::TableDef Schema(const char* nome, const std::array<CampoRiepilogo, N>& campi, const QStringList& primario)
{
    db::TableDef def;
    def.name = QString::fromLatin1(nome);
    for (const auto& c : campi) {
        db::FieldDef f;
        f.name = QString::fromLatin1(c.nome);
        f.type = c.tipo;
        // The lists give Decimal fields a width of 0, so their size is set here: {"AP", Decimal,
        // 0, 2} becomes size 18, scale 2.
        f.size = c.tipo == db::FieldType::Decimal ? 18 : c.dimensione;
        f.scale = c.decimali;
        def.fields.push_back(f);
    }
    db::IndexDef ix;
    ix.fields = primario;
    ix.unique = true;
    def.indexes.push_back(ix);
    return def;
}

std::shared_ptr<db::Database> Memoria()
{
    return db::Database::forFolder(QString::fromLatin1(db::Database::Memory));
}

void Ricrea(const db::TableDef& def)
{
    auto mem = Memoria();
    mem->dropTable(def.name);
    mem->createTable(def);
}

} // namespace

const char* CodiceTipoImposta(TipoImposta tipo)
{
    switch (tipo) {
    case TipoImposta::AP:
        return "AP";
    case TipoImposta::FR:
        return "FR";
    case TipoImposta::AF:
        return "AF";
    case TipoImposta::TA:
        return "TA";
    case TipoImposta::AL:
        return "AL";
    case TipoImposta::UP:
        return "UP";
    case TipoImposta::BM:
        return "BM";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

bool TipoConQuotaStatale(TipoImposta tipo)
{
    return tipo != TipoImposta::AP && tipo != TipoImposta::FR;
}

QString NomeCampoRiepilogo(TipoImposta tipo, int rata, Beneficiario beneficiario, const char* suffisso)
{
    QString n = QString::fromLatin1(CodiceTipoImposta(tipo));
    // TA, 1, Stato, "_SANZINT" grows as "TA", "TA1", "TA1-STATO", "TA1-STATO_SANZINT". A split
    // kind with Nessuno gets no share part: "TA1" is not a field of RIEPILOGO.
    if (rata > 0)
        n += QString::number(rata);
    if (TipoConQuotaStatale(tipo)) {
        if (beneficiario == Beneficiario::Comune)
            n += QLatin1String("-COMUNE");
        else if (beneficiario == Beneficiario::Stato)
            n += QLatin1String("-STATO");
    }
    return n + QString::fromLatin1(suffisso);
}

QString NomeCampoImmobili(TipoImposta tipo)
{
    return QString::fromLatin1(CodiceTipoImposta(tipo)) + QLatin1String("-IMMOBILI");
}

db::TableDef SchemaRIEPILOGO()
{
    return Schema(NomeTabellaRiepilogo, CampiRIEPILOGO, {"IDSOGGETTO", "COMUNE", "IDUNICO"});
}

db::TableDef SchemaDETTAGLIORIEPILOGO()
{
    return Schema(NomeTabellaDettaglioRiepilogo, CampiDETTAGLIORIEPILOGO, {"IDRIEPILOGO", "DESCRIZIONE", "IDUNICO"});
}

void CreaTabelleRiepilogo()
{
    Ricrea(SchemaRIEPILOGO());
    Ricrea(SchemaDETTAGLIORIEPILOGO());
}

void CreaTabelleRiepilogo(db::Table& riepilogo, db::Table& dettaglio)
{
    const QString memoria = QString::fromLatin1(db::Database::Memory);
    riepilogo.close();
    Ricrea(SchemaRIEPILOGO());
    ApriTabella(riepilogo, memoria, QString(), QString::fromLatin1(NomeTabellaRiepilogo));
    dettaglio.close();
    Ricrea(SchemaDETTAGLIORIEPILOGO());
    ApriTabella(dettaglio, memoria, QString(), QString::fromLatin1(NomeTabellaDettaglioRiepilogo));
}

void AssicuraTabelleRiepilogo()
{
    auto mem = Memoria();
    // Each table is tested by itself, so one that exists keeps its rows even when the other has to
    // be created.
    if (!mem->tableExists(QString::fromLatin1(NomeTabellaRiepilogo)))
        mem->createTable(SchemaRIEPILOGO());
    if (!mem->tableExists(QString::fromLatin1(NomeTabellaDettaglioRiepilogo)))
        mem->createTable(SchemaDETTAGLIORIEPILOGO());
}

void EliminaTabelleRiepilogo(db::Table& riepilogo, db::Table& dettaglio)
{
    riepilogo.close();
    dettaglio.close();
    auto mem = Memoria();
    mem->dropTable(QString::fromLatin1(NomeTabellaRiepilogo));
    mem->dropTable(QString::fromLatin1(NomeTabellaDettaglioRiepilogo));
}

} // namespace vx
