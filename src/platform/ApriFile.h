#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vx {

// Outcome of a request to the desktop.
enum class EsitoApertura {
    Riuscita,
    FileNonTrovato,
    AccessoNegato,
    NessunProgrammaAssociato, // no viewer or browser took the file or address
    IndirizzoNonValido,       // not an http(s) address, or an empty one
    AvvioFallito,             // the program could not be started
};

// Opens documents, web pages and programs through the desktop. Paths and arguments travel
// as separate values (never through a shell command line).
class InterfacciaApriFile {
public:
    virtual ~InterfacciaApriFile() = default;
    // The file with the program the desktop associates with its type.
    virtual EsitoApertura ApriFile(const QString& percorso) = 0;
    // An http or https address in the default browser.
    virtual EsitoApertura ApriIndirizzo(const QUrl& indirizzo) = 0;
    // A program with its arguments, detached from this process.
    virtual EsitoApertura AvviaProgramma(const QString& programma, const QStringList& argomenti) = 0;
};

// The desktop's default viewer (QDesktopServices) and QProcess with an argument vector.
class ApriFileDesktop : public InterfacciaApriFile {
public:
    EsitoApertura ApriFile(const QString& percorso) override;
    EsitoApertura ApriIndirizzo(const QUrl& indirizzo) override;
    EsitoApertura AvviaProgramma(const QString& programma, const QStringList& argomenti) override;
};

// True for a non-empty http or https address with a host.
bool IndirizzoWebValido(const QUrl& indirizzo);

// The implementation in use. Until one is set, a headless one that opens nothing and
// answers AvvioFallito (tests never reach the desktop by accident).
InterfacciaApriFile& ApriFileCorrente();
// Sets the implementation in use (not owned); nullptr goes back to the headless one.
void ImpostaApriFile(InterfacciaApriFile* apri);

// Sets an implementation for the length of a scope and puts the previous one back.
class ApriFileImpostato {
public:
    explicit ApriFileImpostato(InterfacciaApriFile& apri);
    ~ApriFileImpostato();
    ApriFileImpostato(const ApriFileImpostato&) = delete;
    ApriFileImpostato& operator=(const ApriFileImpostato&) = delete;

private:
    InterfacciaApriFile* m_precedente;
};

} // namespace vx
