/*
 * Writes a letter from an RTF base text by filling in its placeholders and then applying its
 * capital-letter macros. ComponiLettera drives the steps: it loads the text, has
 * SostituisciSegnaposti ask ValoreSegnaposto for the value of each occurrence, runs
 * ApplicaMacroMaiuscole and hands the saving to ProduciDocumento. The values come from table rows
 * held as field maps in DatiLettera, worded by DescriviSoggetto and DescriviImmobili. That data is
 * also changed on the way, because describing several properties moves the current one, so the
 * order of the placeholders matters.
 */
#include "reports/Lettere.h"

#include "core/Archivio.h"
#include "core/Documenti.h"
#include "core/Routines.h"
#include "entry/Appunti.h"
#include "platform/Formati.h"
#include "platform/rtf/RtfDocumento.h"

#include <QDir>
#include <QFileInfo>

namespace vx {

namespace {

// A field missing from the row gives an empty text and no error, so a misspelt field name shows up
// only as a missing piece of the sentence.
QString T(const RigaDati& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString(); }

QString Iniziali(const RigaDati& r, const char* campo) { return InizialiMaiuscole(T(r, campo)); }

// Both conditions must hold: a company, or a person whose sex is not filled in, gets the feminine
// wording.
bool Maschio(const RigaDati& s)
{
    return T(s, "NATURA") == QLatin1String("PERSONA FISICA") && T(s, "SESSO") == QLatin1String("MASCHILE");
}

// Groups of 3, 3, 5 and 5: "ABCDEFGHIJKLMNOP" becomes "ABC DEF GHIJK LMNOP". A code of another
// length, such as one of 11 digits, is returned unchanged.
QString CodiceFiscaleInGruppi(const QString& cf)
{
    if (cf.size() != 16)
        return cf;
    return cf.mid(0, 3) + u' ' + cf.mid(3, 3) + u' ' + cf.mid(6, 5) + u' ' + cf.mid(11, 5);
}

// ", sub. ", ", cat. ", ", classe " and the income part of a property.
QString Estremi(const RigaDati& i)
{
    // Each part brings its own leading comma, so the caller can append the result directly after
    // the parcel number and an empty field leaves no gap. The income part is added in every case,
    // with 0 when the field is missing.
    QString s;
    if (!T(i, "SUB").isEmpty())
        s += QStringLiteral(", sub. ") + T(i, "SUB");
    if (!T(i, "CATEGORIA").isEmpty())
        s += QStringLiteral(", cat. ") + T(i, "CATEGORIA");
    if (!T(i, "CLASSE").isEmpty())
        s += QStringLiteral(", classe ") + T(i, "CLASSE");
    const bool terreni = T(i, "CATASTO") == QLatin1String("NCT");
    s += (terreni ? QStringLiteral(", reddito dominicale € ") : QStringLiteral(", rendita catastale € ")) +
         Formati::numero(i.value(QStringLiteral("RENDITA")).toDouble(), 2, true);
    return s;
}

// An empty value leaves the placeholder standing in the text. SostituisciSegnaposti relies on
// this: text that comes back unchanged tells it that there was nothing to put in.
QString SostituisciSeNonVuoto(const QString& testo, const QString& segnaposto, const QString& valore)
{
    if (valore.isEmpty() || !testo.contains(segnaposto))
        return testo;
    QString t = testo;
    return t.replace(segnaposto, valore, Qt::CaseSensitive);
}

// An invalid date gives an empty text, which leaves the birth date out of a description and the
// $DATASTAMPA$ placeholder in place.
QString DataStampa(const QDate& d) { return d.isValid() ? DataInLettere(d) : QString(); }

} // namespace

QList<TestoBase> ElencaTestiBase(const QString& cartella, const QString& estensione)
{
    QList<TestoBase> testi;
    // An empty path must stop here, because QDir would take it as the current directory and list
    // the files there.
    if (cartella.isEmpty())
        return testi;
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : voci) {
        if (!f.isFile() || !CorrispondeMaschera(f.fileName(), QStringLiteral("*.") + estensione))
            continue;
        const QString nome = f.fileName();
        // Cuts four characters, the dot and an extension of three: "Delega.rtf" becomes "Delega".
        // The extension passed in must have that length.
        testi.append({nome.left(nome.size() - 4), f.absoluteFilePath()});
    }
    return testi;
}

QStringList Segnaposti()
{
    // This is the order of replacement. $COMUNE$ must come before $DATI-IMMOBILE$, which can move
    // the current property to the last selected one, and $LUOGOSTAMPA$ comes after it and reads
    // the moved one.
    return {QStringLiteral("$MF-SOTTOSCRITTO$"), QStringLiteral("$DATI-SOGGETTO$"), QStringLiteral("$MF-PROPRIETARIO$"),
            QStringLiteral("$MF-DICHIARO$"),     QStringLiteral("$COMUNE$"),        QStringLiteral("$DATI-IMMOBILE$"),
            QStringLiteral("$LUOGOSTAMPA$"),     QStringLiteral("$DATASTAMPA$")};
}

QString DescriviSoggetto(const RigaDati& s)
{
    QString d;
    // Anything but the exact text "PERSONA FISICA" is described as a company, an empty value
    // included.
    if (T(s, "NATURA") != QLatin1String("PERSONA FISICA")) {
        d = T(s, "COGNOME-RAGSOC");
        // Details hang on the one before them: the street needs the town, and the street number
        // needs the street. In the same way the two register numbers below are printed only when
        // the court is known.
        if (!T(s, "LSEDELEG").isEmpty()) {
            d += QStringLiteral(", con sede legale in ") + Iniziali(s, "LSEDELEG");
            if (!T(s, "PSEDELEG").isEmpty())
                d += QStringLiteral(" (") + T(s, "PSEDELEG") + u')';
            if (!T(s, "ISEDELEG").isEmpty()) {
                d += QStringLiteral(", ") + Iniziali(s, "ISEDELEG");
                if (!T(s, "NCIVICOSEDELEG").isEmpty())
                    d += QStringLiteral(" n. ") + T(s, "NCIVICOSEDELEG");
            }
        }
        if (!T(s, "TRIBUNALE").isEmpty()) {
            d += QStringLiteral(", iscritta presso il Tribunale di ") + Iniziali(s, "TRIBUNALE");
            if (!T(s, "REGIMP").isEmpty())
                d += QStringLiteral(", Reg. Imp. ") + T(s, "REGIMP");
            if (!T(s, "REA").isEmpty())
                d += QStringLiteral(", R.E.A. n. ") + T(s, "REA");
        }
        if (!T(s, "CODFIS").isEmpty())
            d += QStringLiteral(", codice fiscale ") + T(s, "CODFIS");
        if (!T(s, "PIVA").isEmpty())
            d += QStringLiteral(", partita IVA ") + T(s, "PIVA");
        return d;
    }
    d = (T(s, "COGNOME-RAGSOC") + u' ' + T(s, "NOME")).trimmed();
    if (!T(s, "LDINAS").isEmpty()) {
        // The province "EE" selects "in" in place of "a" before the birthplace; it is still
        // printed in brackets after it.
        const bool estero = T(s, "PDINAS") == QLatin1String("EE");
        if (T(s, "SESSO") == QLatin1String("MASCHILE"))
            d += estero ? QStringLiteral(", nato in ") : QStringLiteral(", nato a ");
        else
            d += estero ? QStringLiteral(", nata in ") : QStringLiteral(", nata a ");
        d += Iniziali(s, "LDINAS");
        if (!T(s, "PDINAS").isEmpty())
            d += QStringLiteral(" (") + T(s, "PDINAS") + u')';
        const QVariant nascita = s.value(QStringLiteral("DDINAS"));
        // The birth date belongs to the birthplace: without a place this block is skipped and the
        // date is left out as well.
        const QString data = nascita.isNull() ? QString() : DataStampa(nascita.toDate());
        if (!data.isEmpty())
            d += QStringLiteral(" il giorno ") + data;
    }
    if (!T(s, "LDIRES").isEmpty()) {
        d += QStringLiteral(", residente in ") + Iniziali(s, "LDIRES");
        if (!T(s, "PDIRES").isEmpty())
            d += QStringLiteral(" (") + T(s, "PDIRES") + u')';
        if (!T(s, "IDIRES").isEmpty()) {
            d += QStringLiteral(", ") + Iniziali(s, "IDIRES");
            if (!T(s, "NCIVICODIRES").isEmpty())
                d += QStringLiteral(" n. ") + T(s, "NCIVICODIRES");
        }
    }
    if (!T(s, "CODFIS").isEmpty())
        d += QStringLiteral(", codice fiscale ") + CodiceFiscaleInGruppi(T(s, "CODFIS"));
    return d;
}

QString DescriviImmobili(const RigaDati& corrente, const QList<RigaDati>& selezionati)
{
    // A single selected property takes precedence over the current one. With neither, the empty
    // result leaves the placeholder in the letter.
    if (selezionati.size() < 2) {
        const RigaDati& i = selezionati.isEmpty() ? corrente : selezionati.first();
        if (i.isEmpty())
            return {};
        const bool terreni = T(i, "CATASTO") == QLatin1String("NCT");
        return QStringLiteral("sito in comune di ") + Iniziali(i, "COMUNE") + QStringLiteral(", ") + Iniziali(i, "UBICAZIONE") +
               QStringLiteral(" e censito") + (terreni ? QStringLiteral(" al catasto terreni ") : QStringLiteral(" al catasto fabbricati ")) +
               QStringLiteral("al foglio ") + T(i, "FOGLIO") + QStringLiteral(", mappale ") + T(i, "MAPPALE") + Estremi(i) +
               QStringLiteral(", ");
    }
    // For two or more, the town is taken from the current property and the address and register
    // from the first selected one. Then each property gets its own line with sheet, parcel and
    // details.
    QString d = QStringLiteral("sito in comune di ") + Iniziali(corrente, "COMUNE") + QStringLiteral(", ");
    const RigaDati& primo = selezionati.first();
    if (!T(primo, "UBICAZIONE").isEmpty())
        d += Iniziali(primo, "UBICAZIONE") + QStringLiteral(", ");
    d += T(primo, "CATASTO") == QLatin1String("NCT") ? QStringLiteral("censito al catasto terreni:") : QStringLiteral("censito al catasto fabbricati:");
    d += QStringLiteral("\r\n");
    for (const RigaDati& i : selezionati)
        d += QStringLiteral("- foglio ") + T(i, "FOGLIO") + QStringLiteral(", mappale ") + T(i, "MAPPALE") + Estremi(i) +
             QStringLiteral("\r\n");
    return d;
}

QString ValoreSegnaposto(const QString& testo, DatiLettera& dati)
{
    const RigaDati& s = dati.soggetto;
    QString t = testo;
    t = SostituisciSeNonVuoto(t, QStringLiteral("$MF-SOTTOSCRITTO$"), Maschio(s) ? QStringLiteral("Il sottoscritto") : QStringLiteral("La sottoscritta"));
    t = SostituisciSeNonVuoto(t, QStringLiteral("$MF-PROPRIETARIO$"), Maschio(s) ? QStringLiteral("proprietario") : QStringLiteral("proprietaria"));
    t = SostituisciSeNonVuoto(t, QStringLiteral("$MF-DICHIARO$"), QStringLiteral("D I C H I A R A"));
    if (t.contains(QLatin1String("$DATI-SOGGETTO$")))
        t = SostituisciSeNonVuoto(t, QStringLiteral("$DATI-SOGGETTO$"), DescriviSoggetto(s));
    t = SostituisciSeNonVuoto(t, QStringLiteral("$COMUNE$"), T(dati.immobileCorrente, "COMUNE"));
    // The test keeps the current property from being moved when the text does not hold this
    // placeholder. The sentence is built before the move, as it needs the town of the property
    // that was current until then.
    if (t.contains(QLatin1String("$DATI-IMMOBILE$"))) {
        const QString frase = DescriviImmobili(dati.immobileCorrente, dati.selezionati);
        if (dati.selezionati.size() >= 2)
            dati.immobileCorrente = dati.selezionati.last(); // the list was moved through them
        t = SostituisciSeNonVuoto(t, QStringLiteral("$DATI-IMMOBILE$"), frase);
    }
    t = SostituisciSeNonVuoto(t, QStringLiteral("$LUOGOSTAMPA$"), Iniziali(dati.immobileCorrente, "COMUNE"));
    t = SostituisciSeNonVuoto(t, QStringLiteral("$DATASTAMPA$"), DataStampa(dati.dataStampa));
    return t;
}

void SostituisciSegnaposti(rtf::RtfDocumento& doc, DatiLettera& dati, const std::function<void(const QString&)>& dopoOgni)
{
    for (const QString& segnaposto : Segnaposti()) {
        int da = 0;
        while (true) {
            const int p = doc.cerca(segnaposto, da);
            if (p < 0)
                break;
            // The matched text is read back and passed on alone, so that an unchanged result can
            // be recognised by comparing the two.
            const QString scelto = doc.testo().mid(p, segnaposto.size());
            const QString valore = ValoreSegnaposto(scelto, dati);
            if (valore == scelto)
                break; // left as it was: so are the occurrences after it
            // The search resumes just past the inserted value: a placeholder found at 40 whose
            // replacement returns 12 continues from 52. A different placeholder inside a value is
            // still replaced if its turn comes later, since each one starts again from 0.
            const int n = doc.sostituisci(p, int(segnaposto.size()), valore);
            da = p + n; // a value holding its own placeholder is not read again
        }
        // Called once per placeholder, including those that do not occur in the text.
        if (dopoOgni)
            dopoOgni(doc.testo());
    }
}

void ApplicaMacroMaiuscole(rtf::RtfDocumento& doc)
{
    enum class Tipo { Prima, Maiuscolo, Minuscolo };
    // The macros are applied in this order, each over the whole document before the next one
    // starts.
    const std::pair<QString, Tipo> macro[] = {{QStringLiteral("PrimaLetteraMaiuscola["), Tipo::Prima},
                                              {QStringLiteral("TuttoMaiuscolo["), Tipo::Maiuscolo},
                                              {QStringLiteral("TuttoMinuscolo["), Tipo::Minuscolo}};
    for (const auto& [nome, tipo] : macro) {
        if (!doc.testo().contains(u']'))
            continue;
        while (true) {
            // Searching from the start again works because a replacement removes the macro name
            // together with its bracket, so the next hit is another occurrence.
            const int p = doc.cerca(nome, 0);
            if (p < 0)
                break;
            // The first "]" after the name closes the macro, so a "]" within the enclosed text
            // ends it early.
            const int chiusa = int(doc.testo().indexOf(u']', p + nome.size()));
            if (chiusa < 0)
                break; // no closing "]": left as it is
            // For "TuttoMaiuscolo[roma]" at 0 the name with its bracket takes 15 characters and
            // "]" is at 19, so the inner text has 19 - 0 - 15 = 4 characters and 20 are replaced
            // by "ROMA".
            const QString dentro = doc.testo().mid(p + nome.size(), chiusa - p - int(nome.size()));
            QString nuovo;
            switch (tipo) {
            case Tipo::Prima: nuovo = dentro.isEmpty() ? QStringLiteral("]") : MaiuscoleAZ(dentro.left(1)) + dentro.mid(1); break;
            case Tipo::Maiuscolo: nuovo = MaiuscoleAZ(dentro); break;
            case Tipo::Minuscolo: nuovo = MinuscoleAZ(dentro); break;
            }
            doc.sostituisci(p, chiusa - p + 1, nuovo);
        }
    }
}

QString ComponiLettera(const Archivio& archivio, const QString& testoBase, DatiLettera& dati, qint64 idSoggetto,
                       db::Table* documenti)
{
    rtf::RtfDocumento doc = rtf::RtfDocumento::DaFile(testoBase);
    // The whole text is passed on after each placeholder. The last one handed over has the
    // placeholders filled in but the macros not yet applied.
    SostituisciSegnaposti(doc, dati, [](const QString& testo) { AppuntiCorrenti().impostaTesto(testo); });
    // Must follow the placeholders, so that a macro written around one, such as
    // TuttoMaiuscolo[$COMUNE$], changes the case of the value and not of the placeholder's name.
    ApplicaMacroMaiuscole(doc);

    const QString nomeFile = QFileInfo(testoBase).fileName();
    const QString titolo = NomeFileSicuro(MaiuscoleAZ(nomeFile.left(nomeFile.size() - 4)));
    const QString cartella = CartellaDocumenti(archivio, idSoggetto);
    // Registering needs both the option and a real taxpayer id; with an id of 0 the letter is
    // handled as if the register were off.
    const bool registro = archivio.opzioni().regDocumenti && idSoggetto > 0;
    RichiestaDocumento r;
    r.estensione = QStringLiteral("RTF");
    r.idSoggetto = idSoggetto;
    r.documenti = documenti;
    // With the register on, the file is named after the base text alone and an existing one is not
    // replaced without asking. Otherwise the taxpayer's name is added, as in "DELEGA - ROSSI
    // MARIO", and an existing file is replaced without a question.
    if (registro) {
        r.base = QDir(cartella).filePath(titolo);
        r.sostituisciSenzaChiedere = false;
    } else {
        const QString nome = (T(dati.soggetto, "COGNOME-RAGSOC").trimmed() + u' ' + T(dati.soggetto, "NOME")).trimmed();
        r.base = QDir(cartella).filePath(titolo + QStringLiteral(" - ") + NomeFileSicuro(nome));
        r.sostituisciSenzaChiedere = true;
    }
    // The path is settled by ProduciDocumento, which gets the saving as a callback. The callback
    // refers to the local document, so it must not be kept beyond this call.
    return ProduciDocumento(archivio, r, [&](const QString& percorso) { doc.salva(percorso); });
}

} // namespace vx
