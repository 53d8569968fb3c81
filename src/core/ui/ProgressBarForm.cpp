/*
 * Shows the progress of a long run and lets the user ask to stop it. The run calls Mostra first
 * and then, if it can be stopped, ConsentiAnnulla, because Mostra hides the button. It reports
 * through ImpostaLavoro and MostraPasso and polls Annullato, which returns the flag set by the
 * button or by reject.
 */
#include "core/ui/ProgressBarForm.h"

#include "core/ui/Gestori.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace vx {

TProgressBarForm::TProgressBarForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    setWindowTitle(QStringLiteral("Informazioni"));
    auto* l = new QVBoxLayout(this);
    cxLabelTITOLO = new QLabel(this);
    QFont f = cxLabelTITOLO->font();
    f.setBold(true);
    cxLabelTITOLO->setFont(f);
    cxLabelWORK = new QLabel(this);
    cxLabelSTEP = new QLabel(this);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setTextVisible(false);
    l->addWidget(cxLabelTITOLO);
    l->addWidget(cxLabelWORK);
    l->addWidget(cxLabelSTEP);
    l->addWidget(cxProgressBar1);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    cxButtonANNULLA->setVisible(false);
    l->addWidget(cxButtonANNULLA, 0, Qt::AlignHCenter);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { m_annullato = true; });
    setMinimumWidth(380);
}

void TProgressBarForm::showEvent(QShowEvent* e)
{
    cxLabelWORK->clear();
    cxLabelSTEP->clear();
    cxProgressBar1->setValue(0);
    cxProgressBar1->setVisible(true);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TProgressBarForm::Mostra(const QString& titolo)
{
    m_annullato = false;
    cxButtonANNULLA->setVisible(false);
    cxLabelTITOLO->setText(titolo);
    show();
    // Lets the window paint at once, while clicks and keys wait in the queue.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressBarForm::Nascondi()
{
    hide();
}

void TProgressBarForm::ImpostaLavoro(const QString& testo)
{
    cxLabelWORK->setText(testo);
    repaint();
}

void TProgressBarForm::MostraPasso(int nStep, int nSteps)
{
    cxLabelSTEP->setText(QStringLiteral("Riga %1 di %2").arg(nStep).arg(nSteps));
    // The maximum goes first because QProgressBar ignores a value out of range: after a run of 10
    // steps, 15 of 20 would be dropped.
    cxProgressBar1->setMaximum(nSteps);
    cxProgressBar1->setValue(nStep);
    repaint();
}

void TProgressBarForm::ConsentiAnnulla(bool consenti)
{
    cxButtonANNULLA->setVisible(consenti);
    if (consenti)
        m_annullato = false;
}

bool TProgressBarForm::Annullato()
{
    // Processing events here lets a waiting click or Esc set the flag before it is read.
    if (cxButtonANNULLA->isVisible())
        QApplication::processEvents();
    return m_annullato;
}

void TProgressBarForm::reject()
{
    // QDialog::reject is not called, so the window stays up until Nascondi.
    if (cxButtonANNULLA->isVisible())
        m_annullato = true;
}

void TProgressBarForm::AggiornacxLabelSTEP(int& nStep, int nSteps)
{
    // With 3 steps, nStep 3 is shown and becomes 4; a further call does nothing.
    if (nStep > nSteps)
        return;
    MostraPasso(nStep, nSteps);
    ++nStep;
}

} // namespace vx
