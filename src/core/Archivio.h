#pragma once
#include "platform/Database.h"
#include "platform/Table.h"

#include <QString>
#include <memory>

namespace vx {

// Folders of an installation.
struct Cartelle {
    QString bin, temp, testi, dati, sistema, common;
    QString documentiUtente; // the user's documents folder (file dialogs' start)
};

// Settings flags of an installation, read at start-up.
struct OpzioniArchivio {
    bool utenteAmministratore = false;
    bool useSkin = true;
    bool regDocumenti = false;
    bool addNomeAStampe = false;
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

    // The archive described by the folders and flags read at start-up.
    static Archivio DaGlobali();

    const Cartelle& cartelle() const { return m_cartelle; }
    const OpzioniArchivio& opzioni() const { return m_opzioni; }
    OpzioniArchivio& opzioni() { return m_opzioni; }
    QString percorso(Cartella c) const;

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
};

} // namespace vx
