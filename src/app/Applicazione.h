#pragma once
#include <QApplication>

namespace vx {

// The program's application object. An error that leaves an event handler (one that no
// guarded handler caught) is shown with MostraErrore and the event counts as not handled;
// the program goes on instead of ending.
class Applicazione : public QApplication {
    Q_OBJECT
public:
    Applicazione(int& argc, char** argv);
    bool notify(QObject* destinatario, QEvent* evento) override;
};

} // namespace vx
