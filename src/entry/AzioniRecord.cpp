/*
 * Deletes declarations and registered documents together with what hangs on them: rows in other
 * tables for the former, a file on disk for the latter. Both paths check the table, settle the
 * rows through SelezioneOCorrente, ask for confirmation once and then go row by row by bookmark.
 * EliminabileDalRegistro decides whether a document's file goes with its row, judging by the real
 * location on disk and not by the text stored in PATH.
 */
#include "entry/AzioniRecord.h"

#include "core/Documenti.h"
#include "core/Archivio.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "entry/AzioniGriglia.h"

namespace vx {

using db::Table;

namespace {

const QString cIDUNICO = QStringLiteral("IDUNICO");

// Expects `file` to be canonical already, and resolves only the folder. An empty or non-existent
// folder contains nothing.
bool Dentro(const QString& file, const QString& cartella)
{
    if (cartella.isEmpty())
        return false;
    const QString c = QFileInfo(cartella).canonicalFilePath();
    if (c.isEmpty())
        return false;
    // The closing slash makes the prefix end at a folder boundary: without it /dati/doc would also
    // match /dati/doc2/a.pdf. A root folder already ends with one.
    const QString radice = c.endsWith(u'/') ? c : c + u'/';
    return file.startsWith(radice);
}

} // namespace

bool EliminaDichiarazioni(const Archivio& archivio, Table& dichiarazioni, const Segnalibri& selezione)
{
    dichiarazioni.checkBrowseMode();
    if (!dichiarazioni.active() || dichiarazioni.isEmpty())
        return false;
    const Segnalibri righe = SelezioneOCorrente(dichiarazioni, selezione);
    const QString domanda = righe.size() < 2 ? QStringLiteral("Eliminare la dichiarazione selezionata?")
                                             : QStringLiteral("Eliminare le dichiarazioni selezionate?");
    if (!ConfermaOkAnnulla(domanda, Pulsante::Annulla))
        return false;
    db::ControlsDisabled sospesi(dichiarazioni);
    for (qint64 b : righe) {
        if (!dichiarazioni.bookmarkValid(b))
            continue;
        dichiarazioni.gotoBookmark(b);
        // The id is read while the row is current, as both the linked rows and the later locate
        // depend on it.
        const qint64 id = dichiarazioni[cIDUNICO].asLargeInt();
        // One transaction per declaration: if a later one throws, those already committed stay
        // deleted.
        db::Transaction tx(dichiarazioni.database());
        for (const char* t : {"QUADROIMMOBILI", "CONTITOLARI", "DICHIARANTI", "ANNOTAZIONI"})
            EliminaRigheCollegate(archivio, QString::fromLatin1(t), id);
        // The row is found again by id after the linked rows are gone, so the delete does not
        // depend on the cursor still being there.
        if (dichiarazioni.locate(cIDUNICO, id))
            dichiarazioni.deleteRecord();
        tx.commit();
    }
    return true;
}

bool EliminabileDalRegistro(const Archivio& archivio, const QString& percorso, qint64 idSoggetto)
{
    if (percorso.isEmpty())
        return false;
    const QFileInfo info(percorso);
    if (!info.exists() || !info.isFile())
        return false;
    // Links and ".." are resolved here, so a path that merely starts inside an allowed folder but
    // leads elsewhere is judged by its target.
    const QString file = info.canonicalFilePath();
    if (file.isEmpty())
        return false;
    QString cartellaSoggetto;
    // Without a subject or a data folder the variable stays empty, Dentro answers false for it,
    // and only the temporary folder can still match.
    if (idSoggetto > 0 && !archivio.percorso(Cartella::Dati).isEmpty())
        cartellaSoggetto = CartellaDocumentiSoggetto(archivio, idSoggetto);
    return Dentro(file, cartellaSoggetto) || Dentro(file, archivio.cartelle().temp);
}

bool EliminaDocumenti(const Archivio& archivio, Table& documenti, const Segnalibri& selezione)
{
    documenti.checkBrowseMode();
    if (!documenti.active() || documenti.isEmpty())
        return false;
    const Segnalibri righe = SelezioneOCorrente(documenti, selezione);
    const QString domanda = righe.size() < 2 ? QStringLiteral("Eliminare il documento selezionato?")
                                             : QStringLiteral("Eliminare i documenti selezionati?");
    if (!ConfermaOkAnnulla(domanda, Pulsante::Annulla))
        return false;
    db::ControlsDisabled sospesi(documenti);
    for (qint64 b : righe) {
        if (!documenti.bookmarkValid(b))
            continue;
        documenti.gotoBookmark(b);
        const QString percorso = documenti[QStringLiteral("PATH")].asString();
        const qint64 soggetto = documenti[QStringLiteral("IDSOGGETTO")].asLargeInt();
        // Everything about the file is worked out before deleteRecord, after which the fields no
        // longer belong to this row. An empty name means that the file is kept and only the row
        // goes.
        const QString file = EliminabileDalRegistro(archivio, percorso, soggetto) ? QFileInfo(percorso).canonicalFilePath() : QString();
        documenti.deleteRecord();
        // The file goes after the row, so a delete that throws leaves both in place.
        if (!file.isEmpty())
            QFile::remove(file);
    }
    return true;
}

} // namespace vx
