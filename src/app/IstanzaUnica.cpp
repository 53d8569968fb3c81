/*
 * Keeps one running copy per key with a lock file and a local socket, both named after that key.
 * The first copy takes the lock in primaIstanza and then listens; a later one fails there and
 * sends one line with avvisaPrimaIstanza, which the first copy turns into the attivazioneRichiesta
 * signal. The lock alone decides who is first; the socket only carries the request.
 */
#include "IstanzaUnica.h"
#include "core/ui/Gestori.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace vx {

namespace {
// The newline is part of the protocol: the receiver waits for a whole line and compares it with
// the newline included.
constexpr char Messaggio[] = "ATTIVA\n";
}

QString IstanzaUnica::ChiaveInstallazione(const QString& fileImpostazioni)
{
    // canonicalFilePath gives an empty string for a file that does not exist, hence the absolute
    // path as fallback.
    QFileInfo info(fileImpostazioni);
    const QString percorso = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray origine = QByteArray::number(qulonglong(::getuid())) + '\n' + percorso.toUtf8();
    // 24 of the 64 hex digits, or 96 bits, keep the socket and lock names short.
    return QString::fromLatin1(QCryptographicHash::hash(origine, QCryptographicHash::Sha256).toHex().left(24));
}

IstanzaUnica::IstanzaUnica(const QString& chiave, QObject* parent)
    : QObject(parent), m_nome(QStringLiteral("vantix-imu2021-") + chiave)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    Collega(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server.nextPendingConnection()) {
            Collega(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            Collega(s, &QLocalSocket::readyRead, this, [this, s] {
                // One readyRead may bring half a line or several; an incomplete line stays in the
                // socket until the next signal.
                while (s->canReadLine())
                    if (s->readLine() == QByteArray(Messaggio))
                        emit attivazioneRichiesta();
            });
        }
    });
}

IstanzaUnica::~IstanzaUnica()
{
    m_server.close();
    if (m_blocco)
        m_blocco->unlock();
}

QString IstanzaUnica::fileBlocco() const
{
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath();
    return QDir(cartella).filePath(m_nome + QStringLiteral(".lock"));
}

bool IstanzaUnica::primaIstanza()
{
    if (m_blocco && m_blocco->isLocked())
        return true;
    auto blocco = std::make_unique<QLockFile>(fileBlocco());
    blocco->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (!blocco->tryLock(0))
        return false;
    // Holding the lock shows that no other copy is alive, so the leftover socket name can be
    // removed below.
    m_blocco = std::move(blocco);
    // a socket left by a copy that did not end cleanly
    QLocalServer::removeServer(m_nome);
    // A failed listen is only logged: this copy stays the first, but later ones cannot reach it.
    if (!m_server.listen(m_nome))
        qWarning("Impossibile ricevere le richieste di altre copie del programma: %s", qPrintable(m_server.errorString()));
    return true;
}

bool IstanzaUnica::avvisaPrimaIstanza(int attesaMs)
{
    QElapsedTimer t;
    t.start();
    // The first copy may hold the lock and not listen yet, so the connection is retried; one
    // attempt is made even when attesaMs is 0.
    do {
        QLocalSocket s;
        s.connectToServer(m_nome);
        if (s.waitForConnected(500)) {
            s.write(Messaggio);
            s.flush();
            while (s.bytesToWrite() > 0 && s.waitForBytesWritten(1000)) {
            }
            const bool scritto = s.bytesToWrite() == 0;
            s.disconnectFromServer();
            if (s.state() != QLocalSocket::UnconnectedState)
                s.waitForDisconnected(500);
            return scritto;
        }
        QThread::msleep(100);
    } while (t.elapsed() < attesaMs);
    return false;
}

} // namespace vx
