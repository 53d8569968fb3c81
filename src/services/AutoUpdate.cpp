#include "services/AutoUpdate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace vx::services {

namespace {

QString RigaDa(const QString& riga, int carattere)
{
    return riga.mid(carattere - 1);
}

// A version as its numeric parts and the letters after the last one.
struct PartiVersione {
    QStringList numeri; // digits without leading zeros
    QString lettere;
};

PartiVersione Scomponi(const QString& v)
{
    PartiVersione p;
    QString cifre;
    auto chiudi = [&] {
        while (cifre.size() > 1 && cifre.startsWith(u'0'))
            cifre.remove(0, 1);
        p.numeri << (cifre.isEmpty() ? QStringLiteral("0") : cifre);
        cifre.clear();
    };
    bool inNumero = false;
    for (QChar c : v.trimmed()) {
        if (c.isDigit() && c.unicode() < 128) {
            if (!p.lettere.isEmpty()) // digits after the letter: a new part
                p.lettere.clear();
            cifre += c;
            inNumero = true;
        } else if (c == u'.') {
            chiudi();
            inNumero = false;
        } else if (c.isLetter()) {
            if (inNumero) {
                chiudi();
                inNumero = false;
            }
            p.lettere += c.toLower();
        }
    }
    if (inNumero || p.numeri.isEmpty())
        chiudi();
    while (p.numeri.size() > 1 && p.numeri.last() == QStringLiteral("0"))
        p.numeri.removeLast();
    return p;
}

int ConfrontaNumeri(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

struct LiberaChiave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberaContesto {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct LiberaBio {
    void operator()(BIO* b) const { BIO_free(b); }
};

} // namespace

VersioneServer LeggiRispostaVersione(const QByteArray& corpo)
{
    const QStringList righe = QString::fromUtf8(corpo).split(QStringLiteral("<br>"), Qt::SkipEmptyParts);
    if (righe.size() < 3)
        throw Errore(QStringLiteral("Risposta del server di aggiornamento non valida"));
    VersioneServer v;
    v.anno = RigaDa(righe[0], 6).trimmed();
    v.versione = RigaDa(righe[1], 10);
    if (!v.versione.isEmpty() && !v.versione[0].isDigit())
        v.versione.remove(0, 1);
    v.versione = v.versione.trimmed();
    v.link = righe[2].trimmed();
    return v;
}

int ConfrontaVersioni(const QString& a, const QString& b)
{
    const PartiVersione pa = Scomponi(a), pb = Scomponi(b);
    for (qsizetype i = 0; i < std::max(pa.numeri.size(), pb.numeri.size()); ++i) {
        const QString na = i < pa.numeri.size() ? pa.numeri[i] : QStringLiteral("0");
        const QString nb = i < pb.numeri.size() ? pb.numeri[i] : QStringLiteral("0");
        if (const int c = ConfrontaNumeri(na, nb); c != 0)
            return c;
    }
    return QString::compare(pa.lettere, pb.lettere);
}

QString NomeFileInstaller(const QString& cartella, const QString& versione)
{
    QString v;
    for (QChar c : versione)
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            v += c;
    return QDir(cartella).filePath(QStringLiteral("setup") + v + QStringLiteral(".exe"));
}

bool VerificaFirma(const QString& file, const QByteArray& firma, const QByteArray& chiavePem)
{
    if (firma.isEmpty() || chiavePem.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dati = f.readAll();
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(chiavePem.constData(), int(chiavePem.size())));
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, LiberaChiave> chiave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!chiave)
        return false;
    std::unique_ptr<EVP_MD_CTX, LiberaContesto> ctx(EVP_MD_CTX_new());
    const int tipo = EVP_PKEY_get_base_id(chiave.get());
    const EVP_MD* md = (tipo == EVP_PKEY_ED25519 || tipo == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, chiave.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(firma.constData()), size_t(firma.size()),
                            reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size())) == 1;
}

ControlloAggiornamento ControllaAggiornamento(InterfacciaServerAggiornamento& server)
{
    const RispostaAggiornamento r = server.ControllaVersione();
    if (r.stato != 200)
        throw ErroreRispostaServer(QStringLiteral("Impossibile stabilire il collegamento al sito"));
    ControlloAggiornamento c;
    c.server = LeggiRispostaVersione(r.corpo);
    if (c.server.link.isEmpty() || ConfrontaVersioni(c.server.versione, QString::fromLatin1(VersioneInstallata)) <= 0)
        return c;
    if (c.server.anno != QString::fromLatin1(AnnoEdizioneInstallata)) {
        c.tipo = TipoAggiornamento::APagamento;
        return c;
    }
    const QUrl link(c.server.link);
    if (!link.isValid() || link.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0)
        throw Errore(QStringLiteral("L'indirizzo dell'aggiornamento non è sicuro (https): ") + c.server.link);
    c.tipo = TipoAggiornamento::Gratuito;
    const RispostaAggiornamento h = server.Dimensione(link);
    if (h.stato == 200)
        c.dimensione = h.lunghezza;
    return c;
}

QString ScaricaAggiornamento(InterfacciaServerAggiornamento& server, const ControlloAggiornamento& controllo,
                             const QString& cartella, const QByteArray& chiavePem, const ProgressoAggiornamento& progresso)
{
    const QUrl link(controllo.server.link);
    auto sicuro = [](const QUrl& u) { return u.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0; };
    if (controllo.tipo != TipoAggiornamento::Gratuito || !sicuro(link))
        throw Errore(QStringLiteral("L'indirizzo dell'aggiornamento non è sicuro (https): ") + controllo.server.link);
    if (!QDir().mkpath(cartella))
        throw Errore(QStringLiteral("Impossibile creare la cartella ") + cartella);
    QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString nome = NomeFileInstaller(cartella, controllo.server.versione);
    QFile::remove(nome);
    QSaveFile file(nome);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + nome, file.errorString());
    bool annullato = false;
    qint64 ricevuti = 0;
    RispostaAggiornamento r;
    try {
        r = server.Scarica(link, file, [&](qint64 fatti, qint64 totale) {
            ricevuti = fatti;
            if (progresso && !progresso(fatti, totale)) {
                annullato = true;
                return false;
            }
            return true;
        });
    } catch (const Errore&) {
        file.cancelWriting();
        if (annullato)
            throw ErroreAnnullato(QStringLiteral("Download annullato"));
        throw;
    }
    const qint64 scritti = file.size();
    const qint64 attesi = r.lunghezza >= 0 ? r.lunghezza : controllo.dimensione;
    Q_UNUSED(ricevuti);
    if (r.stato != 200 || !sicuro(r.url.isEmpty() ? link : r.url) || attesi < 0 || scritti != attesi) {
        file.cancelWriting();
        throw Errore(QStringLiteral("Il download dell'aggiornamento non è andato a buon fine"));
    }
    if (!file.commit())
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + nome, file.errorString());

    // the detached signature beside the installer
    QBuffer firma;
    firma.open(QIODevice::WriteOnly);
    QUrl indirizzoFirma = link;
    indirizzoFirma.setPath(link.path() + QStringLiteral(".sig"));
    bool valida = false;
    try {
        const RispostaAggiornamento f = server.Scarica(indirizzoFirma, firma, {});
        valida = f.stato == 200 && sicuro(f.url.isEmpty() ? indirizzoFirma : f.url) &&
                 VerificaFirma(nome, firma.data(), chiavePem);
    } catch (const Errore&) {
        valida = false;
    }
    if (!valida) {
        QFile::remove(nome);
        throw Errore(QStringLiteral("La firma dell'aggiornamento non è valida: il file è stato eliminato"));
    }
    return nome;
}

} // namespace vx::services
