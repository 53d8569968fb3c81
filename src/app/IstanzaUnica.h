#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vx {

// One running copy of the program per user and settings file. The first copy holds a
// lock file and listens on a local socket (reachable by the same user only); a later copy
// finds the lock taken, tells the first one to come to the front and ends.
class IstanzaUnica : public QObject {
    Q_OBJECT
public:
    explicit IstanzaUnica(const QString& chiave, QObject* parent = nullptr);
    ~IstanzaUnica() override;

    // Key of the installation: the user and the settings file (canonical path).
    static QString ChiaveInstallazione(const QString& fileImpostazioni);

    // True when this is the first copy: it keeps the lock and listens from now on.
    bool primaIstanza();
    // Asks the first copy to come to the front, waiting up to attesaMs for it to listen.
    // True when it was told.
    bool avvisaPrimaIstanza(int attesaMs = 5000);

    QString nomeServer() const { return m_nome; }
    QString fileBlocco() const;

signals:
    // Another copy asked this one to come to the front.
    void attivazioneRichiesta();

private:
    QString m_nome;
    std::unique_ptr<QLockFile> m_blocco;
    QLocalServer m_server;
};

} // namespace vx
