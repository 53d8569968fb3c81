#include "imports/ui/ProgrammaStudioFinestra.h"

#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "core/ui/Azioni.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "entry/Immobili.h"
#include "entry/ui/PrelevaImmobili.h"
#include "imports/ProgrammaStudio.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"
#include "platform/Table.h"

namespace vx::imports {

namespace {

bool Corrente(db::Table& t)
{
    return t.active() && !t.isEmpty();
}

// The window's link with the tray and its drop handler; lives as long as the window.
class ProgrammaStudioMainForm : public QObject, public InterfacciaRilascioSoggetti {
public:
    explicit ProgrammaStudioMainForm(TMainForm& finestra) : QObject(&finestra), m_f(finestra), m_collegamento(this)
    {
        setObjectName(QStringLiteral("ProgrammaStudioMainForm"));
        m_collegamento.ImpostaRisposta([this] { EseguiGestore([this] { RispostaQIRA(m_f); }); });
    }
    CollegamentoQIRA& collegamento() { return m_collegamento; }
    void RilascioSoggetti(const QString& testo) override { RilascioSoggettiQIRA(m_f, testo); }

private:
    TMainForm& m_f;
    CollegamentoQIRA m_collegamento;
};

ProgrammaStudioMainForm& Programma(TMainForm& finestra)
{
    auto* p = dynamic_cast<ProgrammaStudioMainForm*>(
        finestra.findChild<QObject*>(QStringLiteral("ProgrammaStudioMainForm"), Qt::FindDirectChildrenOnly));
    return p ? *p : *new ProgrammaStudioMainForm(finestra);
}

// Hourglass for the length of a scope.
struct Attesa {
    explicit Attesa(TMainForm& f) : m_f(f) { m_f.CursoreAttesa(); }
    ~Attesa() { m_f.CursoreNormale(); }
    TMainForm& m_f;
};

} // namespace

void ActionImportaSoggettiQIRAExecute(TMainForm& finestra)
{
    const QString eseguibile =
        finestra.impostazioni().installazione(QString::fromLatin1(ImpostazioneEseguibileQIRA), QString::fromLatin1(EseguibileQIRAPredefinito));
    const QString temp = finestra.avvio().archivio().cartelle().temp;
    if (Programma(finestra).collegamento().Richiedi(eseguibile.trimmed(), temp) == CollegamentoQIRA::Esito::NonDisponibile)
        MostraInformazione(TestoQIRANonDisponibile());
}

void RispostaQIRA(TMainForm& finestra)
{
    DatiMainForm& d = finestra.dati();
    PaginaDichiarazioni* dichiarazioni = finestra.cxTabSheetDICHIARAZIONI();
    const bool lContitolari = dichiarazioni && GrigliaAttiva(dichiarazioni->cxGridCONTITOLARI()->objectName());
    const qint64 idDichiarazione =
        Corrente(d.DBISAMTableDICHIARAZIONI) ? d.DBISAMTableDICHIARAZIONI[QStringLiteral("IDUNICO")].asLargeInt() : 0;
    if (!(lContitolari ? d.DBISAMTableCONTITOLARI : d.DBISAMTableSOGGETTI).active())
        return;
    Attesa attesa(finestra);
    LeggiXMLQIRA(finestra.avvio().archivio().cartelle().temp, lContitolari, d.DBISAMTableSOGGETTI, d.DBISAMTableCONTITOLARI,
                 idDichiarazione);
}

void RilascioSoggettiQIRA(TMainForm& finestra, const QString& testo)
{
    Attesa attesa(finestra);
    db::Table& soggetti = finestra.dati().DBISAMTableSOGGETTI;
    const QString cartella = CartellaTrascinata(testo, HandleProgramma());
    if (cartella.isEmpty() || !soggetti.active())
        return;
    CopiaSoggettiTrascinati(cartella, soggetti);
}

void ActionPrelevaImmobiliExecute(TMainForm& finestra, const DialogoPrelevaImmobili& dialogo)
{
    DatiMainForm& d = finestra.dati();
    if (!Corrente(d.DBISAMTableSOGGETTI))
        return;
    const qint64 id = d.DBISAMTableSOGGETTI[QStringLiteral("IDUNICO")].asLargeInt();
    const Archivio& archivio = finestra.avvio().archivio();
    const bool copiato = dialogo ? dialogo(id, 0) : EseguiPrelevaImmobili(archivio, id, 0, &finestra);
    if (!copiato)
        return;
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    if (!immobili.active())
        return;
    immobili.refresh(); // the copies were written through the dialog's tables
    OrdinaImmobiliSoggetto(immobili, false);
}

void CollegaProgrammaStudio(TMainForm& finestra)
{
    finestra.ImpostaRilascioSoggetti(&Programma(finestra));
    RegistroAzioni& azioni = finestra.azioni();
    azioni.ImpostaGestore(QStringLiteral("ActionImportaSoggettiQIRA"), [&finestra] { ActionImportaSoggettiQIRAExecute(finestra); });
    azioni.ImpostaGestore(QStringLiteral("ActionPrelevaImmobili"), [&finestra] { ActionPrelevaImmobiliExecute(finestra); });
}

} // namespace vx::imports
