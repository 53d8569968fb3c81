/*
 * Turns a drawn report into a PDF or RTF file and draws the framed page that worksheets share. The
 * EseguiStampa overloads and EseguiStampaElenco meet in the one taking a Documento, which gets its
 * base name from BaseStampa and leaves the file handling to ProduciDocumento, passing it a
 * callback that writes the content. StampaPaginaIncorniciata is separate: it runs inside a
 * report's new-page handler and leaves the stops and position ready for body lines.
 */
#include "reports/Stampe.h"

#include "core/Archivio.h"
#include "core/Documenti.h"
#include "platform/Table.h"

namespace vx {

using namespace report;

QString NomeSoggettoStampa(const QString& cognome, const QString& nome)
{
    // An empty cognome leaves a leading blank, which BaseStampa trims off.
    return cognome.trimmed() + u' ' + nome;
}

QString BaseStampa(const Archivio& archivio, const RichiestaStampa& r)
{
    const QString cartella = r.cartellaSoggetto ? CartellaDocumenti(archivio, r.idSoggetto) : archivio.cartelle().temp;
    if (!r.conNomeSoggetto) {
        // archivio is const here, so AddNomeAStampe is turned off on a local Archivio, and
        // BaseDocumento gets that one with an empty name.
        Archivio senzaNome = archivio;
        senzaNome.opzioni().addNomeAStampe = false;
        return BaseDocumento(senzaNome, cartella, r.titolo, QString());
    }
    return BaseDocumento(archivio, cartella, r.titolo, r.nomeSoggetto.trimmed());
}

QString EseguiStampa(const Archivio& archivio, const Documento& documento, const RichiestaStampa& r)
{
    RichiestaDocumento d;
    // The folder comes from r.idSoggetto even when registra is false and the id passed on below is
    // 0: a file can land in a taxpayer's folder without being registered.
    d.base = BaseStampa(archivio, r);
    d.estensione = r.formato == FormatoStampa::Rtf ? QStringLiteral("RTF") : QStringLiteral("PDF");
    d.sostituisciSenzaChiedere = true;
    d.proponiNome = false;
    d.perUtente = true;
    d.idSoggetto = r.registra ? r.idSoggetto : 0; // no taxpayer: nothing registered
    d.documenti = r.documenti;
    d.attesaMs = r.attesaMs;
    return ProduciDocumento(archivio, d, [&](const QString& percorso) {
        // The same test chose the extension above; a new format needs both places changed.
        if (r.formato == FormatoStampa::Rtf)
            SalvaRtf(documento, percorso);
        else
            SalvaPdf(documento, percorso);
    });
}

QString EseguiStampa(const Archivio& archivio, Report& report, const RichiestaStampa& r)
{
    return EseguiStampa(archivio, report.Esegui(), r);
}

QString EseguiStampaElenco(const Archivio& archivio, const Documento& documento, const QString& titolo)
{
    RichiestaStampa r;
    r.titolo = titolo;
    // The default is true and has to be switched off, as there is no taxpayer to find a folder
    // for.
    r.cartellaSoggetto = false;
    r.registra = false;
    return EseguiStampa(archivio, documento, r);
}

QString RagioneSocialeStudio(const Archivio& archivio)
{
    db::Table t;
    archivio.apri(t, Cartella::Sistema, QStringLiteral("INTESTAZIONE"));
    t.first();
    return t.isEmpty() ? QString() : t.fieldByName(QStringLiteral("RAGIONESOCIALE")).asString();
}

void StampaPaginaIncorniciata(Report& rp, const PaginaIncorniciata& p, double W)
{
    const double L = rp.LeftMargin();
    const double T = rp.TopMargin();
    const double B = rp.PageHeight() - rp.BottomMargin();
    const QColor grigio(128, 128, 128);

    rp.SetFontSize(rp.font().punti - 2);
    rp.SetFontColor(grigio);
    rp.PushTabs();
    rp.ClearTabs();
    // Two halves of the width, the first aligned left and the second right; head and foot differ
    // in the side of their rule.
    auto stopsTesta = [&](unsigned regola) {
        rp.SetTab(L, Giustifica::Sinistra, W / 2, 5, regola);
        rp.SetTab(std::nullopt, Giustifica::Destra, W / 2, 5, regola);
    };
    stopsTesta(BordoSotto);
    rp.Home();
    rp.PrintTab(p.intestazioneSinistra);
    rp.PrintTab(p.intestazioneDestra);
    rp.NewLine();
    rp.SetYPos(rp.FooterY());
    rp.ClearTabs();
    stopsTesta(BordoSopra);
    rp.PrintTab(p.ragioneSociale);
    rp.PrintTab(QStringLiteral("Pagina ") + QString::number(rp.CurrentPage()) + QStringLiteral(" di ")
                + Report::TotalPagesText());
    rp.PopTabs();
    // The restored stops are dropped as well, because the body's own are laid from p.colonne
    // below.
    rp.ClearTabs();
    rp.SetFontColor(QColor(0, 0, 0));
    rp.SetFontSize(rp.font().punti + 2);

    rp.MoveTo(L, T + 5);
    rp.LineTo(L + W, T + 5);
    rp.LineTo(L + W, B - 5);
    rp.LineTo(L, B - 5);
    rp.LineTo(L, T + 5);
    double x = L;
    for (const ColonnaCornice& c : p.colonne) {
        // Rules fall on running sums: from a margin of 15, widths 60 and 10 give rules at 75 and
        // 85.
        x += c.larghezza;
        rp.MoveTo(x, T + 5);
        rp.LineTo(x, B - 5);
    }
    rp.MoveTo(L, T + 15);
    rp.LineTo(L + W, T + 15);

    rp.SetBold(true);
    x = L;
    for (const ColonnaCornice& c : p.colonne) {
        StampaTestoInRiquadro(rp, c.didascalia, 2, x, x + c.larghezza, T + 11, false, true);
        x += c.larghezza;
    }
    // The first stop is fixed at the left margin and the others are given no position, just their
    // width.
    for (size_t i = 0; i < p.colonne.size(); ++i)
        rp.SetTab(i == 0 ? std::optional<double>(L) : std::nullopt, p.colonne[i].giustifica, p.colonne[i].larghezza, 5);
    rp.SetBold(false);
    // Body lines end at the frame's bottom rule, which leaves the strip below it to the foot.
    rp.SetBodyBottom(B - 5);
    rp.SetYPos(T + 19);
    rp.ResetTab();
}

} // namespace vx
