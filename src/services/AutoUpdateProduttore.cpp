/*
 * Adapts the web server client to the request interface of the update: each override forwards to
 * m_server, and Da repacks the HTTP replies field by field. Errors thrown by the client pass
 * through untouched.
 */
#include "services/AutoUpdateProduttore.h"

#include "services/ServerProduttore.h"

namespace vx::services {

namespace {

RispostaAggiornamento Da(const http::Risposta& r)
{
    return {r.stato, r.corpo, r.lunghezza, r.url};
}

} // namespace

bool ServerAggiornamentoProduttore::Raggiungibile()
{
    return m_server.Raggiungibile();
}

RispostaAggiornamento ServerAggiornamentoProduttore::ControllaVersione()
{
    return Da(m_server.ControllaVersione());
}

RispostaAggiornamento ServerAggiornamentoProduttore::Dimensione(const QUrl& link)
{
    return Da(m_server.DimensioneInstaller(link));
}

RispostaAggiornamento ServerAggiornamentoProduttore::Scarica(const QUrl& link, QIODevice& file,
                                                             const ProgressoAggiornamento& progresso)
{
    // Stays empty when no callback was given: wrapping an empty function would yield one that
    // looks set and throws when called.
    http::Progresso p;
    if (progresso)
        p = [progresso](qint64 fatti, qint64 totale) { return progresso(fatti, totale); };
    return Da(m_server.ScaricaInstaller(link, file, p));
}

} // namespace vx::services
