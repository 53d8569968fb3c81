#pragma once
#include "platform/Arrotonda.h" // ArrotondaDecimali
#include "platform/Formati.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <span>
#include <vector>

namespace vx {

class Impostazioni;
namespace db {
class Table;
}

// ---- Folders, files and the running system ----

// Folders that EliminaCartella may delete, with everything under them (TempPath,
// DataPath/DOCUMENTI, the update folders of SystemPath). Registered at start-up.
void RegistraCartellaEliminabile(const QString& radice);
void AzzeraCartelleEliminabili();
QStringList CartelleEliminabili();
// True when `cartella` is a registered folder or lies inside one (checked on the
// canonical path of its parent; the last component itself is not resolved).
bool CartellaEliminabile(const QString& cartella);

// Deletes the folder with all its content, only when CartellaEliminabile allows it.
// Symbolic links are removed, never followed; a failure does not stop the walk and the
// folder itself goes only when everything inside it went.
void EliminaCartella(const QString& cartella);

// Appends folder + "/" + name of every entry (folders included) whose name matches the
// mask ("*" and "?", case-insensitive); recursive: then every subfolder, depth first.
void ElencaFile(const QString& cartella, const QString& maschera, QStringList& elenco, bool ricorsivo);
bool CorrispondeMaschera(const QString& nome, const QString& maschera);

bool CartellaEsiste(const QString& percorso);
// Creates the folder with its missing parents; throws Errore for an empty path.
bool CreaCartella(const QString& percorso);
bool FileEsiste(const QString& percorso);

// The whole Windows-1252 text file, every line followed by CR LF. Throws Errore when
// the file cannot be read.
QString LeggiFileTesto(const QString& percorso);

// Full path of a running process's executable whose file name equals `nomeEseguibile`
// (case-insensitive); the last match wins; empty when none.
QString PercorsoProcesso(const QString& nomeEseguibile);

// Version numbers of the program's own executable; any other file leaves them untouched.
void VersioneFile(const QString& percorso, int& maggiore, int& minore, int& rilascio, int& build);
// "10.1.0.0"
QString VersioneProgramma();

bool VerificaAmministratore(); // effective user is root

// Developer mode (editing of predefined rates, maintenance utilities): set at start-up
// from the setting [Installazione] ModalitaSviluppo.
bool ModalitaSviluppo();
void ImpostaModalitaSviluppo(bool attiva);
void ImpostaModalitaSviluppo(const Impostazioni& impostazioni);

// ---- Numbers, dates and texts ----

bool VerificaNumero(const QString& testo, bool togliMigliaia);
bool VerificaData(const QString& testo);
bool VerificaOra(const QString& testo);
// Date of a "dd/mm/yyyy" text; a null date for any other text; throws ErroreConversione
// when the three numbers make no date.
QDate DataDaTesto(const QString& testo);
QString NomeMese(int mese);
QString DataInLettere(const QDate& data);                               // "1° marzo 2021"
QString DataConTrattini(const QDate& data, bool annoPrima, bool annoCorto); // "2021-01-05", "05-01-2021", "05-01-21"
QString DataConPunti(const QDate& data);                                // "2021.01.05"
int NumeroVersione(const QString& versione);                            // "1.0.9" -> 10009
QString FormattaImporto(double valore, int decimali, bool euro);
QString FormattaSenzaMigliaia(double valore, FormatoNumero formato, int precisione, int cifre);
// Upper / lower case of the unaccented letters a to z only; every other character unchanged.
QString MaiuscoleAZ(const QString& testo);
QString MinuscoleAZ(const QString& testo);
QString InizialiMaiuscole(const QString& testo);
bool ValoreBooleano(const QVariant& valore);
void OrdinaInteri(QList<int>& valori, int primo, int ultimo);
void OrdinaInteri(std::vector<int>& valori, int primo, int ultimo);
// Completion of a partial date typed in a date editor: false when the text is empty or
// already a date (the editor converts it); otherwise true with the date completed with
// the current year, or a null date.
bool CompletaData(const QString& testo, QDate& data);

// ---- IBAN ----

QString LettereInCifre(const QString& testo);
int ResiduoIban(const QString& iban);
bool VerificaIban(const QString& testo);

// ---- Table helpers ----

void SalvaModificheTabella(db::Table& tabella);
void SalvaModificheTabelle(std::span<db::Table* const> tabelle);
void SalvaModificheTabelle(std::initializer_list<db::Table*> tabelle);
QVariant CopiaValoreCampo(db::Table& tabella, const QString& sorgente, const QString& destinazione);
bool DuplicaRecord(db::Table& tabella, bool salva);
void CopiaRecord(db::Table& sorgente, db::Table& destinazione, bool aggiungi, bool salva);

} // namespace vx
