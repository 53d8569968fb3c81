#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Errors.h"

namespace vx {

Archivio::Archivio(Cartelle cartelle, OpzioniArchivio opzioni) : m_cartelle(std::move(cartelle)), m_opzioni(opzioni) {}

Archivio Archivio::DaGlobali()
{
    Cartelle c{BinPath, TempPath, TestiPath, DataPath, SystemPath, CommonPath, MyDocumentsPath};
    OpzioniArchivio o;
    o.utenteAmministratore = UtenteAmministratore;
    o.useSkin = UseSkin;
    o.regDocumenti = RegDocumenti;
    o.addNomeAStampe = AddNomeAStampe;
    return Archivio(std::move(c), o);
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
    if (p.isEmpty())
        throw Errore(QStringLiteral("Cartella dell'archivio non impostata"));
    return nome.isEmpty() ? db::Database::forFolder(p) : db::Database::forTable(p, nome);
}

void Archivio::apri(db::Table& tabella, Cartella c, const QString& nome, const QString& indice) const
{
    ApriTabella(tabella, percorso(c), indice, nome);
}

} // namespace vx
