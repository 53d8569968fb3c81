#pragma once
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

namespace vx {

class Archivio;

// What the documents-register report lists: the states ticked (none ticked: every
// document) and the contact shown first.
struct OpzioniRegistroDocumenti {
    bool completati = false;
    bool daConsegnare = true;
    bool daVerificare = true;
    bool emailPrimaria = false; // "E-MAIL" chosen: the e-mail first, the telephone when it is empty
};

// The printed word of a document state; empty for a value without one.
QString TestoStatoDocumento(const QVariant& stato);

// The documents of every taxpayer of the archive (register order), with the taxpayer's
// name and contact, the document's name, state and note, on the framed page.
report::Documento RegistroDocumentiReport(const Archivio& archivio, const OpzioniRegistroDocumenti& opzioni);

// Writes it as "REGISTRO DOCUMENTI.PDF" in TempPath and opens it (not registered).
QString EseguiStampaRegistro(const Archivio& archivio, const OpzioniRegistroDocumenti& opzioni);

} // namespace vx
