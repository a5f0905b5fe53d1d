#include "theme/font_registration.h"

#include "theme/app_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPromise>
#include <QResource>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

namespace {

struct Background
{
    QThread *thread = nullptr;
    QPromise<void> registered;
    bool finished = false;
    // Released once the window is shown, or when the thread is joined.
    QSemaphore fallbacksMayStart;
    bool fallbacksReleased = false;
};

Background &background()
{
    static Background state;
    return state;
}

} // namespace

void FontRegistration::startInBackground()
{
    Background &state = background();
    if (state.thread)
        return;
    state.registered = QPromise<void>();
    state.registered.start();
    state.thread = QThread::create([&state] {
        addBundledFonts();
        state.registered.finish();
        state.fallbacksMayStart.acquire();
        listFallbacks();
    });
    state.thread->start();
}

bool FontRegistration::runningInBackground()
{
    const Background &state = background();
    return state.thread && !state.finished;
}

void FontRegistration::finish()
{
    Background &state = background();
    if (!state.thread) {
        addBundledFonts();
        return;
    }
    if (!state.finished) {
        state.registered.future().waitForFinished();
        state.finished = true;
    }
}

void FontRegistration::startFallbackListing()
{
    Background &state = background();
    if (!state.thread || state.fallbacksReleased)
        return;
    state.fallbacksReleased = true;
    state.fallbacksMayStart.release();
}

QFuture<void> FontRegistration::registered()
{
    Background &state = background();
    if (!state.thread)
        return QtFuture::makeReadyFuture();
    return state.registered.future();
}

void FontRegistration::join()
{
    Background &state = background();
    if (!state.thread)
        return;
    startFallbackListing();
    state.thread->wait();
    delete state.thread;
    state.thread = nullptr;
    state.finished = false;
    state.fallbacksReleased = false;
}

// Every function of the font database is thread-safe.
void FontRegistration::addBundledFonts()
{
    // The system's fonts first: a font added after them wins over a system copy of the same
    // family (the icon font's WOFF2 copy, decompressed at each start), not the other way round.
    QFontDatabase::families();
    const QStringList files{
        QStringLiteral("PlusJakartaSans_400Regular.ttf"),
        QStringLiteral("PlusJakartaSans_500Medium.ttf"),
        QStringLiteral("PlusJakartaSans_600SemiBold.ttf"),
        QStringLiteral("PlusJakartaSans_700Bold.ttf"),
        QStringLiteral("PlayfairDisplay_400Regular.ttf"),
        QStringLiteral("PlayfairDisplay_600SemiBold.ttf"),
        QStringLiteral("PlayfairDisplay_700Bold.ttf"),
        QStringLiteral("DMSans_400Regular.ttf"),
        QStringLiteral("DMSans_500Medium.ttf"),
        QStringLiteral("DMSans_700Bold.ttf"),
        QStringLiteral("MaterialIcons-Regular.ttf"),
        QStringLiteral("fontawesome-webfont.ttf"),
    };
    // A file that cannot be read leaves its family to the system's fonts.
    for (const QString &file : files) {
        const QString path = QStringLiteral(":/assets/fonts/") + file;
        // The font database reads a file into a copy of its own; a resource stored as it is can be
        // read in place instead, where the program's image already holds it.
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
        else
            QFontDatabase::addApplicationFont(path);
    }
}

// The fallback families of a family (a fontconfig sort of every system font) are listed once
// for the whole process, by the first thread that loads a font of that family; the font engines
// themselves are each thread's own. Loading one font of each text family here spares the
// interface thread that listing when it lays out its first texts.
void FontRegistration::listFallbacks()
{
    for (const QFont &font : {AppFonts::text(14), AppFonts::display(14), AppFonts::figures(14)})
        QFontMetrics(font).height();
}
