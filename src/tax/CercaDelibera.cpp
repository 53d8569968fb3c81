/*
 * Asks a web service for a municipality's tax deliberations, picks one PDF link out of the
 * returned HTML page, and opens or saves that document. The settings become a service record kept
 * once for the process; a search posts a form until it gets a page, scans it, then acts on the
 * link found. The link must start with the prefix built for the same year as the form, so a
 * document filed under another year is not accepted. Until a service is set its addresses are
 * empty, no request is sent and the search returns false.
 */
#include "CercaDelibera.h"

#include "core/Archivio.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "platform/ApriFile.h"
#include "platform/Http.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"

#include <QDir>
#include <QSaveFile>

namespace vx {

namespace {

// Built at the first call, so code running during static initialization can already use it.
ServizioDelibere& Corrente()
{
    static ServizioDelibere s;
    return s;
}

const QString kPercorsoModulo = QStringLiteral("/finanze2/dipartimentopolitichefiscali/fiscalitalocale/IUC_newDF/risultato.htm");
const QString kCartellaDocumenti = QStringLiteral("/dipartimentopolitichefiscali/fiscalitalocale/tributi_locali/dati/");
const QString kRegolamento = QStringLiteral("CIMUNIC");

QUrl Base(const QString& testo)
{
    const QUrl u(testo.trimmed());
    if (!u.isValid() || u.host().isEmpty() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return {};
    return u.adjusted(QUrl::StripTrailingSlash);
}

// The link rule: from the first occurrence of the prefix (or the start) 200 characters,
// cut 4 characters after the lower-case code.
QString EstraiLink(const QString& testo, const QString& prefisso, const QString& codice)
{
    // With code "a123", the text ".../2021/a123.pdf">" is cut to ".../2021/a123.pdf": the 4 extra
    // characters are the length of ".pdf". A name with anything between code and extension loses
    // its ending here and is refused later.
    const qsizetype p = testo.indexOf(prefisso);
    QString s = testo.mid(p < 0 ? 0 : p, 200);
    const qsizetype c = s.indexOf(codice);
    if (c >= 0)
        s = s.left(c + codice.size() + 4);
    return s;
}

// When the prefix is missing, EstraiLink returns text from the start of its input, which the first
// test turns away. The other tests refuse a cut that ran across markup, and a ".." that would step
// out of the year's folder.
bool LinkAmmesso(const QString& link, const QString& prefisso)
{
    if (!link.startsWith(prefisso) || !link.endsWith(QLatin1String(".pdf")))
        return false;
    for (QChar c : link)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    const QUrl u(link, QUrl::StrictMode);
    return u.isValid() && !u.path().contains(QLatin1String(".."));
}

} // namespace

ServizioDelibere ServizioDelibere::DaImpostazioni(const Impostazioni& impostazioni)
{
    ServizioDelibere s;
    s.indirizzo = Base(impostazioni.installazione(QString::fromLatin1(ImpostazioneServizioDelibere)));
    s.documenti = Base(impostazioni.installazione(QString::fromLatin1(ImpostazioneDocumentiDelibere)));
    if (s.documenti.isEmpty() && !s.indirizzo.isEmpty()) {
        s.documenti = s.indirizzo;
        s.documenti.setScheme(QStringLiteral("http"));
        s.documenti.setPort(-1);
    }
    s.fileCA = impostazioni.installazione(QStringLiteral("CertificatiCAServer")).trimmed();
    return s;
}

// Empty when no document base is set, and the scan then finds nothing.
QString ServizioDelibere::PrefissoDocumenti(int anno) const
{
    if (documenti.isEmpty())
        return {};
    return documenti.toString(QUrl::StripTrailingSlash) + kCartellaDocumenti + QString::number(anno) + QLatin1Char('/');
}

const ServizioDelibere& ServizioDelibereCorrente()
{
    return Corrente();
}

void ImpostaServizioDelibere(const ServizioDelibere& servizio)
{
    Corrente() = servizio;
}

EsitoScansioneDelibera ScansionaPaginaDelibere(const QString& pagina, const QString& codice, const QString& prefisso, bool rigaIMU)
{
    EsitoScansioneDelibera e;
    e.rigaIMU = rigaIMU;
    const QString cod = MinuscoleAZ(codice);
    if (pagina.isEmpty() || cod.isEmpty() || prefisso.isEmpty() || !pagina.contains(cod)
        || MaiuscoleAZ(pagina).contains(QLatin1String("NON CI SONO DELIBERE ALIQUOTE PER IL COMUNE SELEZIONATO")))
        return e;
    // Leaves `e` untouched on failure, so a wider text can be tried afterwards.
    auto prova = [&](const QString& testo) {
        const QString link = EstraiLink(testo, prefisso, cod);
        if (!link.contains(QLatin1String(".pdf")) || !LinkAmmesso(link, prefisso))
            return false;
        e.trovata = true;
        e.link = link;
        e.regolamento = MaiuscoleAZ(link).contains(kRegolamento);
        return true;
    };
    // Each marker is looked up at its first occurrence only, and the first whose 300 characters
    // hold no CIMUNIC is used. If every marker present leads to a regulation, the whole page is
    // searched, so a regulation can still come back, flagged as such.
    if (rigaIMU) {
        static const QString marche[] = {QStringLiteral(">IMU</td>"), QStringLiteral(">IMU+TASI</td>"), QStringLiteral(">IMU+TARI+TASI</td>")};
        bool presente = false;
        QString frammento;
        for (const QString& m : marche) {
            const qsizetype i = pagina.indexOf(m);
            if (i < 0)
                continue;
            presente = true;
            const QString f = pagina.mid(i, 300);
            if (!MaiuscoleAZ(f).contains(kRegolamento)) {
                frammento = f;
                break;
            }
        }
        if (presente)
            prova(frammento.isEmpty() ? pagina : frammento);
    }
    // This is the only search when `rigaIMU` came in false. A hit turns the flag on, so a found
    // link has it set in either case.
    if (!e.trovata && prova(pagina))
        e.rigaIMU = true;
    return e;
}

bool CercaDeliberaIMU(const Archivio& archivio, const ServizioDelibere& servizio, const QString& codice, const QString& comune,
                      bool mostra, bool salva, bool rigaIMU, bool annoPrecedente)
{
    const int anno = annoPrecedente ? 2020 : 2021;
    QList<QPair<QString, QString>> campi = {{QStringLiteral("cc"), codice},
                                            {QStringLiteral("lista"), QStringLiteral("1")},
                                            {QStringLiteral("cm"), MinuscoleAZ(comune)},
                                            {QStringLiteral("r"), QStringLiteral("1")},
                                            {QStringLiteral("anno"), QString::number(anno)},
                                            {QStringLiteral("tributo"), QStringLiteral("IUC")},
                                            {QStringLiteral("tipodoc"), QString()}};
    if (!annoPrecedente)
        campi.append({QStringLiteral("pagina"), QString()});

    http::ClientHttp client;
    QString pagina;
    if (!servizio.indirizzo.isEmpty()) {
        try {
            if (!servizio.fileCA.isEmpty())
                client.aggiungiCertificatiCA(servizio.fileCA);
        } catch (const http::ErroreHttp&) {
            // the service is still tried with the system's authorities
        }
        const QUrl url(servizio.indirizzo.toString(QUrl::StripTrailingSlash) + kPercorsoModulo);
        http::OpzioniRichiesta op;
        op.scadenzaMs = servizio.scadenzaMs;
        // Tries follow one another without a pause and stop at the first non-empty body; an error
        // status or an empty body uses up a try. A page saying there are no deliberations is not
        // empty, so it ends the loop too.
        for (int i = 0; i < servizio.tentativi && pagina.isEmpty(); ++i) {
            try {
                const http::Risposta r = client.postModulo(url, campi, op);
                if (r.ok())
                    pagina = QString::fromUtf8(r.corpo);
            } catch (const http::ErroreHttp&) {
                // every error counts as an empty answer
            }
        }
    }

    const EsitoScansioneDelibera e = ScansionaPaginaDelibere(pagina, codice, servizio.PrefissoDocumenti(anno), rigaIMU);
    // A search asked without the IMU row that finds nothing shows no message.
    if (mostra && e.rigaIMU) {
        if (e.trovata && e.regolamento) {
            if (ChiediConferma(QStringLiteral("Delibera IMU non trovata. Visualizzare il regolamento comunale?"), Pulsante::No))
                ApriFileCorrente().ApriIndirizzo(QUrl(e.link));
        } else if (e.trovata) {
            ApriFileCorrente().ApriIndirizzo(QUrl(e.link));
        } else {
            MostraInformazione(QStringLiteral("Delibera IMU non trovata"));
        }
    }
    if (salva && e.rigaIMU && e.trovata) {
        try {
            const QString cartella = UnisciPercorso(archivio.cartelle().temp, QStringLiteral("DELIBERE"));
            CreaCartella(cartella);
            QString nome = NomeFileSicuro(comune).trimmed();
            // A name of "." would give "..pdf", so it falls back to the code as an empty name
            // does.
            if (nome.isEmpty() || nome == QLatin1String("."))
                nome = codice.isEmpty() ? QStringLiteral("DELIBERA") : NomeFileSicuro(codice);
            // QSaveFile replaces the target only at commit, so a failed download leaves an earlier
            // PDF of that municipality as it was.
            QSaveFile file(QDir(cartella).filePath(nome + QStringLiteral(".pdf")));
            if (file.open(QIODevice::WriteOnly)) {
                http::OpzioniRichiesta op;
                op.scadenzaMs = 0;
                op.inattivitaMs = servizio.scadenzaMs;
                op.destinazione = &file;
                if (client.get(QUrl(e.link), op).ok())
                    file.commit();
            }
        } catch (const Errore&) {
            // a failed download is silent
        }
    }
    // Does not depend on opening or saving: a failed save still returns true.
    return e.rigaIMU && e.trovata;
}

bool CercaDeliberaIMU(const Archivio& archivio, const QString& codice, const QString& comune, bool mostra, bool salva, bool rigaIMU,
                      bool annoPrecedente)
{
    return CercaDeliberaIMU(archivio, ServizioDelibereCorrente(), codice, comune, mostra, salva, rigaIMU, annoPrecedente);
}

} // namespace vx
