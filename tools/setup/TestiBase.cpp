#include "TestiBase.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vx::setup {

namespace {

// A statement of possession that uses every placeholder and every case macro.
const char* const DichiarazioneSostitutiva = R"RTF({\rtf1\ansi\ansicpg1252\deff0\deflang1040{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}}
{\colortbl;\red0\green0\blue0;\red31\green73\blue125;}
{\info{\title Dichiarazione sostitutiva di atto di notoriet\'e0}{\author Studio}}
\paperw11906\paperh16838\margl1417\margr1134\margt1417\margb1134
\pard\qc\f1\fs28\b\cf2 TuttoMaiuscolo[dichiarazione sostitutiva dell'atto di notoriet\'e0]\b0\cf1\par
\pard\qc\fs20 (art. 47 D.P.R. 28 dicembre 2000, n. 445)\par
\pard\sa120\par
\pard\qj\f0\fs24 $MF-SOTTOSCRITTO$ {\b $DATI-SOGGETTO$}, consapevole delle sanzioni penali previste per le dichiarazioni mendaci,\par
\pard\qc\sa120\b $MF-DICHIARO$\b0\par
\pard\qj di essere $MF-PROPRIETARIO$ dell'immobile $DATI-IMMOBILE$che l'immobile \'e8 destinato ad abitazione principale e che per esso \'e8 dovuta l'imposta municipale propria al Comune di PrimaLetteraMaiuscola[{\i $COMUNE$}].\par
\pard\sa120\par
\pard\qj Il presente documento \'e8 rilasciato per gli usi consentiti dalla legge; TuttoMinuscolo[NON] necessita di autentica della firma.\par
\pard\sa240\par
\pard $LUOGOSTAMPA$, $DATASTAMPA$\par
\pard\sa240\par
\pard\qr In fede\par
\pard\qr ______________________________\par
}
)RTF";

} // namespace

QStringList ScriviTestiBase(const QString& cartella)
{
    struct Testo {
        const char* nome;
        const char* rtf;
    };
    static const Testo testi[] = {{"Dichiarazione sostitutiva.rtf", DichiarazioneSostitutiva}};
    QStringList scritti;
    QDir().mkpath(cartella);
    for (const Testo& t : testi) {
        const QString percorso = QDir(cartella).filePath(QString::fromUtf8(t.nome));
        if (QFile::exists(percorso))
            continue;
        QSaveFile f(percorso);
        const QByteArray byte(t.rtf);
        if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.commit())
            throw Errore(QStringLiteral("Impossibile scrivere il testo base %1: %2").arg(percorso, f.errorString()));
        scritti << percorso;
    }
    return scritti;
}

} // namespace vx::setup
