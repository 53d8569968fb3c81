/*
 * Imports an ICI archive into the current one, building share and use periods for 2021 from the
 * flat property rows of the source. A first pass over the old properties picks the ones to take
 * and groups their bookmarks by owner code. A second pass over the old taxpayers writes each one
 * and takes its group out of the map. Each property is posted twice, because its texts and its
 * order depend on the new id and on the periods written in between.
 */
#include "imports/ImportaICI.h"

#include "core/Archivio.h"
#include "core/ComandiCampo.h"
#include "imports/ScritturaPerSoggetto.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include <QDate>
#include <QHash>

namespace vx::imports {

namespace {

const QString kAbitazionePrincipale = QStringLiteral("ABITAZIONE PRINCIPALE");

// Case-insensitive form of an owner code.
QString Codice(const QString& c)
{
    return c.toUpper();
}

} // namespace

// Turns the old kind into a use description. Three kinds keep their own name, and anything
// starting with "ABITAZIONE PRINCIPALE", like the appurtenance kind, becomes the plain main-home
// use. The empty result for other kinds matters to the import: such a property gets no use period
// and an empty TIPO.
QString UtilizzoDaTipoICI(const QString& tipo)
{
    if (tipo == QLatin1String("ALTRI FABBRICATI") || tipo == QLatin1String("AREE FABBRICABILI") || tipo == QLatin1String("TERRENI AGRICOLI"))
        return tipo;
    if (tipo.startsWith(kAbitazionePrincipale) || tipo == QLatin1String("PERTINENZA ABIT."))
        return kAbitazionePrincipale;
    return {};
}

EsitoImportaArchivio ImportaArchivioQuadrix(const Archivio& archivio, const QString& cartella, const ProgressoImportazione& progresso)
{
    EsitoImportaArchivio esito;
    // Asked before any table is opened. A refusal returns the result with zero counts and with
    // annullato still false.
    if (!ConfermaOkAnnulla(QStringLiteral("Importare tutti i dati presenti nell'archivio di Quadrix.ICI?"), Pulsante::Annulla))
        return esito;

    db::Table soggetti, immobili, utilizzo, provenienza;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    archivio.apri(utilizzo, Cartella::Dati, QStringLiteral("UTILIZZO"));
    archivio.apri(provenienza, Cartella::Dati, QStringLiteral("PROVENIENZA"));
    // Holds the multipliers from which the value of each property is worked out below.
    db::Table multi;
    archivio.apri(multi, Cartella::Sistema, QStringLiteral("MULTI"));

    db::Table soggettiOld(cartella, QStringLiteral("SOGGETTI"));
    db::Table immobiliOld(cartella, QStringLiteral("IMMOBILI"));
    for (db::Table* t : {&soggettiOld, &immobiliOld}) {
        t->setReadOnly(true);
        t->open();
    }

    // The properties to take, in the old table's order, by owner code.
    QHash<QString, QList<qint64>> perCodice;
    // One pass over the old properties, storing bookmarks rather than copies; the write loop goes
    // back to each row through them. Properties whose owner code matches no taxpayer stay in the
    // map and are not imported.
    for (immobiliOld.first(); !immobiliOld.eof(); immobiliOld.next()) {
        const double divendo = immobiliOld.fieldByName("DIVENDO").asFloat();
        const int divore = immobiliOld.fieldByName("DIVORE").asInteger();
        const int mesiPrimo = immobiliOld.fieldByName("MESIPRIMO").asInteger();
        const int mesiSecondo = immobiliOld.fieldByName("MESISECONDO").asInteger();
        // Both parts of the share must be positive, which also keeps the division for QUOTA away
        // from zero. On the months, 12 and 6 are taken, 12 and 3 are left out, and a first value
        // of 0 is taken whatever the second is.
        if (divendo > 0 && divore > 0 && (mesiPrimo <= 0 || mesiSecondo >= 6))
            perCodice[Codice(immobiliOld.fieldByName("SOGGETTO").asString())].append(immobiliOld.bookmark());
    }

    const QDate dal(2021, 1, 1), al(2021, 12, 31);
    // Closes the descriptive text of each use; it starts with a space because it is joined
    // straight onto the use name.
    const QString testoPeriodo = QStringLiteral(" dal ") + Formati::data(dal) + QStringLiteral(" al ") + Formati::data(al);
    const int totale = soggettiOld.recordCount();
    ScritturaPerSoggetto scrittura(soggetti.database());
    int fatti = 0;
    try {
        for (soggettiOld.first(); !soggettiOld.eof(); soggettiOld.next()) {
            if (progresso && !progresso(fatti, totale)) {
                esito.annullato = true;
                break;
            }
            ++fatti;
            // a code seen before keeps the properties with its first taxpayer
            const QList<qint64> propri = perCodice.take(Codice(soggettiOld.fieldByName("CODICE").asString()));
            qint64 idNuovo = 0;
            // A taxpayer without properties to take is still written: the inner loop simply has
            // nothing to do.
            scrittura.Soggetto([&] {
                soggetti.append();
                CopiaCampi(soggettiOld, soggetti);
                soggetti.post();
                idNuovo = soggetti.fieldByName("IDUNICO").asLargeInt();
                // the new taxpayer's properties only: the edit after each post re-reads them, not the whole table
                immobili.setRange({idNuovo}, {idNuovo});
                for (const qint64 riga : propri) {
                    immobiliOld.gotoBookmark(riga);
                    const double divendo = immobiliOld.fieldByName("DIVENDO").asFloat();
                    const int divore = immobiliOld.fieldByName("DIVORE").asInteger();
                    const QString uso = UtilizzoDaTipoICI(immobiliOld.fieldByName("TIPO").asString());
                    immobili.append();
                    CopiaCampi(immobiliOld, immobili);
                    // Only NCEU rows have their own category looked up; the rest are valued under
                    // the fixed category "TERRENI".
                    const QString categoria = immobiliOld.fieldByName("CATASTO").asString() == QLatin1String("NCEU")
                        ? immobiliOld.fieldByName("CATEGORIA").asString()
                        : QStringLiteral("TERRENI");
                    immobili.fieldByName("VALORE").setValue(
                        ValoreDaMoltiplicatori(multi, categoria, false, immobiliOld.fieldByName("RENDITA").asFloat()));
                    immobili.fieldByName("IDSOGGETTO").setValue(idNuovo);
                    immobili.post();
                    // The new id exists only after this first post. Both period rows and ORDINE
                    // depend on it.
                    const qint64 idImmobile = immobili.fieldByName("IDUNICO").asLargeInt();

                    QString testoUso;
                    // Without a known use no period is written and testoUso stays empty, so the
                    // property text matches its rows.
                    if (!uso.isEmpty()) {
                        utilizzo.append();
                        utilizzo.fieldByName("IDIMMOBILE").setValue(idImmobile);
                        utilizzo.fieldByName("UTILIZZO").setValue(uso);
                        utilizzo.fieldByName("UTILIZZODAL").setValue(dal);
                        utilizzo.fieldByName("UTILIZZOAL").setValue(al);
                        const double riduzioni = immobiliOld.fieldByName("RIDUZIONI").asFloat();
                        if (riduzioni > 0)
                            utilizzo.fieldByName("RIDUZIONEPERC").setValue(riduzioni);
                        // The head count is written for main-home uses only, which includes
                        // appurtenances, since they were mapped to the same use.
                        if (uso == kAbitazionePrincipale) {
                            int teste = divendo == 1 ? divore : int(divore / divendo) + 1;
                            if (teste == 0)
                                teste = 1;
                            utilizzo.fieldByName("NUMEROTESTE").setValue(teste);
                        }
                        utilizzo.post();
                        testoUso = uso + testoPeriodo;
                    }

                    provenienza.append();
                    provenienza.fieldByName("IDIMMOBILE").setValue(idImmobile);
                    // The share as a percentage. divendo is a double, so the division keeps its
                    // fraction: 1 over 2 gives 50, and 1 over 4 gives 25.
                    provenienza.fieldByName("QUOTA").setValue(divendo / divore * 100);
                    provenienza.post();
                    // Built from the value read back from the field, so the text shows the stored
                    // share; 50 reads "50%".
                    const QString testoQuota =
                        Formati::formatta(provenienza.fieldByName("QUOTA").asFloat(), FormatoNumero::Generale, 15, 0) + u'%';

                    // Second write to the same row, now that the id and the texts are known. TIPO,
                    // which came from the source row, is replaced by the converted use.
                    immobili.edit();
                    immobili.fieldByName("TIPO").setValue(uso);
                    immobili.fieldByName("UTILIZZOTESTO").setValue(testoUso);
                    immobili.fieldByName("PROVENIENZATESTO").setValue(testoQuota);
                    immobili.fieldByName("ORDINE").setValue(idImmobile);
                    immobili.post();
                    ++esito.immobili;
                }
            });
            // Added once the taxpayer and its rows have been written, in the order of the old
            // table.
            esito.nuovi.append(idNuovo);
            ++esito.soggetti;
        }
        scrittura.Concludi();
    } catch (...) {
        scrittura.Concludi(); // the taxpayers completed before the error
        throw;
    }
    // Reports the final count after a complete run; the answer no longer matters.
    if (progresso && !esito.annullato)
        progresso(fatti, totale);
    return esito;
}

} // namespace vx::imports
