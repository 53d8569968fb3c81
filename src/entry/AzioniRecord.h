#pragma once
#include "entry/AzioniGriglia.h"

#include <QString>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// Elimina on the declarations page, tab "Dichiarante": after "Eliminare la dichiarazione
// selezionata?" / "Eliminare le dichiarazioni selezionate?" (OK / Annulla), each selected
// declaration with its property frames, co-owners, declarants and notes, in one
// transaction each. True when the user confirmed.
bool EliminaDichiarazioni(const Archivio& archivio, db::Table& dichiarazioni, const Segnalibri& selezione);

// Elimina on the documents register page: after "Eliminare il documento selezionato?" /
// "Eliminare i documenti selezionati?" (OK / Annulla), each selected row goes; its file
// is deleted too, but only when it lies inside the taxpayer's documents folder or
// TempPath (EliminabileDalRegistro). True when the user confirmed.
bool EliminaDocumenti(const Archivio& archivio, db::Table& documenti, const Segnalibri& selezione);

// True when the file of a register row may be deleted with it: it exists and its
// canonical path lies inside the taxpayer's documents folder or TempPath.
bool EliminabileDalRegistro(const Archivio& archivio, const QString& percorso, qint64 idSoggetto);

} // namespace vx
