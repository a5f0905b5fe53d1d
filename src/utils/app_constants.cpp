/*
 * Gives the service categories for a type of salon, as names paired with icon glyphs. The women's
 * and men's lists are built once, on first use; the mixed list is put together from them at each
 * call. The list of names is read off the same categories, so both keep the same order.
 */
#include "utils/app_constants.h"

namespace {

// Material Icons code points.
constexpr char16_t scissors = 0xe14e; // content_cut
// These code points all lie below 0x10000, so each fits the single UTF-16 unit of a QChar.
constexpr char16_t eye = 0xe8f4; // visibility
constexpr char16_t raisedHand = 0xe764; // back_hand
constexpr char16_t magicWand = 0xe663; // auto_fix_high
constexpr char16_t face = 0xe87c;
constexpr char16_t spa = 0xeb4c;
constexpr char16_t brush = 0xe3ae;
constexpr char16_t palette = 0xe40a;
constexpr char16_t waterDrop = 0xe798;
constexpr char16_t moreHoriz = 0xe5d3;
constexpr char16_t faceSparkles = 0xef4e; // face_retouching_natural
constexpr char16_t hotTub = 0xeb46;
constexpr char16_t meditation = 0xea78; // self_improvement
constexpr char16_t draw = 0xe746;

const QList<ServiceCategory> &womenCategories()
{
    static const QList<ServiceCategory> list{
        {QStringLiteral("Coiffure"), QChar(scissors)},
        {QStringLiteral("Cils & Sourcils"), QChar(eye)},
        {QStringLiteral("Ongles"), QChar(raisedHand)},
        {QStringLiteral("Épilation"), QChar(magicWand)},
        {QStringLiteral("Visage"), QChar(face)},
        {QStringLiteral("Massage"), QChar(spa)},
        {QStringLiteral("Maquillage"), QChar(brush)},
        {QStringLiteral("Coloration"), QChar(palette)},
        {QStringLiteral("Soin capillaire"), QChar(waterDrop)},
        {QStringLiteral("Autre"), QChar(moreHoriz)},
    };
    return list;
}

const QList<ServiceCategory> &menCategories()
{
    static const QList<ServiceCategory> list{
        {QStringLiteral("Coiffure"), QChar(scissors)},   {QStringLiteral("Barbe"), QChar(faceSparkles)},
        {QStringLiteral("Hammam & Spa"), QChar(hotTub)}, {QStringLiteral("Soin visage"), QChar(face)},
        {QStringLiteral("Manucure"), QChar(raisedHand)}, {QStringLiteral("Épilation"), QChar(magicWand)},
        {QStringLiteral("Massage"), QChar(spa)},         {QStringLiteral("Soin corps"), QChar(meditation)},
        {QStringLiteral("Tatouage"), QChar(draw)},       {QStringLiteral("Autre"), QChar(moreHoriz)},
    };
    return list;
}

// Yields 16 entries: the ten women's, then Barbe, Hammam & Spa, Soin visage, Manucure, Soin corps
// and Tatouage. "Autre" stays tenth, where the women's list has it.
QList<ServiceCategory> mixedCategories()
{
    // A copy: appending to it leaves the shared static list as it was.
    QList<ServiceCategory> list = womenCategories();
    // "femme" takes the last return of categoriesFor(), so this does not call back into
    // mixedCategories().
    const QStringList womenNames = AppConstants::categoryNamesFor(QStringLiteral("femme"));
    for (const ServiceCategory &category : menCategories()) {
        // Only the exact name counts, not the icon: "Soin visage" is added beside "Visage" though
        // both use the same glyph.
        if (!womenNames.contains(category.name))
            list.append(category);
    }
    return list;
}

} // namespace

QList<ServiceCategory> AppConstants::categoriesFor(const QString &salonType)
{
    if (salonType == QLatin1String("homme"))
        return menCategories();
    if (salonType == QLatin1String("mixte"))
        return mixedCategories();
    return womenCategories();
}

QStringList AppConstants::categoryNamesFor(const QString &salonType)
{
    QStringList names;
    for (const ServiceCategory &category : categoriesFor(salonType))
        names.append(category.name);
    return names;
}
