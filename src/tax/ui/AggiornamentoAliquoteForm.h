#pragma once
#include "core/Aggiornamenti.h"
#include "tax/AggiornamentoAliquote.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace vx {

class Archivio;
class InterfacciaServerAliquote;

// The information box "Informazione": a picture, the text word-wrapped ("[B]...[/B]"
// shown bold) and a default "OK".
class TWarningForm : public QDialog {
    Q_OBJECT
public:
    explicit TWarningForm(const QString& testo, QWidget* parent = nullptr);
    QLabel* Label = nullptr;
    QPushButton* ButtonOK = nullptr;
    // The text as rich text: "[B]" and "[/B]" become bold, the rest is escaped.
    static QString TestoFormattato(const QString& testo);
};
void EseguiWarning(const QString& testo, QWidget* parent = nullptr);

// "Aggiornamento aliquote": the municipalities with a newer rates file, checked when
// matched; "Aggiorna" applies the checked ones, "Chiudi" gives up this update.
class TAutoUpdateAliquoteForm : public QDialog {
    Q_OBJECT
public:
    TAutoUpdateAliquoteForm(const Archivio& archivio, InterfacciaServerAliquote* server, QWidget* parent = nullptr);
    ~TAutoUpdateAliquoteForm() override;

    bool lLocale = false;
    QString cLocalDir;
    QDateTime dDataOraLastCheck;

    AggiornamentoAliquote& motore() { return *m_motore; }
    // Fills the check list from the matched items and appends the count to the caption.
    void MostraVoci();

    QLabel* Label = nullptr;
    QListWidget* CheckListBoxCOMUNI = nullptr;
    QPushButton* ButtonAGGIORNA = nullptr;
    QPushButton* ButtonCHIUDI = nullptr;

public slots:
    void ButtonAGGIORNAClick();
    void ButtonCHIUDIClick();

private:
    std::unique_ptr<AggiornamentoAliquote> m_motore;
};

// The open dialog of the chosen-file mode ("*.XML"); "" when cancelled. Tests set their own.
using SceltaFileAliquote = std::function<QString(QWidget* parent)>;
void ImpostaSceltaFileAliquote(SceltaFileAliquote scelta);

// The bulk update's entry: lists (web, folder SystemPath/cLocalDir, or a chosen file when
// local without folder), matches, shows the form when there is something to show.
// True when the form was shown (web: when the listing had newer files). An error while the
// listing is downloaded (the watchdog's too) leaves as an error.
bool EseguiAutoUpdateAliquote(const Archivio& archivio, InterfacciaServerAliquote* server, bool lLocale, const QString& cLocalDir,
                              const QDateTime& dDataOraLastCheck, QWidget* parent = nullptr);

// The bulk update behind the core's seam, over the rates server in use.
class AggiornamentoAliquoteFinestre : public InterfacciaAggiornamentoAliquote {
public:
    explicit AggiornamentoAliquoteFinestre(QWidget* parent = nullptr) : m_parent(parent) {}
    bool EseguiAutoUpdateAliquote(const Archivio& archivio, bool lLocale, const QString& cartella, const QDateTime& ultimoControllo) override;
    void ImpostaFinestra(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent;
};

} // namespace vx
