/*
 * Gathers facts about the running machine into one plain structure and turns that structure into
 * rows or text. Reading and formatting are kept apart: LeggiDatiSistema queries the system, the
 * libraries and the archive, while the row and text functions work only from the structure they
 * receive. The text is built from the rows, so a row added to the list appears in both forms.
 */
#include "core/InfoSistema.h"

#include "core/Archivio.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>
#include <openssl/crypto.h>
#include <sqlite3.h>

namespace vx {

namespace {

// Value of the first line "chiave<sep>value" of a text file, trimmed.
QString Voce(const QString& file, const QString& chiave, QChar separatore)
{
    // A file that cannot be opened and a key that is not found both give an empty string, so the
    // caller gets a blank value and no error.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString riga = in.readLine();
        const int i = riga.indexOf(separatore);
        // The cut is at the first separator, so a value may contain more of them: "A=b=c" gives
        // "b=c" for key "A". Lines without a separator, or starting with one, are skipped.
        if (i > 0 && riga.left(i).trimmed() == chiave)
            return riga.mid(i + 1).trimmed();
    }
    return {};
}

// Whole-number division drops the remainder: 16777216 bytes give "16 Mb.", 1048575 bytes give "0
// Mb.".
QString Mb(qint64 byte) { return QString::number(byte / 1048576) + QStringLiteral(" Mb."); }

// Uses the text before the first blank: "2048 kB" gives 2048 * 1024 = 2097152. Empty or
// non-numeric text gives 0.
qint64 KbInByte(const QString& testo) { return testo.section(QLatin1Char(' '), 0, 0).toLongLong() * 1024; }

} // namespace

DatiSistema LeggiDatiSistema(const Archivio& archivio)
{
    DatiSistema d;
    d.sistemaOperativo = QSysInfo::prettyProductName();
    d.kernel = QSysInfo::kernelVersion();
    QString rilascio = Voce(QStringLiteral("/etc/os-release"), QStringLiteral("VERSION_ID"), QLatin1Char('='));
    // Values in os-release may be quoted. The length test keeps a lone quote from counting as both
    // the opening and the closing one.
    if (rilascio.size() >= 2 && rilascio.startsWith(QLatin1Char('"')) && rilascio.endsWith(QLatin1Char('"')))
        rilascio = rilascio.mid(1, rilascio.size() - 2);
    d.rilascio = rilascio;
    d.cpu = Voce(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"), QLatin1Char(':')).trimmed();
    d.memoriaTotale = KbInByte(Voce(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"), QLatin1Char(':')));
    d.memoriaDisponibile = KbInByte(Voce(QStringLiteral("/proc/meminfo"), QStringLiteral("MemAvailable"), QLatin1Char(':')));
    // Screens exist only under a GUI application; with a console application, or with no
    // application object, the cast gives null and both sizes stay 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            d.larghezzaSchermo = s->size().width();
            d.altezzaSchermo = s->size().height();
        }
    d.versioneQt = QString::fromLatin1(qVersion());
    d.versioneSqlite = QString::fromLatin1(sqlite3_libversion());
    d.versioneOpenSsl = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    d.cartellaTemporanea = QDir::toNativeSeparators(QDir::tempPath());
    d.binPath = archivio.cartelle().bin;
    d.commonPath = archivio.cartelle().common;
    const QLocale l = QLocale::system();
    // QLocale returns the separators as strings that may be empty; the first character is kept, or
    // a null QChar when there is none.
    d.separatoreDecimale = l.decimalPoint().isEmpty() ? QChar() : l.decimalPoint().at(0);
    d.separatoreMigliaia = l.groupSeparator().isEmpty() ? QChar() : l.groupSeparator().at(0);
    return d;
}

QString DescriviSeparatore(QChar c)
{
    if (c == QLatin1Char('.'))
        return QStringLiteral(". (punto)");
    if (c == QLatin1Char(','))
        return QStringLiteral(", (virgola)");
    // The code makes characters that look like blanks recognisable: a no-break space shows 160, a
    // null separator 0.
    return QString(c) + QStringLiteral(" (") + QString::number(c.unicode()) + QLatin1Char(')');
}

QList<QPair<QString, QString>> RigheInfoSistema(const DatiSistema& d)
{
    // "major.minor build N" from the kernel's "major.minor.patch-extra"
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?")).match(d.kernel);
    // "6.1.0-18-amd64" gives "6.1 build 0", and so does "6.1", which has no third number. A kernel
    // text that does not start with two numbers is shown unchanged.
    QString versione = m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) + QStringLiteral(" build ")
                                          + (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3))
                                    : d.kernel;
    if (!d.rilascio.isEmpty())
        versione += QStringLiteral(" - rel. ") + d.rilascio;
    using R = QPair<QString, QString>;
    // An empty label marks a group break, and TestoInfoSistema skips rows by that test, so a real
    // row needs a label.
    return {
        R(QStringLiteral("Sistema operativo"), (d.sistemaOperativo + QLatin1Char(' ') + QStringLiteral("Linux ") + d.kernel).trimmed()),
        R(QStringLiteral("Versione"), versione),
        R(),
        R(QStringLiteral("CPU"), d.cpu.trimmed()),
        R(QStringLiteral("Memoria totale"), Mb(d.memoriaTotale)),
        R(QStringLiteral("Memoria disponibile"), Mb(d.memoriaDisponibile)),
        R(QStringLiteral("Risoluzione schermo"), QString::number(d.larghezzaSchermo) + QStringLiteral(" x ") + QString::number(d.altezzaSchermo)),
        R(),
        R(QStringLiteral("Qt"), d.versioneQt),
        R(QStringLiteral("SQLite"), d.versioneSqlite),
        R(QStringLiteral("OpenSSL"), d.versioneOpenSsl),
        R(),
        R(QStringLiteral("Cartella temporanea utente"), d.cartellaTemporanea),
        R(QStringLiteral("Cartella eseguibile (BinPath)"), d.binPath),
        R(QStringLiteral("Cartella common (CommonPath)"), d.commonPath),
        R(),
        R(QStringLiteral("Separatore decimale"), DescriviSeparatore(d.separatoreDecimale)),
        R(QStringLiteral("Separatore migliaia"), DescriviSeparatore(d.separatoreMigliaia)),
    };
}

QString TestoInfoSistema(const DatiSistema& d, bool lWeb)
{
    // The web line end is already encoded, so it is appended after the line's own encoding;
    // encoding it again would turn each "%" into "%25".
    const QString fine = lWeb ? QStringLiteral("%0D%0A") : QStringLiteral("\r\n");
    QString testo;
    for (const auto& r : RigheInfoSistema(d)) {
        if (r.first.isEmpty())
            continue;
        const QString riga = r.first + QStringLiteral(": ") + r.second;
        // a web form gets every line percent-encoded, so that no value breaks the form
        testo += (lWeb ? QString::fromLatin1(QUrl::toPercentEncoding(riga, " :()./-,")) : riga) + fine;
    }
    return testo;
}

void LeggiInfoSistema(const Archivio& archivio, bool lWeb, QString& testo) { testo = TestoInfoSistema(LeggiDatiSistema(archivio), lWeb); }

} // namespace vx
