#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace vx {
class TMainForm;
}

namespace vx::imports {

// "Importazione soggetti da QIRA Studio Tecnico ...": the request to the tray process, or
// the information text when it is missing or too old.
void ActionImportaSoggettiQIRAExecute(TMainForm& finestra);

// The answer of the tray: its file read into the co-owners of the current declaration when
// the co-owners' grid (or an editor in it) has the focus, otherwise into the taxpayers.
void RispostaQIRA(TMainForm& finestra);

// A "CorvaneDrag" text dropped on the taxpayers' grid: the named folder's taxpayers copied
// into the archive.
void RilascioSoggettiQIRA(TMainForm& finestra, const QString& testo);

// The copy dialog of "Preleva immobili da altro soggetto ..." (taxpayer, declaration);
// true when it reported something copied. Tests set their own.
using DialogoPrelevaImmobili = std::function<bool(qint64 idSoggetto, qint64 idDichiarazione)>;

// "Preleva immobili da altro soggetto ...": the dialog for the current taxpayer, then its
// properties renumbered in their order.
void ActionPrelevaImmobiliExecute(TMainForm& finestra, const DialogoPrelevaImmobili& dialogo = {});

// The actions' work, the tray's answer and the drop on the taxpayers' grid for a window.
void CollegaProgrammaStudio(TMainForm& finestra);

} // namespace vx::imports
