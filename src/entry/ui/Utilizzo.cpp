/*
 * Specialises the periods dialog for the uses of a property, adding the number of persons, the
 * reduction and a button for the municipal rates. The base class drives loading, confirming and
 * closing through the overrides here. The list of uses offered by the grid comes from the logic
 * and is handed to the model again whenever a step may have changed it.
 */
#include "entry/ui/Utilizzo.h"
#include "core/Archivio.h"
#include "core/ui/Gestori.h"

#include "core/DatiMainForm.h"
#include "entry/Immobili.h"
#include "platform/Messaggi.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vx {

TUtilizzoForm::TUtilizzoForm(const Archivio& archivio, db::Table* comuni, QWidget* parent)
    : TPeriodiForm(parent), logica(archivio)
{
    setObjectName(QStringLiteral("UtilizzoForm"));
    using T = ColonnaPeriodo::Tipo;
    crea(logica, QStringLiteral("Periodi di utilizzo - Anno"),
         QStringLiteral("Nota: le pertinenze dell'abitazione principale vanno indicate come\n\"ABITAZIONE PRINCIPALE\""),
         {{QStringLiteral("UTILIZZODAL"), QStringLiteral("Dalla data"), T::Data},
          {QStringLiteral("UTILIZZOAL"), QStringLiteral("Alla data"), T::Data},
          {QStringLiteral("UTILIZZO"), QStringLiteral("Tipologia di utilizzo"), T::Elenco},
          {QStringLiteral("NUMEROTESTE"), QStringLiteral("Num. soggetti abitaz. princ."), T::Intero},
          {QStringLiteral("RIDUZIONEPERC"), QStringLiteral("Riduzione (%)"), T::Numero}});
    const int teste = modello->colonna(QStringLiteral("NUMEROTESTE"));
    // The number of persons can be edited only in rows whose use contains the main-home text; the
    // other columns are always editable. The test is contains, not equality, so a longer use that
    // includes the text also qualifies.
    modello->modificabile = [this, teste](int riga, int colonna) {
        return colonna != teste
               || modello->valore(riga, QStringLiteral("UTILIZZO")).toString().contains(QLatin1String(AbitazionePrincipale));
    };
    modello->sfondoBloccato = QColor(240, 202, 166);
    cxButtonALIQUOTE = new QPushButton(QStringLiteral("Aliquote comunali"), this);
    cxButtonALIQUOTE->setObjectName(QStringLiteral("cxButtonALIQUOTE"));
    // Index 3 is the place right after the three buttons made by crea and before the stretch.
    m_pulsanti->insertWidget(3, cxButtonALIQUOTE);
    Collega(cxButtonALIQUOTE, &QPushButton::clicked, this, &TUtilizzoForm::cxButtonALIQUOTEClick);
    logica.DBISAMTableCOMUNI = comuni;
    // The pointer is read when the logic calls, not now, because EseguiUtilizzo supplies it after
    // construction. While it is null the request does nothing.
    logica.dettaglioComuni = [this] {
        if (m_dettaglioComuni)
            m_dettaglioComuni->DettaglioComuni();
    };
}

void TUtilizzoForm::mostraLogica()
{
    logica.mostra();
    // Set before FormShow reloads the model, so the rows load with their uses already available.
    // The title given in the constructor is only provisional and is replaced here.
    modello->voci = logica.usi;
    setWindowTitle(LogicaUtilizzo::Didascalia());
}

bool TUtilizzoForm::confermaLogica() { return logica.conferma(); }

void TUtilizzoForm::cxButtonAPPENDIClick()
{
    EseguiGestore([this] { logica.appendi(); });
    aggiornaOK();
}

void TUtilizzoForm::cxButtonALIQUOTEClick()
{
    EseguiGestore([this] { logica.aliquoteComunali(); });
    // The municipal rates step can alter the uses, so the grid's choices are renewed.
    modello->voci = logica.usi;
}

// Text and type are written back whatever the result, so the caller must check the return value
// before treating them as confirmed. The rates table is passed by address and must outlive the
// call.
bool EseguiUtilizzo(const Archivio& archivio, db::Table* comuni, QString& cUtilizzoTesto, QString& cTipo,
                    db::Table& aliquote, const QList<qint64>& aIDImmobile, QWidget* parent, InterfacciaDettaglioComuni* dettaglio)
{
    TUtilizzoForm f(archivio, comuni, parent);
    f.ImpostaDettaglioComuni(dettaglio);
    f.cUtilizzoTesto = cUtilizzoTesto;
    f.cTipo = cTipo;
    f.DBISAMTableALIQUOTE = &aliquote;
    f.aIDImmobile = aIDImmobile;
    f.exec();
    cUtilizzoTesto = f.cUtilizzoTesto;
    cTipo = f.cTipo;
    return f.lResult;
}

} // namespace vx
