#include "theme/app_fonts.h"

#include "theme/font_registration.h"

#include <QStringList>

namespace {

// The families the bundled files hold, or the system's fonts of those names when a file is missing.
const QString kTextFamily = QStringLiteral("Plus Jakarta Sans");
const QString kDisplayFamily = QStringLiteral("Playfair Display");
const QString kFigureFamily = QStringLiteral("DM Sans");
const QString kIconFamily = QStringLiteral("Material Icons");
const QString kBrandIconFamily = QStringLiteral("FontAwesome");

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
    FontRegistration::finish();
    // Widgets that name only a Latin family still find Arabic glyphs in the same style.
    for (const QString &family : {kTextFamily, kDisplayFamily, kFigureFamily})
        QFont::insertSubstitution(family, arabicFamily());
}

QString AppFonts::textFamily()
{
    return kTextFamily;
}
QString AppFonts::displayFamily()
{
    return kDisplayFamily;
}
QString AppFonts::figureFamily()
{
    return kFigureFamily;
}
QString AppFonts::iconFamily()
{
    return kIconFamily;
}
QString AppFonts::brandIconFamily()
{
    return kBrandIconFamily;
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
