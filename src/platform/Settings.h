#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace vx {

// Read-only INI file that stands in for the registry and holds the installation
// settings. Sections are named like the registry keys ("SOFTWARE\Corvane\cvnIMU2021").
class Impostazioni {
public:
    static constexpr const char* ChiaveProdotto = "SOFTWARE\\Corvane\\cvnIMU2021";
    static constexpr const char* ChiaveProduttore = "SOFTWARE\\Corvane";
    static constexpr const char* SezioneInstallazione = "Installazione";
    static constexpr const char* VariabileAmbiente = "VANTIX_IMU2021_SETTINGS";
    static constexpr const char* NomeFile = "cvnIMU2021.ini";

    Impostazioni() = default;

    // Where the settings file is looked for: $VANTIX_IMU2021_SETTINGS, else the user's
    // config folder (~/.config/Corvane/cvnIMU2021.ini), else /etc/Corvane/cvnIMU2021.ini.
    static QString PercorsoPredefinito();
    static QString PercorsoUtente();
    static QString PercorsoSistema();

    // Throws ErroreImpostazioni when the file cannot be read or is malformed.
    static Impostazioni Carica(const QString& percorso);
    static Impostazioni CaricaDaTesto(const QString& testo, const QString& origine = {});

    bool esisteChiave(const QString& sezione) const;
    bool esisteValore(const QString& sezione, const QString& nome) const;
    QString valore(const QString& sezione, const QString& nome, const QString& predefinito = {}) const;
    bool valoreBooleano(const QString& sezione, const QString& nome, bool predefinito = false) const;

    // An installation setting ([Installazione]).
    QString installazione(const QString& nome, const QString& predefinito = {}) const
    {
        return valore(SezioneInstallazione, nome, predefinito);
    }

    const QString& origine() const { return m_origine; }
    QStringList sezioni() const { return m_ordine; }

    // Text of a settings file (used by the setup tool, which is the only writer).
    static QString Componi(const QList<QPair<QString, QList<QPair<QString, QString>>>>& sezioni);

    // Writes a settings file whole or not at all: a temporary file born 0600 (before its
    // first byte), flushed to disk, then renamed over `percorso`. Throws
    // ErroreImpostazioni naming the file.
    static void ScriviPrivato(const QString& percorso, const QString& testo);

    // True when the group or other users may read the file (it holds the password).
    static bool LeggibileDaAltri(const QString& percorso);

private:
    QString m_origine;
    QStringList m_ordine;
    QHash<QString, QHash<QString, QString>> m_valori; // section (upper case) -> name (upper case) -> value
};

} // namespace vx
