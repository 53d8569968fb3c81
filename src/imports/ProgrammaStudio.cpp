/*
 * Imports taxpayers and co-owners from another program, by a request on a local socket or from a
 * dropped folder. CollegamentoQIRA checks socket file, peer and version, sends the temporary
 * folder's path and calls the handler when the answer comes; reading the answer file is a separate
 * call, LeggiXMLQIRA, which parses the whole packet in memory before a row is written. The drop
 * takes another path: CartellaTrascinata turns the text into a folder and CopiaSoggettiTrascinati
 * copies a table found there. Both paths append through AggiungiRiga, one row at a time, so a
 * failure part-way keeps the rows already committed.
 */
#include "imports/ProgrammaStudio.h"

#include "core/Routines.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/Segnali.h"
#include "platform/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::imports {

namespace {

constexpr qsizetype MassimaRiga = 4096; // a line of the socket protocol

QString NomeUtente()
{
    // The effective user id is the same identity that the socket and peer checks compare against.
    // An account without a usable name falls back to the number, such as "1000".
    const uid_t uid = ::geteuid();
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

// A socket file of this user that nobody else may use.
bool SocketDellUtente(const QString& percorso)
{
    // lstat does not follow a symbolic link, so a link to a socket fails the S_ISSOCK test.
    struct stat st {};
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
        return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The peer of a connected local socket is a process of this user running `eseguibile`.
bool PeerAtteso(QLocalSocket& s, const QString& eseguibile)
{
    ucred cred {};
    socklen_t n = sizeof cred;
    if (::getsockopt(int(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &n) != 0 || n != sizeof cred)
        return false;
    if (cred.uid != ::geteuid() || cred.pid <= 0)
        return false;
    // The exe link names the file the process runs. When that file has been removed or replaced
    // since the start, Linux appends " (deleted)", ten characters, which are cut off so that a
    // tray updated while running still matches. An unreadable link gives an empty path, which is
    // refused.
    QString percorso = QFileInfo(QStringLiteral("/proc/%1/exe").arg(cred.pid)).symLinkTarget();
    if (percorso.endsWith(QLatin1String(" (deleted)")))
        percorso.chop(10);
    return !percorso.isEmpty() && percorso.compare(eseguibile, Qt::CaseInsensitive) == 0;
}

// One line of at most MassimaRiga bytes, waiting up to `attesaMs`; empty on timeout.
QByteArray LeggiRiga(QLocalSocket& s, int attesaMs)
{
    // One clock covers the whole wait: if a first fragment takes 1000 of 3000 ms, the next wait
    // gets at most 2000.
    QElapsedTimer t;
    t.start();
    while (!s.canReadLine()) {
        if (s.bytesAvailable() > MassimaRiga || s.state() != QLocalSocket::ConnectedState)
            return {};
        const qint64 resto = attesaMs - t.elapsed();
        // A wait can fail just when the rest of the line has come in, so the buffer is looked at
        // again before giving up.
        if (resto <= 0 || !s.waitForReadyRead(int(resto)))
            if (!s.canReadLine())
                return {};
    }
    return s.readLine(MassimaRiga + 1).trimmed();
}

} // namespace

QString TestoQIRANonDisponibile()
{
    return QStringLiteral("Per l'importazione dei soggetti da QIRA Studio Tecnico è necessario che sia in esecuzione QIRA SysTray "
                          "versione 1.09 [1.0.9.0] o successiva");
}

bool VersioneQIRA::leggi(const QString& testo)
{
    // Five digits at most keep each part within an int, and the parts are assigned only after the
    // whole text has matched.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})$"));
    const QRegularExpressionMatch m = forma.match(testo);
    if (!m.hasMatch())
        return false;
    maggiore = m.captured(1).toInt();
    minore = m.captured(2).toInt();
    rilascio = m.captured(3).toInt();
    build = m.captured(4).toInt();
    return true;
}

bool VersioneQIRA::almeno(const VersioneQIRA& minima) const
{
    const int a[] = {maggiore, minore, rilascio, build};
    const int b[] = {minima.maggiore, minima.minore, minima.rilascio, minima.build};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return true;
}

qint64 HandleProgramma()
{
    return QCoreApplication::applicationPid();
}

QString PercorsoSocketQIRA()
{
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath();
    return QDir(cartella).filePath(QStringLiteral("qirastudio-") + NomeUtente());
}

// ---- CollegamentoQIRA ----

CollegamentoQIRA::CollegamentoQIRA(QObject* parent) : QObject(parent) {}

CollegamentoQIRA::~CollegamentoQIRA()
{
    Chiudi();
}

void CollegamentoQIRA::Chiudi()
{
    m_inAttesa = false;
    if (m_socket) {
        // Disconnected before the abort, so that the resulting `disconnected` signal does not
        // reach this object. The release below empties m_socket at once, which the loop in leggi()
        // tests.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.release()->deleteLater(); // Chiudi may run inside one of its signals
    }
}

CollegamentoQIRA::Esito CollegamentoQIRA::Richiedi(const QString& eseguibile, const QString& cartellaTemp, int attesaMs)
{
    Chiudi();
    m_versione = VersioneQIRA{};
    const QString percorso = PercorsoProcesso(eseguibile);
    if (percorso.isEmpty())
        return Esito::NonDisponibile;

    // Held in a local until the request is fully written: an early return destroys the socket and
    // leaves no request pending.
    auto s = std::make_unique<QLocalSocket>();
    const QString nome = PercorsoSocketQIRA();
    if (SocketDellUtente(nome)) {
        s->connectToServer(nome);
        if (s->waitForConnected(attesaMs) && PeerAtteso(*s, percorso)) {
            const QString riga = QString::fromUtf8(LeggiRiga(*s, attesaMs));
            if (riga.startsWith(QLatin1String("QIRA ")))
                m_versione.leggi(riga.mid(5).trimmed());
        }
    }
    if (!m_versione.almeno(VersioneMinimaQIRA) || s->state() != QLocalSocket::ConnectedState)
        return Esito::NonDisponibile;

    s->readAll(); // whatever came before the request is no answer to it
    const QByteArray richiesta = QByteArray::number(MessaggioQIRA) + ' ' + QByteArray::number(HandleProgramma()) + ' '
                                 + QDir::toNativeSeparators(cartellaTemp).toUtf8() + '\n';
    s->write(richiesta);
    while (s->bytesToWrite() > 0 && s->waitForBytesWritten(attesaMs)) {
    }
    if (s->bytesToWrite() > 0)
        return Esito::NonDisponibile;
    m_socket = std::move(s);
    // Set before the signals are connected and before leggi() is called, because leggi() ignores
    // answers while it is false.
    m_inAttesa = true;
    CollegaInterno(m_socket.get(), &QLocalSocket::readyRead, this, m_errore, [this] { leggi(); });
    CollegaInterno(m_socket.get(), &QLocalSocket::disconnected, this, m_errore, [this] { m_inAttesa = false; });
    // readyRead for these bytes may have been emitted before the connection above, and no further
    // signal need follow. The handler can then run before Richiedi returns.
    if (m_socket->bytesAvailable() > 0) // arrived during the write
        leggi();
    return Esito::Inviata;
}

void CollegamentoQIRA::leggi()
{
    if (!m_socket)
        return;
    // m_socket is tested on every pass because the handler may call Chiudi, which empties it, or
    // Richiedi, which replaces it.
    while (m_socket && m_socket->canReadLine()) {
        const QByteArray riga = m_socket->readLine(MassimaRiga + 1).trimmed();
        if (m_inAttesa && riga == QByteArray::number(MessaggioQIRA)) {
            // Cleared before the call: a handler that starts a new request sets it again, and
            // clearing it afterwards would drop that request.
            m_inAttesa = false; // one answer per request
            if (m_risposta)
                m_risposta();
        }
    }
    if (m_socket && m_socket->bytesAvailable() > MassimaRiga)
        Chiudi(); // no line ending in sight
}

// ---- The data packet ----

namespace {

[[noreturn]] void Rifiuta(const QString& motivo)
{
    throw ErrorePacchettoDati(QStringLiteral("Il file non è un pacchetto dati XML valido: %1").arg(motivo));
}

// The bytes as UTF-8 or UTF-16 for the XML reader: a packet declared in Windows-1252 or
// ISO-8859-1 is converted, with its declaration.
QByteArray InCodificaLeggibile(const QByteArray& xml)
{
    static const QRegularExpression dichiarazione(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*([\"'])([A-Za-z0-9._-]+)\\1[^>]*\\?>"));
    // The declaration must end within the first 256 bytes to be seen. A UTF-16 packet has a zero
    // byte beside each ASCII letter, so the pattern fails and the bytes go to the reader as they
    // are.
    const QByteArray testa = xml.left(256);
    const QRegularExpressionMatch m = dichiarazione.match(QString::fromLatin1(testa));
    if (!m.hasMatch())
        return xml;
    const QString codifica = m.captured(2).toLower();
    static const QStringList ansi = {"windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1", "latin-1", "us-ascii", "ascii"};
    if (!ansi.contains(codifica))
        return xml;
    // The position found in the Latin-1 text is used in the decoded one, which requires both
    // decodings to give one character per byte. The declared name must change as well, because the
    // result is UTF-8 and the reader would otherwise follow the old declaration.
    QString testo = cp1252::decodifica(xml);
    testo.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("UTF-8"));
    return testo.toUtf8();
}

QVariant Valore(const CampoPacchetto& campo, const QString& testo)
{
    const QString tipo = campo.tipo.toLower();
    if (tipo == QLatin1String("date")) {
        // "20240315" becomes 15 March 2024. An empty or malformed text rejects the whole packet,
        // so a row with no date has to leave the attribute out.
        const QDate d = QDate::fromString(testo.trimmed(), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            Rifiuta(QStringLiteral("data \"%1\" non valida nel campo %2").arg(testo.left(40), campo.nome));
        return d;
    }
    if (tipo == QLatin1String("datetime")) {
        const QString t = testo.trimmed();
        const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        QTime ora(0, 0);
        // "20240315T10:30:00000" gives 10:30:00: eight characters after the T are read and the
        // milliseconds are dropped. With the date alone the time stays at midnight.
        if (t.size() > 8) {
            if (t[8] != u'T')
                Rifiuta(QStringLiteral("data e ora \"%1\" non valide nel campo %2").arg(t.left(40), campo.nome));
            ora = QTime::fromString(t.mid(9, 8), QStringLiteral("HH:mm:ss"));
        }
        if (!d.isValid() || !ora.isValid())
            Rifiuta(QStringLiteral("data e ora \"%1\" non valide nel campo %2").arg(t.left(40), campo.nome));
        return QDateTime(d, ora);
    }
    return testo;
}

} // namespace

PacchettoDati LeggiPacchettoDati(const QByteArray& dati)
{
    if (dati.size() > MassimaDimensionePacchetto)
        Rifiuta(QStringLiteral("oltre %1 byte").arg(MassimaDimensionePacchetto));
    QXmlStreamReader xml(InCodificaLeggibile(dati));
    xml.setNamespaceProcessing(false);
    PacchettoDati p;
    QHash<QString, int> indice; // field name (upper case) -> position in campi
    // Position in the document. Elements that are not needed are consumed whole by
    // skipCurrentElement, so the end tags met in the loop belong to the containers that move this
    // state.
    enum class Dove { Fuori, Pacchetto, Metadati, Campi, Righe } dove = Dove::Fuori;
    bool radice = false, metadati = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            Rifiuta(QStringLiteral("dichiarazioni di tipo ed entità non sono ammesse"));
        if (t == QXmlStreamReader::Invalid)
            break;
        if (t == QXmlStreamReader::EndElement) {
            const QStringView n = xml.name();
            if (dove == Dove::Campi && n == QLatin1String("FIELDS"))
                dove = Dove::Metadati;
            else if (dove == Dove::Metadati && n == QLatin1String("METADATA"))
                dove = Dove::Pacchetto;
            else if (dove == Dove::Righe && n == QLatin1String("ROWDATA"))
                dove = Dove::Pacchetto;
            else if (dove == Dove::Pacchetto && n == QLatin1String("DATAPACKET"))
                dove = Dove::Fuori;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        switch (dove) {
        case Dove::Fuori:
            if (radice || n != QLatin1String("DATAPACKET"))
                Rifiuta(QStringLiteral("manca l'elemento DATAPACKET"));
            radice = true;
            dove = Dove::Pacchetto;
            break;
        case Dove::Pacchetto:
            // METADATA may come once and must precede ROWDATA, because row attributes are resolved
            // through the field index built from it.
            if (n == QLatin1String("METADATA") && !metadati) {
                metadati = true;
                dove = Dove::Metadati;
            } else if (n == QLatin1String("ROWDATA") && metadati) {
                dove = Dove::Righe;
            } else {
                Rifiuta(QStringLiteral("elemento %1 inatteso").arg(n.left(40)));
            }
            break;
        case Dove::Metadati:
            if (n == QLatin1String("FIELDS"))
                dove = Dove::Campi;
            else
                xml.skipCurrentElement(); // PARAMS and the like
            break;
        case Dove::Campi: {
            if (n != QLatin1String("FIELD"))
                Rifiuta(QStringLiteral("elemento %1 inatteso tra i campi").arg(n.left(40)));
            const QXmlStreamAttributes a = xml.attributes();
            const QString nome = a.value(QLatin1String("attrname")).toString();
            if (nome.isEmpty() || nome.size() > 128)
                Rifiuta(QStringLiteral("campo senza nome"));
            if (indice.contains(nome.toUpper()))
                Rifiuta(QStringLiteral("campo %1 ripetuto").arg(nome));
            if (int(p.campi.size()) >= MassimiCampiPacchetto)
                Rifiuta(QStringLiteral("oltre %1 campi").arg(MassimiCampiPacchetto));
            indice.insert(nome.toUpper(), int(p.campi.size()));
            p.campi.push_back({nome, a.value(QLatin1String("fieldtype")).toString()});
            xml.skipCurrentElement(); // sub-fields of nested data sets are not read
            break;
        }
        case Dove::Righe: {
            if (n != QLatin1String("ROW"))
                Rifiuta(QStringLiteral("elemento %1 inatteso tra le righe").arg(n.left(40)));
            if (int(p.righe.size()) >= MassimeRighePacchetto)
                Rifiuta(QStringLiteral("oltre %1 righe").arg(MassimeRighePacchetto));
            QHash<QString, QVariant> riga;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                // Row attributes are matched without regard to case and stored under the
                // upper-case name, which is the form the import functions look up.
                const auto it = indice.constFind(a.name().toString().toUpper());
                if (it == indice.constEnd())
                    continue; // RowState and the like
                const CampoPacchetto& c = p.campi[size_t(*it)];
                riga.insert(c.nome.toUpper(), Valore(c, a.value().toString()));
            }
            p.righe.push_back(std::move(riga));
            xml.skipCurrentElement(); // rows of nested data sets
            break;
        }
        }
    }
    if (xml.hasError())
        Rifiuta(xml.errorString());
    // The state returns to Fuori only when DATAPACKET is closed; it also starts there, hence the
    // separate test on `radice`.
    if (!radice || dove != Dove::Fuori)
        Rifiuta(QStringLiteral("il pacchetto è incompleto"));
    return p;
}

// ---- Writing the rows ----

namespace {

QString Testo(const QHash<QString, QVariant>& r, const char* campo)
{
    return r.value(QString::fromLatin1(campo)).toString();
}

// A text into a field, cut to the field's width.
void Scrivi(db::Table& t, const QString& campo, const QString& valore)
{
    // `f` stands for the field itself, so assigning a text to it writes into the current record. A
    // size of 0 means no width to cut to; with size 5, "ABCDEFG" is stored as "ABCDE".
    db::Field f = t.fieldByName(campo);
    f = f.size() > 0 ? valore.left(f.size()) : valore;
}

void ScriviData(db::Table& t, const QString& campo, const QVariant& valore)
{
    // The time of a dateTime value is dropped. An absent or blank value leaves the field
    // unassigned.
    if (valore.typeId() == QMetaType::QDate || valore.typeId() == QMetaType::QDateTime)
        t.fieldByName(campo) = valore.typeId() == QMetaType::QDate ? valore.toDate() : valore.toDateTime().date();
    else if (!valore.toString().trimmed().isEmpty())
        t.fieldByName(campo) = valore.toString(); // a date typed as text: the table converts it
}

// One row appended by `riempi` in a transaction of its own; cancelled when it fails.
template <class Riempi>
void AggiungiRiga(db::Table& t, Riempi riempi)
{
    // `riempi` must open the new record itself and leave the post to this function.
    db::Transaction tx(t.database());
    try {
        riempi();
        t.post();
    } catch (...) {
        // The table may hold no open record, for instance when the append itself failed, so the
        // cancel depends on its state. The error then goes on to the caller and ends its loop.
        if (t.state() == db::TableState::Insert || t.state() == db::TableState::Edit)
            t.cancel();
        throw;
    }
    tx.commit();
}

} // namespace

int ImportaSoggettiQIRA(db::Table& soggetti, const PacchettoDati& pacchetto)
{
    soggetti.checkBrowseMode();
    int n = 0;
    for (const auto& r : pacchetto.righe) {
        AggiungiRiga(soggetti, [&] {
            soggetti.append();
            // The comparison is exact: any other TIPOLOGIA, an empty one included, takes the
            // company branches.
            const bool persona = Testo(r, "TIPOLOGIA") == QLatin1String("PERSONA FISICA");
            Scrivi(soggetti, QStringLiteral("COGNOME-RAGSOC"), Testo(r, "COGNOME"));
            Scrivi(soggetti, QStringLiteral("NOME"), Testo(r, "NOME"));
            Scrivi(soggetti, QStringLiteral("CODFIS"), Testo(r, "CODFIS"));
            Scrivi(soggetti, QStringLiteral("NATURA"), Testo(r, "TIPOLOGIA"));
            Scrivi(soggetti, QStringLiteral("TELEFONO"), Testo(r, "TELEFONO"));
            Scrivi(soggetti, QStringLiteral("EMAIL"), Testo(r, "EMAIL"));
            // the address is a person's residence, a company's registered office
            const QString sede = persona ? QStringLiteral("DIRES") : QStringLiteral("SEDELEG");
            // The source columns are the same for both kinds and only the target changes: "L" +
            // sede is LDIRES for a person and LSEDELEG for a company.
            Scrivi(soggetti, "L" + sede, MaiuscoleAZ(Testo(r, "LDIRES")));
            Scrivi(soggetti, "P" + sede, Testo(r, "PDIRES"));
            Scrivi(soggetti, "I" + sede, Testo(r, "IDIRES"));
            Scrivi(soggetti, "NCIVICO" + sede, Testo(r, "NCIVICO"));
            Scrivi(soggetti, "CAP" + sede, Testo(r, "CAPDIRES"));
            // A person's empty nation, or ITALIA in any letter case, becomes "italiana"; FRANCIA,
            // or a company's ITALIA, is passed on as received.
            QString nazione = Testo(r, "NAZIONEDIRES");
            if (persona && (nazione.isEmpty() || nazione.compare(QLatin1String("ITALIA"), Qt::CaseInsensitive) == 0))
                nazione = QStringLiteral("italiana");
            Scrivi(soggetti, "NAZIONE" + sede, nazione);
            if (persona) {
                Scrivi(soggetti, QStringLiteral("LDINAS"), MaiuscoleAZ(Testo(r, "LDINAS")));
                Scrivi(soggetti, QStringLiteral("PDINAS"), Testo(r, "PDINAS"));
                ScriviData(soggetti, QStringLiteral("DDINAS"), r.value(QStringLiteral("DDINAS")));
                Scrivi(soggetti, QStringLiteral("SESSO"), Testo(r, "SESSO"));
                Scrivi(soggetti, QStringLiteral("SCIVILE"), Testo(r, "SCIVILE"));
            } else {
                Scrivi(soggetti, QStringLiteral("PIVA"), Testo(r, "PARTITAIVA"));
            }
        });
        ++n;
    }
    return n;
}

int ImportaContitolariQIRA(db::Table& contitolari, qint64 idDichiarazione, const PacchettoDati& pacchetto)
{
    if (idDichiarazione <= 0)
        return 0;
    contitolari.checkBrowseMode();
    int n = 0;
    for (const auto& r : pacchetto.righe) {
        db::Transaction tx(contitolari.database());
        AggiungiRiga(contitolari, [&] {
            contitolari.append();
            contitolari[QStringLiteral("IDDICHIARAZIONE")] = idDichiarazione;
            Scrivi(contitolari, QStringLiteral("COGNOME-RAGSOC"), Testo(r, "COGNOME"));
            Scrivi(contitolari, QStringLiteral("NOME"), Testo(r, "NOME"));
            Scrivi(contitolari, QStringLiteral("CODFIS"), Testo(r, "CODFIS"));
            Scrivi(contitolari, QStringLiteral("LDIRES"), MaiuscoleAZ(Testo(r, "LDIRES")));
            Scrivi(contitolari, QStringLiteral("PDIRES"), Testo(r, "PDIRES"));
            Scrivi(contitolari, QStringLiteral("CAPDIRES"), Testo(r, "CAPDIRES"));
            Scrivi(contitolari, QStringLiteral("IDIRES"), Testo(r, "IDIRES"));
            Scrivi(contitolari, QStringLiteral("NCIVICODIRES"), Testo(r, "NCIVICO"));
            Scrivi(contitolari, QStringLiteral("LDINAS"), MaiuscoleAZ(Testo(r, "LDINAS")));
            Scrivi(contitolari, QStringLiteral("PDINAS"), Testo(r, "PDINAS"));
            ScriviData(contitolari, QStringLiteral("DDINAS"), r.value(QStringLiteral("DDINAS")));
            Scrivi(contitolari, QStringLiteral("SESSO"), Testo(r, "SESSO"));
        });
        // IDUNICO is taken from the row just posted, so this step cannot move into the fill
        // function, which runs before the post. The outer transaction spans both steps.
        CopiaValoreCampo(contitolari, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
        tx.commit();
        ++n;
    }
    return n;
}

int LeggiXMLQIRA(const QString& cartellaTemp, bool lContitolari, db::Table& soggetti, db::Table& contitolari, qint64 idDichiarazione)
{
    const QString percorso = QDir(cartellaTemp).filePath(QString::fromLatin1(FileRispostaQIRA));
    const QFileInfo info(percorso);
    // An empty folder is turned away because the path would then be relative to the current
    // directory.
    if (cartellaTemp.isEmpty() || !info.exists())
        return -1;
    // A link to an existing file passes the exists() test and is refused here, as is a folder of
    // that name.
    if (!info.isFile() || info.isSymLink())
        throw ErrorePacchettoDati(QStringLiteral("%1 non è un file").arg(QDir::toNativeSeparators(percorso)));
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorePacchettoDati(QStringLiteral("Impossibile aprire il file %1: %2").arg(QDir::toNativeSeparators(percorso), f.errorString()));
    // One byte above the limit is asked for, 16777217 in all, so that a larger file fails the size
    // check in LeggiPacchettoDati instead of being cut silently.
    const QByteArray dati = f.read(MassimaDimensionePacchetto + 1);
    const PacchettoDati pacchetto = LeggiPacchettoDati(dati);
    if (pacchetto.righe.empty())
        return 0;
    if (lContitolari) {
        db::ControlsDisabled sospesi(contitolari);
        return ImportaContitolariQIRA(contitolari, idDichiarazione, pacchetto);
    }
    db::ControlsDisabled sospesi(soggetti);
    return ImportaSoggettiQIRA(soggetti, pacchetto);
}

// ---- The drop ----

QString CartellaTrascinata(const QString& testo, qint64 proprioHandle)
{
    // Empty pieces are dropped, so a closing CR LF after the folder still leaves two pieces.
    const QStringList pezzi = testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (pezzi.size() != 2)
        return {};
    // the handle read leniently: its integer part, 0 when it is no number
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = numero.match(pezzi[0]);
    bool ok = false;
    // "42abc" reads as 42; "abc" and a number too large for 64 bits count as 0.
    const qint64 handle = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    if ((ok ? handle : 0) == proprioHandle)
        return {}; // dragged from this program
    const QString cartella = pezzi[1];
    if (!QDir::isAbsolutePath(cartella) || cartella.contains(QChar(0)))
        return {};
    const QFileInfo info(cartella);
    if (!info.isDir())
        return {};
    return info.canonicalFilePath();
}

int CopiaSoggettiTrascinati(const QString& cartella, db::Table& soggetti)
{
    if (cartella.isEmpty() || !QFileInfo(QDir(cartella).filePath(QString::fromLatin1(db::Database::NomeFile))).isFile())
        return 0;
    const QString nome = QString::fromLatin1(TabellaCopiaQIRA);
    auto sorgente = db::Database::forFolderReadOnly(cartella);
    if (!sorgente->tableExists(nome))
        return 0;
    db::Table copia(cartella, nome);
    copia.setReadOnly(true);
    copia.open();
    soggetti.checkBrowseMode();
    db::ControlsDisabled sospesi(soggetti);
    int n = 0;
    for (copia.first(); !copia.eof(); copia.next()) {
        AggiungiRiga(soggetti, [&] {
            // The place names are changed in `soggetti` after the copy and before AggiungiRiga
            // posts, so the upper-case texts go in with the same post and the source is not
            // touched.
            CopiaRecord(copia, soggetti, true, false);
            for (const char* campo : {"LDINAS", "LDIRES", "LSEDELEG"})
                soggetti[QString::fromLatin1(campo)] = MaiuscoleAZ(soggetti[QString::fromLatin1(campo)].asString());
        });
        ++n;
    }
    return n;
}

} // namespace vx::imports
