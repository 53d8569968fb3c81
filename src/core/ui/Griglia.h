#pragma once
#include "core/ui/ModelloTabella.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace vx {


// Text of a grid without rows.
inline constexpr const char* TestoGrigliaVuota = "Nessun record inserito. Premere il pulsante Appendi [+].";

// A read-only grid over a ModelloTabella (its "data source"). The grid's current row
// follows the table's current record and, when the user moves in the grid, the table
// follows the grid. Rows are selected whole; several may be selected.
class Griglia : public QTableView {
    Q_OBJECT
public:
    explicit Griglia(const QString& nome, QWidget* parent = nullptr);

    // Binds the grid to a model (nullptr: no data source).
    void impostaModello(ModelloTabella* modello);
    ModelloTabella* modello() const { return m_modello; }

    // Clears the selection and selects the focused row, when there is one.
    void SelezionaRigaFocalizzata();
    // Rows of the selection, in grid order, and their bookmarks (row ids of the table).
    QList<int> righeSelezionate() const;
    QList<qint64> segnalibriSelezionati() const;
    // Selects exactly the rows with these bookmarks (those still shown).
    void selezionaSegnalibri(const QList<qint64>& segnalibri);

    void impostaTestoVuoto(const QString& testo);
    const QString& testoVuoto() const { return m_testoVuoto; }

    // Key presses handled by the grid's owner before the grid (the taxpayers' quick search);
    // true when handled.
    std::function<bool(QKeyEvent*)> gestoreTasti;

    // Moves the table one record back (delta > 0) or on (delta < 0) and leaves only the
    // focused row selected.
    void rotella(int delta);

signals:
    // Right button on the grid: the operations popup at this global position.
    void menuRichiesto(const QPoint& posizioneGlobale);
    void doppioClic();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void seguiTabella(int riga);
    void seguiGriglia(const QModelIndex& corrente);

    QPointer<ModelloTabella> m_modello;
    QString m_testoVuoto;
    bool m_daTabella = false;
    bool m_daGriglia = false;
};

// SelezionaRigaFocalizzata on a grid that may be missing.
void SelezionaRigaFocalizzata(Griglia* griglia);

// True when the focused control is a grid or lies inside one (an in-place editor) and,
// when a name is given, that grid has this object name.
bool GrigliaAttiva(const QString& nomeGriglia = {});
// The grid holding the focused control, or nullptr.
Griglia* GrigliaFocalizzata();

} // namespace vx
