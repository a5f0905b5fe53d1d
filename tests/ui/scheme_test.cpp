/*
 * Checks the colour arithmetic behind the theme, from single conversions up to the finished
 * scheme. Colours go to hue, chroma and tone and back, palettes are measured against the lightness
 * they were asked for, and light schemes are compared with fixed colours. Text colours are then
 * held to a contrast limit. Since results end in 8-bit channels, colours are mostly compared
 * within a small distance and not for equality.
 */
#include "theme/app_theme.h"
#include "theme/color_math.h"
#include "theme/color_scheme.h"
#include "theme/hct.h"
#include "theme/tonal_palette.h"

#include <QTest>

#include <cmath>

namespace {

// Largest difference of one channel between two colours.
int channelDistance(QRgb a, QRgb b)
{
    // Alpha is left out. 0xFF343DFF against 0xFF353DFD gives max(1, 0, 2) = 2.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

double hueDistance(double a, double b)
{
    // Hue is an angle, so 359 and 1 are only 2 apart: the difference is 358, and the shorter way
    // round is 360 - 358 = 2.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

class SchemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourRoundTripsThroughHct_data()
    {
        QTest::addColumn<QRgb>("argb");
        QTest::newRow("seed") << QRgb(AppTheme::kSeed);
        QTest::newRow("blue") << QRgb(0xFF0000FF);
        QTest::newRow("baseline purple") << QRgb(0xFF6750A4);
        QTest::newRow("orange") << QRgb(0xFFEA580C);
        QTest::newRow("dark green") << QRgb(0xFF1A2916);
        QTest::newRow("pale grey") << QRgb(0xFFF8FAFC);
    }
    void colourRoundTripsThroughHct()
    {
        QFETCH(QRgb, argb);
        const Hct hct = Hct::fromArgb(argb);
        const QRgb back = Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb();
        // The way back ends in 8-bit channels, so one step of rounding is accepted. The message
        // prints both colours in base 16.
        QVERIFY2(channelDistance(back, argb) <= 1,
                 qPrintable(QStringLiteral("%1 came back as %2").arg(argb, 8, 16).arg(back, 8, 16)));
    }

    void paletteTonesHitTheirLightness_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        for (int hue = 0; hue < 360; hue += 45) {
            QTest::addRow("hue %d chroma 48", hue) << double(hue) << 48.0;
            QTest::addRow("hue %d chroma 4", hue) << double(hue) << 4.0;
        }
    }
    void paletteTonesHitTheirLightness()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        const TonalPalette palette(hue, chroma);
        for (int tone : {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99, 100}) {
            const double lstar = color_math::lstarFromArgb(palette.tone(tone));
            // The lightness is measured on the finished 8-bit colour, which can't hit each tone
            // exactly. For tone 40, a result of 40.5 passes and 40.7 fails.
            QVERIFY2(std::abs(lstar - tone) < 0.6,
                     qPrintable(QStringLiteral("tone %1 has L* %2").arg(tone).arg(lstar)));
        }
        // Mid tones have room for chroma: the hue must be kept there.
        const Hct mid = Hct::fromArgb(palette.tone(50));
        // At chroma 4 the colour is nearly grey, where one step in a channel turns the hue
        // noticeably, so only the chroma 48 rows compare it.
        if (chroma > 10)
            QVERIFY2(hueDistance(mid.hue(), hue) < 2.0, qPrintable(QString::number(mid.hue())));
    }

    void knownSchemeOfPureBlue()
    {
        // Published reference values of the Material light scheme for the seed 0xFF0000FF.
        const ColorScheme scheme = ColorScheme::light(0xFF0000FF);
        QVERIFY(channelDistance(scheme.primary.rgb(), 0xFF343DFF) <= 1);
        QVERIFY(channelDistance(scheme.onPrimary.rgb(), 0xFFFFFFFF) <= 1);
        QVERIFY(channelDistance(scheme.primaryContainer.rgb(), 0xFFE0E0FF) <= 1);
        QVERIFY(channelDistance(scheme.onPrimaryContainer.rgb(), 0xFF00006E) <= 1);
    }

    void appPrimaryIsTheSeedHueAtTone40()
    {
        // The scheme built into the application is the one computed from its seed.
        QVERIFY(AppTheme::scheme() == ColorScheme::light(AppTheme::kSeed));
        const Hct seed = Hct::fromArgb(AppTheme::kSeed);
        const Hct primary = Hct::fromArgb(AppTheme::scheme().primary.rgb());
        // The primary may differ from the seed in tone and chroma; the hue has to stay. Both
        // limits are those of the palette test.
        QVERIFY(std::abs(primary.tone() - 40.0) < 0.6);
        QVERIFY(hueDistance(primary.hue(), seed.hue()) < 2.0);
        // Fixed colours catch a change that moves the built-in scheme and the computed one
        // together, which the equality above would let through.
        QVERIFY2(channelDistance(AppTheme::scheme().primary.rgb(), 0xFF306B25) <= 2,
                 qPrintable(AppTheme::scheme().primary.name()));
        QVERIFY(channelDistance(AppTheme::scheme().primaryContainer.rgb(), 0xFFB1F49D) <= 2);
    }

    void onColoursContrastWithTheirRole_data()
    {
        QTest::addColumn<QColor>("role");
        QTest::addColumn<QColor>("on");
        const ColorScheme &s = AppTheme::scheme();
        QTest::newRow("primary") << s.primary << s.onPrimary;
        QTest::newRow("primaryContainer") << s.primaryContainer << s.onPrimaryContainer;
        QTest::newRow("secondary") << s.secondary << s.onSecondary;
        QTest::newRow("secondaryContainer") << s.secondaryContainer << s.onSecondaryContainer;
        QTest::newRow("tertiary") << s.tertiary << s.onTertiary;
        QTest::newRow("tertiaryContainer") << s.tertiaryContainer << s.onTertiaryContainer;
        QTest::newRow("error") << s.error << s.onError;
        QTest::newRow("errorContainer") << s.errorContainer << s.onErrorContainer;
        QTest::newRow("background") << s.background << s.onBackground;
        QTest::newRow("surface") << s.surface << s.onSurface;
        QTest::newRow("surfaceVariant") << s.surfaceVariant << s.onSurfaceVariant;
        QTest::newRow("inverseSurface") << s.inverseSurface << s.inverseOnSurface;
        // This background is a constant of AppTheme and not a role of the scheme, so it needs a
        // row of its own, paired with onSurface.
        QTest::newRow("page background") << QColor::fromRgb(AppTheme::kPageBackground) << s.onSurface;
    }
    void onColoursContrastWithTheirRole()
    {
        QFETCH(QColor, role);
        QFETCH(QColor, on);
        const double ratio = color_math::contrastRatio(role.rgb(), on.rgb());
        // 4.5 to 1 is the WCAG AA minimum for text of normal size. Equal colours give 1, black on
        // white gives 21.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(on.name(), role.name()).arg(ratio)));
    }
};

// QColor and the arithmetic need no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(SchemeTest)
#include "scheme_test.moc"
