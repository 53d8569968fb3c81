#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vx {

class Archivio;
namespace db {
class Table;
}

// ---- Declaration header ----

// "DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI " + the municipality in capitals.
QString DescrizioneDichiarazione(const QString& comune);

// What the header dialog edits: the municipality, the print date (null = none) and the
// reference year.
struct TestataDichiarazione {
    QString comune;
    QDate data;
    QString anno = QStringLiteral("2020");
};

// The years the header offers ("2012" to "2021").
QStringList AnniRiferimento();
// The current declaration's header as the dialog shows it in edit mode.
TestataDichiarazione LeggiTestataDichiarazione(db::Table& dichiarazioni);
// Writes the header: a new row (left unposted for the caller) or the current row (posted).
// False, and nothing written, when the municipality is empty.
bool ScriviTestataDichiarazione(db::Table& dichiarazioni, bool aggiungi, const TestataDichiarazione& t);

// A new declaration appended by the header dialog (still unposted): it becomes the
// taxpayer's, is posted, and gets its declarant and its note for model 1. The identity of
// the new declaration.
qint64 CompletaNuovaDichiarazione(db::Table& dichiarazioni, db::Table& dichiaranti, db::Table& annotazioni, qint64 idSoggetto);

// A co-owner, a property frame or a note appended to declaration `idDichiarazione`;
// refused (false, nothing appended) without a declaration. With `ordine` the new row's
// ORDINE becomes its IDUNICO.
bool AppendiRigaDichiarazione(db::Table& tabella, qint64 idDichiarazione, bool ordine);

// "Preleva dati da anagrafica ...": each taxpayer of `ids` still in SOGGETTI becomes a
// co-owner of the declaration (a company with its registered office as residence), ORDINE
// its IDUNICO. The number of co-owners added.
int PrelevaContitolari(const Archivio& archivio, db::Table& contitolari, qint64 idDichiarazione, const QList<qint64>& ids);

// ---- Register record ----

struct RecordRegistro {
    QDate data; // null = none
    int stato = 0; // 0 "Completato", 1 "Da consegnare", 2 "Da verificare"
    QString note;
};
RecordRegistro LeggiRecordRegistro(db::Table& documenti);
void ScriviRecordRegistro(db::Table& documenti, const RecordRegistro& r);

// ---- Copy of properties ----

// The frame's CARATTERISTICHE code of a property (empty when none applies).
QString CaratteristicheQuadro(const QString& tipo, const QString& categoria, bool calcolo);

// The taxpayers and properties the copy dialog offers, as a tree: one node per taxpayer
// with properties, one leaf per property. Other sources (e.g. a scanned survey) can fill
// the same shape.
struct VoceImmobilePrelievo {
    QString testo;
    qint64 id = 0;
};
struct VoceSoggettoPrelievo {
    QString testo;
    QList<VoceImmobilePrelievo> immobili;
};
using ElencoPrelievo = QList<VoceSoggettoPrelievo>;

// Every taxpayer of the archive in SOGGETTI order with its properties in IMMOBILI order,
// except taxpayer `escludi` (0 = none); taxpayers without properties are left out.
ElencoPrelievo ElencoPrelevaImmobili(const Archivio& archivio, qint64 escludi);

// The properties `ids` (in that order) copied into the frames of declaration
// `idDichiarazione`, in one transaction.
void CopiaImmobiliInDichiarazione(const Archivio& archivio, const QList<qint64>& ids, qint64 idDichiarazione);
// The properties `ids` copied to taxpayer `idSoggetto` with their share and use periods,
// in one transaction.
void CopiaImmobiliInSoggetto(const Archivio& archivio, const QList<qint64>& ids, qint64 idSoggetto);

} // namespace vx
