/*
 * Sets up a complete installation for one test and takes it down again: folders first, then the
 * path globals and the archive, then the tables. The open tables, passwords and globals are shared
 * by the whole process, so both ends clear them.
 */
#include "support/Installazione.h"

#include "core/Globali.h"
#include "data/Schemi.h"
#include "platform/Database.h"

namespace vx::test {

InstallazioneProva::InstallazioneProva()
{
    db::Database::closeAll();
    sistema = dir.sub("SISTEMA");
    dati = dir.sub("DATI");
    temp = dir.sub("TEMP");
    testi = dir.sub("TESTI");
    bin = dir.sub("BIN");
    // Resetting comes before the assignments, otherwise it would wipe the paths set below.
    AzzeraGlobali();
    SystemPath = sistema;
    DataPath = dati;
    TempPath = temp;
    TestiPath = testi;
    BinPath = bin;
    archivio = Archivio(Cartelle{bin, temp, testi, dati, sistema, {}, {}});
    archivio.impostaPasswordDatabase(Password);
    db::Database::addPassword(Password);
    data::CreaTabelleMancanti(sistema, data::SchemiSistema());
    data::CreaTabelleMancanti(dati, data::SchemiArchivio());
}

Impostazioni InstallazioneProva::impostazioni(const Chiavi& installazione, const QList<QPair<QString, Chiavi>>& altre) const
{
    QList<QPair<QString, Chiavi>> sezioni = {
        {Impostazioni::ChiaveProdotto, {{"BinPath", bin}, {"TempPath", temp}, {"TestiPath", testi}, {"DataPath", dati}, {"SystemPath", sistema}}},
        {Impostazioni::SezioneInstallazione, Chiavi{{ImpostazionePasswordDatabase, Password}} + installazione}};
    // The sections are composed into text and parsed back, so the result comes from the settings
    // loader.
    return Impostazioni::CaricaDaTesto(Impostazioni::Componi(sezioni + altre));
}

InstallazioneProva::~InstallazioneProva()
{
    // Runs before the member `dir` is destroyed, so no table is still open in the folder at that
    // point.
    db::Database::closeAll();
    db::Database::removeAllPasswords();
    AzzeraGlobali();
}

} // namespace vx::test
