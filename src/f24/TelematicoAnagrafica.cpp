/*
 * Turns the current row of a db::Table into the SoggettoTelematico data of a telematic F24
 * payment, for the taxpayer and for the intermediary. Both entry points start from LeggiSoggetto,
 * which reads the nature first because it decides which other columns are read. They then add the
 * fiscal domicile and the normalised IBAN. Rows are read where the table's cursor stands, so the
 * caller positions it beforehand.
 */
#include "f24/TelematicoAnagrafica.h"

#include "core/Routines.h"
#include "platform/Table.h"

namespace vx::f24 {

namespace {

QString Testo(db::Table& t, const char* campo)
{
    return t.fieldByName(QString::fromLatin1(campo)).asString().trimmed();
}

QString Unisci(const QString& a, const QString& b)
{
    // The outer trim drops the joining blank when one part is empty: "Via Roma" with no number
    // stays "Via Roma".
    return (a + u' ' + b).trimmed();
}

QString Natura(db::Table& t)
{
    // A blank or unknown nature counts as a legal person.
    return Testo(t, "NATURA") == PersonaFisica ? PersonaFisica : PersonaGiuridica;
}

// What taxpayers and intermediaries keep alike: code, name and nature, then the birth
// data of a natural person or the registered office of a legal one.
SoggettoTelematico LeggiSoggetto(db::Table& t)
{
    SoggettoTelematico s;
    s.natura = Natura(t);
    s.codFis = Testo(t, "CODFIS");
    s.cognomeRagSoc = Testo(t, "COGNOME-RAGSOC");
    if (s.personaFisica()) {
        s.nome = Testo(t, "NOME");
        // One letter is kept and upper-cased, so "maschile" becomes "M".
        s.sesso = MaiuscoleAZ(Testo(t, "SESSO").left(1));
        s.ddinas = t.fieldByName(QStringLiteral("DDINAS")).asDate();
        s.ldinas = Testo(t, "LDINAS");
        s.pdinas = Testo(t, "PDINAS");
    } else {
        s.lSedeLegale = Testo(t, "LSEDELEG");
        s.pSedeLegale = Testo(t, "PSEDELEG");
        s.iSedeLegale = Testo(t, "ISEDELEG");
        s.capSedeLegale = Testo(t, "CAPSEDELEG");
    }
    return s;
}

} // namespace

AnagraficaTelematica PreparaAnagrafica(db::Table& soggetti, const QDate& oggi)
{
    AnagraficaTelematica a;
    a.contribuente = LeggiSoggetto(soggetti);
    SoggettoTelematico& c = a.contribuente;
    if (c.personaFisica()) {
        c.lFiscale = Testo(soggetti, "LDIRES");
        c.pFiscale = Testo(soggetti, "PDIRES");
        c.iFiscale = Unisci(Testo(soggetti, "IDIRES"), Testo(soggetti, "NCIVICODIRES"));
        c.capFiscale = Testo(soggetti, "CAPDIRES");
    } else {
        // LeggiSoggetto has already filled the registered office for this nature, so it is copied
        // rather than read again.
        c.lFiscale = c.lSedeLegale;
        c.pFiscale = c.pSedeLegale;
        c.iFiscale = Unisci(c.iSedeLegale, Testo(soggetti, "NCIVICOSEDELEG"));
        c.capFiscale = c.capSedeLegale;
    }
    c.iban = NormalizzaIban(Testo(soggetti, "IBAN"));
    a.dataVersamento = oggi;
    return a;
}

SoggettoTelematico CaricaIntermediario(db::Table& intermediari)
{
    SoggettoTelematico s = LeggiSoggetto(intermediari);
    s.lFiscale = Testo(intermediari, "LFISCALE");
    s.pFiscale = Testo(intermediari, "PFISCALE");
    s.iFiscale = Testo(intermediari, "IFISCALE");
    s.capFiscale = Testo(intermediari, "CAPFISCALE");
    s.iban = NormalizzaIban(Testo(intermediari, "IBAN"));
    s.telefono = Testo(intermediari, "TELEFONO");
    s.email = Testo(intermediari, "EMAIL");
    return s;
}

} // namespace vx::f24
