#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace vx::test {

// Plays the outside studio program's tray process on its local socket, in a thread of its
// own: it greets every connection with its version line and answers each request by
// writing the answer file into the TempPath the request names and sending the answer
// line on the same connection.
class ProgrammaStudioFinto {
public:
    struct Comportamento {
        QByteArray saluto = "QIRA 1.0.9.0\n"; // empty: the tray says nothing
        QByteArray xml;                        // the answer file's content
        bool rispondi = true;                  // answer the request
        bool rispostaPrimaDellaRichiesta = false; // an answer line right after the greeting
        int risposteInPiu = 0;                 // answer lines sent after the answer
        bool accessoATutti = false;            // the socket file open to every user
    };

    // Listens on `percorso` (the program's socket path, imports::PercorsoSocketQIRA) until destroyed.
    ProgrammaStudioFinto(Comportamento comportamento, const QString& percorso);
    ~ProgrammaStudioFinto();
    ProgrammaStudioFinto(const ProgrammaStudioFinto&) = delete;
    ProgrammaStudioFinto& operator=(const ProgrammaStudioFinto&) = delete;

    bool inAscolto() const;
    // The request lines received, in order.
    QStringList richieste() const;
    // Sends one more answer line on every open connection.
    void inviaRisposta();

    struct Stato;

private:
    std::shared_ptr<Stato> m_stato;
};

} // namespace vx::test
