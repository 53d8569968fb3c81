#pragma once
#include "services/AutoUpdate.h"

namespace vx {
class ServerProduttore;
}

namespace vx::services {

// The update's requests through the client of the maker's web server.
class ServerAggiornamentoProduttore : public InterfacciaServerAggiornamento {
public:
    explicit ServerAggiornamentoProduttore(ServerProduttore& server) : m_server(server) {}
    bool Raggiungibile() override;
    RispostaAggiornamento ControllaVersione() override;
    RispostaAggiornamento Dimensione(const QUrl& link) override;
    RispostaAggiornamento Scarica(const QUrl& link, QIODevice& file, const ProgressoAggiornamento& progresso) override;

private:
    ServerProduttore& m_server;
};

} // namespace vx::services
