#pragma once
#include "entry/Dichiarazioni.h"

#include <QDialog>
#include <functional>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class Archivio;

// "Preleva immobili da un altro soggetto": taxpayers with their properties as a tree with
// check boxes; OK copies the checked properties (after "Copiare i dati selezionati?")
// through `copia`. The tree comes from any source of taxpayers and properties.
class TPrelevaImmobiliForm : public QDialog {
    Q_OBJECT
public:
    using CopiaFn = std::function<void(const QList<qint64>& idImmobili)>;
    TPrelevaImmobiliForm(const ElencoPrelievo& elenco, CopiaFn copia, QWidget* parent = nullptr);

    qint64 nIDSoggetto = 0;
    qint64 nIDDichiarazione = 0;
    int nSelected = 0;
    bool lResult = false;

    QTreeWidget* cxTreeListSOGGETTI;
    QMenu* PopupMenu1;
    QPushButton* cxButtonOK;
    QPushButton* cxButtonANNULLA;

    // The checked properties in tree order.
    QList<qint64> selezionati() const;
    // Toggles a property node (nothing for a taxpayer node).
    void commuta(QTreeWidgetItem* nodo);

public slots:
    void SelezionaTutto1Click();
    void DeselezionaTutto1Click();
    void cxButtonOKClick();
    void cxButtonANNULLAClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void seleziona(bool stato);
    void contaCambio(QTreeWidgetItem* nodo, int colonna);
    CopiaFn m_copia;
    bool m_riempiendo = false;
};

// The dialog over the archive: into taxpayer `idSoggetto` (> 0, which is then not listed)
// or into the frames of declaration `idDichiarazione`. True when closed with OK.
bool EseguiPrelevaImmobili(const Archivio& archivio, qint64 idSoggetto, qint64 idDichiarazione, QWidget* parent = nullptr);

} // namespace vx
