/*
 * Hands the workbook to an embedded Python script, which resolves shared strings and style indexes
 * and prints everything as one JSON object. The constructor runs it once and keeps the result; the
 * accessors only look things up in it, without touching the file again. Sheets, rows and columns
 * are counted from 0 here, while cell references and column ranges in the JSON count from 1.
 * python3 has to be on the path.
 */
#include "LetturaXlsx.h"

#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

namespace vx::test {

namespace {

// A cell's style index leads to a cellXfs entry, whose font, fill and border indexes are flattened
// into one dictionary, copied for each cell. Colours keep their last six digits, so "FFC0C0C0"
// becomes "C0C0C0", and only solid fills count. A cell with a style but no value is still listed,
// with empty "t" and "v". json.dumps escapes non-ASCII text, so the output does not depend on the
// console's encoding.
const char* const Script = R"PY(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
NS = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
      'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
      'p': 'http://schemas.openxmlformats.org/package/2006/relationships'}
z = zipfile.ZipFile(sys.argv[1])
def x(name): return ET.fromstring(z.read(name))
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in x('xl/sharedStrings.xml').findall('m:si', NS):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % NS['m'])))
st = x('xl/styles.xml')
fmts = {int(n.get('numFmtId')): n.get('formatCode') for n in st.findall('m:numFmts/m:numFmt', NS)}
fonts = []
for f in st.findall('m:fonts/m:font', NS):
    g = lambda tag: f.find('m:' + tag, NS)
    fonts.append({'bold': g('b') is not None, 'italic': g('i') is not None, 'underline': g('u') is not None,
                  'font': g('name').get('val') if g('name') is not None else '',
                  'size': float(g('sz').get('val')) if g('sz') is not None else 0})
fills = []
for f in st.findall('m:fills/m:fill', NS):
    p = f.find('m:patternFill', NS)
    fg = p.find('m:fgColor', NS) if p is not None else None
    fills.append(fg.get('rgb', '')[-6:] if (p is not None and p.get('patternType') == 'solid' and fg is not None) else '')
borders = []
for b in st.findall('m:borders/m:border', NS):
    d = {}
    for side in ('left', 'right', 'top', 'bottom'):
        e = b.find('m:' + side, NS)
        d[side] = e.get('style', '') if e is not None else ''
    borders.append(d)
xfs = []
for xf in st.findall('m:cellXfs/m:xf', NS):
    s = dict(fonts[int(xf.get('fontId', 0))])
    s['fill'] = fills[int(xf.get('fillId', 0))]
    s.update(borders[int(xf.get('borderId', 0))])
    al = xf.find('m:alignment', NS)
    s['halign'] = al.get('horizontal', '') if al is not None else ''
    s['valign'] = al.get('vertical', '') if al is not None else ''
    s['wrap'] = al is not None and al.get('wrapText') == '1'
    n = int(xf.get('numFmtId', 0))
    s['numFmtId'] = n
    s['numFmt'] = fmts.get(n, '')
    xfs.append(s)
rels = {r.get('Id'): r.get('Target') for r in x('xl/_rels/workbook.xml.rels').findall('p:Relationship', NS)}
sheets = []
for sh in x('xl/workbook.xml').findall('m:sheets/m:sheet', NS):
    target = rels[sh.get('{%s}id' % NS['r'])]
    w = x('xl/' + target.lstrip('/').replace('xl/', '', 1))
    cells = {}
    rows = set()
    for c in w.iter('{%s}c' % NS['m']):
        t = c.get('t', '')
        v = c.find('m:v', NS)
        val = None
        if v is not None:
            val = shared[int(v.text)] if t == 's' else float(v.text)
        elif t == 'inlineStr':
            val = ''.join(e.text or '' for e in c.iter('{%s}t' % NS['m'])); t = 's'
        cell = dict(xfs[int(c.get('s', 0))])
        cell['t'] = 's' if t in ('s', 'str') else ('n' if val is not None else '')
        cell['v'] = val if val is not None else ''
        cells[c.get('r')] = cell
        rows.add(int(re.sub('[A-Z]+', '', c.get('r'))) - 1)
    cols = [{'min': int(c.get('min')), 'max': int(c.get('max')), 'width': float(c.get('width'))}
            for c in w.findall('m:cols/m:col', NS)]
    merges = [m.get('ref') for m in w.findall('m:mergeCells/m:mergeCell', NS)]
    sheets.append({'name': sh.get('name'), 'cells': cells, 'cols': cols, 'merges': merges,
                   'rows': (max(rows) + 1) if rows else 0})
print(json.dumps({'sheets': sheets}))
)PY";

} // namespace

// With -c, the path arrives in the script as sys.argv[1].
LetturaXlsx::LetturaXlsx(const QString& percorso)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(Script), percorso});
    // A python3 that cannot start, a run over 60 seconds and a script exception all end here; for
    // an exception the message carries Python's traceback from standard error.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error(("lettura xlsx non riuscita: " + p.readAllStandardError()).toStdString());
    m_json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QStringList LetturaXlsx::fogli() const
{
    QStringList nomi;
    for (const auto& f : m_json[QStringLiteral("sheets")].toArray())
        nomi << f.toObject()[QStringLiteral("name")].toString();
    return nomi;
}

QJsonObject LetturaXlsx::cella(int foglio, const QString& rif) const
{
    // Each missing step yields an empty JSON value, so a wrong sheet index gives an empty object,
    // just like an unwritten cell, and does not fail by itself.
    return m_json[QStringLiteral("sheets")].toArray().at(foglio).toObject()[QStringLiteral("cells")].toObject()[rif].toObject();
}

QJsonObject LetturaXlsx::cella(int foglio, int riga, int colonna) const
{
    return cella(foglio, Riferimento(riga, colonna));
}

QStringList LetturaXlsx::unioni(int foglio) const
{
    QStringList r;
    for (const auto& u : m_json[QStringLiteral("sheets")].toArray().at(foglio).toObject()[QStringLiteral("merges")].toArray())
        r << u.toString();
    return r;
}

double LetturaXlsx::larghezza(int foglio, int colonna) const
{
    for (const auto& c : m_json[QStringLiteral("sheets")].toArray().at(foglio).toObject()[QStringLiteral("cols")].toArray()) {
        const QJsonObject o = c.toObject();
        // One entry can cover several columns, numbered from 1 with both ends included: min 2 and
        // max 4 match `colonna` 1 to 3.
        if (colonna + 1 >= o[QStringLiteral("min")].toInt() && colonna + 1 <= o[QStringLiteral("max")].toInt())
            return o[QStringLiteral("width")].toDouble();
    }
    return -1;
}

// The highest written row plus one, so gaps count too: a sheet with only B3 written gives 3, one
// without cells gives 0.
int LetturaXlsx::righe(int foglio) const
{
    return m_json[QStringLiteral("sheets")].toArray().at(foglio).toObject()[QStringLiteral("rows")].toInt();
}

QString LetturaXlsx::Riferimento(int riga, int colonna)
{
    QString lettere;
    // Column letters have no zero digit, hence the c - 1 at each step. Column 27 starts as c = 28:
    // 27 % 26 gives B, then c = 1 gives A, so row 0 reads "AB1". Column 25 gives Z and stops.
    for (int c = colonna + 1; c > 0; c = (c - 1) / 26)
        lettere.prepend(QChar(u'A' + (c - 1) % 26));
    return lettere + QString::number(riga + 1);
}

int LetturaXlsx::pixel(int foglio, int colonna) const
{
    // the writer keeps pixels / 7 (the default font's character) as the width
    const double w = larghezza(foglio, colonna);
    // Rounds to nearest, because a width such as 100 / 7 may come back slightly below 100 after
    // the multiplication. The -1 for "not set" is passed on before any scaling.
    return w < 0 ? -1 : int(w * 7 + 0.5);
}

} // namespace vx::test
