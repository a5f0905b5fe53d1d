/*
 * Checks which service categories each salon type offers, down to exact names and order. One test
 * compares names for a table of salon types; the other compares whole ServiceCategory values, so
 * that the mixed list is held to the entries of the women's and men's lists, icons included. Both
 * lean on the two constant name lists below.
 */
#include "utils/app_constants.h"

#include <QTest>

class AppConstantsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryNamesFor_data();
    void categoryNamesFor();
    void mixedCategoriesKeepTheirIcons();
};

namespace {

const QStringList women{"Coiffure", "Cils & Sourcils", "Ongles",     "Épilation",       "Visage",
                        "Massage",  "Maquillage",      "Coloration", "Soin capillaire", "Autre"};
const QStringList men{"Coiffure",  "Barbe",   "Hammam & Spa", "Soin visage", "Manucure",
                      "Épilation", "Massage", "Soin corps",   "Tatouage",    "Autre"};

} // namespace

void AppConstantsTest::categoryNamesFor_data()
{
    QTest::addColumn<QString>("salonType");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("femme") << "femme" << women;
    QTest::newRow("homme") << "homme" << men;
    // The women's ten names come first, then the men's names not among them, in the men's order.
    // Coiffure, Épilation, Massage and Autre are shared and appear once, so 10 + 6 = 16.
    QTest::newRow("mixte") << "mixte" << QStringList{"Coiffure",        "Cils & Sourcils", "Ongles",     "Épilation",
                                                     "Visage",          "Massage",         "Maquillage", "Coloration",
                                                     "Soin capillaire", "Autre",           "Barbe",      "Hammam & Spa",
                                                     "Soin visage",     "Manucure",        "Soin corps", "Tatouage"};
    // The salon type must match exactly, case and blanks included; whatever else comes in gets the
    // women's list.
    QTest::newRow("capital H") << "Homme" << women;
    QTest::newRow("capital M") << "Mixte" << women;
    QTest::newRow("with spaces") << " homme" << women;
    QTest::newRow("empty") << "" << women;
    QTest::newRow("other value") << "barbier" << women;
}

void AppConstantsTest::categoryNamesFor()
{
    QFETCH(QString, salonType);
    QFETCH(QStringList, expected);
    QCOMPARE(AppConstants::categoryNamesFor(salonType), expected);
}

void AppConstantsTest::mixedCategoriesKeepTheirIcons()
{
    const QList<ServiceCategory> womenList = AppConstants::categoriesFor(QStringLiteral("femme"));
    const QList<ServiceCategory> menList = AppConstants::categoriesFor(QStringLiteral("homme"));
    const QList<ServiceCategory> mixed = AppConstants::categoriesFor(QStringLiteral("mixte"));

    QCOMPARE(mixed.mid(0, womenList.size()), womenList);
    QList<ServiceCategory> menOnly;
    for (const ServiceCategory &category : menList) {
        // A shared category is recognised by name alone, and the mixed list keeps the women's
        // entry for it.
        if (!women.contains(category.name))
            menOnly.append(category);
    }
    QCOMPARE(mixed.mid(womenList.size()), menOnly);
    // Two lists whose icons are both null would pass the comparisons above, so the icons are
    // checked on their own.
    for (const ServiceCategory &category : mixed)
        QVERIFY2(!category.icon.isNull(), qPrintable(category.name));
}

QTEST_GUILESS_MAIN(AppConstantsTest)
#include "app_constants_test.moc"
