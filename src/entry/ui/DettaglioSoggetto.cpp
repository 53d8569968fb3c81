/*
 * Builds the taxpayer editors inside two page widgets supplied by the caller, one for a person and
 * one for a company. Both pages work on the same table and share one LegameTabella, so they follow
 * the same current row together. The constructor lays out the pages, fills the group lists and
 * then loads the values. What lies outside the pages, the taxpayer scroll and the groups dialog,
 * is reached through two function members that the owner sets and that may stay empty.
 */
#include "entry/ui/DettaglioSoggetto.h"
#include "core/Archivio.h"
#include "core/ui/Gestori.h"

#include "core/DatiMainForm.h"
#include "entry/Soggetti.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx {

using db::Table;

DettaglioSoggetto::DettaglioSoggetto(const Archivio& archivio, DatiMainForm& dati, QWidget* paginaPersona,
                                     QWidget* paginaSocieta, QObject* parent)
    : QObject(parent), m_archivio(archivio), m_dati(dati), m_legame(new LegameTabella(dati.DBISAMTableSOGGETTI, this))
{
    setObjectName(QStringLiteral("DettaglioSoggetto"));
    costruisci(paginaPersona, 0);
    costruisci(paginaSocieta, 1);
    // The lists come before the load because DBCombo::carica selects the item equal to the stored
    // value, and a list without that item would show no selection.
    RiempiGruppi();
    m_legame->carica();
}

void DettaglioSoggetto::costruisci(QWidget* pagina, int indice)
{
    // A null page is allowed: its nature and group combos stay null, which RiempiGruppi checks for
    // but the two accessors pass on to the caller.
    if (!pagina)
        return;
    Table& t = m_dati.DBISAMTableSOGGETTI;
    auto* griglia = new QGridLayout;
    // An existing box layout is kept and the grid is added after its content; a page without one
    // gets a vertical layout.
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!v)
        v = new QVBoxLayout(pagina);
    v->addLayout(griglia);
    int r = 0, c = 0;
    // Places a caption and its widget in a grid of six columns, going to a new row when they do
    // not fit. With c at 3 a width of 2 ends exactly at 6 and stays; with c at 4 it would reach 7
    // and moves to the next row. The width can be at most 5, since the caption takes one column.
    auto metti = [&](const QString& etichetta, QWidget* w, int larghezza = 1) {
        if (c + 1 + larghezza > 6) {
            ++r;
            c = 0;
        }
        griglia->addWidget(new QLabel(etichetta, pagina), r, c);
        griglia->addWidget(w, r, c + 1, 1, larghezza);
        c += 1 + larghezza;
    };
    // Does nothing at the start of a row, so repeated calls leave no empty rows.
    auto aCapo = [&] {
        if (c > 0) {
            ++r;
            c = 0;
        }
    };
    auto edit = [&](const char* campo, const QString& hint = {}) {
        auto* e = new DBEdit(t, QString::fromLatin1(campo), pagina);
        if (!hint.isEmpty())
            ImpostaHint(e, hint);
        m_legame->aggiungi(e);
        return e;
    };
    auto comune = [&](const char* campo, const QString& hint) {
        auto* cb = new DBCombo(t, QString::fromLatin1(campo), TipoEditore::LookupDB, pagina);
        // Editable, so that a town not in the list can be typed and stored.
        cb->setEditable(true);
        ImpostaHint(cb, hint);
        // The towns are read when the combo is first entered or opened, not while the page is
        // built. A list already filled is not read again; one left empty because the table was
        // closed is tried again next time.
        cb->primaDiAprire = [this, cb] {
            if (cb->count() > 0)
                return;
            Table& l = m_dati.DBISAMTableCOMUNIFORLOOKUP;
            QStringList nomi;
            if (l.active()) {
                // The scan moves the cursor of a table shared through the main window's data,
                // hence the object that lives around the loop.
                PosizioneMantenuta pos(l);
                for (l.first(); !l.eof(); l.next())
                    nomi << l[QStringLiteral("COMUNE")].asString();
            }
            cb->impostaVoci(nomi);
        };
        m_legame->aggiungi(cb);
        return cb;
    };
    auto check = [&](const char* campo, const QString& testo) {
        auto* k = new DBCheck(t, QString::fromLatin1(campo), testo, pagina);
        m_legame->aggiungi(k);
        return k;
    };

    auto* natura = new DBCombo(t, QStringLiteral("NATURA"), TipoEditore::ComboDB, pagina);
    // The names count from 1 while the arrays count from 0: page 0 gets cxDBComboBoxNATURA1.
    natura->setObjectName(QStringLiteral("cxDBComboBoxNATURA%1").arg(indice + 1));
    natura->impostaVoci({QString::fromLatin1(PersonaFisica), QString::fromLatin1(PersonaGiuridica)});
    m_legame->aggiungi(natura);
    m_natura[indice] = natura;
    // DBCombo connected its own write to the same signal in its constructor. Qt runs slots in the
    // order of connection, so NATURA is already written when the scroll runs.
    Collega(natura, &QComboBox::activated, this, &DettaglioSoggetto::cxDBComboBoxNATURAPropertiesCloseUp);
    metti(QStringLiteral("Natura:"), natura, 2);
    aCapo();

    if (indice == 0) {
        metti(QStringLiteral("Cognome:"), edit("COGNOME-RAGSOC"), 2);
        metti(QStringLiteral("Nome:"), edit("NOME"), 2);
        auto* sesso = new DBCombo(t, QStringLiteral("SESSO"), TipoEditore::ComboDB, pagina);
        // The empty first item lets the user clear the field: DBCombo writes null for an item with
        // empty data.
        sesso->impostaVoci({QString(), QStringLiteral("FEMMINILE"), QStringLiteral("MASCHILE")});
        m_legame->aggiungi(sesso);
        metti(QStringLiteral("Sesso:"), sesso);
        metti(QStringLiteral("Data di nascita:"), edit("DDINAS"));
        aCapo();
        metti(QStringLiteral("Luogo di nascita:"), comune("LDINAS", QStringLiteral("TROVAPROVINCIA;LDINAS;PDINAS")), 2);
        metti(QStringLiteral("Prov.:"), edit("PDINAS"));
        aCapo();
        metti(QStringLiteral("Codice fiscale:"),
              edit("CODFIS", QStringLiteral("CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE")), 2);
        // The check box has its own text and bypasses metti, so c does not advance. It stays at 3
        // after the fiscal code, which is enough for the next aCapo to change row.
        griglia->addWidget(check("CALCCODICE", QStringLiteral("Calcola codice fiscale")), r, c, 1, 2);
        aCapo();
        metti(QStringLiteral("Cittadinanza:"), edit("NAZIONEDIRES"), 2);
        aCapo();
        metti(QStringLiteral("Residenza:"), comune("LDIRES", QStringLiteral("TROVAPROVINCIA;LDIRES;PDIRES")), 2);
        metti(QStringLiteral("Prov.:"), edit("PDIRES", QStringLiteral("TROVACAP;LDIRES;CAPDIRES")));
        metti(QStringLiteral("CAP:"), edit("CAPDIRES"));
        aCapo();
        metti(QStringLiteral("Indirizzo:"), edit("IDIRES"), 2);
        metti(QStringLiteral("N. civico:"), edit("NCIVICODIRES"));
    } else {
        metti(QStringLiteral("Ragione sociale:"), edit("COGNOME-RAGSOC"), 4);
        aCapo();
        metti(QStringLiteral("Codice fiscale:"), edit("CODFIS", QStringLiteral("VERIFICAPIVA;CODFIS")), 2);
        metti(QStringLiteral("Partita IVA:"), edit("PIVA", QStringLiteral("VERIFICAPIVA;PIVA")));
        aCapo();
        metti(QStringLiteral("Sede legale:"), comune("LSEDELEG", QStringLiteral("TROVAPROVINCIA;LSEDELEG;PSEDELEG")), 2);
        metti(QStringLiteral("Prov.:"), edit("PSEDELEG", QStringLiteral("TROVACAP;LSEDELEG;CAPSEDELEG")));
        metti(QStringLiteral("CAP:"), edit("CAPSEDELEG"));
        aCapo();
        metti(QStringLiteral("Indirizzo:"), edit("ISEDELEG"), 2);
        metti(QStringLiteral("N. civico:"), edit("NCIVICOSEDELEG"));
        metti(QStringLiteral("Nazione:"), edit("NAZIONESEDELEG"));
        aCapo();
        metti(QStringLiteral("Tribunale:"), edit("TRIBUNALE"), 2);
        metti(QStringLiteral("Reg. imprese:"), edit("REGIMP"));
        metti(QStringLiteral("R.E.A.:"), edit("REA"));
        aCapo();
        metti(QStringLiteral("Capitale sociale:"), edit("CAPSOC"), 2);
        griglia->addWidget(check("CAPSOCINTVERS", QStringLiteral("Int. versato")), r, c, 1, 2);
    }
    aCapo();
    metti(QStringLiteral("Telefono:"), edit("TELEFONO"));
    metti(QStringLiteral("Cellulare:"), edit("CELLULARE"));
    aCapo();
    metti(QStringLiteral("Fax:"), edit("FAX"));
    metti(QStringLiteral("e-mail:"), edit("EMAIL"), 2);
    aCapo();
    if (indice == 0) {
        griglia->addWidget(check("PENSIONATOAIRE", QStringLiteral("Soggetto residente all'estero, iscritto all'AIRE e "
                                                                  "pensionato nel paese di residenza")),
                           r, 0, 1, 6);
        aCapo();
        // The box above fills the row without metti, so c is still 0 and aCapo has no effect; the
        // row has to be advanced by hand or the group would land on it.
        ++r;
    }

    auto* gruppo = new DBCombo(t, QStringLiteral("GRUPPO"), TipoEditore::ComboDB, pagina);
    gruppo->setObjectName(QStringLiteral("cxDBComboBoxGRUPPO%1").arg(indice + 1));
    m_legame->aggiungi(gruppo);
    m_gruppo[indice] = gruppo;
    auto* tabella = new QToolButton(pagina);
    tabella->setText(QStringLiteral("..."));
    tabella->setToolTip(QStringLiteral("Modifica tabella gruppi"));
    tabella->setStatusTip(tabella->toolTip());
    // Clicking the button does not take the focus from the editor in use.
    tabella->setFocusPolicy(Qt::NoFocus);
    Collega(tabella, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so the dialog is skipped when the owner has
        // not set it. The lists are filled again in either case.
        if (tabellaGruppi)
            EseguiGestore(tabellaGruppi);
        RiempiGruppi();
    });
    // Combo and button share one container because metti places a single widget per caption.
    auto* w = new QWidget(pagina);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(gruppo, 1);
    h->addWidget(tabella);
    metti(QStringLiteral("Gruppo:"), w, 2);
    aCapo();
    auto* note = new DBMemo(t, QStringLiteral("NOTE"), pagina);
    note->setMaximumHeight(70);
    m_legame->aggiungi(note);
    metti(QStringLiteral("Note:"), note, 5);
    // The row below the notes takes the spare height, which keeps the editors together at the top
    // of the page.
    griglia->setRowStretch(r + 1, 1);
}

void DettaglioSoggetto::RiempiGruppi()
{
    EseguiGestore([this] {
        for (DBCombo* g : m_gruppo) {
            if (!g)
                continue;
            // The vx qualifier is needed because this method hides the free function of the same
            // name. The call is told whether the combo already has a list and what it shows;
            // impostaVoci then leaves an identical list untouched.
            const ElencoGruppi e = vx::RiempiGruppi(m_archivio, TipoComboGruppo::Editore, g->count() > 0, g->currentText());
            g->impostaVoci(e.voci);
        }
    });
}

void DettaglioSoggetto::cxDBComboBoxNATURAPropertiesCloseUp()
{
    // The hook is set after construction, so it may still be empty here.
    if (scorrimentoSoggetti)
        EseguiGestore(scorrimentoSoggetti);
}

} // namespace vx
