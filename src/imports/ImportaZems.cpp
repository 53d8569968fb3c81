/*
 * Values imported properties and stores the ticked persons and properties in the SOGGETTI and
 * IMMOBILI tables. The two functions share the `valore` member of each property: CalcolaValoriZems
 * fills it in memory and ImportaDatiZems writes whatever it holds, so a computed value reaches the
 * archive only when the calculation runs first. Persons are written before properties because the
 * last IDUNICO created becomes the owner.
 */
#include "ImportaZems.h"

#include "core/Archivio.h"
#include "core/ComandiCampo.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"

namespace vx::imports {

void CalcolaValoriZems(const Archivio& archivio, QList<ImmobileZems>& immobili, bool tutti)
{
    // Without `tutti`, a property whose `calcolo` was not given counts as false and keeps the
    // `valore` it came with.
    for (ImmobileZems& i : immobili)
        if (tutti || i.calcolo.value_or(false))
            i.valore = ValoreDaMoltiplicatori(archivio, i.catasto == QLatin1String("NCEU") ? i.categoria : QStringLiteral("TERRENI"), false,
                                              i.rendita);
}

qint64 ImportaDatiZems(const Archivio& archivio, const DatiZems& dati, bool soloImmobili, qint64 idSoggetto)
{
    db::Table soggetti, immobili;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    qint64 ultimo = 0;
    db::Transaction tx(soggetti.database());
    if (!soloImmobili) {
        for (const SoggettoZems& s : dati.soggetti) {
            if (!s.importa)
                continue;
            soggetti.append();
            soggetti["COGNOME-RAGSOC"] = s.cognome;
            soggetti["NOME"] = s.nome;
            soggetti["LDINAS"] = s.luogoNascita;
            soggetti["PDINAS"] = s.provinciaNascita;
            if (s.dataNascita.isValid())
                soggetti["DDINAS"] = s.dataNascita;
            soggetti["SESSO"] = s.sesso;
            // An empty or non-numeric code leaves CALCCODICE unassigned instead of storing 0.
            bool ok = false;
            const int calcolo = s.calcCodice.toInt(&ok);
            if (ok)
                soggetti["CALCCODICE"] = calcolo;
            soggetti["CODFIS"] = s.codiceFiscale;
            soggetti["LDIRES"] = s.luogoResidenza;
            soggetti["PDIRES"] = s.provinciaResidenza;
            soggetti["IDIRES"] = s.indirizzo;
            soggetti["NCIVICODIRES"] = s.civico;
            soggetti["CAPDIRES"] = s.cap;
            soggetti["NATURA"] = QStringLiteral("PERSONA FISICA");
            soggetti["NAZIONEDIRES"] = QStringLiteral("italiana");
            soggetti.post();
            ultimo = soggetti["IDUNICO"].asLargeInt();
        }
    }
    // With ticked persons numbered 41 and 42, the ticked properties go to 42.
    const qint64 proprietario = soloImmobili ? idSoggetto : ultimo;
    bool haImmobili = false;
    for (const ImmobileZems& i : dati.immobili)
        haImmobili = haImmobili || i.importa;
    // A missing owner matters only when some property is ticked. The throw comes before the
    // commit, so persons posted above are not kept.
    if (haImmobili && proprietario <= 0)
        throw Errore(QStringLiteral("Nessun soggetto a cui assegnare gli immobili"));
    for (const ImmobileZems& i : dati.immobili) {
        if (!i.importa)
            continue;
        immobili.append();
        immobili["IDSOGGETTO"] = proprietario;
        immobili["COMUNE"] = i.comune;
        immobili["PROVINCIA"] = i.provincia;
        immobili["CAP"] = i.cap;
        immobili["CATASTO"] = i.catasto;
        immobili["UBICAZIONE"] = i.ubicazione;
        immobili["ZONA"] = i.zona;
        immobili["SEZIONE"] = i.sezione;
        immobili["FOGLIO"] = i.foglio;
        immobili["MAPPALE"] = i.mappale;
        immobili["SUB"] = i.sub;
        immobili["CATEGORIA"] = i.categoria;
        immobili["CLASSE"] = i.classe;
        immobili["CONSISTENZA"] = i.consistenza;
        immobili["RENDITA"] = i.rendita;
        if (i.calcolo)
            immobili["CALCOLO"] = *i.calcolo;
        immobili["VALORE"] = i.valore;
        immobili.post();
        // IDUNICO is read from the posted row, hence a second edit to copy it: row 57 gets ORDINE
        // 57.
        immobili.edit();
        immobili["ORDINE"] = immobili["IDUNICO"].asLargeInt();
        immobili.post();
    }
    tx.commit();
    // Stays 0 with `soloImmobili`, even when properties were added under `idSoggetto`.
    return ultimo;
}

} // namespace vx::imports
