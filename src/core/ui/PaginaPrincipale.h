#pragma once
#include "core/Navigazione.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace vx {

class DatiMainForm;
class Griglia;

// A page of the main window's page control. Each data page but the taxpayers' shows the
// current taxpayer's name in a read-only box with a search button.
class PaginaPrincipale : public QWidget {
    Q_OBJECT
public:
    PaginaPrincipale(Pagina pagina, const QString& nome, QWidget* parent = nullptr);

    Pagina pagina() const { return m_pagina; }
    // The page's grid (selection, export, record navigation); nullptr when it has none.
    virtual Griglia* grigliaPrincipale() const { return m_griglia; }
    // Every grid of the page.
    virtual QList<Griglia*> griglie() const;
    QLineEdit* casellaSoggetto() const { return m_soggetto; }
    // Margins of the skinned look.
    void impostaMargini(bool conMargini);

signals:
    // The search button or a double click on the taxpayer's name box.
    void ricercaSoggetto();

protected:
    // The taxpayer's name box (cxTextEditSOGGETTOn) with its search button (cxButtonRICERCAn).
    void aggiungiCasellaSoggetto(int numero);
    QVBoxLayout* m_layout;
    Griglia* m_griglia = nullptr;

private:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    Pagina m_pagina;
    QLineEdit* m_soggetto = nullptr;
};

} // namespace vx
