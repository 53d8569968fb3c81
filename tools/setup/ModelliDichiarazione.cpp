/*
 * Builds the two-page IMU declaration model from one list of boxes: the same list is drawn into
 * the PDF copies and written as coordinate rows to their POSIZIONI table. Impagina drives a layout
 * cursor that places boxes left to right and wraps at the right margin, so positions follow from
 * widths and call order alone. CreaModelliDichiarazione asks for the boxes, draws the copies
 * missing from disk and then fills the table. As existing PDFs and rows are kept, a changed layout
 * shows up correctly only where both are made anew.
 */
#include "ModelliDichiarazione.h"
#include "TabellaPosizioni.h"

#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "f24/ModelliPdf.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"

#include <QDir>
#include <QFileInfo>

namespace vx::setup {

using pdf::Allineamento;
using pdf::Carattere;
using pdf::Riquadro;

namespace {

// Page margins in mm: a line of boxes has 190 mm to share, gaps included.
constexpr double Sinistra = 10, Destra = 200;
constexpr double Passo = 10.5;  // from one line of boxes to the next
constexpr double Sopra = 8;     // top of a box above its RIGA
constexpr double Sotto = 0.3;   // bottom of a box above its RIGA

// Lays the boxes out line by line, left to right.
class Impaginatore {
public:
    // Kept in call order, which is also the order of the table rows and of the list
    // CaselleDichiarazione returns.
    QVector<CasellaDichiarazione> caselle;
    // y is a reference line and not the band's edge: Disegna paints the band from y - 9 to y - 4.
    struct Titolo {
        int parte;
        double y;
        QString testo;
    };
    QVector<Titolo> titoli;

    // Puts the cursor back at the left margin without stepping down from the open line; y becomes
    // the RIGA of the page's first line.
    void pagina(int parte, double y)
    {
        m_parte = parte;
        m_x = Sinistra;
        m_y = y;
    }
    // Closes an open line, records the title and leaves 8 mm for its band. With the line of ANNO
    // open at 34, aCapo gives 44.5, the extra 5 mm give 49.5, the title is noted at 47.5 and the
    // next boxes sit on 57.5. At the top of page 2 no line is open, so the title goes to 32 and
    // the boxes to 42.
    void sezione(const QString& testo)
    {
        if (m_x > Sinistra) {
            aCapo();
            m_y += 5; // room for the title band below the boxes above
        }
        titoli.append({m_parte, m_y - 2, testo});
        m_y += 8;
    }
    // Does nothing at the left margin, so a second call leaves no blank line.
    void aCapo()
    {
        if (m_x > Sinistra) {
            m_x = Sinistra;
            m_y += Passo;
        }
    }
    void spazio(double mm) { m_y += mm; }
    // Wraps first when the box would pass the right margin, then places it and leaves a 2 mm gap.
    // The 0.01 allows for rounding in the summed widths: INDIRIZZO, CAP, COMUNERES and PROVRES end
    // right at 200 and must stay on one line.
    void casella(const QString& nome, const QString& etichetta, double dim, const char* giustifica = "SINISTRA")
    {
        if (m_x + dim > Destra + 0.01)
            aCapo();
        CasellaDichiarazione c;
        c.nome = nome;
        c.etichetta = etichetta;
        c.parte = m_parte;
        c.colonna = m_x;
        c.riga = m_y;
        c.dim = dim;
        c.giustifica = QString::fromLatin1(giustifica);
        caselle.append(c);
        m_x += dim + 2;
    }
    // Boxes of single characters side by side (a date as six digits).
    void cifre(const QString& nome, const QString& etichetta, int n)
    {
        // Tests the whole group, 5 mm a digit, before placing the first, so casella can't wrap
        // halfway: six digits need 30 mm together.
        if (m_x + n * 5 > Destra + 0.01)
            aCapo();
        for (int i = 0; i < n; ++i) {
            casella(QStringLiteral("%1_%2").arg(nome).arg(i + 1), i == 0 ? etichetta : QString(), 4.5, "CENTRO");
            // Takes back most of casella's gap, leaving 0.5 mm between digits; the 1.5 added after
            // the loop restores the normal gap before the next box.
            m_x -= 1.5;
        }
        m_x += 1.5;
    }
    void croce(const QString& nome, const QString& etichetta) { casella(nome, etichetta, 6, "CENTRO"); }

private:
    int m_parte = 1;
    double m_x = Sinistra, m_y = 0;
};

// The prefix keeps the names apart: an empty one gives TELNUMERO for the taxpayer, DIC gives
// DICTELNUMERO for the declarant.
void Persona(Impaginatore& b, const QString& p)
{
    b.casella(p + "TELPREFISSO", "Telefono prefisso", 16);
    b.casella(p + "TELNUMERO", "numero", 34);
    b.casella(p + "EMAIL", "Indirizzo di posta elettronica", 70);
}

// The boxes and the section titles of one copy.
Impaginatore Impagina()
{
    Impaginatore b;
    b.pagina(1, 34);
    b.cifre("ANNO", "Anno", 2);
    b.casella("COMUNE", "Comune destinatario della dichiarazione", 100);
    b.casella("CODFIS", "Codice fiscale del contribuente", 70);

    b.sezione("CONTRIBUENTE");
    Persona(b, "");
    b.aCapo();
    b.casella("COGNOME", "Cognome ovvero denominazione o ragione sociale", 100);
    b.casella("NOME", "Nome", 86);
    b.casella("GGNASCITA", "Giorno", 9, "CENTRO");
    b.casella("MMNASCITA", "Mese", 9, "CENTRO");
    b.casella("AANASCITA", "Anno", 9, "CENTRO");
    b.croce("SESSOM", "M");
    b.croce("SESSOF", "F");
    b.casella("LDINAS", "Comune (o Stato estero) di nascita", 100);
    b.casella("PDINAS", "Prov.", 12, "CENTRO");
    b.aCapo();
    b.casella("INDIRIZZO", "Domicilio fiscale (o sede legale): via, numero civico", 100);
    b.casella("CAP", "C.A.P.", 16, "CENTRO");
    b.casella("COMUNERES", "Comune", 56);
    b.casella("PROVRES", "Prov.", 12, "CENTRO");

    b.sezione("DICHIARANTE (da compilare se diverso dal contribuente)");
    b.casella("DICCODFIS", "Codice fiscale", 70);
    b.casella("DICQUALITA", "Natura della carica", 116);
    b.casella("DICCOGNOME", "Cognome", 100);
    b.casella("DICNOME", "Nome", 86);
    Persona(b, "DIC");
    b.aCapo();
    b.casella("DICINDIRIZZO", "Residenza: via, numero civico", 100);
    b.casella("DICCAP", "C.A.P.", 16, "CENTRO");
    b.casella("DICCOMUNE", "Comune", 56);
    b.casella("DICPROV", "Prov.", 12, "CENTRO");

    // A joint owner takes four lines. The two blocks begin at RIGA 167.5 and 222.5, and the last
    // line sits at 254 on a page 297 mm high.
    for (int k = 1; k <= 2; ++k) {
        const QString p = QStringLiteral("CONT%1").arg(k);
        b.sezione(QStringLiteral("CONTITOLARE %1").arg(k));
        b.casella(p + "NOMINATIVO", "Cognome e nome ovvero denominazione", 120);
        b.casella(p + "NUMERO", "N. d'ordine", 18, "CENTRO");
        b.casella(p + "LDINAS", "Comune (o Stato estero) di nascita", 40);
        b.casella(p + "PDINAS", "Prov.", 12, "CENTRO");
        b.casella(p + "CODFIS", "Codice fiscale", 60);
        b.casella(p + "GGNASCITA", "Giorno", 9, "CENTRO");
        b.casella(p + "MMNASCITA", "Mese", 9, "CENTRO");
        b.casella(p + "AANASCITA", "Anno", 9, "CENTRO");
        b.croce(p + "SESSOM", "M");
        b.croce(p + "SESSOF", "F");
        b.casella(p + "INDIRIZZO", "Domicilio fiscale: via, numero civico", 80);
        b.casella(p + "CAP", "C.A.P.", 16, "CENTRO");
        b.casella(p + "COMUNE", "Comune", 60);
        b.casella(p + "PROV", "Prov.", 12, "CENTRO");
        b.casella(p + "PERCPOSSESSO", "% di possesso", 28, "DESTRA");
        b.casella(p + "DETRAZIONE", "Detrazione abitazione principale", 40, "DESTRA");
    }

    b.pagina(2, 34);
    // A property takes five lines, 65.5 mm with its title, so the blocks begin at RIGA 42, 107.5
    // and 173. One more line in each would push the closing row from 274.5 to 306, past the foot
    // of the page: redo these sums when a width changes.
    for (int k = 1; k <= 3; ++k) {
        const QString p = QStringLiteral("IMM%1").arg(k);
        b.sezione(QStringLiteral("IMMOBILE %1").arg(k));
        b.casella(p + "NUMERO", "N. d'ordine", 16, "CENTRO");
        b.casella(p + "CARATTERISTICHE", "Caratteristiche", 20, "CENTRO");
        b.casella(p + "UBICAZIONE", "Indirizzo", 146);
        b.casella(p + "SEZIONE", "Sezione", 18);
        b.casella(p + "FOGLIO", "Foglio", 20);
        b.casella(p + "PARTICELLA", "Particella", 26);
        b.casella(p + "SUB", "Subalterno", 18);
        b.casella(p + "CATEGORIA", "Categoria/Qualità", 26);
        b.casella(p + "CLASSE", "Classe", 18);
        b.casella(p + "PROTOCOLLO", "N. protocollo", 28);
        b.casella(p + "ANNOPROTOCOLLO", "Anno", 14, "CENTRO");
        b.croce(p + "STORICO", "Storico");
        b.casella(p + "VALORE", "Valore", 40, "DESTRA");
        b.casella(p + "PERCPOSSESSO", "% di possesso", 26, "DESTRA");
        b.croce(p + "RIDUZIONE", "Rid.");
        b.croce(p + "ESENTE", "Esen.");
        b.cifre(p + "DDIVAR", "Data variazione", 6);
        b.casella(p + "DETRAZIONE", "Detrazione ab. princ.", 34, "DESTRA");
        b.cifre(p + "DDIULT", "Data", 6);
        b.croce(p + "ACQUISTO", "Acq.");
        b.croce(p + "CESSIONE", "Cess.");
        b.casella(p + "AGENZIA", "Agenzia delle entrate di", 42);
        b.casella(p + "ESTREMI", "Estremi del titolo", 186);
    }
    b.sezione("ANNOTAZIONI");
    for (int k = 1; k <= 4; ++k) {
        b.casella(QStringLiteral("ANNOTAZIONI%1").arg(k), QString(), 190);
        b.aCapo();
        // These boxes have no label, so the step can shrink to 8.5 mm, still 0.8 mm more than the
        // height of a box.
        b.spazio(-2);
    }
    // Gives back the 2 mm taken after the last note, because the closing row has labels again.
    b.spazio(2);
    b.casella("NUMEROMODELLO", "Modello n.", 16, "CENTRO");
    b.casella("MODELLI", "Modelli compilati", 24, "CENTRO");
    b.casella("DATA", "Data", 30, "CENTRO");
    // Digit cells (4.5 mm) and crosses (6 mm) get 9 points; the 9 mm day and month boxes keep the
    // default 8.
    for (CasellaDichiarazione& c : b.caselle)
        if (c.giustifica == QLatin1String("CENTRO") && c.dim <= 6)
            c.punti = 9;
    return b;
}

void Disegna(pdf::DocumentoPdf& doc, const QVector<CasellaDichiarazione>& caselle, const QString& sottotitolo)
{
    // The box list carries no titles, so the layout is run again for them; it takes no input and
    // gives the same positions.
    const auto titoli = Impagina().titoli;
    for (int parte = 1; parte <= 2; ++parte) {
        // Both pages must have been added to the document before this call.
        pdf::PaginaPdf p(doc, parte);
        p.testo({10, 8, 190, 8}, QStringLiteral("DICHIARAZIONE IMU"),
                {Carattere::HelveticaBold, 16, Allineamento::Centro, pdf::Verticale::Alto});
        p.testo({10, 16, 190, 5}, sottotitolo + QStringLiteral(" - pagina %1 di 2").arg(parte),
                {Carattere::Helvetica, 8, Allineamento::Centro, pdf::Verticale::Alto});
        p.linea(10, 23, 200, 23, 0.4);
        for (const auto& t : titoli)
            if (t.parte == parte) {
                p.riempi({10, t.y - 9, 190, 5}, 0.85);
                p.testo({12, t.y - 8.5, 186, 4}, t.testo, {Carattere::HelveticaBold, 8, Allineamento::Sinistra, pdf::Verticale::Alto});
            }
        for (const CasellaDichiarazione& c : caselle) {
            if (c.parte != parte)
                continue;
            // RIGA lies near the foot of the box: RIGA 34 gives a box from 26 to 33.7.
            const Riquadro r{c.colonna, c.riga - Sopra, c.dim, Sopra - Sotto};
            p.riempi(r, 0.96);
            p.rettangolo(r, 0.15);
            // The label lies in the 2.8 mm left between two lines of boxes. It gets at least 40
            // mm, so that of a 6 mm cross can run on past its box.
            if (!c.etichetta.isEmpty())
                p.testo({c.colonna, r.alto - 2.6, std::max(c.dim, 40.0), 2.4}, c.etichetta,
                        {Carattere::Helvetica, 5, Allineamento::Sinistra, pdf::Verticale::Basso});
        }
    }
}

void ScriviPosizioniDichiarazione(const QString& cartella, const QVector<CasellaDichiarazione>& caselle)
{
    const db::TableDef def = data::SchemaPOSIZIONI();
    RiempiTabellaVuota(cartella, def, [&](db::Table& t) {
        for (const CasellaDichiarazione& c : caselle) {
            t.append();
            t["NOMECAMPO"] = c.nome;
            t["STRINGA"] = QString();
            t["GIUSTIFICA"] = c.giustifica;
            t["FONTSIZE"] = c.punti;
            t["FONT"] = c.font;
            t["DIM"] = c.dim;
            t["COLONNA"] = c.colonna;
            t["RIGA"] = c.riga;
            t["PARTE"] = c.parte;
            t.post();
        }
    });
}

} // namespace

QVector<CasellaDichiarazione> CaselleDichiarazione() { return Impagina().caselle; }

void CreaModelliDichiarazione(const QString& cartellaSistema, QTextStream& log)
{
    const QString cartella = QDir(cartellaSistema).filePath(QString::fromLatin1(f24::CartellaDichiarazione));
    QDir().mkpath(cartella);
    const QVector<CasellaDichiarazione> caselle = CaselleDichiarazione();
    // The copies differ in file name and subtitle alone.
    const std::pair<const char*, const char*> file[] = {{"dichiarazioneIMU-1.pdf", "Esemplare per il Comune"},
                                                        {"dichiarazioneIMU-2.pdf", "Esemplare per il contribuente"}};
    for (const auto& [nome, sottotitolo] : file) {
        const QString percorso = QDir(cartella).filePath(QString::fromLatin1(nome));
        // Tested file by file, so one deleted copy is drawn again without touching the other.
        if (QFileInfo::exists(percorso))
            continue;
        pdf::DocumentoPdf doc;
        doc.nuovaPagina(210, 297);
        doc.nuovaPagina(210, 297);
        Disegna(doc, caselle, QString::fromUtf8(sottotitolo));
        doc.impostaInformazioni({QStringLiteral("Corvane Srl"), QStringLiteral("Dichiarazione IMU"), QStringLiteral("Vantix IMU"),
                                 QStringLiteral("Corvane Srl")});
        doc.salva(percorso);
        log << "DICHIARAZIONE: " << nome << "\n";
    }
    // Runs even when both PDFs were already there, so filling the table doesn't depend on a
    // drawing having been made.
    ScriviPosizioniDichiarazione(cartella, caselle);
}

} // namespace vx::setup
