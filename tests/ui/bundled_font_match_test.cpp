/*
 * Checks that the FcFontMatch this program calls gives the same answer as libraryMatch, and that
 * bundled fonts take the short way to it. Patterns are built the way Qt builds them, both matches
 * run on the same pattern, and their result code, rendering settings, file and whole pattern are
 * compared. The shortMatches counter, read before and after, tells which way was taken.
 * AppFonts::registerAll has to run first, because the bundled fonts are read from the application
 * font set.
 */
#include "theme/app_fonts.h"
#include "theme/bundled_font_match.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <dlfcn.h>

using bundled_font_match::Config;
using bundled_font_match::FontSet;
using bundled_font_match::kResultMatch;
using bundled_font_match::kSetApplication;
using bundled_font_match::kSetSystem;
using bundled_font_match::Pattern;

namespace {

// The functions this test calls, found at run time as the program does.
constexpr int kMatchPattern = 0;

// Looks a symbol up in the libraries already loaded into the process. The constants below call it
// during static initialisation, so a missing symbol ends the run through qFatal before main
// starts.
template<typename Function>
Function fc(const char *name)
{
    auto function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    if (!function)
        qFatal("fontconfig has no %s", name);
    return function;
}

const auto patternCreate = fc<Pattern *(*)()>("FcPatternCreate");
const auto patternDestroy = fc<void (*)(Pattern *)>("FcPatternDestroy");
const auto patternEqual = fc<int (*)(const Pattern *, const Pattern *)>("FcPatternEqual");
const auto addString = fc<int (*)(Pattern *, const char *, const unsigned char *)>("FcPatternAddString");
const auto addInteger = fc<int (*)(Pattern *, const char *, int)>("FcPatternAddInteger");
const auto addDouble = fc<int (*)(Pattern *, const char *, double)>("FcPatternAddDouble");
const auto getString = fc<int (*)(const Pattern *, const char *, int, const unsigned char **)>("FcPatternGetString");
const auto getInteger = fc<int (*)(const Pattern *, const char *, int, int *)>("FcPatternGetInteger");
const auto getBool = fc<int (*)(const Pattern *, const char *, int, int *)>("FcPatternGetBool");
const auto configSubstitute = fc<int (*)(Config *, Pattern *, int)>("FcConfigSubstitute");
const auto defaultSubstitute = fc<void (*)(Pattern *)>("FcDefaultSubstitute");
const auto configFonts = fc<FontSet *(*)(Config *, int)>("FcConfigGetFonts");

QByteArray stringOf(const Pattern *pattern, const char *object)
{
    // The string that fontconfig hands out belongs to the pattern. The returned QByteArray is a
    // copy, so it stays valid after the pattern is destroyed; a missing value gives an empty
    // array.
    const unsigned char *value = nullptr;
    if (getString(pattern, object, 0, &value) != kResultMatch)
        return {};
    return QByteArray(reinterpret_cast<const char *>(value));
}

// A font's pattern as Qt builds it to set up an engine: family, file, face index, pixel size,
// then the configuration's substitutions.
Pattern *enginePattern(const Pattern *font, double pixelSize, bool withFile = true)
{
    // The caller owns the returned pattern and must pass it to patternDestroy. Without withFile
    // the pattern names only family and size, which is the case left to the library.
    Pattern *pattern = patternCreate();
    addString(pattern, "family", reinterpret_cast<const unsigned char *>(stringOf(font, "family").constData()));
    if (withFile) {
        addString(pattern, "file", reinterpret_cast<const unsigned char *>(stringOf(font, "file").constData()));
        // Stays 0, the first face, when the font's pattern holds no index.
        int index = 0;
        getInteger(font, "index", 0, &index);
        addInteger(pattern, "index", index);
    }
    addDouble(pattern, "pixelsize", pixelSize);
    // The substitutions run before the defaults, as fontconfig expects: the configuration's rules
    // see only what was asked for, and the defaults then fill what is still unset. A null
    // configuration means the current one.
    configSubstitute(nullptr, pattern, kMatchPattern);
    defaultSubstitute(pattern);
    return pattern;
}

// What Qt reads of a match, "-" for what it lacks.
QStringList renderSettings(const Pattern *match)
{
    QStringList settings;
    // The typed getters fail on a value of another type, so integers and booleans are read in
    // separate loops. The list has six entries in a fixed order, which makes two lists comparable
    // position by position.
    for (const char *object : {"hintstyle", "rgba", "lcdfilter"}) {
        int value = 0;
        settings << (getInteger(match, object, 0, &value) == kResultMatch ? QString::number(value)
                                                                          : QStringLiteral("-"));
    }
    for (const char *object : {"autohint", "antialias", "hinting"}) {
        int value = 0;
        settings << (getBool(match, object, 0, &value) == kResultMatch ? QString::number(value) : QStringLiteral("-"));
    }
    return settings;
}

// The program's match and the library's agree on the whole result.
void compareWithLibrary(Pattern *pattern, const char *what)
{
    int ourResult = -1;
    Pattern *ours = FcFontMatch(nullptr, pattern, &ourResult);
    int libraryResult = -1;
    Pattern *library = bundled_font_match::libraryMatch(nullptr, pattern, &libraryResult);
    QVERIFY2(ours && library, what);
    QCOMPARE(ourResult, libraryResult);
    // Settings and file come before the whole pattern because QCOMPARE prints the differing
    // values, while patternEqual only says yes or no.
    QCOMPARE(renderSettings(ours), renderSettings(library));
    QCOMPARE(stringOf(ours, "file"), stringOf(library, "file"));
    QVERIFY2(patternEqual(ours, library), what);
    patternDestroy(ours);
    patternDestroy(library);
}

// Gives null for a missing set or an index past its end. The pattern still belongs to the font
// set, so callers must not destroy it.
Pattern *fontAt(int set, int i)
{
    const FontSet *fonts = configFonts(nullptr, set);
    return fonts && i < fonts->count ? fonts->fonts[i] : nullptr;
}

} // namespace

class BundledFontMatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before the data functions, which already read the application set to name their
        // rows.
        AppFonts::registerAll();
        const FontSet *bundled = configFonts(nullptr, kSetApplication);
        QVERIFY(bundled);
        // The three text families, their weights and the two icon fonts.
        QCOMPARE(bundled->count, 12);
    }

    // Every bundled file at every size the pages use: the short way, the library's answer.
    void bundledFontsMatchAsTheLibraryDoes_data()
    {
        QTest::addColumn<int>("font");
        // The bound is the count that initTestCase checked; each row carries only the font's index
        // in the set.
        for (int i = 0; i < 12; ++i) {
            const Pattern *font = fontAt(kSetApplication, i);
            QTest::newRow((stringOf(font, "family") + ' ' + stringOf(font, "style")).constData()) << i;
        }
    }

    void bundledFontsMatchAsTheLibraryDoes()
    {
        QFETCH(int, font);
        const Pattern *bundled = fontAt(kSetApplication, font);
        QVERIFY(bundled);
        for (int size = 8; size <= 48; ++size) {
            Pattern *pattern = enginePattern(bundled, size);
            // compareWithLibrary calls the program's FcFontMatch once and the library's once. A
            // rise of exactly 1 therefore shows that the short way was taken and that the
            // library's own call isn't counted.
            const int before = bundled_font_match::shortMatches();
            compareWithLibrary(pattern, qPrintable(stringOf(bundled, "family") + ' ' + QByteArray::number(size)));
            patternDestroy(pattern);
            // A failed check inside compareWithLibrary returns only from that helper, so the loop
            // has to stop here itself.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(bundled_font_match::shortMatches(), before + 1);
        }
    }

    // A system font named by its file (the Arabic text's) comes out the same too; a pattern that
    // names no file is left to the library.
    void otherPatternsMatchAsTheLibraryDoes()
    {
        const FontSet *system = configFonts(nullptr, kSetSystem);
        QVERIFY(system && system->count > 0);
        // Samples about ten fonts: 95 fonts give a step of 9 and the indexes 0, 9 and so on up to
        // 90. With fewer than ten the division gives 0, and qMax keeps the step at 1 so that the
        // loop advances.
        for (int i = 0; i < system->count; i += qMax(1, system->count / 10)) {
            Pattern *pattern = enginePattern(fontAt(kSetSystem, i), 14);
            compareWithLibrary(pattern, stringOf(fontAt(kSetSystem, i), "file").constData());
            patternDestroy(pattern);
        }
        const int before = bundled_font_match::shortMatches();
        Pattern *byFamily = enginePattern(fontAt(kSetApplication, 0), 14, false);
        compareWithLibrary(byFamily, "by family");
        patternDestroy(byFamily);
        // An unchanged counter shows that the pattern without a file didn't take the short way.
        QCOMPARE(bundled_font_match::shortMatches(), before);
    }

    // Qt's engines are set up through the program's FcFontMatch.
    void fontEnginesGoTheShortWay()
    {
        const int before = bundled_font_match::shortMatches();
        // Asking for the height makes Qt load a font engine, which needs a match. How many matches
        // Qt makes is its own affair, so the counter only has to rise.
        QVERIFY(QFontMetrics(AppFonts::display(37, QFont::Bold)).height() > 0);
        QVERIFY(bundled_font_match::shortMatches() > before);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    BundledFontMatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "bundled_font_match_test.moc"
