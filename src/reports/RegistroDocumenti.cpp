/*
 * Prints the register of documents as a framed table and turns a stored state number into its
 * printed word. The report opens the documents and the taxpayers, narrows the documents to the
 * ticked states, and then walks them once, looking up each one's taxpayer for name and contact.
 * The drawing callbacks hold references to local variables, so the document has to be produced by
 * Esegui before the function returns.
 */
#include "reports/RegistroDocumenti.h"

#include "core/Archivio.h"
#include "platform/Filter.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "reports/Stampe.h"

namespace vx {

using namespace report;

QString TestoStatoDocumento(const QVariant& stato)
{
    // A null converts to 0, which would print as COMPLETATO, so it is turned away before the
    // switch.
    if (stato.isNull() || !stato.isValid())
        return {};
    switch (stato.toInt()) {
    case 0: return QStringLiteral("COMPLETATO");
    case 1: return QStringLiteral("DA CONSEGNARE");
    case 2: return QStringLiteral("DA VERIFICARE");
    default: return {};
    }
}

Documento RegistroDocumentiReport(const Archivio& archivio, const OpzioniRegistroDocumenti& o)
{
    db::Table documenti, soggetti;
    archivio.apri(documenti, Cartella::Dati, QStringLiteral("DOCUMENTI"));
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    db::Filter filtro;
    const auto aggiungi = [&](bool spuntato, int stato) {
        if (!spuntato)
            return;
        const db::Filter f = db::Filter::eq(QStringLiteral("STATO"), stato);
        // The first ticked state becomes the filter and later ones are joined by OR: with the
        // default options the result is STATO 1 or STATO 2.
        filtro = filtro.isEmpty() ? f : (filtro || f);
    };
    aggiungi(o.completati, 0);
    aggiungi(o.daConsegnare, 1);
    aggiungi(o.daVerificare, 2);
    if (!filtro.isEmpty()) {
        documenti.setFilter(filtro);
        documenti.setFiltered(true);
    }
    const QString primario = o.emailPrimaria ? QStringLiteral("EMAIL") : QStringLiteral("TELEFONO");
    const QString secondario = o.emailPrimaria ? QStringLiteral("TELEFONO") : QStringLiteral("EMAIL");

    PaginaIncorniciata pagina;
    pagina.intestazioneSinistra = QStringLiteral("REGISTRO DOCUMENTI");
    pagina.ragioneSociale = RagioneSocialeStudio(archivio);
    pagina.colonne = {{QStringLiteral("Soggetto"), 50, Giustifica::Sinistra},
                      {QStringLiteral("Recapito/Contatto"), 45, Giustifica::Sinistra},
                      {QStringLiteral("Documento"), 70, Giustifica::Sinistra},
                      {QStringLiteral("Stato"), 25, Giustifica::Sinistra},
                      {QStringLiteral("Note"), 77, Giustifica::Sinistra}};
    Report r(Unita::Millimetri, Orientamento::Orizzontale);
    r.SetMargins(15, 15, 15, 15);
    // Set in BeforePrint, where the page size can be asked for, and read by OnNewPage.
    double area = 0;
    r.BeforePrint = [&](Report& rp) {
        area = rp.PageWidth() - rp.LeftMargin() - rp.RightMargin();
        rp.SetFont(QStringLiteral("Arial"), 7);
    };
    r.OnNewPage = [&](Report& rp) { StampaPaginaIncorniciata(rp, pagina, area); };
    r.OnPrint = [&](Report& rp) {
        for (documenti.first(); !documenti.eof(); documenti.next()) {
            if (rp.LinesLeft() < 3)
                rp.NewPage();
            // An unmatched taxpayer still fills two empty cells, so that the document's name stays
            // in the third column.
            if (soggetti.locate(QStringLiteral("IDUNICO"), documenti["IDSOGGETTO"].value())) {
                rp.PrintTab((soggetti["COGNOME-RAGSOC"].asString().trimmed() + u' ' + soggetti["NOME"].asString()).trimmed());
                const QString contatto = soggetti[primario].asString();
                // The other contact is printed only when the preferred one is empty.
                rp.PrintTab(contatto.isEmpty() ? soggetti[secondario].asString() : contatto);
            } else {
                rp.PrintTab(QString());
                rp.PrintTab(QString());
            }
            rp.PrintTab(documenti["NOMEDOC"].asString());
            rp.PrintTab(TestoStatoDocumento(documenti["STATO"].value()));
            rp.PrintTab(documenti["NOTE"].asString());
            rp.NewLine();
        }
    };
    return r.Esegui();
}

QString EseguiStampaRegistro(const Archivio& archivio, const OpzioniRegistroDocumenti& opzioni)
{
    const Documento doc = RegistroDocumentiReport(archivio, opzioni);
    return EseguiStampaElenco(archivio, doc, QStringLiteral("\\REGISTRO DOCUMENTI"));
}

} // namespace vx
