#pragma once
#include "platform/Http.h"

#include <QString>

namespace vx {

// The rates archive of the maker's web server as the rates update sees it. Both calls
// throw http::ErroreHttp when no reply came (no connection, cut reply, deadline, cancel);
// a reply with any status is returned for the caller to judge.
class InterfacciaServerAliquote {
public:
    virtual ~InterfacciaServerAliquote() = default;
    // The listing of the rates files; the transfer is cut after `scadenzaMs`.
    virtual http::Risposta ElencoAliquote(int scadenzaMs) = 0;
    // The rates file of the municipality with cadastral code `codice`.
    virtual http::Risposta FileAliquote(const QString& codice) = 0;
    // Ends the pending transfer (its call throws).
    virtual void Annulla() = 0;
};

} // namespace vx
