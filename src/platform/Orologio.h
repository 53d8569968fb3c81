#pragma once
#include <QDate>
#include <QDateTime>

namespace vx {

// Source of "today" and "now". Everything that needs the current date asks the clock
// in use (OrologioCorrente), so tests can fix it. "Today" is not the tax year.
class Orologio {
public:
    virtual ~Orologio() = default;
    virtual QDate oggi() { return adesso().date(); }
    virtual QDateTime adesso() = 0;
};

class OrologioDiSistema : public Orologio {
public:
    QDate oggi() override { return QDate::currentDate(); }
    QDateTime adesso() override { return QDateTime::currentDateTime(); }
};

// A clock standing still at a given moment.
class OrologioFisso : public Orologio {
public:
    explicit OrologioFisso(const QDateTime& momento) : m_momento(momento) {}
    explicit OrologioFisso(const QDate& giorno) : m_momento(giorno.startOfDay()) {}
    void imposta(const QDateTime& momento) { m_momento = momento; }
    QDate oggi() override { return m_momento.date(); }
    QDateTime adesso() override { return m_momento; }

private:
    QDateTime m_momento;
};

// The clock in use: the system clock unless another one was set.
Orologio& OrologioCorrente();
// Sets the clock in use (not owned); nullptr goes back to the system clock.
void ImpostaOrologio(Orologio* orologio);

// Sets a clock for the length of a scope and puts the previous one back afterwards.
class OrologioImpostato {
public:
    explicit OrologioImpostato(Orologio& orologio);
    ~OrologioImpostato();
    OrologioImpostato(const OrologioImpostato&) = delete;
    OrologioImpostato& operator=(const OrologioImpostato&) = delete;

private:
    Orologio* m_precedente;
};

} // namespace vx
