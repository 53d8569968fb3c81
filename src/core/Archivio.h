#pragma once
#include "platform/Database.h"
#include "platform/Table.h"

#include <QString>
#include <memory>

namespace vx {

class Impostazioni;

// Folders of an installation.
struct Cartelle {
    QString bin, temp, testi, dati, sistema, common;
    QString documentiUtente; // the user's documents folder (file dialogs' start)
};

// The maker's web site, an installation setting ([Installazione]).
inline constexpr const char* ImpostazioneSitoProduttore = "SitoProduttore";

// Settings flags of an installation, read at start-up.
struct OpzioniArchivio {
    bool utenteAmministratore = false;
    bool useSkin = true;
    bool regDocumenti = false;
    bool addNomeAStampe = false;
    QString sitoProduttore; // ImpostazioneSitoProduttore, empty when not set
};

// Where a table lives.
enum class Cartella { Dati, Sistema, Memoria };

// The installation a run works on: its folders, its settings flags and its databases
// (the taxpayers' archive in DataPath, the reference tables in SystemPath, the in-memory
// summary tables). Handed to the computation, the data entry and every producer; nothing
// below the windows reads folders or tables from anywhere else.
class Archivio {
public:
    Archivio() = default;
    explicit Archivio(Cartelle cartelle, OpzioniArchivio opzioni = {});

    // The folders named by the settings file: the five product folders and CommonPath.
    // False when the product key is missing (its folders stay empty).
    static bool LeggiCartelle(const Impostazioni& impostazioni, Cartelle& cartelle);

    const Cartelle& cartelle() const { return m_cartelle; }
    Cartelle& cartelle() { return m_cartelle; }
    const OpzioniArchivio& opzioni() const { return m_opzioni; }
    OpzioniArchivio& opzioni() { return m_opzioni; }
    QString percorso(Cartella c) const;

    // The database engine password of the installation (never logged or shown).
    const QString& passwordDatabase() const { return m_password; }
    void impostaPasswordDatabase(const QString& password) { m_password = password; }

    // The database holding table `nome` (the encrypted file for ALIQUOTE).
    std::shared_ptr<db::Database> database(Cartella c, const QString& nome = {}) const;
    std::shared_ptr<db::Database> dati() const { return database(Cartella::Dati); }
    std::shared_ptr<db::Database> sistema() const { return database(Cartella::Sistema); }
    std::shared_ptr<db::Database> memoria() const { return database(Cartella::Memoria); }

    // Opens a table of the archive on an index ("" = primary), with the decimal display
    // on its decimal fields.
    void apri(db::Table& tabella, Cartella c, const QString& nome, const QString& indice = {}) const;

private:
    Cartelle m_cartelle;
    OpzioniArchivio m_opzioni;
    QString m_password;
};

} // namespace vx
