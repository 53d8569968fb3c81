/*
 * Sends requests to open a file, a web address or a program through one process-wide pointer,
 * which starts at a headless object. ImpostaApriFile swaps the pointer, directly or for a scope
 * through ApriFileImpostato. The desktop version checks its input before handing it to Qt, so each
 * refusal has its own EsitoApertura value.
 */
#include "platform/ApriFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace vx {

namespace {

class ApriFileAssente : public InterfacciaApriFile {
public:
    EsitoApertura ApriFile(const QString&) override { return EsitoApertura::AvvioFallito; }
    EsitoApertura ApriIndirizzo(const QUrl&) override { return EsitoApertura::AvvioFallito; }
    EsitoApertura AvviaProgramma(const QString&, const QStringList&) override { return EsitoApertura::AvvioFallito; }
};

ApriFileAssente g_assente;
InterfacciaApriFile* g_apri = &g_assente;

} // namespace

// isValid alone would also accept file: or mailto: addresses; the scheme test keeps those from
// reaching openUrl.
bool IndirizzoWebValido(const QUrl& indirizzo)
{
    const QString schema = indirizzo.scheme().toLower();
    return indirizzo.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https"))
           && !indirizzo.host().isEmpty();
}

EsitoApertura ApriFileDesktop::ApriFile(const QString& percorso)
{
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || !info.exists())
        return EsitoApertura::FileNonTrovato;
    if (!info.isReadable())
        return EsitoApertura::AccessoNegato;
    // An absolute path does not depend on the working directory of the program that opens it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? EsitoApertura::Riuscita
                                                                                     : EsitoApertura::NessunProgrammaAssociato;
}

EsitoApertura ApriFileDesktop::ApriIndirizzo(const QUrl& indirizzo)
{
    if (!IndirizzoWebValido(indirizzo))
        return EsitoApertura::IndirizzoNonValido;
    return QDesktopServices::openUrl(indirizzo) ? EsitoApertura::Riuscita : EsitoApertura::NessunProgrammaAssociato;
}

EsitoApertura ApriFileDesktop::AvviaProgramma(const QString& programma, const QStringList& argomenti)
{
    if (programma.isEmpty())
        return EsitoApertura::FileNonTrovato;
    return QProcess::startDetached(programma, argomenti) ? EsitoApertura::Riuscita : EsitoApertura::AvvioFallito;
}

InterfacciaApriFile& ApriFileCorrente()
{
    return *g_apri;
}

void ImpostaApriFile(InterfacciaApriFile* apri)
{
    g_apri = apri ? apri : &g_assente;
}

ApriFileImpostato::ApriFileImpostato(InterfacciaApriFile& apri) : m_precedente(&ApriFileCorrente())
{
    ImpostaApriFile(&apri);
}

ApriFileImpostato::~ApriFileImpostato()
{
    // The headless object goes back as nullptr. Nested scopes must end in reverse order, or an
    // older pointer would replace a newer one.
    ImpostaApriFile(m_precedente == &g_assente ? nullptr : m_precedente);
}

} // namespace vx
