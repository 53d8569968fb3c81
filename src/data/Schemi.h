#pragma once
#include "platform/Schema.h"

#include <QString>
#include <QVector>

namespace vx::data {

// Table definitions of the taxpayer archive (DataPath).
db::TableDef SchemaSOGGETTI();
db::TableDef SchemaIMMOBILI();
db::TableDef SchemaPROVENIENZA();
db::TableDef SchemaUTILIZZO();
db::TableDef SchemaDICHIARAZIONI();
db::TableDef SchemaDICHIARANTI();
db::TableDef SchemaCONTITOLARI();
db::TableDef SchemaQUADROIMMOBILI();
db::TableDef SchemaANNOTAZIONI();
db::TableDef SchemaGRUPPI();
db::TableDef SchemaRAVVOPE();
db::TableDef SchemaDOCUMENTI();
db::TableDef SchemaTRIBUTIF24();

// Settings and reference tables (SystemPath).
db::TableDef SchemaIMPOSTAZIONI();
db::TableDef SchemaINTESTAZIONE();
db::TableDef SchemaAUTOUPDATE();
db::TableDef SchemaOPZIONICALCOLO();
db::TableDef SchemaBANCHE();
db::TableDef SchemaINTERMEDIARIOF24();
db::TableDef SchemaMULTI();
db::TableDef SchemaTABCONVALI();
db::TableDef SchemaCOMUNI();
db::TableDef SchemaALIQUOTE();
// Coordinate tables of the PDF models (a model folder's own database).
db::TableDef SchemaPOSIZIONI();
db::TableDef SchemaPOSIZIONIMOD();

QVector<db::TableDef> SchemiArchivio(); // every table of DataPath
QVector<db::TableDef> SchemiSistema();  // every table of SystemPath (ALIQUOTE included)

// Width of IBAN in SOGGETTI before and after the start-up upgrade.
constexpr int LarghezzaIbanOriginale = 27;
constexpr int LarghezzaIban = 30;

// Field stems of the late-payment items, in processing order, for instalment k (1 or 2).
QStringList StemRavvedimento(int k);
QStringList StemRavvedimento(); // both instalments, k = 1 first

// Creates the tables missing in a folder's database; existing tables are left alone.
void CreaTabelleMancanti(const QString& cartella, const QVector<db::TableDef>& schemi);

} // namespace vx::data
