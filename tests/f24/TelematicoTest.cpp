/*
 * Checks the writer of the F24 telematic file column by column. Small builders make the parties
 * and the payment lines, the content and file functions turn them into bytes, LeggiFileF24 splits
 * the bytes back into records, and Verifica compares column ranges. A record is 1898 columns plus
 * CR LF, hence the 1900 in the byte arithmetic, and a byte offset inside a record is its column
 * minus one. A new file runs A, M, one or more V, Z; an append puts its own M and V before the
 * trailer and renumbers the counts. The last tests work on real files in a temporary folder.
 */
#include "f24/Telematico.h"
#include "support/LetturaF24.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;
using vx::test::Colonne;
using vx::test::LeggiFileF24;

namespace {

// The tax code and province are in lower case, the names in mixed case and the IBAN in blocks, so
// that a test on this person shows which fields the writer upper-cases or strips and which it
// copies as typed.
SoggettoTelematico Persona()
{
    SoggettoTelematico s;
    s.natura = PersonaFisica;
    s.codFis = QStringLiteral("rssmra80a01h501u");
    s.cognomeRagSoc = QStringLiteral("Rossi");
    s.nome = QStringLiteral("Mario");
    s.sesso = QStringLiteral("M");
    s.ddinas = QDate(1980, 1, 1);
    s.ldinas = QStringLiteral("Roma");
    s.pdinas = QStringLiteral("rm");
    s.lFiscale = QStringLiteral("Milano");
    s.pFiscale = QStringLiteral("mi");
    s.iFiscale = QStringLiteral("Via Verdi 3");
    s.capFiscale = QStringLiteral("20121");
    s.iban = QStringLiteral("it60 x054 2811 1010 0000 0123 456");
    return s;
}

// Name, sex and birth data of a person stay unset here, and the record tests rely on it: they
// expect blanks in those columns and eight zeros for the birth date.
SoggettoTelematico Societa()
{
    SoggettoTelematico s;
    s.natura = PersonaGiuridica;
    s.codFis = QStringLiteral("01234567890");
    s.cognomeRagSoc = QStringLiteral("Edilizia Nord Srl");
    s.lSedeLegale = QStringLiteral("Torino");
    s.pSedeLegale = QStringLiteral("to");
    s.iSedeLegale = QStringLiteral("Corso Francia 10");
    s.capSedeLegale = QStringLiteral("10138");
    s.lFiscale = QStringLiteral("Torino");
    s.pFiscale = QStringLiteral("to");
    s.iFiscale = QStringLiteral("Corso Francia 10");
    s.capFiscale = QStringLiteral("10138");
    s.iban = QStringLiteral("IT02A0301503200000003517230");
    return s;
}

// Starts from one of the two taxpayers and replaces the identity, so addresses and the birth date
// stay those of the taxpayer. That is why an intermediary who is a person is expected with
// "01011980" and a company with the Corso Francia address.
SoggettoTelematico StudioIntermediario(bool persona)
{
    SoggettoTelematico s = persona ? Persona() : Societa();
    if (persona) {
        s.codFis = QStringLiteral("BNCLGU70M41F205X");
        s.cognomeRagSoc = QStringLiteral("Bianchi");
        s.nome = QStringLiteral("Luigia");
        s.sesso = QStringLiteral("F");
    } else {
        s.codFis = QStringLiteral("09876543210");
        s.cognomeRagSoc = QStringLiteral("Studio Conti Associati");
    }
    // The blanks fall in other places than in the taxpayer's IBAN. A debit on the intermediary
    // must bring it out as IT40S0542811101000000123456.
    s.iban = QStringLiteral("IT 40 S054 2811 1010 0000 0123 456");
    s.telefono = QStringLiteral("011-555123");
    s.email = QStringLiteral("studio@conti.example");
    return s;
}

// With acconto set and the other flags at their defaults, the four flag columns of the line read
// "0010"; setting ravvedimento too gives "1010". Two properties come out as "002".
RigaTelematica Riga(const QString& comune, const QString& tributo, double debito, double credito = 0)
{
    RigaTelematica r;
    r.codiceComune = comune;
    r.codiceTributo = tributo;
    r.acconto = true;
    r.numeroImmobili = QStringLiteral("2");
    r.anno = QStringLiteral("2021");
    r.importoDebito = debito;
    r.importoCredito = credito;
    return r;
}

// The intermediary is filled in for both channels, so the Fisconline tests also show that its data
// stay out of the file. The debit choice keeps its default, which tests override with "E" or "Y".
AnagraficaTelematica Dati(const SoggettoTelematico& contribuente, bool intermediarioPersona = false)
{
    AnagraficaTelematica d;
    d.contribuente = contribuente;
    d.intermediario = StudioIntermediario(intermediarioPersona);
    d.dataVersamento = QDate(2021, 6, 16);
    return d;
}

// One expected column range of one record. Columns count from 1 as in the record layout, so 16 to
// 20 is five characters starting at index 15. The text must have that width, padding included.
struct Attesa {
    char tipo;  // record type
    int n;      // which record of that type (0 = first)
    int da, a;  // columns, inclusive
    QString valore;
};

void Verifica(const test::FileF24Letto& f, const std::vector<Attesa>& attese)
{
    for (const auto& e : attese) {
        const QString& r = f.primo(QChar(e.tipo), e.n);
        // Checked before any column is cut out, since a record of another length would shift what
        // follows. A failure here returns from Verifica alone; the calling test goes on.
        ASSERT_EQ(r.size(), LunghezzaRecord) << e.tipo << e.n;
        // Compared as std::string so that a failure prints readable text, with its blanks, instead
        // of the bytes of a QString.
        EXPECT_EQ(Colonne(r, e.da, e.a).toStdString(), e.valore.toStdString())
            << e.tipo << " #" << e.n << " columns " << e.da << "-" << e.a;
    }
}

// Blanks, zeros and left-aligned text, from which the expected fields are put together. Pad does
// not cut: a text longer than n stays whole and the comparison with its column range fails.
QString S(int n) { return QString(n, u' '); }
QString Z(int n) { return QString(n, u'0'); }
QString Pad(const QString& t, int n) { return t.leftJustified(n, u' '); }

} // namespace

// Mode 1 fills a text on the right and mode 2 on the left. A text that is too long loses its tail
// in both modes: "ABCDEF" in 4 columns with mode 2 is "ABCD", not "CDEF".
TEST(TelematicoFormati, FormattatoriDeiCampi)
{
    EXPECT_EQ(FormattaTesto("ABC", 5, 1), "ABC  ");
    EXPECT_EQ(FormattaTesto("ABC", 5, 2), "  ABC");
    EXPECT_EQ(FormattaTesto("ABCDEF", 4, 2), "ABCD");
    EXPECT_EQ(FormattaTesto("ABCD", 4, 1), "ABCD");

    // Without intero the value is written in cents and without a decimal separator; zeri fills it
    // up to larghezza with zeros on the left. With zeri off the width adds nothing: 12.3 gives
    // "1230".
    struct Caso {
        int larghezza;
        bool intero, zeri;
        double valore;
        const char* atteso;
    };
    // The minus stands right before the digits, after the filling zeros, and takes up one of the
    // columns: -50 is ten zeros and "-5000". The double 2.675 is stored slightly below its decimal
    // value, yet it has to round up to 268 cents. A number too wide for its field comes back
    // uncut, and the record writers turn that into an error.
    const Caso casi[] = {
        {15, false, true, 123.45, "000000000012345"},
        {15, false, true, -50, "0000000000-5000"},
        {15, false, true, 0, "000000000000000"},
        {15, false, true, -0.001, "000000000000000"}, // no minus on a zero amount
        {15, false, true, 2.675, "000000000000268"},
        {15, false, true, 1234567.8, "000000123456780"},
        {15, false, false, 12.3, "1230"},
        {3, true, true, 2, "002"},
        {8, true, true, 12, "00000012"},
        {3, true, true, 1000, "1000"}, // longer: not cut
    };
    for (const auto& c : casi)
        EXPECT_EQ(FormattaNumero(c.larghezza, c.intero, c.zeri, c.valore), QString::fromLatin1(c.atteso))
            << c.valore;

    // Day, month, year without separators; the second argument set to false drops the day. An
    // invalid date gives eight zeros, and so does 30 December 1899, although QDate holds it as a
    // valid day.
    EXPECT_EQ(FormattaData(QDate(2021, 6, 5)), "05062021");
    EXPECT_EQ(FormattaData(QDate(2021, 6, 5), false), "062021");
    EXPECT_EQ(FormattaData(QDate()), "00000000");
    EXPECT_EQ(FormattaData(QDate(1899, 12, 30)), "00000000");
}

// A valid code is 11 digits or 16 ASCII letters and digits, in either case. It becomes a file
// name, so the check also keeps path characters out of the folder given.
TEST(TelematicoFormati, CodiceFiscaleENomeDelFile)
{
    struct Caso {
        const char* cf;
        bool valido;
    };
    // Several refused codes have the right length, so that counting characters is not enough.
    // "../../etc/passwd" and the code with a slash are 16 long, "0123456789A" is 11, and the last
    // one ends in a letter outside ASCII.
    const Caso casi[] = {{"RSSMRA80A01H501U", true}, {"rssmra80a01h501u", true}, {"01234567890", true},
                         {"0123456789", false},      {"0123456789A", false},     {"RSSMRA80A01H501", false},
                         {"../../etc/passwd", false}, {"RSSMRA80A01H50/U", false}, {"", false},
                         {"RSSMRA80A01H501È", false}};
    for (const auto& c : casi) {
        // The same verdict has to hold in both functions: what CodiceFiscaleValido accepts gives
        // an upper-case name with ".F24", and what it refuses makes NomeFileTelematico throw
        // instead of returning a path.
        EXPECT_EQ(CodiceFiscaleValido(QString::fromUtf8(c.cf)), c.valido) << c.cf;
        if (c.valido)
            EXPECT_EQ(NomeFileTelematico("/tmp/x/", QString::fromUtf8(c.cf)),
                      "/tmp/x/" + QString::fromUtf8(c.cf).toUpper() + ".F24");
        else
            EXPECT_THROW(NomeFileTelematico("/tmp/x", QString::fromUtf8(c.cf)), ErroreTelematico) << c.cf;
    }
    // Blanks and tabs are dropped and letters upper-cased, but the length is not judged: twelve
    // characters come back without complaint.
    EXPECT_EQ(NormalizzaIban(" it60 x054\t2811 "), "IT60X0542811");
}

// A person paying through the own channel: every field of the four records.
TEST(TelematicoFile, FisconlinePersonaColonnaPerColonna)
{
    auto dati = Dati(Persona());
    // These two fields go to columns 575 to 590 and 573 to 574 of the M record. They are blank
    // unless set, so this test gives them values.
    dati.codFiscoObbligato = "VRDGPP50C10L219K";
    dati.codIdentificativo = "62";
    RigaTelematica r1 = Riga("F205", "3918", 1234.5);
    // Given after r1 but with the lower tax code, so it has to come first in the V record. It also
    // carries a credit, a deduction and the second flag, which exercises the remaining fields of a
    // line.
    RigaTelematica r2 = Riga("F205", "3912", 200, 50);
    r2.detrazione = 200;
    r2.numeroImmobili = "1";
    r2.ravvedimento = true;
    const auto f = LeggiFileF24(ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {r1, r2}));
    ASSERT_EQ(f.errore, QString());
    ASSERT_EQ(f.record.size(), 4);

    // The 68 columns of an IMU line are municipality 4, flags 4, properties 3, deduction 15, tax
    // code 4, blanks 4, year 4, debit 15 and credit 15. An unused slot keeps zeros in its numeric
    // fields and blanks in its text fields.
    const QString imuRiga2 = "F205" "1010" "001" "000000000020000" "3912" "    " "2021" "000000000020000" "000000000005000";
    const QString imuRiga1 = "F205" "0010" "002" "000000000000000" "3918" "    " "2021" "000000000123450" "000000000000000";
    const QString slotVuoto = "    " "0000" "000" + Z(15) + S(8) + "0000" + Z(30);
    // The amounts follow from the two lines. Debits are 1234.50 + 200 = 1434.50, so 143450 cents;
    // less the credit of 50 the balance is 1384.50, with sign letter P in V and as "1.384,50" in
    // M. The deduction of 200 is reported in its line but does not lower the balance. The A record
    // has the tax code in upper case, while M and V repeat it as typed.
    Verifica(f, {
                    {'A', 0, 1, 1, "A"},
                    {'A', 0, 2, 15, S(14)},
                    {'A', 0, 16, 20, "F24A0"},
                    {'A', 0, 21, 22, "04"},
                    {'A', 0, 23, 38, "RSSMRA80A01H501U"},
                    {'A', 0, 39, 62, Pad("ROSSI", 24)},
                    {'A', 0, 63, 82, Pad("MARIO", 20)},
                    {'A', 0, 83, 83, "M"},
                    {'A', 0, 84, 91, "01011980"},
                    {'A', 0, 92, 131, Pad("ROMA", 40)},
                    {'A', 0, 132, 133, "RM"},
                    {'A', 0, 134, 173, Pad("MILANO", 40)},
                    {'A', 0, 174, 175, "MI"},
                    {'A', 0, 176, 210, Pad("VIA VERDI 3", 35)},
                    {'A', 0, 211, 215, "20121"},
                    {'A', 0, 216, 352, S(137)},
                    {'A', 0, 353, 357, "00000"},
                    {'A', 0, 358, 434, S(77)},
                    {'A', 0, 435, 439, "00000"},
                    {'A', 0, 440, 521, S(82)},
                    {'A', 0, 522, 527, "001001"},
                    {'A', 0, 528, 1897, S(1370)},
                    {'A', 0, 1898, 1898, "A"},

                    {'M', 0, 1, 1, "M"},
                    {'M', 0, 2, 17, "rssmra80a01h501u"},
                    {'M', 0, 18, 25, "00000001"},
                    {'M', 0, 26, 90, S(65)},
                    {'M', 0, 91, 93, "E00"},
                    {'M', 0, 94, 109, S(16)},
                    {'M', 0, 110, 110, "0"},
                    {'M', 0, 111, 155, S(45)},
                    {'M', 0, 156, 163, "00000000"},
                    {'M', 0, 164, 247, S(84)},
                    {'M', 0, 248, 252, "00000"},
                    {'M', 0, 253, 287, S(35)},
                    {'M', 0, 288, 327, Pad("MILANO", 40)},
                    {'M', 0, 328, 329, "MI"},
                    {'M', 0, 330, 334, "20121"},
                    {'M', 0, 335, 369, Pad("VIA VERDI 3", 35)},
                    {'M', 0, 370, 437, S(68)},
                    {'M', 0, 438, 461, Pad("ROSSI", 24)},
                    {'M', 0, 462, 481, Pad("MARIO", 20)},
                    {'M', 0, 482, 489, "01011980"},
                    {'M', 0, 490, 490, "M"},
                    {'M', 0, 491, 515, Pad("ROMA", 25)},
                    {'M', 0, 516, 517, "RM"},
                    {'M', 0, 518, 572, S(55)},
                    {'M', 0, 573, 574, "62"},
                    {'M', 0, 575, 590, "VRDGPP50C10L219K"},
                    {'M', 0, 591, 1740, S(1150)},
                    {'M', 0, 1741, 1767, "IT60X0542811101000000123456"},
                    {'M', 0, 1768, 1785, S(18)},
                    {'M', 0, 1786, 1868, S(83)},
                    {'M', 0, 1869, 1872, "EURO"},
                    {'M', 0, 1873, 1887, Pad("1.384,50 ", 15)},
                    {'M', 0, 1888, 1897, "16-06-2021"},
                    {'M', 0, 1898, 1898, "A"},

                    {'V', 0, 1, 1, "V"},
                    {'V', 0, 2, 17, "rssmra80a01h501u"},
                    {'V', 0, 18, 25, "00000001"},
                    {'V', 0, 26, 89, S(64)},
                    {'V', 0, 90, 93, "A   "},
                    {'V', 0, 94, 104, Z(11)},
                    {'V', 0, 105, 162, S(24) + "0000" + Z(30)},
                    {'V', 0, 453, 498, Z(30) + " " + Z(15)},
                    {'V', 0, 499, 565, Z(4) + S(21) + Z(42)},
                    {'V', 0, 767, 812, Z(30) + " " + Z(15)},
                    {'V', 0, 813, 856, Z(2) + S(8) + Z(34)},
                    {'V', 0, 989, 1052, Z(30) + " " + Z(15) + S(18)},
                    // key order: 3912 before 3918
                    {'V', 0, 1053, 1120, imuRiga2},
                    {'V', 0, 1121, 1188, imuRiga1},
                    {'V', 0, 1189, 1256, slotVuoto},
                    {'V', 0, 1257, 1324, slotVuoto},
                    {'V', 0, 1325, 1339, "000000000143450"},
                    {'V', 0, 1340, 1354, "000000000005000"},
                    {'V', 0, 1355, 1370, "P000000000138450"},
                    {'V', 0, 1371, 1422, Z(21) + " " + Z(30)},
                    {'V', 0, 1527, 1576, Z(30) + " " + Z(15) + Z(4)},
                    {'V', 0, 1577, 1636, S(9) + Z(51)},
                    {'V', 0, 1697, 1742, Z(30) + " " + Z(15)},
                    {'V', 0, 1743, 1792, S(50)},
                    {'V', 0, 1793, 1807, "000000000138450"},
                    {'V', 0, 1808, 1815, "16062021"},
                    {'V', 0, 1816, 1898, S(82) + "A"},

                    {'Z', 0, 1, 15, "Z" + S(14)},
                    {'Z', 0, 16, 24, "000000001"},
                    {'Z', 0, 25, 33, "000000001"},
                    {'Z', 0, 34, 1898, S(1864) + "A"},
                });
    // the repeated sections are all alike
    const QString v = f.primo(u'V');
    // The steps are the slot widths. Six slots of 58 from column 105 end at 452, right before the
    // section totals checked above at 453; the other four loops close up with their totals in the
    // same way.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Colonne(v, 105 + 58 * i, 162 + 58 * i), S(24) + "0000" + Z(30)) << "Erario " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Colonne(v, 499 + 67 * i, 565 + 67 * i), Z(4) + S(21) + Z(42)) << "INPS " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Colonne(v, 813 + 44 * i, 856 + 44 * i), Z(2) + S(8) + Z(34)) << "Regioni " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Colonne(v, 1371 + 52 * i, 1422 + 52 * i), Z(21) + " " + Z(30)) << "INAIL " << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Colonne(v, 1577 + 60 * i, 1636 + 60 * i), S(9) + Z(51)) << "altri enti " << i;
}

// A company paying through an intermediary, each of the two debit choices.
TEST(TelematicoFile, EntratelSocietaConAddebitoSulContribuenteOSullIntermediario)
{
    // Four runs, because the two choices act on different fields. The intermediary's kind shapes
    // the A record, while the debit choice selects whose IBAN and tax code stand at the end of the
    // M record.
    for (const bool suIntermediario : {false, true}) {
        for (const bool intermediarioPersona : {false, true}) {
            SCOPED_TRACE(testing::Message() << "Y " << suIntermediario << " persona " << intermediarioPersona);
            auto dati = Dati(Societa(), intermediarioPersona);
            dati.addebito = suIntermediario ? "Y" : "E";
            const auto f = LeggiFileF24(ContenutoFileNuovo(dati, CanaleTelematico::Entratel, {Riga("L219", "3930", 500)}));
            ASSERT_EQ(f.errore, QString());
            const SoggettoTelematico& in = dati.intermediario;
            // With "E" the debit fields hold the company's IBAN and code, with "Y" those of the
            // intermediary, and column 628 of the header is then "1". In the condition for 1768
            // the || binds before the ?:, so "14" is expected just for "Y" with an intermediary
            // that is a company.
            std::vector<Attesa> attese = {
                {'A', 0, 21, 22, intermediarioPersona ? "04" : "14"},
                {'A', 0, 23, 38, Pad(in.codFis.toUpper(), 16)},
                {'A', 0, 440, 440, dati.addebito},
                {'A', 0, 441, 454, S(14)},
                {'A', 0, 455, 466, Pad("011-555123", 12)},
                {'A', 0, 467, 521, Pad("studio@conti.example", 55)},
                {'A', 0, 628, 628, suIntermediario ? "1" : " "},

                {'M', 0, 2, 17, Pad("01234567890", 16)},
                {'M', 0, 288, 334, Pad("TORINO", 40) + "TO" + "10138"},
                {'M', 0, 438, 517, S(24) + S(20) + "00000000" + S(1 + 25 + 2)},
                {'M', 0, 518, 572, Pad("EDILIZIA NORD SRL", 55)},
                {'M', 0, 1741, 1767, suIntermediario ? "IT40S0542811101000000123456" : "IT02A0301503200000003517230"},
                {'M', 0, 1768, 1769, !suIntermediario || intermediarioPersona ? "04" : "14"},
                {'M', 0, 1770, 1785, Pad(suIntermediario ? in.codFis.toUpper() : "01234567890", 16)},
                {'M', 0, 1873, 1887, Pad("500,00 ", 15)},
            };
            // A person and a company use different parts of the header. The part that does not
            // apply is still filled to its width: blanks for text, eight zeros for the birth date
            // and five for a postal code.
            if (intermediarioPersona)
                attese.insert(attese.end(), {
                                                {'A', 0, 39, 91, Pad("BIANCHI", 24) + Pad("LUIGIA", 20) + "F" + "01011980"},
                                                {'A', 0, 216, 275, S(60)},
                                            });
            else
                attese.insert(attese.end(), {
                                                {'A', 0, 39, 91, S(45) + "00000000"},
                                                {'A', 0, 211, 215, "00000"},
                                                {'A', 0, 216, 275, Pad("STUDIO CONTI ASSOCIATI", 60)},
                                                {'A', 0, 276, 357, Pad("TORINO", 40) + "TO" + Pad("CORSO FRANCIA 10", 35) + "10138"},
                                                {'A', 0, 358, 439, Pad("TORINO", 40) + "TO" + Pad("CORSO FRANCIA 10", 35) + "10138"},
                                            });
            Verifica(f, attese);
        }
    }
}

// The same company name is expected as typed in the header and in upper case in the M record. On
// the Entratel channel, tested above, the header has its company name in upper case too.
TEST(TelematicoFile, SocietaFisconlineTieneLeMaiuscoleDelNomeSoloNellIntestazione)
{
    const auto f = LeggiFileF24(ContenutoFileNuovo(Dati(Societa()), CanaleTelematico::Fisconline, {Riga("L219", "3918", 10)}));
    ASSERT_EQ(f.errore, QString());
    // On this channel the header has no debit choice, telephone or e-mail, and columns 1768 to
    // 1785 of M stay blank, although Dati supplies an intermediary.
    Verifica(f, {{'A', 0, 216, 275, Pad("Edilizia Nord Srl", 60)},
                 {'A', 0, 21, 22, "14"},
                 {'A', 0, 440, 440, " "},
                 {'A', 0, 455, 521, S(67)},
                 {'M', 0, 518, 572, Pad("EDILIZIA NORD SRL", 55)},
                 {'M', 0, 1768, 1785, S(18)}});
}

// The lines as the F24 line builder gives them.
TEST(TelematicoFile, RigheDelCostruttoreDelleLineeF24)
{
    DatiSezioneIMU d;
    d.tipo = F24Acconto;
    RigaRiepilogoF24 r;
    r.comune = "ROMA";
    // One summary row has to give three lines: 120 under 3912 with the deduction of 100 and one
    // property, then 300 under 3918 and 200 under 3919, both with the count of two properties. The
    // total is 620, so 62000 cents.
    r.valori = {{"AP1", 120},       {"DETABPRINC1", 100}, {"AP-IMMOBILI", 1}, {"AL1-COMUNE", 300},
                {"AL1-STATO", 200}, {"AL-IMMOBILI", 2},   {"TOTALE", 620}};
    d.riepilogo.push_back(r);
    // The row names the town and this map gives its code. "ROMA" has to match the row's text for
    // H501 to reach the file.
    d.comuni.insert("ROMA", ComuneF24{"H501", 0});
    const SezioneIMU sezione = PreparaSezioneIMU(d, [](const QString&) { return true; });
    ASSERT_EQ(sezione.linee.size(), 3u);
    const auto f = LeggiFileF24(
        ContenutoFileNuovo(Dati(Persona()), CanaleTelematico::Fisconline, RigheDaSezioneIMU(sezione.linee)));
    ASSERT_EQ(f.errore, QString());
    Verifica(f, {{'V', 0, 1053, 1120, "H501" "0010" "001" "000000000010000" "3912" "    " "2021" "000000000012000" + Z(15)},
                 {'V', 0, 1121, 1188, "H501" "0010" "002" + Z(15) + "3918" "    " "2021" "000000000030000" + Z(15)},
                 {'V', 0, 1189, 1256, "H501" "0010" "002" + Z(15) + "3919" "    " "2021" "000000000020000" + Z(15)},
                 {'V', 0, 1325, 1339, "000000000062000"},
                 {'M', 0, 1873, 1887, Pad("620,00 ", 15)}});
}

// A V record has four IMU slots, so the fifth line opens a second one under the same M. Its totals
// are its own: 10 + 20 + 30 + 40 = 100 in the first and 50 in the second, while M shows the 150 of
// the whole payment. The trailer counts two V records and one M.
TEST(TelematicoFile, CinqueRigheDannoDueRecordV)
{
    QVector<RigaTelematica> righe;
    for (int i = 0; i < 5; ++i)
        righe << Riga("H50" + QString::number(i), "3918", 10 * (i + 1));
    const auto f = LeggiFileF24(ContenutoFileNuovo(Dati(Persona()), CanaleTelematico::Fisconline, righe));
    ASSERT_EQ(f.errore, QString());
    EXPECT_EQ(f.conta(u'V'), 2);
    const QString slotVuoto = "    " "0000" "000" + Z(15) + S(8) + "0000" + Z(30);
    Verifica(f, {{'V', 1, 1053, 1056, "H504"},
                 {'V', 1, 1121, 1324, slotVuoto + slotVuoto + slotVuoto},
                 {'V', 1, 1325, 1339, "000000000005000"},
                 {'V', 0, 1325, 1339, "000000000010000"},
                 {'M', 0, 1873, 1887, Pad("150,00 ", 15)},
                 {'Z', 0, 16, 33, "000000002000000001"}});
}

// The sign letter is P above zero, N below and a blank at zero. A negative balance has the minus
// among its digits as well.
TEST(TelematicoFile, SegnoDelSaldoEDataVuota)
{
    struct Caso {
        double debito, credito;
        const char* segnoESaldo;
    };
    // 100 less 150 is -5000 cents behind an N. The double nearest to 100.1 lies just under it, and
    // the field must still read 10010 rather than 10009.
    const Caso casi[] = {{100, 150, "N0000000000-5000"}, {100, 100, " 000000000000000"}, {100.1, 0, "P000000000010010"}};
    for (const auto& c : casi) {
        auto dati = Dati(Persona());
        dati.dataVersamento = QDate();
        const auto f = LeggiFileF24(ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {Riga("F205", "3918", c.debito, c.credito)}));
        ASSERT_EQ(f.errore, QString());
        // Columns 1793 to 1807 repeat the balance without the letter, hence mid(1). The missing
        // date is eight zeros in V, but keeps its dashes in M.
        Verifica(f, {{'V', 0, 1355, 1370, c.segnoESaldo},
                     {'V', 0, 1793, 1807, QString::fromLatin1(c.segnoESaldo).mid(1)},
                     {'V', 0, 1808, 1815, "00000000"},
                     {'M', 0, 1888, 1897, "00-00-0000"}});
    }
    // The M record shows the balance as formatted text and has no sign letter, so the minus is
    // part of the text there.
    auto dati = Dati(Persona());
    const auto f = LeggiFileF24(ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {Riga("F205", "3918", 100, 150)}));
    Verifica(f, {{'M', 0, 1873, 1887, Pad("-50,00 ", 15)}});
}

// Characters that could change the length of a record are replaced, so the fields after them stay
// in their columns.
TEST(TelematicoFile, TestiFuoriCodificaOConACapoNonSpostanoLeColonne)
{
    auto dati = Dati(Persona());
    // CR and LF become one blank apiece, which gives two blanks between "1" and "SCALA".
    dati.contribuente.iFiscale = "Via Roma 1\r\nScala B";
    // The emoji takes two UTF-16 units in a QString but has to give a single "?". The ò passes
    // through and Ł becomes "?".
    dati.contribuente.cognomeRagSoc = QString::fromUtf8("Nicolò \xF0\x9F\x98\x80 Ło");
    const QByteArray testo = ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {Riga("F205", "3918", 10)});
    const auto f = LeggiFileF24(testo);
    ASSERT_EQ(f.errore, QString());
    // the upper case touches a to z only
    Verifica(f, {{'A', 0, 176, 210, Pad("VIA ROMA 1  SCALA B", 35)},
                 {'A', 0, 39, 62, Pad(QString::fromUtf8("NICOLò ? ?O"), 24)}});
}

// A number wider than its field has to throw, since writing it whole would push the later columns
// out of place. The limits are in digits: 15 for an amount, 8 for the payment number, 9 for the
// trailer counts and 3 for the properties.
TEST(TelematicoFile, CampiTroppoLunghiSonoErroriNonRecordPiuLarghi)
{
    auto dati = Dati(Persona());
    // 1e13 in cents is 1 followed by 15 zeros, 16 digits for a field of 15.
    EXPECT_THROW(ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {Riga("F205", "3918", 1e13)}), ErroreTelematico);
    EXPECT_THROW(ScriviRecordM(dati, CanaleTelematico::Fisconline, 100000000, "1,00 "), ErroreTelematico);
    EXPECT_THROW(ScriviRecordZ(1000000000, 1), ErroreTelematico);
    RigaTelematica r = Riga("F205", "3918", 10);
    r.numeroImmobili = "1000";
    EXPECT_THROW(ScriviRecordV(dati, {r}, 1), ErroreTelematico);
    r.numeroImmobili = "tre"; // not a number: zero
    // The property count follows the municipality and the flags: 1053 + 4 + 4 = 1061, three
    // columns wide.
    EXPECT_EQ(Colonne(ScriviRecordV(dati, {r}, 1), 1061, 1063), "000");
    // The largest payment number that fits its eight columns still gives a record of the exact
    // length.
    EXPECT_EQ(ScriviRecordM(dati, CanaleTelematico::Fisconline, 99999999, "1,00 ").size(), LunghezzaRecord);
}

// VerificaRighe returns a message, empty when the lines are good, and the writer throws for the
// same lines. A tax code made of blanks counts as missing.
TEST(TelematicoFile, RigheRifiutate)
{
    auto dati = Dati(Persona());
    RigaTelematica senzaTributo = Riga("F205", "  ", 10);
    RigaTelematica negativa = Riga("F205", "3918", -10);
    for (const auto& r : {senzaTributo, negativa}) {
        // The good line comes first so that a check looking just at the head of the list would
        // miss the bad one.
        EXPECT_FALSE(VerificaRighe({Riga("F205", "3918", 1), r}).isEmpty());
        EXPECT_THROW(ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, {r}), ErroreTelematico);
    }
    // A line with a credit and no debit is accepted: the rule is against negative amounts, not
    // against zero.
    EXPECT_TRUE(VerificaRighe({Riga("F205", "3918", 0, 20)}).isEmpty());
}

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// of size or content.
QByteArray Leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TelematicoFile, AggiuntaDiUnVersamentoRinumeraIConteggi)
{
    test::TempDir dir;
    // Five lines fill one V record and part of another. The first file is therefore A, M, V, V, Z,
    // and the append has to count on from two V records.
    QVector<RigaTelematica> cinque;
    for (int i = 0; i < 5; ++i)
        cinque << Riga("F205", "39" + QString::number(10 + i), 10);
    auto primo = Dati(Persona());
    // This payment sets the cumulative mark in column 628. The second payment uses the default
    // "E", and the mark must still be there after the append.
    primo.addebito = "Y";
    const QString percorso = CreaFileEntratel(dir.path(), primo, cinque);
    // On the Entratel channel the file takes its name from the intermediary's tax code, not the
    // taxpayer's.
    EXPECT_EQ(QFileInfo(percorso).fileName(), "09876543210.F24");
    const QByteArray prima = Leggi(percorso);

    auto secondo = Dati(Societa());
    secondo.intermediario.telefono = "altro"; // the header is not rebuilt
    AggiungiFileEntratel(percorso, secondo, {Riga("L219", "3918", 1), Riga("L219", "3919", 2), Riga("A001", "3912", 3)});
    const QByteArray dopo = Leggi(percorso);
    const auto f = LeggiFileF24(dopo);
    ASSERT_EQ(f.errore, QString());
    // Header, first payment with M and two V, second payment with M and one V, trailer: seven
    // records.
    ASSERT_EQ(f.record.size(), 1 + 1 + 2 + 1 + 1 + 1);
    Verifica(f, {{'A', 0, 525, 527, "002"},
                 {'A', 0, 455, 466, Pad("011-555123", 12)},
                 {'A', 0, 628, 628, "1"},
                 {'M', 1, 2, 25, Pad("01234567890", 16) + "00000002"},
                 {'M', 1, 1770, 1785, Pad("01234567890", 16)}, // debit of the new payment: "E"
                 {'V', 2, 18, 25, "00000002"},
                 {'V', 2, 1053, 1056, "A001"},
                 {'Z', 0, 16, 33, "000000003000000002"}});
    // everything before the trailer is kept as it was, but the count of payments
    QByteArray atteso = prima.left(prima.size() - 1900);
    // Bytes 524 to 526 are columns 525 to 527 of the header, where the number of payments stands.
    // Once they read "002", the rest must match the old file byte for byte.
    atteso.replace(524, 3, "002");
    EXPECT_EQ(dopo.left(atteso.size()), atteso);

    // a third payment
    AggiungiFileEntratel(percorso, Dati(Persona()), {Riga("F205", "3918", 5)});
    const auto g = LeggiFileF24(Leggi(percorso));
    ASSERT_EQ(g.errore, QString());
    Verifica(g, {{'A', 0, 525, 527, "003"}, {'Z', 0, 16, 33, "000000004000000003"}});
}

TEST(TelematicoFile, UnFileCheNonENostroNonVieneToccato)
{
    test::TempDir dir;
    const QByteArray buono = ContenutoFileNuovo(Dati(Persona()), CanaleTelematico::Entratel, {Riga("F205", "3918", 10)});
    // The cases below start from this one good file and spoil a single property, so the acceptance
    // of buono at the end shows that the change itself is what gets refused.
    QByteArray senzaCr = buono;
    senzaCr.replace("\r\n", "\n");
    QByteArray senzaZ = buono.left(buono.size() - 1900);
    QByteArray altroTracciato = buono;
    altroTracciato.replace(15, 5, "F24B0");
    QByteArray dueZ = buono + buono.right(1900);
    QByteArray corto = buono;
    // One byte leaves the header and a blank enters the next record. The total stays at a multiple
    // of 1900, so checking the size is not enough; the line ends have to be at their places too.
    corto.remove(100, 1);
    corto.insert(3000, ' ');
    QByteArray zNelMezzo = buono;
    // The trailer at the end is intact here, and the extra one right after the header is what must
    // be noticed.
    zNelMezzo.insert(1900, buono.right(1900));
    const std::pair<const char*, QByteArray> casi[] = {{"vuoto", QByteArray()},
                                                      {"LF", senzaCr},
                                                      {"senza Z", senzaZ},
                                                      {"F24B0", altroTracciato},
                                                      {"due Z", dueZ},
                                                      {"record corto", corto},
                                                      {"Z nel mezzo", zNelMezzo},
                                                      {"testo", QByteArray("ciao\r\n")}};
    for (const auto& [nome, contenuto] : casi) {
        const QString percorso = dir.file(QString::fromLatin1(nome) + ".F24");
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        // The check on the bytes and the append on disk have to agree. After the exception the
        // file is read again and must be identical, so the refusal has to come before anything is
        // written.
        EXPECT_FALSE(VerificaFileEsistente(contenuto).isEmpty()) << nome;
        EXPECT_THROW(AggiungiFileEntratel(percorso, Dati(Persona()), {Riga("F205", "3918", 1)}), ErroreTelematico) << nome;
        EXPECT_EQ(Leggi(percorso), contenuto) << nome;
    }
    EXPECT_TRUE(VerificaFileEsistente(buono).isEmpty());

    // 999 payments already: the count would not fit
    QByteArray pieno = buono;
    pieno.replace(524, 3, "999");
    EXPECT_THROW(ContenutoFileAggiunto(pieno, Dati(Persona()), {Riga("F205", "3918", 1)}), ErroreTelematico);
}

TEST(TelematicoFile, ScritturaInUnaCartellaInesistenteFallisceSenzaResidui)
{
    test::TempDir dir;
    // The folder does not exist, so this fails at writing; the next call fails on its line without
    // a tax code. The listing then includes hidden entries so that a leftover temporary file would
    // be seen.
    EXPECT_THROW(CreaFileFisconline(dir.file("manca"), Dati(Persona()), {Riga("F205", "3918", 1)}), Errore);
    EXPECT_THROW(CreaFileFisconline(dir.path(), Dati(Persona()), {Riga("F205", "", 1)}), ErroreTelematico);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    // an existing file is replaced whole
    const QString p = CreaFileFisconline(dir.path(), Dati(Persona()), {Riga("F205", "3918", 1), Riga("F205", "3919", 1)});
    CreaFileFisconline(dir.path(), Dati(Persona()), {Riga("F205", "3918", 1)});
    // Four records make 7600 bytes. Had the second call added to the first file, it would be
    // longer.
    EXPECT_EQ(Leggi(p).size(), 4 * 1900);
}
