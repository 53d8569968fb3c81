#pragma once
#include "entry/ui/EditoriDati.h"

#include <QObject>
#include <functional>

class QWidget;

namespace vx {

class Archivio;

class DatiMainForm;

// The editors of the taxpayer detail pages (person and company) over the main window's
// SOGGETTI: identity with the fiscal-code and town commands of their hints, residence or
// registered office, contacts, the taxpayer's group (with the groups dialog on its
// ellipsis), notes. The nature combo runs the taxpayer scroll when closed or left, so
// that the detail page follows the nature at once.
class DettaglioSoggetto : public QObject {
    Q_OBJECT
public:
    DettaglioSoggetto(const Archivio& archivio, DatiMainForm& dati, QWidget* paginaPersona, QWidget* paginaSocieta, QObject* parent);

    // The taxpayer scroll of the window.
    std::function<void()> scorrimentoSoggetti;
    // The groups dialog (maintenance mode), then the group lists are filled again.
    std::function<void()> tabellaGruppi;

    // RiempiGruppi on the taxpayer's group editors (an empty first item).
    void RiempiGruppi();
    DBCombo* cxDBComboBoxNATURA(int pagina) const { return m_natura[pagina]; }
    DBCombo* cxDBComboBoxGRUPPO(int pagina) const { return m_gruppo[pagina]; }

public slots:
    void cxDBComboBoxNATURAPropertiesCloseUp();

private:
    void costruisci(QWidget* pagina, int indice);
    const Archivio& m_archivio;
    DatiMainForm& m_dati;
    LegameTabella* m_legame;
    DBCombo* m_natura[2] = {nullptr, nullptr};
    DBCombo* m_gruppo[2] = {nullptr, nullptr};
};

} // namespace vx
