/*
 * Fills and draws the fillable F24 slips. CompilaPosizioniModificabile turns taxpayer data and IMU
 * lines into a flat list of values, one for each row of POSIZIONIMOD, so the order and the count
 * of its pushes are the contract with that table. DisegnaCampiF24 makes form fields of the rows on
 * three pages and gives totals, balances and signs JavaScript that the PDF viewer runs when an
 * amount changes. StampaPDFModificabile hands both to the common slip printer.
 */
#include "f24/F24Modificabile.h"

#include "core/Archivio.h"
#include "platform/Arrotonda.h"
#include "platform/pdf/ModuloPdf.h"
#include "tax/CodiciTributo.h"


namespace vx::f24 {

using pdf::Allineamento;

namespace {

// Used both to recognise a role's prefix and to build the six addends of the final balance, so a
// name added here also enters that sum.
const char* const Sezioni[] = {"ERARIO", "INPS", "REGIONI", "ICI", "INAIL", "ALTRI"};

QString Virgolette(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The section prefix of a role ("ICI" of "ICI-TOTALE-DEBITI"); empty when none.
QString Sezione(const QString& variabile)
{
    // The hyphen is part of the test: ICI-SALDO gives ICI, while SALDO-FINALE has no section and
    // gives an empty string.
    for (const char* s : Sezioni)
        if (variabile.startsWith(QLatin1String(s) + QLatin1Char('-')))
            return QString::fromLatin1(s);
    return {};
}

} // namespace

// The second argument of AFNumber_Format is the separator style: 1 writes 1234.50 and 3 writes
// 1234,50, both without thousands separator. Any character other than a full stop selects the
// comma.
QString ScriptFormatoNumerico(QChar separatore)
{
    return separatore == QLatin1Char('.') ? QStringLiteral("AFNumber_Format(2, 1, 0, 0, \"\", true)")
                                          : QStringLiteral("AFNumber_Format(2, 3, 0, 0, \"\", true)");
}

QString ScriptFormatoSaldo(QChar separatore)
{
    return separatore == QLatin1Char('.') ? QStringLiteral("AFNumber_Format(2, 1, -1, 0, \"\", true)")
                                          : QStringLiteral("AFNumber_Format(2, 3, -1, 0, \"\", true)");
}

QString ScriptTastoNumerico() { return QStringLiteral("AFNumber_Keystroke(2, 2, 0, 0, \"\", true)"); }

// Runs as validation of the totals and balances, so a zero result leaves the box empty.
// ScriptSegno allows for this by testing for an empty text before it converts to a number.
QString ScriptZeroVuoto() { return QStringLiteral("if (event.value == 0) event.value = \"\";"); }

QString ScriptSegno(const QString& campoSaldo)
{
    // The balance field must already hold its new value when this runs. 12.50 gives +, -0.40 gives
    // -, and an empty or zero balance leaves s1 empty and so clears an earlier sign.
    return QStringList{
        QStringLiteral("var v1 = this.getField(%1).value;").arg(Virgolette(campoSaldo)),
        QStringLiteral("var s1 = \"\";"),
        QStringLiteral("if (v1.toString().length > 0) {"),
        QStringLiteral("  var n1 = Number(v1);"),
        QStringLiteral("  if (n1 < 0) {"),
        QStringLiteral("    s1 = \"-\";"),
        QStringLiteral("  } else if (n1 > 0) {"),
        QStringLiteral("    s1 = \"+\";"),
        QStringLiteral("  }"),
        QStringLiteral("}"),
        QStringLiteral("event.value = String(s1);"),
    }
        .join(QStringLiteral("\r\n"));
}

QString NomeCampoF24(const Posizione& riga, int posizione, int slip, int documento)
{
    // With slip 1 and document 0 the suffix is 1_0, and the unnamed row at place 11 is CAMPO111_0.
    // Without the hyphen, place 1 on slip 11 would get the very same name; with it, that box is
    // CAMPO1-11_0.
    const QString d = QStringLiteral("%1_%2").arg(slip).arg(documento);
    if (!riga.variabile.isEmpty())
        return riga.variabile + d;
    return QStringLiteral("CAMPO%1%2%3").arg(posizione).arg(slip >= 11 ? QStringLiteral("-") : QString(), d);
}

// posizione restarts on every page, so that a box on page 2 or 3 can take the name it has on page
// 1 and belong to the same field. The scripts rely on the order of the rows: addends before the
// total of their section, a sign right before its balance.
void DisegnaCampiF24(pdf::DocumentoPdf& copia, QVector<Posizione>& righe, int slip, int documento, QChar separatore)
{
    pdf::ModuloPdf modulo(copia);
    modulo.impostaNeedAppearances(true);
    const QString d = QStringLiteral("%1_%2").arg(slip).arg(documento);
    const QString formato = ScriptFormatoNumerico(separatore), formatoSaldo = ScriptFormatoSaldo(separatore);
    QStringList ordine;
    for (int pagina = 1; pagina <= 3; ++pagina) {
        int posizione = 1;
        // Names of the addends met since the last total, as a quoted list for the script; the next
        // total row of that kind uses the list up.
        QString debiti, crediti;
        auto aggiungiA = [](QString& lista, const QString& nome) {
            if (!lista.isEmpty())
                lista += QStringLiteral(", ");
            lista += Virgolette(nome);
        };
        QString segnoInAttesa; // a sign is calculated after the balance that follows it
        for (int i = 0; i < righe.size(); ++i) {
            Posizione& r = righe[i];
            // The IBAN stays on page 1. Since r refers to the caller's row, clearing it also
            // changes the vector passed in; page 1 has been drawn by then.
            if (pagina >= 2 && r.nomeCampo.contains(QLatin1String("IBAN"))) {
                r.stringa.clear();
                if (r.nomeCampo == QLatin1String("IBAN"))
                    continue;
            }
            pdf::CampoPdf c;
            c.nome = NomeCampoF24(r, posizione, slip, documento);
            c.valore = r.stringa;
            if (r.nomeCampo.contains(QLatin1String("SEX")) || r.nomeCampo.contains(QLatin1String("L/C")))
                c.valore = r.stringa.left(1);
            c.tipo = r.tipo == 3 ? pdf::TipoCampo::CasellaSpunta : pdf::TipoCampo::Testo;
            if (r.quanti > 0) {
                c.lunghezzaMassima = r.quanti;
                c.pettine = true;
            }
            if (r.giustifica == QLatin1String("SINISTRA"))
                c.allineamento = Allineamento::Sinistra;
            else if (r.giustifica == QLatin1String("CENTRO"))
                c.allineamento = Allineamento::Centro;
            else if (r.giustifica == QLatin1String("DESTRA"))
                c.allineamento = Allineamento::Destra;
            c.carattere = pdf::CarattereDaNumero(r.font);
            c.punti = r.nomeCampo == QLatin1String("IBAN") ? 10 : 0;

            const QString v = r.variabile;
            const QString s = Sezione(v);
            bool calcolato = false;
            bool segno = false;
            // Not shown, but the hidden credit total multiplies by this field, so it has to exist
            // on the slip.
            if (v == QLatin1String("NEGATIVO")) {
                c.nascosto = true;
            } else if (v.contains(QLatin1String("ADDENDO"))) {
                c.azioni.tasto = ScriptTastoNumerico();
                c.azioni.formato = formato;
                if (v.contains(QLatin1String("DEBITO")))
                    aggiungiA(debiti, c.nome);
                if (v.contains(QLatin1String("CREDITO")))
                    aggiungiA(crediti, c.nome);
            } else if (v.contains(QLatin1String("HIDE"))) {
                c.nascosto = true;
                c.stampabile = false;
                c.azioni.tasto = ScriptTastoNumerico();
                c.azioni.formato = formato;
                if (!s.isEmpty() && v == s + QLatin1String("-TOTALE-CREDITI-HIDE")) {
                    // The credit total times NEGATIVO: with -1 there, credits of 30.00 become
                    // -30.00, which the balance can simply add.
                    c.azioni.calcolo = QStringLiteral("AFSimple_Calculate(\"PRD\", new Array (%1, %2));")
                                           .arg(Virgolette(QStringLiteral("NEGATIVO") + d), Virgolette(s + QLatin1String("-TOTALE-CREDITI") + d));
                    calcolato = true;
                }
            } else if (!s.isEmpty() && (v == s + QLatin1String("-TOTALE-DEBITI") || v == s + QLatin1String("-TOTALE-CREDITI"))) {
                const bool deb = v.endsWith(QLatin1String("DEBITI"));
                c.solaLettura = true;
                c.azioni.convalida = ScriptZeroVuoto();
                c.azioni.tasto = ScriptTastoNumerico();
                c.azioni.formato = formato;
                // The reference picks the list to use, which is then emptied, so the next section
                // starts without the addends of this one.
                QString& lista = deb ? debiti : crediti;
                c.azioni.calcolo = QStringLiteral("AFSimple_Calculate(\"SUM\", new Array (%1));").arg(lista);
                lista.clear();
                if (!deb)
                    c.valore.clear();
                calcolato = true;
            } else if (v.contains(QLatin1String("SALDO")) && !v.contains(QLatin1String("FINALE"))) {
                c.solaLettura = true;
                if (v.contains(QLatin1String("-SEGNOSALDO"))) {
                    // The script finds the balance by the next row's nomeCampo, so the row after a
                    // sign must be that sign's balance.
                    const QString seguente = i + 1 < righe.size() ? righe[i + 1].nomeCampo : QString();
                    c.azioni.calcolo = ScriptSegno(seguente + d);
                    segno = true;
                } else {
                    c.azioni.tasto = ScriptTastoNumerico();
                    c.azioni.formato = formatoSaldo;
                    // Debits of 100.00 and negated credits of -30.00 give 70.00. A balance without
                    // a section prefix gets no calculation script.
                    if (!s.isEmpty())
                        c.azioni.calcolo = QStringLiteral("AFSimple_Calculate(\"SUM\", new Array (%1, %2));")
                                               .arg(Virgolette(s + QLatin1String("-TOTALE-DEBITI") + d),
                                                    Virgolette(s + QLatin1String("-TOTALE-CREDITI-HIDE") + d));
                    c.azioni.convalida = ScriptZeroVuoto();
                    calcolato = true;
                }
            } else if (v == QLatin1String("SALDO-FINALE")) {
                c.solaLettura = true;
                c.azioni.tasto = ScriptTastoNumerico();
                c.azioni.formato = formatoSaldo;
                QStringList saldi;
                for (const char* sez : Sezioni)
                    saldi << Virgolette(QString::fromLatin1(sez) + QLatin1String("-SALDO") + d);
                c.azioni.calcolo = QStringLiteral("AFSimple_Calculate(\"SUM\", new Array (%1));").arg(saldi.join(QStringLiteral(", ")));
                calcolato = true;
            }
            // Asked before aggiungi creates the name. Repeats on pages 2 and 3 are not new, so a
            // field enters the calculation order once.
            const bool nuovo = !modulo.esiste(c.nome);
            modulo.aggiungi(c, pagina, {r.colonna - 0.5, r.riga - 2.5, r.dim, 5});
            if (nuovo) {
                // The rows bring the sign before its balance, but the sign script needs the new
                // balance. The name therefore waits for the next calculated field: rows
                // ICI-SEGNOSALDO, ICI-SALDO give the order ICI-SALDO, ICI-SEGNOSALDO.
                if (segno) {
                    segnoInAttesa = c.nome;
                } else if (calcolato) {
                    ordine << c.nome;
                    if (!segnoInAttesa.isEmpty()) {
                        ordine << segnoInAttesa;
                        segnoInAttesa.clear();
                    }
                }
            }
            ++posizione;
        }
        if (!segnoInAttesa.isEmpty())
            ordine << segnoInAttesa;
    }
    modulo.impostaOrdineCalcolo(ordine);
}

DisegnoSlip DisegnoModificabile(int documento, QChar separatore)
{
    return [documento, separatore](pdf::DocumentoPdf& copia, QVector<Posizione>& righe, int numero) {
        DisegnaCampiF24(copia, righe, numero, documento, separatore);
    };
}

// ---- The fillable slips of the F24 entry routine ----

ValoriModelloF24 CompilaPosizioniModificabile(const AnagraficaF24& a, const std::vector<LineaIMU>& linee, size_t& prossima,
                                              QChar separatore)
{
    // Each push fills the next row, so the branches below must push as many values as their
    // alternatives; one more or less would shift whatever follows.
    std::vector<ValorePosizione> v;
    auto testo = [&](const QString& t) { v.push_back({t, 0}); };
    auto vuoti = [&](int n) {
        for (int i = 0; i < n; ++i)
            testo(QString());
    };
    auto importo = [&](double x) {
        QString t = QString::number(ArrotondaDecimali(x, 2), 'f', 2);
        t.replace(QLatin1Char('.'), separatore);
        testo(t);
    };

    testo(QStringLiteral("-1"));
    testo(a.delega);
    testo(a.agenzia);
    testo(a.provincia);
    testo(a.codiceFiscale.leftJustified(16, u' '));
    testo(QString());
    testo(a.cognome);
    if (a.persona) {
        testo(a.nome);
        testo(a.dataNascita.isValid() ? a.dataNascita.toString(QStringLiteral("ddMMyyyy")) : QString());
        // an empty SESSO gives no sex
        QString sesso;
        if (!a.sesso.trimmed().isEmpty())
            sesso = a.sesso.trimmed().compare(QLatin1String("MASCHILE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("M")
                                                                                                     : QStringLiteral("F");
        testo(sesso);
        testo(a.luogoNascita);
        testo(a.provinciaNascita.rightJustified(2, u' '));
    } else {
        // Five values, like the five of a natural person above.
        vuoti(4);
        testo(QStringLiteral("  "));
    }
    testo(a.comuneDomicilio);
    testo(a.provinciaDomicilio.rightJustified(2, u' '));
    testo(a.indirizzoDomicilio.trimmed());
    testo(a.codiceFiscaleCoobbligato.leftJustified(16, u' '));
    testo(a.codiceCoobbligato.rightJustified(2, u' '));
    vuoti(107); // the sections before the IMU section

    double totale = 0, detrazioni = 0;
    for (int g = 0; g < LineePerModello; ++g) {
        // prossima belongs to the caller and moves on with each line used. Five lines with four to
        // a slip: the first call stops at 4, the second takes the last line and fills three blank
        // groups of eleven values, as many as a real line has.
        if (prossima < linee.size()) {
            const LineaIMU& l = linee[prossima++];
            testo(l.codiceComune.leftJustified(4, u' '));
            testo(l.ravvedimento ? QStringLiteral("X") : QString());
            testo(QString());
            testo(l.acconto ? QStringLiteral("Yes") : QString());
            testo(l.saldo ? QStringLiteral("Yes") : QString());
            testo(QString::number(l.numeroImmobili));
            testo(l.codiceTributo);
            testo(RateazioneTributo(l.codiceTributo));
            testo(l.anno);
            importo(l.importo);
            testo(QString());
            totale += l.importo;
            // The deduction is not printed on the line but gathered for the single box after the
            // lines.
            detrazioni += l.detrazione;
        } else {
            testo(QStringLiteral("    "));
            vuoti(9);
            testo(QStringLiteral("  "));
        }
    }
    totale = ArrotondaDecimali(totale, 2);
    detrazioni = ArrotondaDecimali(detrazioni, 2);
    importo(detrazioni);
    // The slip holds amounts of the IMU section alone, so the same total serves as section debit,
    // section balance and, further down, final balance.
    importo(totale);
    vuoti(2);
    testo(QStringLiteral("+"));
    importo(totale);
    vuoti(50); // the sections after the IMU section
    importo(totale);
    QString iban = a.iban;
    iban.remove(u' ');
    // An Italian IBAN of 27 characters without its first two leaves the 25 of the box; an empty
    // one becomes 25 spaces.
    testo(iban.mid(2).toUpper().leftJustified(25, u' '));
    return {std::move(v), totale, detrazioni};
}

void StampaPDFModificabile(CorsaModelloF24& corsa)
{
    StampaModello stampa;
    stampa.tabella = TabellaPosizioniModificabile;
    stampa.modificabile = true;
    // Neither callback is given a separator: both take the default comma, as the values and the
    // field formats have to agree. nModCount becomes the document number in the field names, which
    // keeps the slips of several documents apart.
    StampaSlipF24(
        corsa, stampa,
        [](const AnagraficaF24& anagrafica, const std::vector<LineaIMU>& linee, size_t& prossima) {
            return CompilaPosizioniModificabile(anagrafica, linee, prossima);
        },
        DisegnoModificabile(corsa.argomenti.nModCount));
}

} // namespace vx::f24
