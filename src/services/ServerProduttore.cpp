/*
 * Builds every request to the web server and runs it through the single HTTP client m_client. The
 * base addresses come from the installation settings: one serves the rates archive, the other the
 * version check and the tickets, while installer requests use the link they are given. Indirizzo
 * joins base and path, and values typed by users go through Codifica first. Short requests have an
 * overall time limit, whereas transfers of files are limited only by inactivity. Status codes are
 * not judged here but left to the callers.
 */
#include "ServerProduttore.h"

#include "platform/Settings.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace vx {

namespace {

QUrl Base(const QString& testo)
{
    const QUrl u(testo.trimmed());
    if (!u.isValid() || u.host().isEmpty() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return {};
    return u;
}

// Encodes the reserved characters too, so a value cannot end its parameter or add a path segment:
// "a&b" becomes "a%26b" and "/" becomes "%2F".
QString Codifica(const QString& valore)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valore));
}

} // namespace

IndirizziServerProduttore IndirizziServerProduttore::DaImpostazioni(const Impostazioni& impostazioni)
{
    IndirizziServerProduttore out;
    out.aliquote = Base(impostazioni.installazione(QString::fromLatin1(ImpostazioneServerAliquote)));
    out.sicuro = Base(impostazioni.installazione(QString::fromLatin1(ImpostazioneServerProduttore)));
    out.fileCA = impostazioni.installazione(QString::fromLatin1(ImpostazioneCertificatiServer)).trimmed();
    return out;
}

ServerProduttore::ServerProduttore(IndirizziServerProduttore indirizzi) : m_indirizzi(std::move(indirizzi))
{
    // Done in the constructor so that the extra authorities are in place before the first request.
    if (!m_indirizzi.fileCA.isEmpty())
        m_client.aggiungiCertificatiCA(m_indirizzi.fileCA);
}

ServerProduttore::~ServerProduttore() = default;

QUrl ServerProduttore::Indirizzo(const QUrl& base, const QString& percorsoEQuery)
{
    // Without this the path alone would form a relative address with no host.
    if (base.isEmpty())
        return {};
    QString testo = base.toString(QUrl::FullyEncoded);
    while (testo.endsWith(QLatin1Char('/')))
        testo.chop(1);
    return QUrl(testo + percorsoEQuery, QUrl::StrictMode);
}

http::Risposta ServerProduttore::ElencoAliquote(int scadenzaMs)
{
    http::OpzioniRichiesta op;
    // The caller chooses this limit, unlike the other short requests, which use m_scadenzaMs.
    op.scadenzaMs = scadenzaMs;
    return m_client.get(Indirizzo(m_indirizzi.aliquote, QStringLiteral("/vexbin/getdir.aspx?dir=archivi/vq4/2021")), op);
}

http::Risposta ServerProduttore::FileAliquote(const QString& codice)
{
    http::OpzioniRichiesta op;
    op.scadenzaMs = m_scadenzaMs;
    return m_client.get(Indirizzo(m_indirizzi.aliquote, QStringLiteral("/archivi/vq4/2021/") + Codifica(codice) + QStringLiteral(".xml")), op);
}

bool ServerProduttore::Raggiungibile(int ms) const
{
    if (m_indirizzi.aliquote.isEmpty())
        return false;
    // Nothing is sent: opening the connection is the whole test. The wait blocks the calling
    // thread for up to ms, and abort then drops the socket at once, even if it is still
    // connecting.
    QTcpSocket s;
    s.connectToHost(m_indirizzi.aliquote.host(), quint16(m_indirizzi.aliquote.port(80)));
    const bool ok = s.waitForConnected(ms);
    s.abort();
    return ok;
}

http::Risposta ServerProduttore::ControllaVersione()
{
    http::OpzioniRichiesta op;
    op.scadenzaMs = m_scadenzaMs;
    return m_client.get(Indirizzo(m_indirizzi.sicuro, QStringLiteral("/vexbin/update.aspx?prodotto=%1&versione=%2&anno=%3")
                                                          .arg(CodiceProdotto)
                                                          .arg(QString::fromLatin1(VersioneProgramma), QString::fromLatin1(AnnoEdizione))),
                        op);
}

http::Risposta ServerProduttore::DimensioneInstaller(const QUrl& link)
{
    QUrl u = link;
    u.setUserInfo({});
    http::OpzioniRichiesta op;
    op.scadenzaMs = m_scadenzaMs;
    return m_client.head(u, op);
}

http::Risposta ServerProduttore::ScaricaInstaller(const QUrl& link, QIODevice& file, const http::Progresso& progresso)
{
    http::OpzioniRichiesta op;
    // A fixed limit would break off a large installer on a slow line. Zero lifts it, and the
    // transfer fails only after m_scadenzaMs (60 seconds) without data.
    op.scadenzaMs = 0;          // as long as bytes keep coming
    op.inattivitaMs = m_scadenzaMs;
    // The body is written to the caller's device, which must stay open and alive until the call
    // returns.
    op.destinazione = &file;
    op.progressoRicezione = progresso;
    return m_client.get(link, op);
}

http::Risposta ServerProduttore::LoginTicket(const QString& email, const QString& password)
{
    http::OpzioniRichiesta op;
    op.scadenzaMs = m_scadenzaMs;
    return m_client.get(Indirizzo(m_indirizzi.sicuro, QStringLiteral("/vexbin/insertticket.aspx?mode=login&email=") + Codifica(email)
                                                          + QStringLiteral("&password=") + Codifica(password)),
                        op);
}

http::Risposta ServerProduttore::InviaTicket(const DatiTicket& ticket, const http::Progresso& progressoInvio)
{
    // Numbers travel as decimal text and strings as UTF-8; only the problem text declares its
    // charset, as it is the free text of the ticket.
    QList<http::ParteMultipart> parti;
    parti.append({QStringLiteral("email"), ticket.email.toUtf8(), {}, {}, {}});
    parti.append({QStringLiteral("licenza"), ticket.licenza.toUtf8(), {}, {}, {}});
    parti.append({QStringLiteral("codicequentora"), QByteArray::number(ticket.codiceQuentora), {}, {}, {}});
    parti.append({QStringLiteral("prodotto"), QByteArray::number(CodiceProdotto), {}, {}, {}});
    parti.append({QStringLiteral("problema"), ticket.problema.toUtf8(), {}, "text/plain; charset=utf-8",
                  {{"Content-Transfer-Encoding", "8bit"}}});
    // A missing attachment is not an error: the ticket goes out without that part.
    if (!ticket.allegato.isEmpty() && QFileInfo(ticket.allegato).isFile())
        parti.append({QStringLiteral("allegato"), {}, ticket.allegato, "application/octet-stream", {}});
    http::OpzioniRichiesta op;
    // As for the installer, the upload may last as long as data keeps moving.
    op.scadenzaMs = 0;
    op.inattivitaMs = m_scadenzaMs;
    op.progressoInvio = progressoInvio;
    return m_client.postMultipart(Indirizzo(m_indirizzi.sicuro, QStringLiteral("/vexbin/insertticket.aspx?mode=insert")), parti, op);
}

} // namespace vx
