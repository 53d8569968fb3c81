/*
 * Prepares a support ticket and carries out its two server calls, the login and the sending. The
 * attachments are zipped into a temporary file that takes its final name once complete, and the
 * size check and its message apply to that ZIP file. The text functions only join strings, with
 * CRLF line ends. Building the archive reports failure by throwing Errore, while the two server
 * calls catch it and return a result instead.
 */
#include "services/Ticket.h"

#include "platform/Errors.h"
#include "platform/Formati.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace vx::services {

namespace {

const QString Crlf = QStringLiteral("\r\n");

// A name not yet in `usati` (case-insensitive): "nome (2).ext" and on.
QString NomeLibero(const QString& nome, QSet<QString>& usati)
{
    // The set holds lower-case names, so "Foto.jpg" followed by "foto.jpg" stores the second as
    // "foto (2).jpg". Only the last suffix counts as the extension: "a.tar.gz" becomes "a.tar
    // (2).gz". Each name chosen is recorded, so a later file really called "foto (2).jpg" is moved
    // on as well.
    QString n = nome;
    const QFileInfo fi(nome);
    const QString base = fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int i = 2; usati.contains(n.toLower()); ++i)
        n = base + QStringLiteral(" (%1)").arg(i) + ext;
    usati.insert(n.toLower());
    return n;
}

// Frees the archive without writing it when an exception leaves CreaZipAllegati early.
struct ScartaZip {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};

} // namespace

QString NomeZipTicket(const QString& cartellaTemp, const QDateTime& adesso)
{
    return cartellaTemp + QStringLiteral("/TICKET_") + adesso.date().toString(QStringLiteral("yyyy.MM.dd")) + u'_' +
           adesso.time().toString(QStringLiteral("hh.mm.ss")) + QStringLiteral(".ZIP");
}

void CreaZipAllegati(const QStringList& file, const QString& zip)
{
    // Declared before the archive handle, so on an exception the archive is discarded first and
    // the temporary file deleted after it.
    QTemporaryFile temporaneo(zip + QStringLiteral(".XXXXXX"));
    if (!temporaneo.open())
        throw Errore(QStringLiteral("Impossibile creare il file ") + zip, temporaneo.errorString());
    const QByteArray nomeTemp = QFile::encodeName(temporaneo.fileName());
    temporaneo.close();
    int errore = 0;
    std::unique_ptr<zip_t, ScartaZip> z(zip_open(nomeTemp.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore));
    if (!z)
        throw Errore(QStringLiteral("Impossibile creare il file ") + zip);
    QSet<QString> usati;
    for (const QString& f : file) {
        const QFileInfo fi(f);
        // Tested here because the contents are read only in zip_close, where an error could no
        // longer be tied to one file.
        if (!fi.isFile() || !fi.isReadable())
            throw Errore(QStringLiteral("Impossibile leggere il file ") + f);
        // Only the bare file name is stored, so files from different folders can clash. Without
        // the overwrite flag libzip rejects a repeated name, which is why it is made unique first.
        const QByteArray nome = NomeLibero(fi.fileName(), usati).toUtf8();
        zip_source_t* s = zip_source_file(z.get(), QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!s || zip_file_add(z.get(), nome.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // The source passes to the archive only when the add succeeds, so here it must be
            // freed.
            if (s)
                zip_source_free(s);
            throw Errore(QStringLiteral("Impossibile allegare il file ") + f);
        }
    }
    if (zip_close(z.get()) != 0)
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + zip);
    // A successful zip_close has already freed the handle; keeping it in the pointer would free it
    // twice.
    z.release();
    if (std::rename(nomeTemp.constData(), QFile::encodeName(zip).constData()) != 0)
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + zip);
    // The file now has its final name, so there is no temporary one left to delete.
    temporaneo.setAutoRemove(false);
}

bool DimensioneAllegatiAmmessa(qint64 byte)
{
    // The limit itself is allowed: 16777216 bytes pass, one more does not.
    return byte <= DimensioneMassimaAllegati;
}

QString TestoAllegatiTroppoGrandi(qint64 byte)
{
    // A Mb is counted as 1048576 bytes here, matching the limit: 20971520 bytes are shown as 20
    // with one decimal.
    return QStringLiteral("La dimensione del file creato è pari a ") + Formati::numero(double(byte) / 1048576.0, 1) +
           QStringLiteral(" Mb (superiore alla dimensione massima consentita di 16 Mb).") + Crlf + Crlf +
           QStringLiteral("Il ticket di assistenza non verrà creato.");
}

QString DatiIntestazioneTicket(const IntestazioneTicket& i)
{
    // Trimming avoids a stray space when the street or the house number is empty.
    return QStringLiteral("DATI LICENZA") + Crlf + i.licenza + Crlf + i.titolare + Crlf + (i.indirizzo + u' ' + i.civico).trimmed() +
           Crlf + i.comune + QStringLiteral(" (") + i.provincia + u')' + Crlf + QStringLiteral("Telefono: ") + i.telefono + Crlf +
           QStringLiteral("email: ") + i.email;
}

QString TestoProblema(const QString& descrizione, const QString& infoSistema, const QString& intestazione,
                      const QString& emailContatto)
{
    // Line ends are first reduced to "\n" and then expanded; expanding directly would turn an
    // existing "\r\n" into "\r\r\n".
    QString info = infoSistema;
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    info.replace(u'\n', Crlf);
    return QStringLiteral("Vantix IMU v. 10.01a") + Crlf + Crlf + descrizione + Crlf + Crlf + info + Crlf + Crlf + intestazione +
           Crlf + Crlf + QStringLiteral("email di contatto: ") + emailContatto;
}

std::optional<qint64> LeggiRispostaLogin(const QByteArray& corpo)
{
    const QByteArray t = corpo.trimmed();
    // The match is exact and case-sensitive; other text falls through to the number and counts as
    // a login.
    if (t == "NOLOGIN")
        return std::nullopt;
    qint64 n = 0;
    int i = 0;
    const bool negativo = t.startsWith('-');
    if (negativo || t.startsWith('+'))
        i = 1;
    // Stops at the first non-digit: "1234abc" gives 1234, "-5" gives -5 and an empty reply 0.
    // Testing n before each step prevents overflow, since a value below 2^55 times ten plus nine
    // still fits in 64 bits.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && n < (qint64(1) << 55); ++i)
        n = n * 10 + (t[i] - '0');
    return negativo ? -n : n;
}

EsitoLogin EseguiLogin(ServerProduttore& server, const QString& email, const QString& password)
{
    // Starts as a failure with no message, and a status other than 200 returns it that way, so
    // callers must test riuscito and not the text.
    EsitoLogin e;
    try {
        const http::Risposta r = server.LoginTicket(email, password);
        if (r.stato != 200)
            return e;
        const auto codice = LeggiRispostaLogin(r.corpo);
        if (!codice) {
            e.messaggio = QStringLiteral("Indirizzo email o password non validi");
            return e;
        }
        e.riuscito = true;
        e.codice = *codice;
    } catch (const Errore&) {
        e.messaggio = QStringLiteral("Connessione non disponibile");
    }
    return e;
}

EsitoInvio InviaTicket(ServerProduttore& server, const DatiTicket& ticket, const http::Progresso& progresso)
{
    try {
        return server.InviaTicket(ticket, progresso).stato == 200 ? EsitoInvio::Inviato : EsitoInvio::Rifiutato;
    } catch (const Errore&) {
        return EsitoInvio::Errore;
    }
}

} // namespace vx::services
