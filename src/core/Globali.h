#pragma once
#include <QString>

namespace vx {

class Impostazioni;

// Folders of the installation, read once at start-up from the settings file.
extern QString BinPath;
extern QString TempPath;
extern QString TestiPath;
extern QString DataPath;
extern QString SystemPath;
extern QString CommonPath;
extern QString MyDocumentsPath;

// Settings flags.
extern bool UtenteAmministratore;
extern bool UseSkin;
extern bool RegDocumenti;
extern bool AddNomeAStampe;

// Marker and source folders of the one-off local rates update, under SystemPath.
inline constexpr const char* CartellaMarcaAggiornamentoAliquote = "UPDATE1001";
inline constexpr const char* CartellaLetturaAggiornamentoAliquote = "UPDATE901";

// Name of the installation setting that holds the database engine password.
inline constexpr const char* ImpostazionePasswordDatabase = "PasswordDatabase";

// Reads the five product folders and CommonPath. Returns false when the product key is
// missing (the folders stay empty and the caller shows "Chiavi di registro mancanti!").
bool LeggiCartelle(const Impostazioni& imp);

// The database engine password of the installation (never logged or shown).
void ImpostaPasswordDatabase(const QString& password);
const QString& PasswordDatabase();

// Clears every folder and flag (end of run, tests).
void AzzeraGlobali();

// Joins path pieces with "/", accepting pieces that start with "\" or "/" as the
// original program's fixed names do ("\DOCUMENTI").
QString UnisciPercorso(const QString& base, const QString& parte);

} // namespace vx
