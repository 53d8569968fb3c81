/*
 * Turns a report's character description into a QFont without a size. The name Arial, in any
 * letter case, is replaced by a family looked up once and then remembered; other names are used as
 * they stand.
 */
#include "platform/report/Font.h"

#include <QFile>
#include <QFontDatabase>

namespace vx::report {

namespace {

QString FamigliaSostitutiva()
{
    // The initializer runs on the first call only, so the fonts are registered once and the family
    // found then stays for the life of the process.
    static const QString famiglia = [] {
        QString trovata;
        const char* file[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                              "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
        for (const char* cartella : {"/usr/share/fonts/truetype/liberation/",
                                     "/usr/share/fonts/truetype/liberation2/",
                                     "/usr/share/fonts/liberation/"}) {
            for (const char* nome : file) {
                const QString percorso = QString::fromLatin1(cartella) + QString::fromLatin1(nome);
                if (!QFile::exists(percorso))
                    continue;
                const int id = QFontDatabase::addApplicationFont(percorso);
                // The loop goes on after the first hit, so that the folder's bold and italic files
                // are registered too; the family name comes from the first file that loads.
                if (id >= 0 && trovata.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                    trovata = QFontDatabase::applicationFontFamilies(id).first();
            }
            if (!trovata.isEmpty())
                break;
        }
        return trovata.isEmpty() ? QStringLiteral("Liberation Sans") : trovata;
    }();
    return famiglia;
}

} // namespace

QFont FontDiStampa(const Carattere& carattere)
{
    const bool arial = carattere.nome.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
    QFont f(arial ? FamigliaSostitutiva() : carattere.nome);
    f.setBold(carattere.grassetto);
    f.setItalic(carattere.corsivo);
    f.setUnderline(carattere.sottolineato);
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace vx::report
