// Writes AppTheme::scheme() as constants, computed from AppTheme::kSeed; run by the build.

#include "theme/app_theme.h"
#include "theme/color_scheme.h"

#include <cstdio>
#include <utility>

// Exits with 0 on success, 1 when the output cannot be opened or closed properly, and 2 on wrong
// usage, so that a build step can tell a failure.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velora_scheme_table OUTPUT.cpp\n");
        return 2;
    }
    // The search for in-gamut colours runs here, at build time; the written source holds finished
    // values only.
    const ColorScheme scheme = ColorScheme::light(AppTheme::kSeed);
    // In declaration order: the designated initialisers written below must follow it.
    const std::pair<const char *, QColor ColorScheme::*> roles[] = {
        {"primary", &ColorScheme::primary},
        {"onPrimary", &ColorScheme::onPrimary},
        {"primaryContainer", &ColorScheme::primaryContainer},
        {"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
        {"inversePrimary", &ColorScheme::inversePrimary},
        {"secondary", &ColorScheme::secondary},
        {"onSecondary", &ColorScheme::onSecondary},
        {"secondaryContainer", &ColorScheme::secondaryContainer},
        {"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
        {"tertiary", &ColorScheme::tertiary},
        {"onTertiary", &ColorScheme::onTertiary},
        {"tertiaryContainer", &ColorScheme::tertiaryContainer},
        {"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
        {"error", &ColorScheme::error},
        {"onError", &ColorScheme::onError},
        {"errorContainer", &ColorScheme::errorContainer},
        {"onErrorContainer", &ColorScheme::onErrorContainer},
        {"background", &ColorScheme::background},
        {"onBackground", &ColorScheme::onBackground},
        {"surface", &ColorScheme::surface},
        {"onSurface", &ColorScheme::onSurface},
        {"surfaceVariant", &ColorScheme::surfaceVariant},
        {"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
        {"outline", &ColorScheme::outline},
        {"outlineVariant", &ColorScheme::outlineVariant},
        {"inverseSurface", &ColorScheme::inverseSurface},
        {"inverseOnSurface", &ColorScheme::inverseOnSurface},
        {"shadow", &ColorScheme::shadow},
        {"scrim", &ColorScheme::scrim},
    };
    // Replaces an earlier output, and only after the colours are computed.
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    // Writes the function up to the opening brace of its initialiser; the loop adds one line per
    // role and the last print closes it.
    std::fprintf(out,
                 "// Written by velora_scheme_table from AppTheme::kSeed when building.\n\n"
                 "#include \"theme/app_theme.h\"\n\n"
                 "const ColorScheme &AppTheme::scheme()\n{\n    static const ColorScheme value{\n");
    // Name and member pointer must agree in each row, as the compiler cannot compare them, and a
    // role left out of the table would come out as an invalid QColor. Shadow, at tone 0, is
    // written as ".shadow = QColor::fromRgba(0xff000000u),".
    for (const auto &[name, role] : roles)
        std::fprintf(out, "        .%s = QColor::fromRgba(0x%08xu),\n", name, unsigned((scheme.*role).rgba()));
    std::fprintf(out, "    };\n    return value;\n}\n");
    // Closing flushes the buffered text, so a disk that is full at that point shows up here.
    return std::fclose(out) == 0 ? 0 : 1;
}
