#pragma once
#include <QString>
#include <stdexcept>

namespace vx {

// Base of every error the program raises. The message is the Italian text shown to the
// user; the detail (SQL text, engine message, system error) is for the log only.
class Errore : public std::runtime_error {
public:
    explicit Errore(const QString& messaggio, const QString& dettaglio = {})
        : std::runtime_error(messaggio.toStdString()), m_messaggio(messaggio), m_dettaglio(dettaglio) {}
    const QString& messaggio() const noexcept { return m_messaggio; }
    const QString& dettaglio() const noexcept { return m_dettaglio; }

private:
    QString m_messaggio;
    QString m_dettaglio;
};

// Errors of the table layer (missing table, corrupt file, wrong password, read-only folder...).
class ErroreDatabase : public Errore {
public:
    using Errore::Errore;
};

// Missing or unreadable settings file / key.
class ErroreImpostazioni : public Errore {
public:
    using Errore::Errore;
};

// Text that does not convert (number, date).
class ErroreConversione : public Errore {
public:
    using Errore::Errore;
};

} // namespace vx
