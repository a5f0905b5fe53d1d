#include "theme/app_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

struct Families
{
    QString text = QStringLiteral("Plus Jakarta Sans");
    QString display = QStringLiteral("Playfair Display");
    QString figures = QStringLiteral("DM Sans");
    QString icons = QStringLiteral("Material Icons");
    QString brandIcons = QStringLiteral("FontAwesome");
};

Families &families()
{
    static Families value;
    return value;
}

QString add(const QString &file, const QString &fallbackFamily)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/") + file);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? fallbackFamily : names.first();
}

QFont make(const QString &family, int pixelSize, QFont::Weight weight)
{
    QFont font(QStringList{family, AppFonts::arabicFamily()});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

void AppFonts::registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The system's fonts first: a font added after them wins over a system copy of the same
    // family (the icon font's WOFF2 copy, decompressed at each start), not the other way round.
    QFontDatabase::families();
    Families &f = families();
    for (const char *weight : {"400Regular", "500Medium", "600SemiBold", "700Bold"})
        f.text = add(QStringLiteral("PlusJakartaSans_%1.ttf").arg(QLatin1String(weight)), f.text);
    for (const char *weight : {"400Regular", "600SemiBold", "700Bold"})
        f.display = add(QStringLiteral("PlayfairDisplay_%1.ttf").arg(QLatin1String(weight)), f.display);
    for (const char *weight : {"400Regular", "500Medium", "700Bold"})
        f.figures = add(QStringLiteral("DMSans_%1.ttf").arg(QLatin1String(weight)), f.figures);
    f.icons = add(QStringLiteral("MaterialIcons-Regular.ttf"), f.icons);
    f.brandIcons = add(QStringLiteral("fontawesome-webfont.ttf"), f.brandIcons);

    // Widgets that name only a Latin family still find Arabic glyphs in the same style.
    for (const QString &family : {f.text, f.display, f.figures})
        QFont::insertSubstitution(family, arabicFamily());
}

QString AppFonts::textFamily()
{
    return families().text;
}
QString AppFonts::displayFamily()
{
    return families().display;
}
QString AppFonts::figureFamily()
{
    return families().figures;
}
QString AppFonts::iconFamily()
{
    return families().icons;
}
QString AppFonts::brandIconFamily()
{
    return families().brandIcons;
}
QString AppFonts::arabicFamily()
{
    return QStringLiteral("Noto Sans Arabic");
}

QFont AppFonts::text(int pixelSize, QFont::Weight weight)
{
    return make(textFamily(), pixelSize, weight);
}

QFont AppFonts::display(int pixelSize, QFont::Weight weight)
{
    return make(displayFamily(), pixelSize, weight);
}

QFont AppFonts::figures(int pixelSize, QFont::Weight weight)
{
    return make(figureFamily(), pixelSize, weight);
}
