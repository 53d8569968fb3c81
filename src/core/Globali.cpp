#include "core/Globali.h"
#include "platform/Settings.h"

#include <QDir>

namespace vx {

QString BinPath, TempPath, TestiPath, DataPath, SystemPath, CommonPath, MyDocumentsPath;
bool UtenteAmministratore = false;
bool UseSkin = true;
bool RegDocumenti = false;
bool AddNomeAStampe = false;

namespace {
QString g_password;
}

bool LeggiCartelle(const Impostazioni& imp)
{
    const QString prodotto = Impostazioni::ChiaveProdotto;
    if (imp.esisteChiave(prodotto)) {
        BinPath = imp.valore(prodotto, "BinPath");
        TempPath = imp.valore(prodotto, "TempPath");
        TestiPath = imp.valore(prodotto, "TestiPath");
        DataPath = imp.valore(prodotto, "DataPath");
        SystemPath = imp.valore(prodotto, "SystemPath");
    }
    if (imp.esisteChiave(Impostazioni::ChiaveProduttore))
        CommonPath = imp.valore(Impostazioni::ChiaveProduttore, "CommonPath");
    return imp.esisteChiave(prodotto);
}

void ImpostaPasswordDatabase(const QString& password)
{
    g_password = password;
}

const QString& PasswordDatabase()
{
    return g_password;
}

void AzzeraGlobali()
{
    BinPath.clear();
    TempPath.clear();
    TestiPath.clear();
    DataPath.clear();
    SystemPath.clear();
    CommonPath.clear();
    MyDocumentsPath.clear();
    UtenteAmministratore = false;
    UseSkin = true;
    RegDocumenti = false;
    AddNomeAStampe = false;
    g_password.clear();
}

QString UnisciPercorso(const QString& base, const QString& parte)
{
    QString p = parte;
    p.replace('\\', '/');
    while (p.startsWith('/'))
        p.remove(0, 1);
    if (base.isEmpty())
        return p;
    QString b = base;
    if (b.endsWith('/') || b.endsWith('\\'))
        b.chop(1);
    return p.isEmpty() ? b : b + '/' + p;
}

} // namespace vx
