#pragma once
#include "core/ComandiCampo.h"

#include <QString>

class QWidget;

namespace vx {

// Data-aware editors implement this so that the form-wide behaviour knows what they are
// bound to: the field commands of their hint run on exit, a "." typed into one bound to a
// decimal field becomes ",".
class InterfacciaEditoreDati {
public:
    virtual ~InterfacciaEditoreDati() = default;
    virtual TipoEditore tipoEditore() const = 0;
    virtual db::Table* tabellaEditore() const = 0;
    virtual bool tabellaSolaLettura() const { return false; }
    // True when bound to a decimal or floating-point field.
    virtual bool campoDecimale() const { return false; }
    // Writes the edited value into the field; called on exit before the field commands run.
    virtual void aggiornaCampo() {}
};

// Dynamic properties read by the form-wide behaviour on any widget.
inline constexpr const char* ProprietaHint = "vxHint";          // the editor's hint (field command or text)
inline constexpr const char* ProprietaDecimale = "vxDecimale";  // "." becomes "," in this editor

// Sets a widget's hint: kept for the exit commands and shown as tooltip and status text
// (the form-wide behaviour hides field commands).
void ImpostaHint(QWidget* widget, const QString& hint);
QString HintDi(const QWidget* widget);

} // namespace vx
