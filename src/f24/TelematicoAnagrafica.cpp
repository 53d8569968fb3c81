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
    return (a + u' ' + b).trimmed();
}

QString Natura(db::Table& t)
{
    return Testo(t, "NATURA") == PersonaFisica ? PersonaFisica : PersonaGiuridica;
}

} // namespace

AnagraficaTelematica PreparaAnagrafica(db::Table& soggetti, const QDate& oggi)
{
    AnagraficaTelematica a;
    SoggettoTelematico& c = a.contribuente;
    c.natura = Natura(soggetti);
    c.codFis = Testo(soggetti, "CODFIS");
    c.cognomeRagSoc = Testo(soggetti, "COGNOME-RAGSOC");
    if (c.personaFisica()) {
        c.nome = Testo(soggetti, "NOME");
        c.sesso = MaiuscoleAZ(Testo(soggetti, "SESSO").left(1));
        c.ddinas = soggetti.fieldByName(QStringLiteral("DDINAS")).asDate();
        c.ldinas = Testo(soggetti, "LDINAS");
        c.pdinas = Testo(soggetti, "PDINAS");
        c.lFiscale = Testo(soggetti, "LDIRES");
        c.pFiscale = Testo(soggetti, "PDIRES");
        c.iFiscale = Unisci(Testo(soggetti, "IDIRES"), Testo(soggetti, "NCIVICODIRES"));
        c.capFiscale = Testo(soggetti, "CAPDIRES");
    } else {
        c.lSedeLegale = Testo(soggetti, "LSEDELEG");
        c.pSedeLegale = Testo(soggetti, "PSEDELEG");
        c.iSedeLegale = Testo(soggetti, "ISEDELEG");
        c.capSedeLegale = Testo(soggetti, "CAPSEDELEG");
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
    SoggettoTelematico s;
    s.codFis = Testo(intermediari, "CODFIS");
    s.cognomeRagSoc = Testo(intermediari, "COGNOME-RAGSOC");
    s.natura = Natura(intermediari);
    if (s.personaFisica()) {
        s.nome = Testo(intermediari, "NOME");
        s.sesso = MaiuscoleAZ(Testo(intermediari, "SESSO").left(1));
        s.ddinas = intermediari.fieldByName(QStringLiteral("DDINAS")).asDate();
        s.ldinas = Testo(intermediari, "LDINAS");
        s.pdinas = Testo(intermediari, "PDINAS");
    } else {
        s.lSedeLegale = Testo(intermediari, "LSEDELEG");
        s.pSedeLegale = Testo(intermediari, "PSEDELEG");
        s.iSedeLegale = Testo(intermediari, "ISEDELEG");
        s.capSedeLegale = Testo(intermediari, "CAPSEDELEG");
    }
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
