#pragma once

#include <QFont>
#include <QString>

// The bundled families. Arabic text falls back to the system's Noto Sans Arabic.
class AppFonts
{
public:
    // Registers the bundled fonts once; later calls do nothing.
    static void registerAll();

    static QString textFamily(); // Plus Jakarta Sans: every text style
    static QString displayFamily(); // Playfair Display: brand titles
    static QString figureFamily(); // DM Sans
    static QString iconFamily(); // Material Icons
    static QString brandIconFamily(); // Font Awesome 4.7 (the WhatsApp glyph)
    static QString arabicFamily();

    static QFont text(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont display(int pixelSize, QFont::Weight weight = QFont::Bold);
    static QFont figures(int pixelSize, QFont::Weight weight = QFont::Normal);
};
