/*
 * Hands out the clipboard in use: a replacement set through a shared pointer, otherwise the
 * desktop's.
 */
#include "entry/Appunti.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vx {

namespace {

InterfacciaAppunti* g_appunti = nullptr;

} // namespace

void AppuntiDiSistema::impostaTesto(const QString& testo)
{
    if (auto* c = QGuiApplication::clipboard())
        c->setText(testo);
}

QString AppuntiDiSistema::testo()
{
    auto* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

InterfacciaAppunti& AppuntiCorrenti()
{
    // Built at first use and kept until the program ends, so the returned reference stays valid.
    static AppuntiDiSistema sistema;
    return g_appunti ? *g_appunti : sistema;
}

void ImpostaAppunti(InterfacciaAppunti* appunti) { g_appunti = appunti; }

// Remembers the previous clipboard, so nested replacements must end in reverse order.
AppuntiImpostati::AppuntiImpostati(InterfacciaAppunti& appunti) : m_precedente(g_appunti) { g_appunti = &appunti; }

AppuntiImpostati::~AppuntiImpostati() { g_appunti = m_precedente; }

} // namespace vx
