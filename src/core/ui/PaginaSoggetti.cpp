/*
 * Builds the taxpayers page: a heading with the quick search box, then a splitter with the
 * taxpayers' grid over a detail group. The detail is a stack of two empty pages, person and
 * company, of which one shows at a time. The page does not call aggiungiCasellaSoggetto, so
 * casellaSoggetto() is null here. The grid's model refers to a table of dati, which must outlive
 * the page.
 */
#include "core/ui/PaginaSoggetti.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>

namespace vx {

PaginaSoggetti::PaginaSoggetti(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::Soggetti, QStringLiteral("cxTabSheetSOGGETTI"), parent)
{
    auto* cerca = new QHBoxLayout;
    auto* titolo = new QLabel(QStringLiteral("<b>Elenco soggetti</b>"), this);
    m_ricerca = new QLineEdit(this);
    m_ricerca->setObjectName(QStringLiteral("cxTextEditRICERCAVELOCE"));
    m_ricerca->setPlaceholderText(QStringLiteral("Ricerca veloce per cognome o denominazione"));
    m_ricerca->setClearButtonEnabled(true);
    auto* etichetta = new QLabel(QStringLiteral("Ricerca:"), this);
    etichetta->setBuddy(m_ricerca);
    cerca->addWidget(titolo);
    // The gap and the search box both have stretch 1, so they share the spare width: of 400 pixels
    // each gets about 200.
    cerca->addStretch(1);
    cerca->addWidget(etichetta);
    cerca->addWidget(m_ricerca, 1);
    m_layout->addLayout(cerca);

    auto* divisore = new QSplitter(Qt::Vertical, this);
    m_griglia = new Griglia(QStringLiteral("cxGridSOGGETTI"), divisore);
    m_griglia->impostaModello(new ModelloTabella(
        dati.DBISAMTableSOGGETTI,
        {{"COGNOME-RAGSOC", "Cognome / Denominazione", {}, 260},
         {"NOME", "Nome", {}, 160},
         {"CODFIS", "Codice fiscale", {}, 150},
         {"PIVA", "Partita IVA", {}, 110},
         {"", "Comune",
          [](db::Table& t) {
              // The town comes from a different field for each kind of taxpayer: LSEDELEG when
              // NATURA is exactly "PERSONA GIURIDICA", LDIRES for any other text, an empty one
              // included. The comparison is case-sensitive.
              return t.fieldByName("NATURA").asString() == QLatin1String("PERSONA GIURIDICA") ? t.fieldByName("LSEDELEG").asString()
                                                                                             : t.fieldByName("LDIRES").asString();
          },
          180},
         {"GRUPPO", "Gruppo", {}, 0}},
        m_griglia));
    m_dettaglio = new QGroupBox(QStringLiteral("Dettaglio anagrafica"), divisore);
    m_dettaglio->setObjectName(QStringLiteral("dxLayoutControlSOGGETTIGroupDETTAGLIO"));
    auto* dettaglio = new QVBoxLayout(m_dettaglio);
    m_pagineDettaglio = new QStackedWidget(m_dettaglio);
    m_pagineDettaglio->setObjectName(QStringLiteral("cxPageControlDETTAGLIOSOGGETTO"));
    auto* persona = new QWidget(m_pagineDettaglio);
    persona->setObjectName(QStringLiteral("cxTabSheetPERSONAFISICA"));
    auto* societa = new QWidget(m_pagineDettaglio);
    societa->setObjectName(QStringLiteral("cxTabSheetPERSONAGIURIDICA"));
    // The order fixes the indexes that paginaPersona() (0) and paginaSocieta() (1) use. The first
    // page added becomes the current one, so the stack opens on the person.
    m_pagineDettaglio->addWidget(persona);
    m_pagineDettaglio->addWidget(societa);
    dettaglio->addWidget(m_pagineDettaglio);
    divisore->addWidget(m_griglia);
    divisore->addWidget(m_dettaglio);
    // Grid and detail share the spare height about 3 to 2.
    divisore->setStretchFactor(0, 3);
    divisore->setStretchFactor(1, 2);
    m_layout->addWidget(divisore, 1);
}

} // namespace vx
