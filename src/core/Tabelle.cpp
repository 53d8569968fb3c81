/*
 * Opens tables with their decimal display in place, and rewrites tables to stamp a version or to
 * encrypt them. Both rewriting routines end by removing the backup files found beside the table.
 * The version stamp also works on an open table, which is refreshed and put back on its former row
 * when the bookmark still holds.
 */
#include "core/Tabelle.h"
#include "platform/Errors.h"
#include "platform/Formati.h"

#include <QDir>
#include <QFile>

namespace vx {

namespace {

void EliminaFileBackup(const QString& cartella, const QString& nome)
{
    // MEMORY stands for tables without a directory, so no file path is built from it.
    if (cartella.compare("MEMORY", Qt::CaseInsensitive) == 0)
        return;
    for (const char* ext : {".DBK", ".IBK", ".BBK"}) {
        const QString f = QDir(cartella).filePath(nome + QString::fromLatin1(ext));
        if (QFile::exists(f))
            QFile::remove(f);
    }
}

} // namespace

void ApriTabella(db::Table& tabella, const QString& cartella, const QString& indice, const QString& nome)
{
    tabella.close();
    tabella.setDatabaseName(cartella);
    tabella.setTableName(nome);
    tabella.setIndexName(indice);
    tabella.open();
    if (!tabella.active())
        return;
    for (int i = 0; i < tabella.fieldCount(); ++i)
        if (tabella.field(i).type() == db::FieldType::Decimal)
            tabella.setOnGetText(tabella.field(i).name(), &GetTextDecimale);
}

QString GetTextDecimale(const db::Field& campo, bool display)
{
    if (!display)
        return campo.asString();
    if (campo.isNull())
        return {};
    return Formati::numeroVuotoSeZero(campo.asFloat(), campo.scale());
}

void ImpostaVersioneTabella(db::Table& tabella, int major, int minor)
{
    auto db = db::Database::forTable(tabella.databaseName(), tabella.tableName());
    const auto attuale = db->userVersion(tabella.tableName());
    // Each -1 is settled on its own: with 3.7 stored, a call with -1 and 8 stamps 3.8.
    if (major == -1)
        major = attuale.major;
    if (minor == -1)
        minor = attuale.minor;
    const bool aperta = tabella.active();
    // Taken before the restructure; 0 means there is no row to go back to.
    const qint64 posizione = aperta ? tabella.bookmark() : 0;
    if (aperta)
        tabella.checkBrowseMode();
    db->restructure(tabella.tableName(), db->tableDef(tabella.tableName()));
    db->setUserVersion(tabella.tableName(), major, minor);
    if (aperta) {
        tabella.refresh();
        if (posizione && tabella.bookmarkValid(posizione))
            tabella.gotoBookmark(posizione);
    }
    EliminaFileBackup(tabella.databaseName(), tabella.tableName());
}

void CriptaTabella(const QString& cartella, const QString& nome, const QString& password)
{
    db::Database::encryptTable(cartella, nome, password);
    // Runs after the encryption, because a backup left here could still hold the rows unencrypted.
    EliminaFileBackup(cartella, nome);
}

} // namespace vx
