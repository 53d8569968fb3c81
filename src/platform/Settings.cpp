/*
 * Finds, reads and writes the program's INI settings. PercorsoPredefinito picks the path, Carica
 * reads it and hands the text to CaricaDaTesto, which builds the section and name maps; the
 * lookups then work on those maps alone. Names are put in upper case on storing and on asking, so
 * lookups ignore case. Writing is separate: Componi makes the text and ScriviPrivato replaces the
 * file in one step.
 */
#include "platform/Settings.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

QString Impostazioni::PercorsoUtente()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    return base + "/Corvane/" + NomeFile;
}

QString Impostazioni::PercorsoSistema()
{
    return QStringLiteral("/etc/Corvane/") + NomeFile;
}

QString Impostazioni::PercorsoPredefinito()
{
    // A path from the environment is taken without checking that it exists, so a wrong one fails
    // in Carica instead of falling back to another file.
    const QString env = qEnvironmentVariable(VariabileAmbiente);
    if (!env.isEmpty())
        return env;
    const QString utente = PercorsoUtente();
    if (QFile::exists(utente))
        return utente;
    const QString sistema = PercorsoSistema();
    if (QFile::exists(sistema))
        return sistema;
    return utente;
}

Impostazioni Impostazioni::Carica(const QString& percorso)
{
    QFile f(percorso);
    if (!f.exists())
        throw ErroreImpostazioni(QStringLiteral("File delle impostazioni non trovato: %1").arg(percorso));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreImpostazioni(QStringLiteral("Impossibile leggere il file delle impostazioni: %1").arg(percorso));
    return CaricaDaTesto(QString::fromUtf8(f.readAll()), percorso);
}

Impostazioni Impostazioni::CaricaDaTesto(const QString& testo, const QString& origine)
{
    Impostazioni imp;
    imp.m_origine = origine;
    QString sezione;
    const QStringList righe = testo.split('\n');
    for (int n = 0; n < righe.size(); ++n) {
        QString riga = righe[n];
        if (riga.endsWith('\r'))
            riga.chop(1);
        const QString t = riga.trimmed();
        if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
            continue;
        if (t.startsWith('[')) {
            if (!t.endsWith(']'))
                throw ErroreImpostazioni(QStringLiteral("Riga %1 del file delle impostazioni non valida: %2").arg(n + 1).arg(t));
            sezione = t.mid(1, t.size() - 2).trimmed();
            const QString k = sezione.toUpper();
            // A section met twice is merged: its values join the first one and m_ordine keeps the
            // first spelling.
            if (!imp.m_valori.contains(k)) {
                imp.m_valori.insert(k, {});
                imp.m_ordine << sezione;
            }
            continue;
        }
        // The first "=" splits the line, so a=b=c gives name a and value b=c. An empty name or a
        // value before any section is an error.
        const int uguale = riga.indexOf('=');
        if (uguale <= 0 || sezione.isEmpty())
            throw ErroreImpostazioni(QStringLiteral("Riga %1 del file delle impostazioni non valida").arg(n + 1));
        const QString nome = riga.left(uguale).trimmed();
        QString val = riga.mid(uguale + 1).trimmed();
        // One pair of quotes is taken off after trimming, which lets a value keep blanks at its
        // ends.
        if (val.size() >= 2 && val.startsWith('"') && val.endsWith('"'))
            val = val.mid(1, val.size() - 2);
        // A name repeated in a section keeps its last value.
        imp.m_valori[sezione.toUpper()].insert(nome.toUpper(), val);
    }
    return imp;
}

bool Impostazioni::esisteChiave(const QString& sezione) const
{
    return m_valori.contains(sezione.toUpper());
}

bool Impostazioni::esisteValore(const QString& sezione, const QString& nome) const
{
    auto it = m_valori.constFind(sezione.toUpper());
    return it != m_valori.constEnd() && it->contains(nome.toUpper());
}

QString Impostazioni::valore(const QString& sezione, const QString& nome, const QString& predefinito) const
{
    auto it = m_valori.constFind(sezione.toUpper());
    if (it == m_valori.constEnd())
        return predefinito;
    // A value present but empty comes back empty, not as the default.
    return it->value(nome.toUpper(), predefinito);
}

bool Impostazioni::valoreBooleano(const QString& sezione, const QString& nome, bool predefinito) const
{
    if (!esisteValore(sezione, nome))
        return predefinito;
    const QString v = valore(sezione, nome).trimmed().toLower();
    // Any other text is false, even when the default is true; the default serves only a missing
    // value.
    return v == "1" || v == "true" || v == "si" || v == "sì" || v == "yes" || v == "on";
}

QString Impostazioni::Componi(const QList<QPair<QString, QList<QPair<QString, QString>>>>& sezioni)
{
    QString out;
    for (const auto& [nome, valori] : sezioni) {
        out += '[' + nome + "]\n";
        for (const auto& [k, v] : valori)
            out += k + '=' + v + '\n';
        out += '\n';
    }
    return out;
}

namespace {

QString TestoErrno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Flushes a folder's entries (a rename is durable only then).
void SincronizzaCartella(const QString& cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void Impostazioni::ScriviPrivato(const QString& percorso, const QString& testo)
{
    // Same folder as the target, so the rename stays on one file system and swaps the file in one
    // step.
    const QString temporaneo = percorso + QStringLiteral(".tmp");
    const QByteArray nomeTmp = QFile::encodeName(temporaneo);
    const auto errore = [&](const QString& causa) {
        return ErroreImpostazioni(QStringLiteral("Impossibile scrivere il file delle impostazioni %1: %2").arg(percorso, causa));
    };
    ::unlink(nomeTmp.constData()); // a leftover of an interrupted write
    const int fd = ::open(nomeTmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw errore(TestoErrno());
    // The umask may only take bits away; the mode is exactly 0600 before the first byte.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const QByteArray dati = testo.toUtf8();
    qsizetype scritti = 0;
    // write may take only part of the data or be interrupted by a signal; the loop goes on from
    // the bytes already taken.
    while (ok && scritti < dati.size()) {
        const ssize_t n = ::write(fd, dati.constData() + scritti, size_t(dati.size() - scritti));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            scritti += n;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Read before close, which may overwrite errno.
    const QString causa = ok ? QString() : TestoErrno();
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(nomeTmp.constData(), QFile::encodeName(percorso).constData()) != 0) {
        // Empty when close or rename failed; errno is then read before unlink can change it.
        const QString c = causa.isEmpty() ? TestoErrno() : causa;
        ::unlink(nomeTmp.constData());
        throw errore(c);
    }
    SincronizzaCartella(QFileInfo(percorso).absolutePath());
}

bool Impostazioni::LeggibileDaAltri(const QString& percorso)
{
    struct stat st {};
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return false;
    // 0640 gives true, 0600 false; a file that cannot be examined also counts as not readable.
    return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

} // namespace vx
