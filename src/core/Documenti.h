#pragma once
#include <QString>
#include <functional>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// ---- Opening a file with the program associated with its type ----

// Opens files with the desktop's associated program. The result is a code: above 32 the
// file was opened, otherwise one of the error codes that ApriDocumento explains (2 "File
// non trovato", 31 no associated program...).
class InterfacciaApriDocumento {
public:
    virtual ~InterfacciaApriDocumento() = default;
    virtual int apri(const QString& percorso) = 0;
};

// Default opener: the desktop's URL handler; 2 when the file is missing, 31 when the
// desktop cannot open it.
class ApriDocumentoDiSistema : public InterfacciaApriDocumento {
public:
    int apri(const QString& percorso) override;
};

// The opener in use: the desktop's unless another one was set.
InterfacciaApriDocumento& ApriDocumentoCorrente();
// Sets the opener in use (not owned); nullptr goes back to the desktop's.
void ImpostaApriDocumento(InterfacciaApriDocumento* apri);

// Sets an opener for the length of a scope and puts the previous one back.
class ApriDocumentoImpostato {
public:
    explicit ApriDocumentoImpostato(InterfacciaApriDocumento& apri);
    ~ApriDocumentoImpostato();
    ApriDocumentoImpostato(const ApriDocumentoImpostato&) = delete;
    ApriDocumentoImpostato& operator=(const ApriDocumentoImpostato&) = delete;

private:
    InterfacciaApriDocumento* m_precedente;
};

// Opens the file with its associated program; when that fails, the error box
// "Impossibile avviare il file" + CR LF + the reason. True when the file was opened.
bool ApriDocumento(const QString& percorso);

// Reason shown for an opener's code; empty for success and for codes without a reason.
QString MotivoErroreApertura(int codice, const QString& percorso);

// Reason for a file type without associated program (extension with its point).
QString MessaggioAssociazioneMancante(const QString& estensione);

// ---- Names and folders of produced documents ----

// Result of NomeFileDocumento when the user cancelled.
inline constexpr const char* OperazioneAnnullata = "OPERAZIONEANNULLATA";

// Kinds of the register's TIPO field.
enum TipoDocumento { DocumentoPdf = 1, DocumentoRtf = 2, DocumentoXls = 3 };
enum StatoDocumento { DocumentoCompletato = 0, DocumentoDaConsegnare = 1, DocumentoDaVerificare = 2 };


// Extension of the file name with its point (".PDF"), as written; empty when none.
QString EstensioneFile(const QString& percorso);

// TIPO of a file by its extension (PDF, RTF, XLS and XLSX); 0 for any other.
int TipoDocumentoFile(const QString& percorso);

// NOMEDOC of a file: its name without folder and extension.
QString NomeDocumento(const QString& percorso);

// Data made fit to be part of a file name: path separators become "-", NUL and the
// other control characters blanks, runs of points one point.
QString NomeFileSicuro(const QString& testo);

// DOCUMENTI under the archive's DataPath and the documents folder of a taxpayer,
// DOCUMENTI/<IDUNICO> under it.
QString CartellaRadiceDocumenti(const Archivio& archivio);
QString CartellaDocumentiSoggetto(const Archivio& archivio, qint64 idSoggetto);

// Folder for the documents of the taxpayer (0 or negative: no current taxpayer).
// Register off or no taxpayer: TempPath. Register on: the taxpayer's folder, created
// when missing. Throws Errore when a folder cannot be created.
QString CartellaDocumenti(const Archivio& archivio, qint64 idSoggetto);

// Base path of a document without extension: the folder, the fixed title ("\F24 -
// ACCONTO 2021") and, with AddNomeAStampe on, " (" + taxpayer's name, trimmed + ")".
// The title and the name are made fit for a file name.
QString BaseDocumento(const Archivio& archivio, const QString& cartella, const QString& titolo,
                      const QString& nomeSoggetto);

// Full name of the file to write for `base` + "." + `estensione`, handling an existing
// file: with the register on and `sostituisciSenzaChiedere` clear the user is asked
// (only when `proponiNome`; otherwise the old file is kept) whether to replace it;
// elsewhere it is deleted. A file that stays gets the next free " (n)" name.
// Returns OperazioneAnnullata when the user cancelled.
QString NomeFileDocumento(const Archivio& archivio, const QString& base, const QString& estensione,
                          bool sostituisciSenzaChiedere, bool proponiNome);

// Registers the file for the taxpayer in the documents register (register on and a
// taxpayer given): refreshes DATA of the taxpayer's row with the same PATH (letter
// case ignored), else appends a new row.
void RegistraDocumento(const Archivio& archivio, db::Table& documenti, qint64 idSoggetto, const QString& percorso);
// The same on a cursor of its own on the archive's DOCUMENTI.
void RegistraDocumento(const Archivio& archivio, qint64 idSoggetto, const QString& percorso);

// Waits up to `attesaMs` for the file to exist; throws Errore when it does not.
void AttendiFile(const QString& percorso, int attesaMs);

// What a producer of a document hands to ProduciDocumento.
struct RichiestaDocumento {
    QString base;       // path without extension (BaseDocumento, or TempPath + a name)
    QString estensione; // "PDF", "RTF", "XLSX"
    bool sostituisciSenzaChiedere = true;
    bool proponiNome = true;
    bool perUtente = true;          // open and register once written
    qint64 idSoggetto = 0;          // the current taxpayer
    db::Table* documenti = nullptr; // the register shown; nullptr = a cursor of its own
    int attesaMs = 5000;
};

// The producers' protocol: chooses the name, has `scrivi` write the file, waits for it,
// then (for the user's documents) opens and registers it. Returns the file written, or
// an empty text when the user cancelled (nothing written). A failed write throws Errore.
QString ProduciDocumento(const Archivio& archivio, const RichiestaDocumento& richiesta,
                         const std::function<void(const QString& percorso)>& scrivi);

} // namespace vx
