#pragma once

// Qt sets up every new font engine with a fontconfig match (FcFontMatch) only to read the
// font's render settings from the result: hint style, autohint, antialias, subpixel order, LCD
// filter. fontconfig scores every installed font for it, although the pattern names the
// engine's own font file, fontconfig's first criterion: when exactly one known font has that
// file, it is the match, and the result is that font prepared for the pattern
// (FcFontRenderPrepare), as the library's own match ends.
//
// bundled_font_match.cpp defines FcFontMatch in the program, where it comes before the
// library's: it takes that short way for such a pattern (the bundled fonts, one face per file)
// and hands every other to the library's FcFontMatch. It is linked into the program itself
// (an object library), not into a static library that nothing would pull it from.
namespace bundled_font_match {

struct Config;
struct Pattern;

// fontconfig's values and its FcFontSet, as its interface defines them.
constexpr int kResultMatch = 0;
constexpr int kResultNoMatch = 1;
constexpr int kSetSystem = 0;
constexpr int kSetApplication = 1;

struct FontSet
{
    int count;
    int capacity;
    Pattern **fonts;
};

// The library's own FcFontMatch, past the program's.
Pattern *libraryMatch(Config *config, Pattern *pattern, int *result);

// How many matches took the short way so far.
int shortMatches();

} // namespace bundled_font_match

// The program's FcFontMatch.
extern "C" bundled_font_match::Pattern *FcFontMatch(bundled_font_match::Config *config,
                                                    bundled_font_match::Pattern *pattern, int *result);
