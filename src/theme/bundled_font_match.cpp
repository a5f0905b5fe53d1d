#include "theme/bundled_font_match.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace bundled_font_match {

namespace {

// The name of fontconfig's file property.
constexpr char kFile[] = "file";

// The few functions of the library used here, found at run time: the program links no fontconfig
// of its own, Qt loads it.
struct Library
{
    using Match = Pattern *(*)(Config *, Pattern *, int *);
    using GetString = int (*)(const Pattern *, const char *, int, const unsigned char **);
    using GetFonts = FontSet *(*)(Config *, int);
    using RenderPrepare = Pattern *(*)(Config *, Pattern *, Pattern *);

    Match match = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    GetString getString = reinterpret_cast<GetString>(dlsym(RTLD_DEFAULT, "FcPatternGetString"));
    GetFonts getFonts = reinterpret_cast<GetFonts>(dlsym(RTLD_DEFAULT, "FcConfigGetFonts"));
    RenderPrepare renderPrepare = reinterpret_cast<RenderPrepare>(dlsym(RTLD_DEFAULT, "FcFontRenderPrepare"));

    bool complete() const { return match && getString && getFonts && renderPrepare; }
};

const Library &library()
{
    static const Library functions;
    return functions;
}

std::atomic<int> shortCount{0};

const unsigned char *fileOf(const Library &fc, const Pattern *pattern, int n)
{
    const unsigned char *file = nullptr;
    return fc.getString(pattern, kFile, n, &file) == kResultMatch ? file : nullptr;
}

// The one font of the configuration whose file is `file`; none when no font or several have it,
// or when a font names no file (fontconfig would weigh it by the next criteria).
Pattern *onlyFontOfFile(const Library &fc, Config *config, const unsigned char *file)
{
    Pattern *found = nullptr;
    for (const int set : {kSetSystem, kSetApplication}) {
        const FontSet *fonts = fc.getFonts(config, set);
        for (int i = 0; fonts && i < fonts->count; ++i) {
            const unsigned char *fontFile = fileOf(fc, fonts->fonts[i], 0);
            if (!fontFile)
                return nullptr;
            if (std::strcmp(reinterpret_cast<const char *>(fontFile), reinterpret_cast<const char *>(file)) != 0)
                continue;
            if (found)
                return nullptr;
            found = fonts->fonts[i];
        }
    }
    return found;
}

} // namespace

Pattern *libraryMatch(Config *config, Pattern *pattern, int *result)
{
    const Library &fc = library();
    if (!fc.match) {
        *result = kResultNoMatch;
        return nullptr;
    }
    return fc.match(config, pattern, result);
}

int shortMatches()
{
    return shortCount.load();
}

} // namespace bundled_font_match

extern "C" __attribute__((visibility("default"))) bundled_font_match::Pattern *
FcFontMatch(bundled_font_match::Config *config, bundled_font_match::Pattern *pattern, int *result)
{
    using namespace bundled_font_match;
    const Library &fc = library();
    if (fc.complete()) {
        const unsigned char *file = fileOf(fc, pattern, 0);
        if (file && !fileOf(fc, pattern, 1)) {
            if (Pattern *font = onlyFontOfFile(fc, config, file)) {
                ++shortCount;
                *result = kResultMatch;
                return fc.renderPrepare(config, pattern, font);
            }
        }
    }
    return libraryMatch(config, pattern, result);
}
