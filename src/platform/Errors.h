#pragma once
#include <QString>
#include <stdexcept>

namespace vx {

// Base of every error the program raises; the message is the Italian text shown to the user.
class Errore : public std::runtime_error {
public:
    explicit Errore(const QString& messaggio)
        : std::runtime_error(messaggio.toStdString()), m_messaggio(messaggio) {}
    const QString& messaggio() const noexcept { return m_messaggio; }

private:
    QString m_messaggio;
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
