/*
 * Runs a QLocalServer on a worker thread and shares one Stato object between that thread and the
 * test thread. The constructor starts the thread and waits on a semaphore until listening has been
 * tried. From then on the sockets belong to the worker, which records each request line and, if
 * told to answer, writes the file and then the line. The test thread reads results under the
 * mutex, and reaches the sockets by having a call run on the worker.
 */
#include "support/ProgrammaStudioFinto.h"

#include "imports/ProgrammaStudio.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

namespace vx::test {

// comportamento and percorso are set before the thread starts and only read afterwards, so they
// need no lock; mutex guards richieste, inAscolto and connessioni.
struct ProgrammaStudioFinto::Stato {
    Comportamento comportamento;
    QString percorso;
    mutable QMutex mutex;
    QStringList richieste;
    bool inAscolto = false;
    QSemaphore pronto;
    QThread* thread = nullptr;
    QObject* contesto = nullptr; // lives in the thread
    // Sockets delete themselves after disconnecting; QPointer turns such an entry into null
    // instead of leaving it dangling.
    QList<QPointer<QLocalSocket>> connessioni;
};

namespace {

QByteArray Risposta()
{
    return QByteArray::number(imports::MessaggioQIRA) + '\n';
}

void Richiesta(ProgrammaStudioFinto::Stato& st, QLocalSocket* s, const QByteArray& riga)
{
    const QString testo = QString::fromUtf8(riga.trimmed());
    {
        QMutexLocker l(&st.mutex);
        st.richieste << testo;
    }
    if (!st.comportamento.rispondi)
        return;
    // "32771 <handle> <TempPath>"
    const QString temp = testo.section(QLatin1Char(' '), 2);
    // The path is everything from the third field on, so "32771 5 /tmp/a b" gives "/tmp/a b" with
    // its blank.
    QFile f(QDir(temp).filePath(QString::fromLatin1(imports::FileRispostaQIRA)));
    // With an empty path QDir would mean the working directory, and the file would land there.
    if (!temp.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(st.comportamento.xml);
        f.close();
    }
    // The file is closed before this line goes out, so a client that reads it on the signal finds
    // the whole content.
    s->write(Risposta());
    for (int i = 0; i < st.comportamento.risposteInPiu; ++i)
        s->write(Risposta());
    s->flush();
}

} // namespace

ProgrammaStudioFinto::ProgrammaStudioFinto(Comportamento comportamento, const QString& percorso)
    : m_stato(std::make_shared<Stato>())
{
    m_stato->comportamento = std::move(comportamento);
    m_stato->percorso = percorso;
    std::shared_ptr<Stato> st = m_stato;
    m_stato->thread = QThread::create([st] {
        QLocalServer server;
        QObject contesto;
        st->contesto = &contesto;
        server.setSocketOptions(st->comportamento.accessoATutti ? QLocalServer::WorldAccessOption : QLocalServer::UserAccessOption);
        // On Unix a socket file left behind by a crashed process would make listen fail.
        QLocalServer::removeServer(st->percorso);
        {
            QMutexLocker l(&st->mutex);
            st->inAscolto = server.listen(st->percorso);
        }
        QObject::connect(&server, &QLocalServer::newConnection, &contesto, [&server, st] {
            while (QLocalSocket* s = server.nextPendingConnection()) {
                {
                    QMutexLocker l(&st->mutex);
                    st->connessioni << s;
                }
                QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QLocalSocket::readyRead, s, [st, s] {
                    while (s->canReadLine())
                        Richiesta(*st, s, s->readLine());
                });
                s->write(st->comportamento.saluto);
                if (st->comportamento.rispostaPrimaDellaRichiesta)
                    s->write(Risposta());
                s->flush();
            }
        });
        QEventLoop ciclo;
        st->pronto.release();
        ciclo.exec(); // until QThread::quit
        st->contesto = nullptr;
        server.close();
    });
    m_stato->thread->start();
    m_stato->pronto.acquire();
}

ProgrammaStudioFinto::~ProgrammaStudioFinto()
{
    // The thread must have finished before its QThread is deleted, hence quit, wait, delete.
    m_stato->thread->quit();
    m_stato->thread->wait();
    delete m_stato->thread;
}

bool ProgrammaStudioFinto::inAscolto() const
{
    QMutexLocker l(&m_stato->mutex);
    return m_stato->inAscolto;
}

QStringList ProgrammaStudioFinto::richieste() const
{
    QMutexLocker l(&m_stato->mutex);
    return m_stato->richieste;
}

void ProgrammaStudioFinto::inviaRisposta()
{
    std::shared_ptr<Stato> st = m_stato;
    // Sockets may be used only in their own thread. The blocking call returns once the lines are
    // written, and would deadlock if made from that thread.
    QMetaObject::invokeMethod(
        st->contesto,
        [st] {
            QMutexLocker l(&st->mutex);
            for (const QPointer<QLocalSocket>& s : st->connessioni)
                if (s && s->state() == QLocalSocket::ConnectedState) {
                    s->write(Risposta());
                    s->flush();
                }
        },
        Qt::BlockingQueuedConnection);
}

} // namespace vx::test
