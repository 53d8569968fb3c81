/*
 * Builds the dialog in code and runs it on one row in each of RIEPILOGO and RAVVOPE. An edit
 * travels one way: an editor's signal calls Imposta, which locates the row, writes and posts it,
 * then Ricalcola runs the computation and mostraValori reloads the editors from the tables. The
 * two due dates live only in their editors and are passed to the computation and to the printing.
 * FormShow must have created the rows before the other steps find anything to work on, and done
 * undoes what FormShow set up. While mostraValori fills the editors, m_caricando stops the values
 * from being written back.
 */
#include "tax/ui/RavvedimentoExt.h"

#include "core/Routines.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "data/Schemi.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"
#include "tax/CodiciTributo.h"
#include "tax/Ravvedimento.h"
#include "tax/ui/EditData.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// One line of the form. Together with an instalment number it gives the stem of the field names,
// so tipo and resto must match the tables' columns exactly.
struct Riga {
    const char* titolo;
    const char* tipo;  // kind code ("AP") of the properties' count
    const char* resto; // after the instalment number ("", "-COMUNE", "-STATO")
};
// The items of the form, in the order shown.
const Riga Righe[] = {
    {"Abitazione principale", "AP", ""},
    {"Terreni agricoli - Comune", "TA", "-COMUNE"},
    {"Aree fabbricabili - Comune", "AF", "-COMUNE"},
    {"Altri fabbricati - Comune", "AL", "-COMUNE"},
    {"Cat. D produttivi - Stato", "UP", "-STATO"},
    {"Cat. D produttivi - Comune", "UP", "-COMUNE"},
    {"Fabbricati rurali strumentali", "FR", ""},
};

// Puts the instalment number between kind and suffix: {"UP", "-STATO"} with k = 2 gives
// "UP2-STATO", and the form then reads fields such as "UP2-STATO_NR". With an empty suffix, "AP"
// and 1 give "AP1".
QString Stem(const Riga& r, int k) { return QString::fromLatin1(r.tipo) + QString::number(k) + QString::fromLatin1(r.resto); }

// A null field shows as blank, so an amount never entered stays distinct from a zero.
QString TestoImporto(const db::Field& f) { return f.isNull() ? QString() : Formati::formatta(f.asFloat(), FormatoNumero::Numero, 15, 2); }

// Turns an editor's text into a field value. Blank text and text that leggiNumero rejects both
// give a null variant, which Imposta then writes to the field.
QVariant LeggiImporto(const QString& testo)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return {};
    // Dots are taken as thousands separators and dropped before parsing, so "1.250" is read as
    // 1250.
    t.replace(QLatin1Char('.'), QString());
    const auto n = Formati::leggiNumero(t);
    return n ? QVariant(*n) : QVariant();
}

} // namespace

// Only builds and connects the controls; no table is read or written until FormShow. The tables
// are held by reference and must outlive the dialog, and stampa is neither owned nor required.
TRavvedimentoExtForm::TRavvedimentoExtForm(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo, qint64 idSoggetto,
                                           const QStringList& comuni, InterfacciaStampaRavvedimentoExt* stampa, QWidget* parent)
    : QDialog(parent), DBISAMTableRIEPILOGO(riepilogo), DBISAMTableRAVVOPE(ravvope), DBISAMTableOPZIONICALCOLO(opzioniCalcolo),
      nIDSoggetto(idSoggetto), m_stampa(stampa)
{
    setObjectName(QStringLiteral("RavvedimentoExtForm"));
    setWindowTitle(QStringLiteral("Ravvedimento operoso"));
    resize(980, 560);

    cxDBLookupComboBoxCOMUNE = new QComboBox(this);
    cxDBLookupComboBoxCOMUNE->setObjectName(QStringLiteral("cxDBLookupComboBoxCOMUNE"));
    // The blank entry is needed for a row without a municipality: setCurrentText on a combo box
    // that is not editable selects only a text already in the list.
    cxDBLookupComboBoxCOMUNE->addItem(QString());
    cxDBLookupComboBoxCOMUNE->addItems(comuni);
    cxDateEditSCADENZAACCONTO = new EditData(this);
    cxDateEditSCADENZASALDO = new EditData(this);
    cxDBDateEditDDIVER = new EditData(this);
    cxDBTextEditALIQUOTAINT = new QLineEdit(this);
    cxDBCheckBoxARROTONDATI = new QCheckBox(QStringLiteral("Importi arrotondati"), this);

    auto* testa = new QGridLayout;
    testa->addWidget(new QLabel(QStringLiteral("Comune:"), this), 0, 0);
    testa->addWidget(cxDBLookupComboBoxCOMUNE, 0, 1, 1, 3);
    testa->addWidget(new QLabel(QStringLiteral("Data del ravvedimento:"), this), 1, 0);
    testa->addWidget(cxDBDateEditDDIVER, 1, 1);
    testa->addWidget(new QLabel(QStringLiteral("Aliquota comunale interessi:"), this), 1, 2);
    testa->addWidget(cxDBTextEditALIQUOTAINT, 1, 3);
    testa->addWidget(cxDBCheckBoxARROTONDATI, 1, 4);

    auto* voci = new QGridLayout;
    const QStringList titoli{QStringLiteral("Acconto"), QStringLiteral("Saldo")};
    voci->addWidget(new QLabel(QStringLiteral("Num."), this), 1, 2);
    for (int k = 1; k <= 2; ++k) {
        auto* gruppo = new QLabel(QStringLiteral("<b>%1</b>").arg(titoli[k - 1]), this);
        // Each instalment takes four columns after the title (0 and 1) and the count (2): k = 1
        // starts at column 3 and fills 3 to 6, k = 2 starts at 7 and fills 7 to 10.
        const int c = 3 + (k - 1) * 4;
        voci->addWidget(gruppo, 0, c, 1, 2);
        auto* scad = new QHBoxLayout;
        scad->addWidget(new QLabel(QStringLiteral("Data di scadenza:"), this));
        scad->addWidget(k == 1 ? cxDateEditSCADENZAACCONTO : cxDateEditSCADENZASALDO);
        voci->addLayout(scad, 0, c + 2, 1, 2);
        voci->addWidget(new QLabel(QStringLiteral("Ravv."), this), 1, c);
        voci->addWidget(new QLabel(k == 1 ? QStringLiteral("Acconto dovuto:") : QStringLiteral("Saldo dovuto:"), this), 1, c + 1);
        voci->addWidget(new QLabel(k == 1 ? QStringLiteral("Acconto già versato:") : QStringLiteral("Saldo già versato:"), this), 1, c + 2);
        voci->addWidget(new QLabel(QStringLiteral("Sanzioni ed interessi:"), this), 1, c + 3);
    }
    int r = 2;
    for (const Riga& riga : Righe) {
        voci->addWidget(new QLabel(CodiceTributo(QString::fromLatin1(riga.tipo), QString::fromLatin1(riga.resto)) + QLatin1Char(' ') + QString::fromUtf8(riga.titolo), this), r, 0, 1, 2);
        const QString tipo = QString::fromLatin1(riga.tipo);
        // The property count belongs to the kind, not to the line. The two "UP" lines share the
        // single field "UP-IMMOBILI", so the second one finds the editor made for the first and no
        // second connection is added.
        QLineEdit* num = editImmobili(tipo);
        if (!num) {
            num = new QLineEdit(this);
            num->setObjectName(tipo + QStringLiteral("-IMMOBILI"));
            num->setMaximumWidth(50);
            m_immobili.append({tipo, num});
            Collega(num, &QLineEdit::editingFinished, this, [this, num, tipo] {
                const QString t = num->text().trimmed();
                // A blank count is stored as null rather than 0, and mostraValori shows it as
                // blank again.
                Imposta(DBISAMTableRIEPILOGO, tipo + QStringLiteral("-IMMOBILI"), t.isEmpty() ? QVariant() : QVariant(t.toInt()));
            });
        }
        voci->addWidget(num, r, 2);
        for (int k = 1; k <= 2; ++k) {
            Voce v;
            v.stem = Stem(riga, k);
            const int c = 3 + (k - 1) * 4;
            v.ravvope = new QCheckBox(this);
            v.dovuto = new QLineEdit(this);
            v.versato = new QLineEdit(this);
            v.sanzioni = new QLineEdit(this);
            // This value is a result read back from RIEPILOGO after the computation, so it has no
            // signal connected and cannot be typed over.
            v.sanzioni->setReadOnly(true);
            // The object names repeat the names of the bound fields, for instance "AP1_RAVVOPE".
            v.ravvope->setObjectName(v.stem + QStringLiteral("_RAVVOPE"));
            v.dovuto->setObjectName(v.stem + QStringLiteral("_NR"));
            v.versato->setObjectName(v.stem + QStringLiteral("_IMPVER"));
            v.sanzioni->setObjectName(v.stem + QStringLiteral("_SANZINT"));
            for (QLineEdit* e : {v.dovuto, v.versato, v.sanzioni})
                e->setAlignment(Qt::AlignRight);
            voci->addWidget(v.ravvope, r, c);
            voci->addWidget(v.dovuto, r, c + 1);
            voci->addWidget(v.versato, r, c + 2);
            voci->addWidget(v.sanzioni, r, c + 3);
            // The lambdas outlive this loop pass, so they capture copies of the stem and of the
            // editor pointers, not the local Voce.
            const QString stem = v.stem;
            // clicked comes only from the user, unlike toggled, so the setChecked in mostraValori
            // does not come back here as an edit.
            Collega(v.ravvope, &QCheckBox::clicked, this,
                    [this, stem](bool on) { Imposta(DBISAMTableRAVVOPE, stem + QStringLiteral("_RAVVOPE"), on); });
            QLineEdit* dovuto = v.dovuto;
            QLineEdit* versato = v.versato;
            // The amount due goes to RIEPILOGO while the amount paid, like the check box, goes to
            // RAVVOPE. mostraValori must read each from the same table.
            Collega(dovuto, &QLineEdit::editingFinished, this,
                    [this, stem, dovuto] { Imposta(DBISAMTableRIEPILOGO, stem + QStringLiteral("_NR"), LeggiImporto(dovuto->text())); });
            Collega(versato, &QLineEdit::editingFinished, this,
                    [this, stem, versato] { Imposta(DBISAMTableRAVVOPE, stem + QStringLiteral("_IMPVER"), LeggiImporto(versato->text())); });
            m_voci.push_back(v);
        }
        ++r;
    }

    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    cxButtonSTAMPA = new QPushButton(QStringLiteral("Stampa"), this);
    cxButtonSTAMPA->setObjectName(QStringLiteral("cxButtonSTAMPA"));
    auto* menu = new QMenu(this);
    ActionStampaF24 = menu->addAction(QStringLiteral("Stampa modello F24"));
    ActionStampaF24Editabile = menu->addAction(QStringLiteral("Stampa modello F24 editabile"));
    ActionStampaF24Semplificato = menu->addAction(QStringLiteral("Stampa modello F24 semplificato"));
    cxButtonSTAMPA->setMenu(menu);
    cxButtonTELEMATICO = new QPushButton(QStringLiteral("F24 telematico"), this);
    cxButtonTELEMATICO->setObjectName(QStringLiteral("cxButtonTELEMATICO"));
    // Push buttons in a QDialog are auto-default, so Enter in an editor would also press one of
    // them. Switching that off lets Enter just finish the edit.
    for (QPushButton* b : {cxButtonANNULLA, cxButtonSTAMPA, cxButtonTELEMATICO})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonSTAMPA);
    pulsanti->addWidget(cxButtonTELEMATICO);
    pulsanti->addWidget(cxButtonANNULLA);
    auto* v = new QVBoxLayout(this);
    v->addLayout(testa);
    v->addLayout(voci);
    v->addStretch();
    v->addLayout(pulsanti);

    Collega(cxDBLookupComboBoxCOMUNE, &QComboBox::activated, this,
            [this] { Imposta(DBISAMTableRIEPILOGO, QStringLiteral("COMUNE"), cxDBLookupComboBoxCOMUNE->currentText()); });
    // The due dates have no field in the rows, so a change skips Imposta and goes straight to the
    // computation, which reads the editors.
    for (EditData* e : {cxDateEditSCADENZAACCONTO, cxDateEditSCADENZASALDO})
        Collega(e, &QLineEdit::editingFinished, this, &TRavvedimentoExtForm::Ricalcola);
    Collega(cxDBDateEditDDIVER, &QLineEdit::editingFinished, this, [this] {
        const QDate d = cxDBDateEditDDIVER->data();
        Imposta(DBISAMTableRAVVOPE, QStringLiteral("ACCONTO_DDIVER"), d.isValid() ? QVariant(d) : QVariant());
    });
    Collega(cxDBTextEditALIQUOTAINT, &QLineEdit::editingFinished, this, [this] {
        Imposta(DBISAMTableRAVVOPE, QStringLiteral("ACCONTO_ALIQUOTAINT_2014"), LeggiImporto(cxDBTextEditALIQUOTAINT->text()));
    });
    // The rounding flag sits in the options table, not in the dialog's rows, so it is written here
    // without Imposta. The first row is appended when the table is empty, otherwise the current
    // one is edited; done does not undo this change.
    Collega(cxDBCheckBoxARROTONDATI, &QCheckBox::clicked, this, [this](bool on) {
        db::Table& o = DBISAMTableOPZIONICALCOLO;
        if (!o.active())
            return;
        if (o.isEmpty())
            o.append();
        else
            o.edit();
        o[QStringLiteral("RAVVOPEROUNDED")] = on;
        o.post();
        Ricalcola();
    });
    Collega(ActionStampaF24, &QAction::triggered, this, [this] { Stampa(false, false); });
    Collega(ActionStampaF24Editabile, &QAction::triggered, this, [this] { Stampa(true, false); });
    Collega(ActionStampaF24Semplificato, &QAction::triggered, this, [this] { Stampa(false, true); });
    Collega(cxButtonTELEMATICO, &QPushButton::clicked, this, &TRavvedimentoExtForm::cxButtonTELEMATICOClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { reject(); });
}

TRavvedimentoExtForm::~TRavvedimentoExtForm()
{
    // an editor losing the focus while the form goes writes nothing any more
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
}

// Searches by the full stem, suffix included: "TA1-COMUNE" is found, "TA1" gives nullptr. The
// other stem lookups work alike.
QLineEdit* TRavvedimentoExtForm::editDovuto(const QString& stem) const
{
    for (const Voce& v : m_voci)
        if (v.stem == stem)
            return v.dovuto;
    return nullptr;
}
QLineEdit* TRavvedimentoExtForm::editVersato(const QString& stem) const
{
    for (const Voce& v : m_voci)
        if (v.stem == stem)
            return v.versato;
    return nullptr;
}
QLineEdit* TRavvedimentoExtForm::editSanzioni(const QString& stem) const
{
    for (const Voce& v : m_voci)
        if (v.stem == stem)
            return v.sanzioni;
    return nullptr;
}
QCheckBox* TRavvedimentoExtForm::checkRavvedimento(const QString& stem) const
{
    for (const Voce& v : m_voci)
        if (v.stem == stem)
            return v.ravvope;
    return nullptr;
}
// Also called by the constructor while the list is still filling, where nullptr means that the
// kind has no editor yet.
QLineEdit* TRavvedimentoExtForm::editImmobili(const QString& tipo) const
{
    for (const auto& p : m_immobili)
        if (p.first == tipo)
            return p.second;
    return nullptr;
}

// A dialog can receive more than one show event. The flag, set by FormShow and cleared by done,
// keeps the rows from being created again during the same run.
void TRavvedimentoExtForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

// Moves the table's cursor to the dialog's row and tells whether it exists; for taxpayer 42 it
// looks for IDSOGGETTO -42. Callers rely on the move, since they then read or edit the current
// record.
bool TRavvedimentoExtForm::trova(db::Table& t)
{
    return t.locate(QStringLiteral("IDSOGGETTO"), -nIDSoggetto);
}

// Locates again after each deletion until nothing matches, so several rows with the same negated
// id all go. Inactive tables are skipped.
void TRavvedimentoExtForm::rimuoviRighe()
{
    for (db::Table* t : {&DBISAMTableRIEPILOGO, &DBISAMTableRAVVOPE}) {
        if (!t->active())
            continue;
        t->checkBrowseMode();
        while (trova(*t))
            t->deleteRecord();
    }
}

// Prepares the tables in a fixed order: handlers held, range state noted, ranges lifted, old rows
// removed, new rows added. Holding the handlers first keeps the cursor moves and field writes
// below from reaching them.
void TRavvedimentoExtForm::FormShow()
{
    // Set before anything is changed, because done cleans up only when this flag is on.
    m_mostrato = true;
    // the window's handlers on the two tables wait until the dialog closes
    for (db::Table* t : {&DBISAMTableRIEPILOGO, &DBISAMTableRAVVOPE})
        m_sospesi.push_back(std::make_unique<db::EventDetach>(*t, db::TableEvent::AfterScroll));
    // Field handlers are detached by name, so the list takes in every field of RAVVOPE.
    QStringList campi;
    for (int i = 0; i < DBISAMTableRAVVOPE.fieldCount(); ++i)
        campi << DBISAMTableRAVVOPE.field(i).name();
    m_campiSospesi = std::make_unique<db::FieldEventDetach>(DBISAMTableRAVVOPE, campi);
    // Must be read before cancelRange below; done uses the two flags to restore a range only where
    // there was one.
    m_rangeRiepilogo = DBISAMTableRIEPILOGO.hasRange();
    m_rangeRavvope = DBISAMTableRAVVOPE.hasRange();
    cxDateEditSCADENZAACCONTO->impostaData(QDate(2021, 6, 16));
    cxDateEditSCADENZASALDO->impostaData(QDate(2021, 12, 16));
    {
        db::ControlsDisabled a(DBISAMTableRIEPILOGO), b(DBISAMTableRAVVOPE);
        // A range on the taxpayer's own id would leave out the negated one, and trova could not
        // reach the new rows.
        DBISAMTableRIEPILOGO.cancelRange();
        DBISAMTableRAVVOPE.cancelRange();
        // Rows left from an earlier run would carry old amounts and could be located in place of
        // the new ones.
        rimuoviRighe();
        DBISAMTableRIEPILOGO.append();
        DBISAMTableRIEPILOGO[QStringLiteral("IDSOGGETTO")] = -nIDSoggetto;
        DBISAMTableRIEPILOGO.post();
        DBISAMTableRAVVOPE.append();
        DBISAMTableRAVVOPE[QStringLiteral("IDSOGGETTO")] = -nIDSoggetto;
        DBISAMTableRAVVOPE[QStringLiteral("ACCONTO_DDIVER")] = OrologioCorrente().oggi();
        DBISAMTableRAVVOPE[QStringLiteral("STAMPACONSALDO")] = true;
        DBISAMTableRAVVOPE.post();
    }
    trova(DBISAMTableRIEPILOGO);
    trova(DBISAMTableRAVVOPE);
    mostraValori();
}

QDate TRavvedimentoExtForm::scadenza(EditData* e) const { return e->data(); }

// The single way from the editors to the two rows. It does nothing while mostraValori is loading
// or when the row is missing, and it locates the row each time because the cursor may have moved
// since the last edit.
void TRavvedimentoExtForm::Imposta(db::Table& t, const QString& campo, const QVariant& valore)
{
    if (m_caricando || !t.active() || !trova(t))
        return;
    t.edit();
    t[campo] = valore;
    t.post();
    // choosing the municipality alone does not recompute
    if (campo != QLatin1String("COMUNE"))
        Ricalcola();
}

// Aligns the municipality of the two rows, runs the computation on them and refreshes the editors.
// It leaves early, without a refresh, when either row is missing.
void TRavvedimentoExtForm::Ricalcola()
{
    if (m_caricando)
        return;
    db::Table& rv = DBISAMTableRAVVOPE;
    db::Table& ri = DBISAMTableRIEPILOGO;
    if (!trova(ri) || !trova(rv))
        return;
    // The destructor does the refresh, so the editors are reloaded from the tables on a normal
    // return and also when an exception leaves the computation.
    struct Mostra {
        TRavvedimentoExtForm* f;
        ~Mostra() { EseguiGestore([this] { f->mostraValori(); }); }
    } mostra{this};
    const QString comune = ri[QStringLiteral("COMUNE")].asString();
    // Compared first, so that RAVVOPE is edited and posted only when the municipality differs.
    if (rv[QStringLiteral("COMUNE")].asString() != comune) {
        rv.edit();
        rv[QStringLiteral("COMUNE")] = comune;
        rv.post();
    }
    // The rows are identified by the same negated id that trova uses. It is narrowed from qint64
    // to int here, so the taxpayer id has to fit an int.
    CalcolaRavvedimento(rv, ri, int(-nIDSoggetto), scadenza(cxDateEditSCADENZAACCONTO), scadenza(cxDateEditSCADENZASALDO));
    SalvaModificheTabella(ri);
}

// Reloads the editors from the two rows, replacing what was typed with the stored value in its
// standard format.
void TRavvedimentoExtForm::mostraValori()
{
    db::Table& rv = DBISAMTableRAVVOPE;
    db::Table& ri = DBISAMTableRIEPILOGO;
    if (!trova(ri) || !trova(rv))
        return;
    m_caricando = true;
    // Clears the flag on every way out; left on after an exception, it would make Imposta and
    // Ricalcola ignore all later edits.
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{m_caricando};
    cxDBLookupComboBoxCOMUNE->setCurrentText(ri[QStringLiteral("COMUNE")].asString());
    cxDBDateEditDDIVER->impostaData(rv[QStringLiteral("ACCONTO_DDIVER")].asDate());
    cxDBTextEditALIQUOTAINT->setText(TestoImporto(rv[QStringLiteral("ACCONTO_ALIQUOTAINT_2014")]));
    // With no options row to read, the check box keeps its present state.
    if (DBISAMTableOPZIONICALCOLO.active() && !DBISAMTableOPZIONICALCOLO.isEmpty())
        cxDBCheckBoxARROTONDATI->setChecked(DBISAMTableOPZIONICALCOLO[QStringLiteral("RAVVOPEROUNDED")].asBoolean());
    for (const auto& p : std::as_const(m_immobili)) {
        const db::Field f = ri[p.first + QStringLiteral("-IMMOBILI")];
        p.second->setText(f.isNull() ? QString() : QString::number(f.asInteger()));
    }
    // Due amounts and sanctions come from RIEPILOGO, the check box and the amount paid from
    // RAVVOPE.
    for (const Voce& v : m_voci) {
        v.ravvope->setChecked(rv[v.stem + QStringLiteral("_RAVVOPE")].asBoolean());
        v.dovuto->setText(TestoImporto(ri[v.stem + QStringLiteral("_NR")]));
        v.versato->setText(TestoImporto(rv[v.stem + QStringLiteral("_IMPVER")]));
        v.sanzioni->setText(TestoImporto(ri[v.stem + QStringLiteral("_SANZINT")]));
    }
}

// Prints only when the row has a municipality. lSemplificato decides first: when it is true,
// lModificabile is not used.
void TRavvedimentoExtForm::Stampa(bool lModificabile, bool lSemplificato)
{
    if (!trova(DBISAMTableRIEPILOGO) || DBISAMTableRIEPILOGO[QStringLiteral("COMUNE")].asString().isEmpty()) {
        MostraInformazione(QStringLiteral("Indicare il comune per cui si desidera stampare il ravvedimento operoso"));
        return;
    }
    if (!m_stampa)
        return;
    // RIEPILOGO was positioned by the test above; RAVVOPE needs the same, since the print routines
    // receive whole tables rather than records.
    trova(DBISAMTableRAVVOPE);
    Clessidra cursore;
    // Only the years of the due dates are passed on, balance before advance: 16 December 2021
    // gives 2021.
    const int saldo = scadenza(cxDateEditSCADENZASALDO).year();
    const int acconto = scadenza(cxDateEditSCADENZAACCONTO).year();
    if (lSemplificato)
        m_stampa->ModelloF24Semplificato(saldo, acconto, DBISAMTableRAVVOPE, DBISAMTableRIEPILOGO);
    else
        m_stampa->ModelloF24(lModificabile, false, saldo, acconto, DBISAMTableRAVVOPE, DBISAMTableRIEPILOGO);
}

// Uses the same routine as the ordinary form, with the telematic flag on and the editable one off,
// after placing both tables on the dialog's rows.
void TRavvedimentoExtForm::cxButtonTELEMATICOClick()
{
    if (!m_stampa)
        return;
    trova(DBISAMTableRIEPILOGO);
    trova(DBISAMTableRAVVOPE);
    m_stampa->ModelloF24(false, true, scadenza(cxDateEditSCADENZASALDO).year(), scadenza(cxDateEditSCADENZAACCONTO).year(),
                         DBISAMTableRAVVOPE, DBISAMTableRIEPILOGO);
}

// QDialog comes through here on accept, on reject and when the window is closed, which makes it
// the one place for putting the tables back.
void TRavvedimentoExtForm::done(int r)
{
    EseguiGestore([this] {
        if (!m_mostrato)
            return;
        // Cleared first, so a second call skips the cleanup.
        m_mostrato = false;
        db::ControlsDisabled a(DBISAMTableRIEPILOGO), b(DBISAMTableRAVVOPE);
        // The rows must go before the ranges return, because a range on the positive id would hide
        // them from trova.
        rimuoviRighe();
        // the ranges on the taxpayer come back
        if (m_rangeRiepilogo)
            DBISAMTableRIEPILOGO.setRange({nIDSoggetto}, {nIDSoggetto});
        if (m_rangeRavvope)
            DBISAMTableRAVVOPE.setRange({nIDSoggetto}, {nIDSoggetto});
    });
    // Handlers are given back last, so the deletions and range changes above do not run them.
    m_campiSospesi.reset();
    m_sospesi.clear();
    QDialog::done(r);
}

// The form lives on the stack and exec blocks until it closes, so the references to the tables and
// the stampa pointer need to stay valid only for this call.
void EseguiRavvedimentoExt(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo, qint64 nIDSoggetto,
                           const QStringList& comuni, InterfacciaStampaRavvedimentoExt* stampa, QWidget* parent)
{
    TRavvedimentoExtForm form(riepilogo, ravvope, opzioniCalcolo, nIDSoggetto, comuni, stampa, parent);
    form.exec();
}

} // namespace vx
