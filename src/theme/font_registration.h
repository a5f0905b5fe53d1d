#pragma once

#include <QFuture>

// Adding the bundled fonts to the font database, after the system's. At start-up it runs on a
// thread of its own while the window opens on its progress ring, which draws no text.
class FontRegistration
{
public:
    // Starts the registration on another thread and returns at once. Until finish() has
    // returned, nothing may measure or draw text in the bundled families.
    static void startInBackground();
    // Started and finish() not yet returned.
    static bool runningInBackground();
    // Returns once the fonts are in the database: waits for the background registration, or
    // registers them on this thread when none was started. The background thread may go on
    // listing the families' fallbacks, which every thread shares.
    static void finish();
    // Lets the background thread go on to list the families' fallbacks once the fonts are in.
    // The listing holds the font database for a while, and showing the window needs it too: it
    // waits until the window is shown (or the thread is joined).
    static void startFallbackListing();
    // Finishes once the fonts are in the database (at once when no background registration was
    // started): awaited, it lets the event loop paint meanwhile, where finish() blocks it.
    static QFuture<void> registered();
    // Waits for the background thread to end; before the application object goes.
    static void join();

private:
    static void addBundledFonts();
    static void listFallbacks();
};
