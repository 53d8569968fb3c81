/*
 * Builds the 16-character fiscal code from personal data and checks the last character of an
 * existing one. The setters only store values, except for the date, which is validated and
 * rewritten in one format; Calcola then derives each part, padding unknown ones with blanks so
 * that the positions stay fixed. Calcola and Verifica share CarattereDiControllo and the
 * FCodiceFiscale field. FValido changes only when Verifica runs, so it must be called again after
 * the code changes.
 */
#include "entry/CodiceFiscale.h"
#include "core/Routines.h"

#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

namespace vx {

namespace {

const QString Maschile = QStringLiteral("MASCHILE");
const QString Femminile = QStringLiteral("FEMMINILE");

QString SenzaBlankIniziali(const QString& testo)
{
    qsizetype i = 0;
    while (i < testo.size() && testo[i] == u' ')
        ++i;
    return testo.mid(i);
}

struct Lettere {
    QString consonanti;
    QString vocali;
};

// Consonants and vowels of a name in order of appearance. An accented letter counts as
// its plain letter (È as E); blanks, apostrophes, digits and other signs are skipped.
Lettere LettereDi(const QString& testo)
{
    Lettere l;
    // Decomposition splits an accented letter into its plain letter and a combining mark; the A-Z
    // test below then drops the mark.
    for (QChar c : testo.normalized(QString::NormalizationForm_D)) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        if (c < u'A' || c > u'Z')
            continue;
        if (QStringLiteral("AEIOU").contains(c))
            l.vocali += c;
        else
            l.consonanti += c;
    }
    return l;
}

// Three letters of a surname or first name; empty when there are fewer than two letters.
QString Parte(const QString& testo, bool nome)
{
    const Lettere l = LettereDi(testo);
    const QString& c = l.consonanti;
    // A first name with four or more consonants uses the 1st, 3rd and 4th: GIANFRANCO (G N F R N
    // C) gives GFR. A surname takes the first three in any case.
    if (nome && c.size() >= 4)
        return QString(c[0]) + c[2] + c[3];
    // Vowels only fill what the consonants leave open: MARIO gives M, R and then A. Two letters in
    // all are padded with X, so FO becomes FOX.
    const QString r = (c + l.vocali).left(3);
    if (r.size() < 2)
        return {};
    return r.leftJustified(3, u'X');
}

// Values of the characters in odd positions (1st, 3rd, ... 15th): 0-9 then A-Z.
constexpr int ValoriDispari[36] = {1,  0, 5,  7,  9,  13, 15, 17, 19, 21, // 0-9
                                   1,  0, 5,  7,  9,  13, 15, 17, 19, 21, // A-J
                                   2,  4, 18, 20, 11, 3,  6,  8,  12, 14, // K-T
                                   16, 10, 22, 25, 24, 23};               // U-Z

} // namespace

TCodiceFiscale::TCodiceFiscale()
    : FSesso(QStringLiteral("Femminile")), FValido(true), FVersione(QStringLiteral("1.08a"))
{
}

void TCodiceFiscale::SetCognome(const QString& valore)
{
    if (valore != FCognome)
        FCognome = valore;
}

void TCodiceFiscale::SetNome(const QString& valore)
{
    if (valore != FNome)
        FNome = valore;
}

void TCodiceFiscale::SetSesso(const QString& valore)
{
    if (valore != FSesso)
        FSesso = valore;
}

void TCodiceFiscale::SetLuogodiNascita(const QString& valore)
{
    if (valore != FLuogodiNascita)
        FLuogodiNascita = valore;
}

void TCodiceFiscale::SetCodiceFiscale(const QString& valore)
{
    if (valore != FCodiceFiscale)
        FCodiceFiscale = valore;
}

// Accepted text is stored as Formati::data writes it, so Calcola can parse it again. On a bad date
// the field is emptied before the message appears, and no earlier date survives.
void TCodiceFiscale::SetDatadiNascita(const QString& valore)
{
    if (valore.isEmpty()) {
        FDatadiNascita.clear();
        return;
    }
    if (valore == FDatadiNascita)
        return;
    if (const auto data = Formati::leggiData(valore)) {
        FDatadiNascita = Formati::data(*data);
        return;
    }
    FDatadiNascita.clear();
    MessaggioConPulsanti(QStringLiteral("Data non valida"), TipoMessaggio::Errore, Pulsante::Ok, {}, {},
                         TitoloStandard(TipoMessaggio::Errore));
}

// Accepts capital letters only, so callers must raise the case first. Characters in even positions
// count at face value (0-9, or A=0 to Z=25), those in odd positions through ValoriDispari. For
// AAAAAA00A00A000 the eight odd characters are worth 1 each and the even ones 0: the sum is 8, and
// the result is I.
QChar TCodiceFiscale::CarattereDiControllo(const QString& primi15)
{
    if (primi15.size() < 15)
        return {};
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = primi15[i];
        int v;
        if (c >= u'0' && c <= u'9')
            v = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            v = c.unicode() - u'A';
        else
            return {};
        // Positions count from 1: index 0 is the first, odd, position.
        somma += (i % 2 == 0) ? ValoriDispari[c.isDigit() ? v : 10 + v] : v;
    }
    return QChar(u'A' + somma % 26);
}

QString TCodiceFiscale::Calcola()
{
    bool completo = true;
    FCognome = SenzaBlankIniziali(MaiuscoleAZ(FCognome));
    FNome = SenzaBlankIniziali(MaiuscoleAZ(FNome));
    FLuogodiNascita = SenzaBlankIniziali(FLuogodiNascita);

    // Place of birth.
    FCodiceComune = QStringLiteral("    ");
    if (!FLuogodiNascita.isEmpty() && FComuniDataSet) {
        db::Table& comuni = *FComuniDataSet;
        comuni.first();
        if (comuni.locate(QStringLiteral("COMUNE"), FLuogodiNascita.toUpper(), {true, false}))
            FCodiceComune = comuni.fieldByName(QStringLiteral("CODICE")).asString();
    }
    QString luogo = FCodiceComune.left(4);
    // A short code or one with blanks is brought to exactly four characters, which keeps the check
    // character in position 16.
    if (luogo.size() < 4 || luogo.contains(u' ')) {
        luogo = luogo.leftJustified(4, u' ', true);
        completo = false;
    }

    // Date and sex.
    QString anno = QStringLiteral("  "), mese = QStringLiteral(" "), giorno = QStringLiteral("  ");
    const auto data = FDatadiNascita.isEmpty() ? std::nullopt : Formati::leggiData(FDatadiNascita);
    if (data) {
        // One letter per month, January first. For 7 March 1985 the three parts are 85, C and 07
        // for a man, or 47 for a woman, whose day is raised by 40.
        static const char lettereMesi[] = "ABCDEHLMPRST";
        anno = QStringLiteral("%1").arg(data->year() % 100, 2, 10, QChar(u'0'));
        mese = QString(QLatin1Char(lettereMesi[data->month() - 1]));
        if (FSesso.compare(Maschile, Qt::CaseInsensitive) == 0)
            giorno = QStringLiteral("%1").arg(data->day(), 2, 10, QChar(u'0'));
        else if (FSesso.compare(Femminile, Qt::CaseInsensitive) == 0)
            giorno = QString::number(data->day() + 40);
        else
            completo = false;
    } else {
        completo = false;
    }

    QString cognome = Parte(FCognome, false);
    QString nome = Parte(FNome, true);
    if (cognome.isEmpty()) {
        cognome = QStringLiteral("   ");
        completo = false;
    }
    if (nome.isEmpty()) {
        nome = QStringLiteral("   ");
        completo = false;
    }

    // The widths 3 + 3 + 2 + 1 + 2 + 4 make the 15 characters the check needs. If a part is
    // missing the check is not computed, and a blank takes its place.
    QString codice = cognome + nome + anno + mese + giorno + luogo;
    const QChar controllo = completo ? CarattereDiControllo(codice) : QChar();
    codice += controllo.isNull() ? QChar(u' ') : controllo;
    FCodiceFiscale = codice;
    return codice;
}

void TCodiceFiscale::Verifica()
{
    const QString codice = FCodiceFiscale.toUpper();
    // A null check character means that the first 15 hold something other than digits and A-Z. A
    // code that Calcola left incomplete has a blank among them, so it is never valid.
    FValido = codice.size() >= 16 && !CarattereDiControllo(codice.left(15)).isNull()
              && codice[15] == CarattereDiControllo(codice.left(15));
}

} // namespace vx
