#pragma once
#include <QString>

namespace vx {

class Impostazioni;

// Folders of the installation as globals, for the setup tool (LeggiCartelle) and the
// tests' installations. The program never sets them: everything it runs gets its folders
// from the Archivio it is handed.
extern QString BinPath;
extern QString TempPath;
extern QString TestiPath;
extern QString DataPath;
extern QString SystemPath;
extern QString CommonPath;

// Marker and source folders of the one-off local rates update, under SystemPath.
inline constexpr const char* CartellaMarcaAggiornamentoAliquote = "UPDATE1001";
inline constexpr const char* CartellaLetturaAggiornamentoAliquote = "UPDATE901";

// Name of the installation setting that holds the database engine password.
inline constexpr const char* ImpostazionePasswordDatabase = "PasswordDatabase";

// Reads the five product folders and CommonPath. Returns false when the product key is
// missing (the folders stay empty and the caller shows "Chiavi di registro mancanti!").
bool LeggiCartelle(const Impostazioni& imp);

// Clears every folder (end of run, tests).
void AzzeraGlobali();

// Joins path pieces with "/", accepting pieces that start with "\" or "/" as the
// program's fixed names do ("\DOCUMENTI").
QString UnisciPercorso(const QString& base, const QString& parte);

} // namespace vx
