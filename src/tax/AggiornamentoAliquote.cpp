#include "AggiornamentoAliquote.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/ServerAliquote.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx {

namespace {

InterfacciaServerAliquote* g_server = nullptr;

// Characters `da` to `a` (1-based, inclusive) of an entry.
QString Pezzo(const QString& voce, int da, int a)
{
    return voce.mid(da - 1, a - da + 1);
}

int Numero(const QString& testo, bool& ok)
{
    bool letto = false;
    const int v = testo.toInt(&letto);
    for (QChar c : testo)
        if (!c.isDigit() || c.unicode() >= 128)
            letto = false;
    ok = ok && letto;
    return v;
}

// The ALIQUOTE rows of one municipality as read once: rowid, CODICE, SUBCODICE.
struct RigaEsistente {
    qint64 segnalibro;
    int codice, subcodice;
};

} // namespace

InterfacciaServerAliquote* ServerAliquoteCorrente()
{
    return g_server;
}

void ImpostaServerAliquote(InterfacciaServerAliquote* server)
{
    g_server = server;
}

QList<VoceElencoAliquote> LeggiElencoAliquote(const QByteArray& testo)
{
    QList<VoceElencoAliquote> out;
    for (const QString& voce : QString::fromLatin1(testo).split(QStringLiteral("<br>"), Qt::SkipEmptyParts)) {
        if (!voce.toUpper().contains(QLatin1String(".XML")))
            continue;
        bool ok = true;
        const int anno = Numero(Pezzo(voce, 12, 15), ok), mese = Numero(Pezzo(voce, 17, 18), ok), giorno = Numero(Pezzo(voce, 20, 21), ok);
        const int ore = Numero(Pezzo(voce, 23, 24), ok), minuti = Numero(Pezzo(voce, 26, 27), ok), secondi = Numero(Pezzo(voce, 29, 30), ok);
        const QDate data(anno, mese, giorno);
        const QTime ora(ore, minuti, secondi);
        if (!ok || !data.isValid() || !ora.isValid())
            continue;
        out.append({Pezzo(voce, 1, 8), QDateTime(data, ora)});
    }
    return out;
}

AggiornamentoAliquote::AggiornamentoAliquote(const Archivio& archivio, InterfacciaServerAliquote* server)
    : m_archivio(archivio), m_server(server)
{
}

bool AggiornamentoAliquote::CercaAggiornamentiWeb(const QDateTime& ultimoControllo)
{
    m_origine = OrigineAliquote::Web;
    if (!m_server)
        return false;
    const http::Risposta r = m_server->ElencoAliquote(scadenzaElencoMs);
    if (r.ok())
        for (const VoceElencoAliquote& v : LeggiElencoAliquote(r.corpo))
            if (!ultimoControllo.isValid() || v.modifica > ultimoControllo)
                m_voci.append({v.file, {}, v.file, false, false, {}});
    return !m_voci.isEmpty();
}

bool AggiornamentoAliquote::CercaAggiornamentiLocali(const QString& cartella)
{
    m_origine = OrigineAliquote::Cartella;
    m_cartella = UnisciPercorso(m_archivio.percorso(Cartella::Sistema), cartella);
    QStringList file;
    if (CartellaEsiste(m_cartella))
        ElencaFile(m_cartella, QStringLiteral("*.XML"), file, false);
    file.sort();
    for (const QString& f : file) {
        if (!QFileInfo(f).isFile())
            continue;
        const QString nome = QFileInfo(f).fileName().left(8);
        m_voci.append({nome, {}, nome, false, false, {}});
    }
    return !m_voci.isEmpty();
}

void AggiornamentoAliquote::AggiungiFileScelto(const QString& percorso)
{
    m_origine = OrigineAliquote::FileScelto;
    m_cartella = QFileInfo(percorso).absolutePath();
    const QString nome = QFileInfo(percorso).fileName().left(8);
    m_voci.append({nome, {}, nome, false, false, {}});
}

int AggiornamentoAliquote::AbbinaComuniXML()
{
    db::Table comuni;
    m_archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"), QStringLiteral("CodiceIndex"));
    int abbinate = 0;
    for (VoceAggiornamento& v : m_voci) {
        v.codice = v.file;
        if (v.codice.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            v.codice.chop(4);
        if (!v.codice.isEmpty() && comuni.findKey({v.codice})) {
            v.testo = comuni.fieldByName("COMUNE").asString();
            v.abbinata = v.spuntata = true;
            ++abbinate;
        }
    }
    return abbinate;
}

bool AggiornamentoAliquote::AggiornaVoce(const VoceAggiornamento& voce)
{
    if (!voce.abbinata)
        return false;
    QByteArray testo;
    if (m_origine == OrigineAliquote::Web) {
        if (!m_server)
            return false;
        try {
            const http::Risposta r = m_server->FileAliquote(voce.codice);
            if (!r.ok())
                return false;
            testo = r.corpo;
        } catch (const http::ErroreHttp&) {
            return false; // this municipality is skipped
        }
    } else {
        QFile f(QDir(m_cartella).filePath(voce.codice + QStringLiteral(".xml")));
        if (!f.exists()) // the listed name may differ in case
            f.setFileName(QDir(m_cartella).filePath(voce.file));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        testo = f.readAll();
    }
    const auto letto = LeggiFileAliquoteMassivo(testo);
    if (!letto)
        return false;
    return ApplicaFileAliquote(m_archivio, voce.codice, *letto);
}

void AggiornamentoAliquote::Aggiorna(const std::function<void(int)>& dopoVoce)
{
    for (int i = 0; i < m_voci.size(); ++i) {
        if (!m_voci[i].spuntata)
            continue;
        AggiornaVoce(m_voci[i]);
        m_voci[i].spuntata = false;
        if (dopoVoce)
            dopoVoce(i);
    }
}

bool ApplicaFileAliquote(const Archivio& archivio, const QString& codice, const FileAliquoteLetto& file)
{
    db::Table comuni;
    archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"), QStringLiteral("CodiceIndex"));
    if (codice.isEmpty() || !comuni.findKey({codice}))
        return false;
    if (comuni.fieldByName("NONAGGIORNARE").asBoolean())
        return false;
    const int idComune = comuni.fieldByName("IDUNICO").asInteger();
    const bool nuoveAliquote = file.statoDelibera > 0;

    db::Table aliquote;
    archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    aliquote.setRange({idComune}, {idComune});
    {
        db::Transaction tx(aliquote.database());
        if (file.testata.sostituisciTutto) {
            aliquote.first();
            while (!aliquote.eof())
                aliquote.deleteRecord();
            for (const RecordAliquota& r : file.record) {
                if (r.rimossa)
                    continue;
                aliquote.append();
                aliquote.fieldByName("IDCOMUNE").setValue(idComune);
                CopiaRecordInAliquota(r, aliquote);
                aliquote.post();
            }
        } else {
            for (const RecordAliquota& r : file.record) {
                if (r.codice <= 0)
                    continue;
                bool trovata = false;
                for (aliquote.first(); !aliquote.eof(); aliquote.next())
                    if (aliquote.fieldByName("CODICE").asInteger() == r.codice && aliquote.fieldByName("SUBCODICE").asInteger() == r.subcodice) {
                        trovata = true;
                        break;
                    }
                if (trovata && r.rimossa) {
                    aliquote.deleteRecord();
                } else if (trovata) {
                    aliquote.edit();
                    if (nuoveAliquote) {
                        aliquote.fieldByName("ALIQUOTA").setValue(r.aliquota ? QVariant(*r.aliquota) : QVariant());
                        aliquote.fieldByName("DETRAZIONI").setValue(r.detrazioni ? QVariant(*r.detrazioni) : QVariant());
                    }
                    if (aliquote.fieldByName("NOTE").asString().isEmpty() && r.note && !r.note->isEmpty())
                        aliquote.fieldByName("NOTE").setValue(*r.note);
                    aliquote.fieldByName("QUOTASTATALE").setValue(r.quotaStatale.value_or(false));
                    aliquote.fieldByName("SISTEMA").setValue(r.sistema.value_or(false));
                    aliquote.post();
                } else if (!r.rimossa) {
                    aliquote.append();
                    aliquote.fieldByName("IDCOMUNE").setValue(idComune);
                    CopiaRecordInAliquota(r, aliquote);
                    aliquote.post();
                }
            }
        }
        tx.commit();
    }

    db::Transaction tx(comuni.database());
    comuni.edit();
    if (file.statoDelibera >= 0 && comuni.fieldByName("DELIBERA2021").asInteger() == 0)
        comuni.fieldByName("DELIBERA2021").setValue(file.statoDelibera);
    if (file.testata.versamentoMinimo)
        comuni.fieldByName("VERSAMENTOMINIMO").setValue(*file.testata.versamentoMinimo);
    if (file.testata.haUltimaModifica)
        comuni.fieldByName("ULTIMAMODIFICA")
            .setValue(file.testata.ultimaModifica.isValid() ? QVariant(file.testata.ultimaModifica) : QVariant());
    if (file.testata.nonAggiornare)
        comuni.fieldByName("NONAGGIORNARE").setValue(true);
    comuni.post();
    tx.commit();
    return true;
}

bool AggiornaAliquoteComune(InterfacciaServerAliquote& server, db::Table& comuni, db::Table& aliquote)
{
    const QString nome = comuni.fieldByName("COMUNE").asString();
    QStringList righe;
    try {
        const http::Risposta r = server.FileAliquote(comuni.fieldByName("CODICE").asString());
        if (r.ok())
            righe = RigheFileAliquote(r.corpo);
    } catch (const http::ErroreHttp&) {
        righe.clear();
    }
    if (!FileAliquoteValido(righe)) {
        MostraInformazione(QStringLiteral("Nessun aggiornamento presente per il comune di ") + nome);
        return false;
    }
    if (!ChiediConferma(QStringLiteral("Attenzione! Esiste una aggiornamento delle aliquote per il comune di ") + nome
                            + QStringLiteral(". Sovrascrivere le aliquote attualmente memorizzate?"),
                        Pulsante::No))
        return false;
    const QList<RecordAliquota> record = LeggiRecordAliquote(righe, 6, LettoreAliquote::Singolo);
    const TestataSingola testata = LeggiTestataSingola(righe);
    const int idComune = comuni.fieldByName("IDUNICO").asInteger();
    {
        db::Transaction tx(aliquote.database());
        aliquote.first();
        while (!aliquote.eof())
            aliquote.deleteRecord();
        for (const RecordAliquota& r : record) {
            aliquote.append();
            aliquote.fieldByName("IDCOMUNE").setValue(idComune);
            CopiaRecordInAliquota(r, aliquote);
            aliquote.post();
        }
        tx.commit();
    }
    if (comuni.state() == db::TableState::Browse)
        comuni.edit();
    if (testata.delibera)
        comuni.fieldByName("DELIBERA2021").setValue(*testata.delibera);
    if (testata.versamentoMinimo)
        comuni.fieldByName("VERSAMENTOMINIMO").setValue(*testata.versamentoMinimo);
    comuni.post();
    MostraInformazione(QStringLiteral("Operazione completata"));
    return true;
}

QByteArray EsportaAliquoteComune(db::Table& comuni, db::Table& aliquote)
{
    return ScriviFileAliquote(comuni, aliquote);
}

} // namespace vx
