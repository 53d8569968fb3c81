/*
 * Prints the IMU declarations of the selected taxpayer as one PDF. LeggiDatiDichiarazione copies
 * the records of a declaration out of the tables, and ValoriModelloDichiarazione turns them into a
 * flat list of texts, one list per copy of the form. That list is matched purely by position with
 * the rows of the coordinate table, so both must keep the same order and length.
 * StampaDichiarazioneIMU drives the work: it draws the lists on the template pages, saves
 * temporary files pass by pass, joins them and hands the result to ProduciDocumento.
 */
#include "reports/DichiarazioneIMU.h"

#include "core/Archivio.h"
#include "core/DatiMainForm.h"
#include "core/Documenti.h"
#include "core/Navigazione.h"
#include "entry/Immobili.h"
#include "f24/ModelliPdf.h"
#include "f24/ModelloF24.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"

#include <QDir>
#include <QFile>

namespace vx {

namespace {

QString Testo(const RigaDati& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString(); }

// Accepts date and date-time fields. A null value, an invalid one or a date up to and including 30
// December 1899 gives an invalid QDate, which the callers print as empty boxes.
QDate Data(const RigaDati& r, const char* campo)
{
    const QVariant v = r.value(QString::fromLatin1(campo));
    if (v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}

double Numero(const RigaDati& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toDouble(); }
bool Vero(const RigaDati& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toBool(); }

// Keeps the last two digits: 5 gives "05", 2021 gives "21".
QString DueCifre(int v) { return QString::number(v % 100).rightJustified(2, u'0'); }

// Day, month and two-digit year; three empty values without a date.
void AggiungiData(QStringList& v, const QDate& d)
{
    if (!d.isValid()) {
        v << QString() << QString() << QString();
        return;
    }
    v << DueCifre(d.day()) << DueCifre(d.month()) << DueCifre(d.year());
}

// The same as six single digits.
void AggiungiCifreData(QStringList& v, const QDate& d)
{
    // The empty case adds six values as well, so what follows keeps its place. 5 March 2021 gives
    // 0, 5, 0, 3, 2, 1.
    if (!d.isValid()) {
        for (int i = 0; i < 6; ++i)
            v << QString();
        return;
    }
    const QString s = DueCifre(d.day()) + DueCifre(d.month()) + DueCifre(d.year());
    for (QChar c : s)
        v << QString(c);
}

void AggiungiSesso(QStringList& v, const QString& sesso)
{
    // Any other text, the empty one included, leaves both boxes blank but still adds two values.
    const bool m = sesso == QLatin1String("MASCHILE"), f = sesso == QLatin1String("FEMMINILE");
    v << (m ? QStringLiteral("X") : QString()) << (f ? QStringLiteral("X") : QString());
}

QString Importo(double x) { return Formati::numero(x, 2, true); }
QString Croce(bool b) { return b ? QStringLiteral("X") : QString(); }

void AggiungiVuoti(QStringList& v, int n)
{
    for (int i = 0; i < n; ++i)
        v << QString();
}

// One line at most `massimo` long: its last words go to the front of the next line.
void Adatta(QString& riga, QString* seguente, int massimo)
{
    // Words move one at a time from the end of the line to the front of the next, which keeps
    // their order: with a limit of 10, "alfa beta gamma" leaves "alfa beta" and passes on "gamma".
    // Without a next line the moved words are dropped. A single word longer than the limit stays
    // whole. Rejoining also reduces runs of spaces to one.
    while (riga.size() > massimo) {
        QStringList parole = riga.split(u' ', Qt::SkipEmptyParts);
        if (parole.size() < 2)
            return; // no word to move
        const QString ultima = parole.takeLast();
        if (seguente)
            *seguente = seguente->isEmpty() ? ultima : ultima + u' ' + *seguente;
        riga = parole.join(u' ').trimmed();
    }
}

} // namespace

QString FormattaCodiceFiscale(const QString& codice)
{
    // Only codes of 16 characters are grouped 3, 3, 5, 5: "ABCDEF12G34H567I" becomes "ABC DEF
    // 12G34 H567I". Other lengths, such as numeric codes of 11 digits, come back unchanged.
    if (codice.size() != 16)
        return codice;
    return codice.mid(0, 3) + u' ' + codice.mid(3, 3) + u' ' + codice.mid(6, 5) + u' ' + codice.mid(11, 5);
}

Telefono DividiTelefono(const QString& testo)
{
    // The separators are tried in this order, not by where they stand: "06/1234-5" splits into
    // "06" and "1234-5", but "06-12/34" into "06-12" and "34". Without a separator the prefix is
    // empty and the whole text is the number.
    for (QChar sep : {u'/', u'-', u'.'}) {
        const int i = testo.indexOf(sep);
        if (i >= 0)
            return {testo.left(i), testo.mid(i + 1, 99)};
    }
    return {QString(), testo};
}

QStringList RigheAnnotazioni(const QString& testo)
{
    QStringList righe;
    for (const QString& r : testo.split(QStringLiteral("\r\n")))
        if (!r.isEmpty())
            righe << r;
    // At least four entries must exist before the loop below, which writes into the line after the
    // current one.
    while (righe.size() < 4)
        righe << QString();
    // Going downwards matters: a line that receives words from the one above is then measured
    // itself. The first line holds 93 characters, the others 100. What overflows the fourth line,
    // and any further line of the text, is not returned.
    for (int i = 0; i < 4; ++i)
        Adatta(righe[i], i < 3 ? &righe[i + 1] : nullptr, i == 0 ? 93 : 100);
    return righe.mid(0, 4);
}

int NumeroModelli(int contitolari, int quadri)
{
    // A copy of the form holds two co-owners and three property frames, so both counts are rounded
    // up and the larger wins. 3 co-owners and 7 frames need 2 and 3, hence 3 copies; with neither
    // there is still one.
    const int a = (contitolari + 1) / 2, b = (quadri + 2) / 3;
    return std::max({1, a, b});
}

// Splits the copies into groups of at most ModelliPerPassata, the last taking the remainder: if
// the limit were 4, 10 copies would give 4, 4, 2. The list has at least one entry, even for 0.
QList<int> PassateModelli(int modelli)
{
    QList<int> p;
    for (int resto = std::max(1, modelli); resto > 0; resto -= ModelliPerPassata)
        p << std::min(resto, ModelliPerPassata);
    return p;
}

// Copies the current record, so the values outlive later moves of the table. A closed or empty
// table gives an empty row, whose fields then print as blanks.
RigaDati LeggiRiga(db::Table& t)
{
    RigaDati r;
    if (!t.active() || t.isEmpty())
        return r;
    for (int i = 0; i < t.fieldCount(); ++i) {
        db::Field f = t.field(i);
        r.insert(f.name(), f.value());
    }
    return r;
}

// Reads the declaration and the taxpayer at their current record without moving them. The other
// tables must already be limited to this declaration, because no filter is applied here, and the
// ones read in a loop are left at their end.
DatiDichiarazioneIMU LeggiDatiDichiarazione(db::Table& dichiarazioni, db::Table& soggetti, db::Table& dichiaranti,
                                            db::Table& contitolari, db::Table& quadri, db::Table& annotazioni)
{
    DatiDichiarazioneIMU d;
    d.dichiarazione = LeggiRiga(dichiarazioni);
    d.soggetto = LeggiRiga(soggetti);
    if (dichiaranti.active() && !dichiaranti.isEmpty()) {
        dichiaranti.first();
        d.dichiarante = LeggiRiga(dichiaranti);
    }
    for (db::Table* t : {&contitolari, &quadri}) {
        if (!t->active())
            continue;
        for (t->first(); !t->eof(); t->next())
            (t == &contitolari ? d.contitolari : d.quadri) << LeggiRiga(*t);
    }
    if (annotazioni.active())
        for (annotazioni.first(); !annotazioni.eof(); annotazioni.next()) {
            const int n = annotazioni.fieldByName(QStringLiteral("NUMEROMODELLO")).asInteger();
            // When several records carry the same copy number, the first one read is kept.
            if (!d.annotazioni.contains(n))
                d.annotazioni.insert(n, annotazioni.fieldByName(QStringLiteral("ANNOTAZIONI")).asString());
        }
    return d;
}

int NumeroModelli(const DatiDichiarazioneIMU& d) { return NumeroModelli(int(d.contitolari.size()), int(d.quadri.size())); }

// Returns the texts of copy `n` out of `modelli`. Each branch must add the same number of values
// whether data exist or not, since one missing value would shift the rest into the wrong boxes.
// The total is 4 + 27 + 32 + 99 + 4 + 3 = 169.
QStringList ValoriModelloDichiarazione(const DatiDichiarazioneIMU& d, int n, int modelli)
{
    QStringList v;
    v.reserve(RigheModelloDichiarazione);
    const QString anno = Testo(d.dichiarazione, "ANNO");
    // The last two digits of the year go in separate boxes: "2021" gives "2" and "1".
    v << anno.mid(2, 1) << anno.mid(3, 1);
    v << Testo(d.dichiarazione, "COMUNE");
    v << FormattaCodiceFiscale(Testo(d.soggetto, "CODFIS"));

    // taxpayer and declarant, first copy only
    if (n == 1) {
        const RigaDati& s = d.soggetto;
        const bool persona = Testo(s, "NATURA") == QLatin1String("PERSONA FISICA");
        const Telefono t = DividiTelefono(Testo(s, "TELEFONO"));
        v << t.prefisso << t.numero << Testo(s, "EMAIL") << Testo(s, "COGNOME-RAGSOC");
        if (persona) {
            v << Testo(s, "NOME");
            AggiungiData(v, Data(s, "DDINAS"));
            AggiungiSesso(v, Testo(s, "SESSO"));
            v << Testo(s, "LDINAS") << Testo(s, "PDINAS");
            v << Testo(s, "IDIRES") + u' ' + Testo(s, "NCIVICODIRES") << Testo(s, "CAPDIRES") << Testo(s, "LDIRES")
              << Testo(s, "PDIRES");
        } else {
            // Stands for first name, three date parts, two sex boxes, and town and province of
            // birth, which are filled for a natural person.
            AggiungiVuoti(v, 8);
            v << Testo(s, "ISEDELEG") + u' ' + Testo(s, "NCIVICOSEDELEG") << Testo(s, "CAPSEDELEG") << Testo(s, "LSEDELEG")
              << Testo(s, "PSEDELEG");
        }
        const RigaDati& c = d.dichiarante;
        const Telefono tc = DividiTelefono(Testo(c, "TELEFONO"));
        v << FormattaCodiceFiscale(Testo(c, "CODFIS")) << Testo(c, "QUALITA") << Testo(c, "COGNOME-RAGSOC") << Testo(c, "NOME")
          << tc.prefisso << tc.numero << Testo(c, "EMAIL") << Testo(c, "IDIRES") + u' ' + Testo(c, "NCIVICODIRES")
          << Testo(c, "CAPDIRES") << Testo(c, "LDIRES") << Testo(c, "PDIRES");
    } else {
        // 4 values of contact and name, 12 of personal data and address, 11 of the declarant.
        AggiungiVuoti(v, 27);
    }

    for (int k = 0; k < 2; ++k) {
        // Copy 1 takes co-owners 0 and 1, copy 2 takes 2 and 3. Places past the end get 16 blanks,
        // the size of one co-owner.
        const int i = (n - 1) * 2 + k;
        if (i < 0 || i >= d.contitolari.size()) {
            AggiungiVuoti(v, 16);
            continue;
        }
        const RigaDati& c = d.contitolari[i];
        v << Testo(c, "COGNOME-RAGSOC") + u' ' + Testo(c, "NOME") << Testo(c, "NUMEROORDINE") << Testo(c, "LDINAS")
          << Testo(c, "PDINAS") << FormattaCodiceFiscale(Testo(c, "CODFIS"));
        AggiungiData(v, Data(c, "DDINAS"));
        AggiungiSesso(v, Testo(c, "SESSO"));
        v << Testo(c, "IDIRES") + u' ' + Testo(c, "NCIVICODIRES") << Testo(c, "CAPDIRES") << Testo(c, "LDIRES")
          << Testo(c, "PDIRES") << Importo(Numero(c, "PERCPOSSESSO")) << Importo(Numero(c, "DETABPRINC"));
    }

    for (int k = 0; k < 3; ++k) {
        // Three frames per copy: copy 2 starts from index 3. A missing frame leaves 33 blanks, as
        // many as a filled one adds.
        const int i = (n - 1) * 3 + k;
        if (i < 0 || i >= d.quadri.size()) {
            AggiungiVuoti(v, 33);
            continue;
        }
        const RigaDati& q = d.quadri[i];
        const QString numero = Testo(q, "NUMEROORDINE");
        // the frame's position in the declaration, whatever its stored ORDINE
        v << (numero.isEmpty() ? QString::number(i + 1) : numero) << Testo(q, "CARATTERISTICHE") << Testo(q, "UBICAZIONE");
        for (const char* c : {"SEZIONE", "FOGLIO", "MAPPALE", "SUB", "CATEGORIA", "CLASSE", "PROTOCOLLO", "ANNOPROTOCOLLO"})
            v << Testo(q, c);
        v << Croce(Vero(q, "STORICO")) << Importo(Numero(q, "VALORE")) << Importo(Numero(q, "PERCPOSSESSO"))
          << Croce(Vero(q, "RIDUZIONETA")) << Croce(Vero(q, "ESENTE"));
        AggiungiCifreData(v, Data(q, "DDIVAR"));
        v << Formati::numero(Numero(q, "DETABPRINC"), 2, false);
        AggiungiCifreData(v, Data(q, "DDIULT"));
        v << Croce(Vero(q, "ACQUISTO")) << Croce(Vero(q, "CESSIONE")) << Testo(q, "AGENZIAENTRATE") << Testo(q, "ESTREMITITOLO");
    }

    // Notes are looked up by copy number, not by position. They do not raise the number of copies,
    // so a note numbered beyond `modelli` is not printed.
    const QString nota = d.annotazioni.value(n);
    if (!nota.isEmpty())
        v << RigheAnnotazioni(nota);
    else
        AggiungiVuoti(v, 4);
    v << QString::number(n) << QString::number(modelli) << Formati::data(Data(d.dichiarazione, "DATA"));
    return v;
}

namespace {

// Deletes the temporary files on every way out.
struct FileTemporanei {
    QStringList file;
    ~FileTemporanei()
    {
        for (const QString& f : file)
            QFile::remove(f);
    }
};

} // namespace

// Covers every declaration in the table, not just the current one, and leaves the table at its
// end. Without an open, non-empty table of declarations and of taxpayers it shows a message and
// returns an empty string; otherwise it returns what ProduciDocumento gives.
QString StampaDichiarazioneIMU(const Archivio& archivio, DatiMainForm& d)
{
    db::Table& dichiarazioni = d.DBISAMTableDICHIARAZIONI;
    db::Table& soggetti = d.DBISAMTableSOGGETTI;
    if (!dichiarazioni.active() || dichiarazioni.isEmpty() || !soggetti.active() || soggetti.isEmpty()) {
        MostraInformazione(QStringLiteral("Nessuna dichiarazione inserita per il soggetto selezionato"));
        return {};
    }
    // the selected declaration's frames numbered in their order
    if (d.DBISAMTableQUADROIMMOBILI.active())
        OrdinaImmobiliSoggetto(d.DBISAMTableQUADROIMMOBILI, false);

    const QString cartella = QDir(archivio.cartelle().sistema).filePath(QString::fromLatin1(f24::CartellaDichiarazione));
    const QVector<f24::Posizione> posizioni = f24::LeggiPosizioni(cartella);
    // Values are paired with coordinates by position alone, so a table of another length is
    // refused before anything is drawn.
    if (posizioni.size() != RigheModelloDichiarazione)
        throw f24::ErroreModello(QStringLiteral("La tabella delle coordinate del modello di dichiarazione ha %1 righe invece di %2")
                                     .arg(posizioni.size())
                                     .arg(RigheModelloDichiarazione));
    const pdf::DocumentoPdf modello1(QDir(cartella).filePath(QString::fromLatin1(FileDichiarazione1)));
    const pdf::DocumentoPdf modello2(QDir(cartella).filePath(QString::fromLatin1(FileDichiarazione2)));
    pdf::InformazioniDocumento info = f24::InformazioniModelloF24(archivio, QStringLiteral("Dichiarazione IMU"));
    info.creatore = QStringLiteral("Vantix IMU 2021");
    const f24::OpzioniDisegno opzioni = f24::OpzioniDisegno::Dichiarazione();
    const qint64 idSoggetto = soggetti.fieldByName(QStringLiteral("IDUNICO")).asLargeInt();

    FileTemporanei temporanei;
    int contatore = 1;
    for (dichiarazioni.first(); !dichiarazioni.eof(); dichiarazioni.next()) {
        ImpostaIntervalliDichiarazione(d); // its parts, also where no scroll handler does it
        const DatiDichiarazioneIMU dati = LeggiDatiDichiarazione(dichiarazioni, soggetti, d.DBISAMTableDICHIARANTI,
                                                                 d.DBISAMTableCONTITOLARI, d.DBISAMTableQUADROIMMOBILI,
                                                                 d.DBISAMTableANNOTAZIONI);
        const int modelli = NumeroModelli(dati);
        const QList<int> passate = PassateModelli(modelli);
        for (int passata = 0; passata < passate.size(); ++passata) {
            const int copie = passate[passata];
            // The copies of the first template come first, then those of the second. The page
            // numbers used below depend on this order.
            pdf::DocumentoPdf doc;
            for (int r = 0; r < copie; ++r)
                doc.accoda(modello1);
            for (int r = 0; r < copie; ++r)
                doc.accoda(modello2);
            for (int r = 1; r <= copie; ++r) {
                // Numbering runs on across passes: the first copy of the second pass is
                // ModelliPerPassata + 1.
                const int n = ModelliPerPassata * passata + r;
                // Each copy of the form starts from the untouched coordinates, so no text of the
                // previous one can remain.
                QVector<f24::Posizione> righe = posizioni;
                f24::CompilatorePosizioni valori(righe);
                for (const QString& v : ValoriModelloDichiarazione(dati, n, modelli))
                    valori.ImpostaValore(v);
                // Counts two pages per template copy. With three copies, copy 1 is drawn from
                // pages 1 and 7, copy 2 from 3 and 9, copy 3 from 5 and 11. The full list goes to
                // both templates.
                for (int primaPagina : {2 * r - 1, 2 * copie + 2 * r - 1}) {
                    pdf::Allineamento allineamento = pdf::Allineamento::Sinistra;
                    f24::DisegnaPosizioni(doc, primaPagina, righe, opzioni, allineamento);
                }
            }
            const QString nome = NomeFileDocumento(
                archivio, QDir(archivio.cartelle().temp).filePath(QStringLiteral("DIC_IMU_%1").arg(contatore)), QStringLiteral("PDF"),
                true, false);
            // Not reset between declarations or passes, so the base names of the temporary files
            // stay distinct.
            ++contatore;
            // Recorded before saving, so that a file left by a failed save is deleted too.
            temporanei.file << nome;
            doc.impostaInformazioni(info);
            doc.salva(nome);
            AttendiFile(nome, 5000);
        }
    }

    // There is at least one file here: the table was not empty and PassateModelli gives at least
    // one pass. Files are joined in the order of declarations, then passes.
    pdf::DocumentoPdf unito(temporanei.file.first());
    for (qsizetype i = 1; i < temporanei.file.size(); ++i)
        unito.accodaFile(temporanei.file[i]);

    const bool registro = archivio.opzioni().regDocumenti;
    const QString cartellaDoc = CartellaDocumenti(archivio, idSoggetto);
    QString titolo = QStringLiteral("Dichiarazione IMU 2021");
    // With the document register off, the taxpayer's name goes into the title, and the request
    // allows an existing file to be replaced without asking.
    if (!registro)
        titolo += u' ' + NomeFileSicuro((soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC")).asString().trimmed() + u' ' +
                                         soggetti.fieldByName(QStringLiteral("NOME")).asString())
                                            .trimmed());
    RichiestaDocumento richiesta;
    richiesta.base = QDir(cartellaDoc).filePath(titolo);
    richiesta.estensione = QStringLiteral("PDF");
    richiesta.sostituisciSenzaChiedere = !registro;
    richiesta.idSoggetto = idSoggetto;
    richiesta.documenti = d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr;
    // The final path is known only inside ProduciDocumento, so saving is passed as a function. The
    // temporary files last until this call has returned.
    return ProduciDocumento(archivio, richiesta, [&](const QString& percorso) { unito.salva(percorso); });
}

} // namespace vx
