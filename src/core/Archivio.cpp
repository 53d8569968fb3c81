/*
 * Maps each kind of table to its place, which is the data folder, the system folder or memory, and
 * opens databases and tables there. LeggiCartelle fills in the folders from the settings; percorso
 * turns a Cartella value into a path, and both database and apri build on it.
 */
#include "core/Archivio.h"
#include "core/Tabelle.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

namespace vx {

Archivio::Archivio(Cartelle cartelle, OpzioniArchivio opzioni) : m_cartelle(std::move(cartelle)), m_opzioni(opzioni) {}

bool Archivio::LeggiCartelle(const Impostazioni& imp, Cartelle& c)
{
    const QString prodotto = QString::fromLatin1(Impostazioni::ChiaveProdotto);
    const bool presente = imp.esisteChiave(prodotto);
    if (presente) {
        c.bin = imp.valore(prodotto, "BinPath");
        c.temp = imp.valore(prodotto, "TempPath");
        c.testi = imp.valore(prodotto, "TestiPath");
        c.dati = imp.valore(prodotto, "DataPath");
        c.sistema = imp.valore(prodotto, "SystemPath");
    }
    // CommonPath sits under a separate key, so it is read even when the product key is missing.
    if (imp.esisteChiave(Impostazioni::ChiaveProduttore))
        c.common = imp.valore(Impostazioni::ChiaveProduttore, "CommonPath");
    return presente;
}

QString Archivio::percorso(Cartella c) const
{
    switch (c) {
    case Cartella::Dati:
        return m_cartelle.dati;
    case Cartella::Sistema:
        return m_cartelle.sistema;
    case Cartella::Memoria:
        break;
    }
    return QString::fromLatin1(db::Database::Memory);
}

std::shared_ptr<db::Database> Archivio::database(Cartella c, const QString& nome) const
{
    const QString p = percorso(c);
    // An empty path means the settings gave no folder; it is stopped here, before it reaches the
    // database layer.
    if (p.isEmpty())
        throw Errore(QStringLiteral("Cartella dell'archivio non impostata"));
    return nome.isEmpty() ? db::Database::forFolder(p) : db::Database::forTable(p, nome);
}

void Archivio::apri(db::Table& tabella, Cartella c, const QString& nome, const QString& indice) const
{
    ApriTabella(tabella, percorso(c), indice, nome);
}

} // namespace vx
