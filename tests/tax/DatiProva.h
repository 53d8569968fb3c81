/*
 * Builds test archives row by row through the table layer, in the folders named by SystemPath and
 * DataPath. Ids tie the rows together: a taxpayer's id goes into its properties, and a property's
 * id into its ownership and use periods. A property names its municipality by text, so that text
 * must equal ComuneProva::nome for the two to meet. The helpers open their own tables and post
 * before returning, so a test can add rows in between without disturbing its own cursors. The
 * structs carry defaults, so a test states just the values it is about.
 */
#pragma once
// Rows of municipalities, rates, taxpayers, properties and periods written into the
// tables of a scratch installation.
#include "core/Archivio.h"
#include "core/Globali.h"
#include "support/Installazione.h"
#include "tax/CalcoloIMU.h"
#include "core/Tabelle.h"
#include "platform/Table.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

namespace vx::test {

inline Archivio ArchivioDi(const InstallazioneProva& i)
{
    // The folders go by position and must follow the member order of Cartelle; the last two stay
    // empty.
    return Archivio(Cartelle{i.bin, i.temp, i.testi, i.dati, i.sistema, {}, {}});
}

// A late-payment correction that runs what the test gives it.
struct RavvedimentoProva : RicalcoloRavvedimento {
    // May be left empty, in which case the correction does nothing. Calling an empty std::function
    // would throw, hence the test before the call.
    std::function<void(db::Table&, qint64)> fai;
    void RicalcolaRavvedimento(db::Table& riepilogo, qint64 idSoggetto) override
    {
        if (fai)
            fai(riepilogo, idSoggetto);
    }
};

// Day first, as dates are written in Italy, and the reverse of QDate's own order.
inline QDate G(int giorno, int mese, int anno = 2021)
{
    return QDate(anno, mese, giorno);
}

inline QVariant DataO(const QDate& d)
{
    // An empty date becomes an empty QVariant, so that an open period is stored as a missing value
    // and not as an invalid date.
    return d.isValid() ? QVariant(d) : QVariant();
}

struct ComuneProva {
    QString nome;
    int delibera2021 = 1;
    int esenteTA = 0;
    bool isolaMinore = false;
};

struct AliquotaProva {
    QString descrizione;
    // An optional without a value leaves its column unassigned, which is not the same as a rate of
    // 0. {"ALTRI FABBRICATI", 1.06, std::nullopt} gives a row with a 2021 rate and none for 2020.
    std::optional<double> aliquota;     // 2021
    std::optional<double> aliquota2020;
    std::optional<double> detrazioni = std::nullopt;
    std::optional<double> detrazioni2020 = std::nullopt;
    bool quotaStatale = false;
};

inline qint64 AggiungiComune(const ComuneProva& c, std::initializer_list<AliquotaProva> aliquote = {})
{
    db::Table comuni, ali;
    ApriTabella(comuni, SystemPath, QString(), "COMUNI");
    comuni.append();
    comuni["COMUNE"] = c.nome;
    comuni["PROVINCIA"] = "RM";
    comuni["DELIBERA2021"] = c.delibera2021;
    comuni["ESENTETA"] = c.esenteTA;
    comuni["ISOLAMINORE"] = c.isolaMinore;
    comuni.post();
    // Read after post(), when the row has its number; the rate rows below need it as IDCOMUNE.
    const qint64 id = comuni.lastAutoInc();
    ApriTabella(ali, SystemPath, QString(), "ALIQUOTE");
    for (const auto& a : aliquote) {
        ali.append();
        ali["IDCOMUNE"] = id;
        ali["DESCRIZIONE"] = a.descrizione;
        if (a.aliquota)
            ali["ALIQUOTA"] = *a.aliquota;
        if (a.aliquota2020)
            ali["ALIQUOTA2020"] = *a.aliquota2020;
        if (a.detrazioni)
            ali["DETRAZIONI"] = *a.detrazioni;
        if (a.detrazioni2020)
            ali["DETRAZIONI2020"] = *a.detrazioni2020;
        ali["QUOTASTATALE"] = a.quotaStatale;
        ali.post();
    }
    return id;
}

inline qint64 AggiungiSoggetto(const QString& cognome)
{
    db::Table s;
    ApriTabella(s, DataPath, QString(), "SOGGETTI");
    s.append();
    s["COGNOME-RAGSOC"] = cognome;
    s["NATURA"] = "PERSONA FISICA";
    s.post();
    return s.lastAutoInc();
}

struct ImmobileProva {
    // The defaults describe an ordinary property: in ROMA, category A/2, worth 100,000, with no
    // exemption and no simple input.
    QString comune = "ROMA";
    QString catasto = "NCEU";
    QString categoria = "A/2";
    double valore = 100000;
    bool terrenoImpAgricolo = false;
    bool terrenoZA = false;
    bool accontoAli2021 = false;
    bool porzioneAbPrinc = false;
    bool daNonConteggiare = false;
    bool esenteAcconto = false;
    bool esenteSaldo = false;
    bool simpleInput = false;
    double simpleQuota = 0;
    QString simpleTipo{};
    int simpleNumeroTeste = 0;
    double simpleRiduzionePerc = 0;
};

inline qint64 AggiungiImmobile(qint64 idSoggetto, const ImmobileProva& i, int ordine = 0)
{
    db::Table t;
    ApriTabella(t, DataPath, QString(), "IMMOBILI");
    t.append();
    t["IDSOGGETTO"] = idSoggetto;
    t["COMUNE"] = i.comune;
    t["CATASTO"] = i.catasto;
    t["CATEGORIA"] = i.categoria;
    t["VALORE"] = i.valore;
    t["TERRENOIMPAGRICOLO"] = i.terrenoImpAgricolo;
    t["TERRENOZA"] = i.terrenoZA;
    t["ACCONTOALI2021"] = i.accontoAli2021;
    t["PORZIONEABPRINC"] = i.porzioneAbPrinc;
    t["DANONCONTEGGIARE"] = i.daNonConteggiare;
    t["ESENTEACCONTO2021"] = i.esenteAcconto;
    t["ESENTESALDO2021"] = i.esenteSaldo;
    t["SIMPLEINPUT"] = i.simpleInput;
    t["SIMPLEQUOTA"] = i.simpleQuota;
    t["SIMPLETIPO"] = i.simpleTipo;
    t["SIMPLENUMEROTESTE"] = i.simpleNumeroTeste;
    t["SIMPLERIDUZIONEPERC"] = i.simpleRiduzionePerc;
    t.post();
    const qint64 id = t.lastAutoInc();
    // A second edit is needed because the id, which is the default order, is not known until the
    // first post. With ordine 0 and id 12 the column gets 12; with ordine 3 it gets 3.
    t.edit();
    t["ORDINE"] = ordine ? ordine : id;
    t.post();
    return id;
}

inline void AggiungiProvenienza(qint64 idImmobile, double quota, const QDate& acquisto = {}, const QDate& vendita = {})
{
    db::Table t;
    ApriTabella(t, DataPath, QString(), "PROVENIENZA");
    t.append();
    t["IDIMMOBILE"] = idImmobile;
    t["QUOTA"] = quota;
    // Left out, both dates are empty, which describes an ownership with no known start or end.
    t["DDIACQ"] = DataO(acquisto);
    t["DDIVEN"] = DataO(vendita);
    t.post();
}

inline void AggiungiUtilizzo(qint64 idImmobile, const QString& uso, const QDate& dal = {}, const QDate& al = {},
                             double riduzione = 0, int teste = 0)
{
    db::Table t;
    ApriTabella(t, DataPath, QString(), "UTILIZZO");
    t.append();
    t["IDIMMOBILE"] = idImmobile;
    t["UTILIZZO"] = uso;
    t["UTILIZZODAL"] = DataO(dal);
    t["UTILIZZOAL"] = DataO(al);
    t["RIDUZIONEPERC"] = riduzione;
    // A count of 0 leaves the column unassigned, so a test cannot store an explicit 0 through this
    // helper.
    if (teste)
        t["NUMEROTESTE"] = teste;
    t.post();
}

} // namespace vx::test
