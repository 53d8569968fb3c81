#pragma once
#include "platform/Errors.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vx::rtf {

// A text that is no RTF the reader accepts (or goes beyond its limits).
class ErroreRtf : public Errore {
public:
    using Errore::Errore;
};

// Bounds the reader keeps to, whatever the file says.
struct LimitiRtf {
    int profondita = 200;                       // nesting of groups
    qsizetype dimensione = 64 * 1024 * 1024;    // bytes of the whole text
    qsizetype binario = 16 * 1024 * 1024;       // bytes of one \bin run
};

// An RTF text edited in place. The reader indexes the characters a reader of the document
// sees (text, escaped and hexadecimal characters, \u characters, paragraphs and line
// breaks as "\n", tabs as "\t"); what the destinations hold (font, colour and style tables,
// information, pictures, "\*" groups) is not part of it. A replacement removes the bytes of
// the replaced characters, even across groups, and puts the new text where the first of
// them was, so it takes its formatting; every other byte is written back as it was.
class RtfDocumento {
public:
    // Throws ErroreRtf naming what is wrong.
    explicit RtfDocumento(QByteArray byte, const LimitiRtf& limiti = {});
    // The file's text; ErroreRtf when it cannot be read or is no RTF.
    static RtfDocumento DaFile(const QString& percorso, const LimitiRtf& limiti = {});

    const QByteArray& byte() const { return m_byte; }
    // The visible characters.
    const QString& testo() const { return m_testo; }

    // First occurrence of `cercato` at or after `da`, letter case ignored, within the
    // first `limite` characters; -1 when none.
    int cerca(const QString& cercato, int da = 0, int limite = 999999) const;
    // Replaces `lunghezza` visible characters from `inizio` (at least one) with `nuovo`
    // (line breaks become paragraphs). Returns the number of visible characters the new
    // text takes.
    int sostituisci(int inizio, int lunghezza, const QString& nuovo);

    // Writes the bytes; ErroreRtf when the file cannot be written.
    void salva(const QString& percorso) const;

    // The RTF bytes of a text written at a point of a document (escapes, \par, \tab,
    // Windows-1252 or \u characters).
    static QByteArray Codifica(const QString& testo);

private:
    struct Carattere {
        qsizetype inizio;
        qsizetype fine;
        bool legato; // right after a control word that has no delimiter
    };
    void analizza();

    QByteArray m_byte;
    LimitiRtf m_limiti;
    QString m_testo;
    QVector<Carattere> m_caratteri; // one per UTF-16 unit of m_testo
};

} // namespace vx::rtf
