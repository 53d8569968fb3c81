#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vx::xlsx {

enum class Allineamento { Generale, Sinistra, Centro, Destra };

// Look of a cell: font, fill, thin borders per side, alignment, number format.
struct Stile {
    QString font = QStringLiteral("Arial");
    double punti = 8;
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    QColor sfondo; // invalid: no fill
    bool bordoSopra = false;
    bool bordoSotto = false;
    bool bordoSinistra = false;
    bool bordoDestra = false;
    Allineamento allineamento = Allineamento::Generale;
    bool centroVerticale = true;
    bool aCapo = false;
    int formatoPredefinito = -1; // built-in number format (7: currency, 2 decimals)
    QString formatoNumero;       // custom number format ("#,##0.00"); wins over the built-in

    // Thin borders on all four sides.
    Stile& riquadro(bool on = true)
    {
        bordoSopra = bordoSotto = bordoSinistra = bordoDestra = on;
        return *this;
    }
    bool operator==(const Stile& o) const = default;
};

// One written cell: a text, a number or nothing (style only).
struct Cella {
    QVariant valore; // QString, double or invalid (blank)
    Stile stile;
};

// One sheet of a workbook, kept in memory until the workbook is saved. Rows and columns
// are numbered from 0.
class Foglio {
public:
    explicit Foglio(QString nome, Stile predefinito) : m_nome(std::move(nome)), m_predefinito(std::move(predefinito)) {}

    const QString& nome() const { return m_nome; }
    const Stile& stilePredefinito() const { return m_predefinito; }

    void testo(int riga, int colonna, const QString& testo);
    void testo(int riga, int colonna, const QString& testo, const Stile& stile);
    void numero(int riga, int colonna, double valore, const Stile& stile);
    void vuota(int riga, int colonna, const Stile& stile);
    // Merges (riga, colonna) to (riga2, colonna2); the first cell keeps what is written in
    // it (a text given here), every cell of the range takes the style.
    void unisci(int riga, int colonna, int riga2, int colonna2, const QString& testo, const Stile& stile);
    // Column width in pixels.
    void larghezzaColonna(int colonna, int pixel);

    // What was written (for the writer and for checks); nullptr when nothing.
    const Cella* cella(int riga, int colonna) const;
    struct Unione {
        int riga, colonna, riga2, colonna2;
    };
    const std::vector<Unione>& unioni() const { return m_unioni; }
    const std::map<int, int>& larghezze() const { return m_larghezze; }
    const std::map<std::pair<int, int>, Cella>& celle() const { return m_celle; }
    int righe() const; // last written row + 1

private:
    QString m_nome;
    Stile m_predefinito;
    std::map<std::pair<int, int>, Cella> m_celle;
    std::vector<Unione> m_unioni;
    std::map<int, int> m_larghezze;
};

// A workbook of sheets written as one .xlsx file.
class Cartella {
public:
    explicit Cartella(Stile predefinito = {});
    Cartella(const Cartella&) = delete;
    Cartella& operator=(const Cartella&) = delete;
    Cartella(Cartella&&) = default;
    Cartella& operator=(Cartella&&) = default;

    // A new sheet at the end (names up to 31 characters, unique).
    Foglio& aggiungiFoglio(const QString& nome);
    Foglio& foglio(int indice) { return *m_fogli.at(indice); }
    const Foglio& foglio(int indice) const { return *m_fogli.at(indice); }
    int numeroFogli() const { return int(m_fogli.size()); }

    // Writes the workbook to `percorso`: a file beside it first, then renamed over it, so
    // that a failure leaves no half-written file under that name. Throws Errore.
    void salva(const QString& percorso) const;

private:
    Stile m_predefinito;
    std::vector<std::unique_ptr<Foglio>> m_fogli;
};

} // namespace vx::xlsx
