#pragma once
#include <QString>

namespace vx {

// The system clipboard, as the program uses it (text only).
class InterfacciaAppunti {
public:
    virtual ~InterfacciaAppunti() = default;
    virtual void impostaTesto(const QString& testo) = 0;
    virtual QString testo() = 0;
};

// The desktop clipboard (QGuiApplication's).
class AppuntiDiSistema : public InterfacciaAppunti {
public:
    void impostaTesto(const QString& testo) override;
    QString testo() override;
};

// Test stand-in: keeps the text.
class AppuntiInMemoria : public InterfacciaAppunti {
public:
    void impostaTesto(const QString& t) override { contenuto = t; }
    QString testo() override { return contenuto; }
    QString contenuto;
};

// The clipboard in use: the desktop's unless another one was set.
InterfacciaAppunti& AppuntiCorrenti();
// Sets the clipboard in use (not owned); nullptr goes back to the desktop's.
void ImpostaAppunti(InterfacciaAppunti* appunti);

class AppuntiImpostati {
public:
    explicit AppuntiImpostati(InterfacciaAppunti& appunti);
    ~AppuntiImpostati();
    AppuntiImpostati(const AppuntiImpostati&) = delete;
    AppuntiImpostati& operator=(const AppuntiImpostati&) = delete;

private:
    InterfacciaAppunti* m_precedente;
};

} // namespace vx
