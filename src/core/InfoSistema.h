#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace vx {

class Archivio;

// Facts of the running system shown by "Informazioni di sistema" and sent with a support
// ticket (the Linux facts in place of the Windows ones).
struct DatiSistema {
    QString sistemaOperativo; // distribution's name
    QString kernel;           // kernel version text, e.g. "6.1.0-18-amd64"
    QString rilascio;         // the distribution's VERSION_ID, empty when unknown
    QString cpu;
    qint64 memoriaTotale = 0;     // bytes
    qint64 memoriaDisponibile = 0; // bytes
    int larghezzaSchermo = 0, altezzaSchermo = 0;
    QString versioneQt, versioneSqlite, versioneOpenSsl;
    QString cartellaTemporanea, binPath, commonPath;
    QChar separatoreDecimale, separatoreMigliaia;
};

// The facts of this machine (screen size only with a GUI application).
DatiSistema LeggiDatiSistema(const Archivio& archivio);

// The rows (label, value) of the system information, an empty pair between groups.
QList<QPair<QString, QString>> RigheInfoSistema(const DatiSistema& d);

// The system information as text: "label: value" lines, each (the last too) followed by
// "%0D%0A" for a web form (lWeb, each line percent-encoded, blanks and common punctuation
// kept) or by CR LF; no empty rows.
QString TestoInfoSistema(const DatiSistema& d, bool lWeb);
void LeggiInfoSistema(const Archivio& archivio, bool lWeb, QString& testo);

// A separator as shown: the character, then " (punto)", " (virgola)" or its code.
QString DescriviSeparatore(QChar c);

} // namespace vx
