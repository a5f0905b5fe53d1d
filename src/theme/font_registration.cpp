#include "theme/font_registration.h"

#include <QFontDatabase>
#include <QStringList>
#include <QThread>

void FontRegistration::startInBackground()
{
    if (runningInBackground())
        return;
    pending() = QThread::create(addBundledFonts);
    pending()->start();
}

bool FontRegistration::runningInBackground()
{
    return pending() != nullptr;
}

void FontRegistration::finish()
{
    QThread *thread = pending();
    if (!thread) {
        addBundledFonts();
        return;
    }
    thread->wait();
    delete thread;
    pending() = nullptr;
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
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/") + file);
}

QThread *&FontRegistration::pending()
{
    static QThread *thread = nullptr;
    return thread;
}
