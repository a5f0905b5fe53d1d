#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <memory>

class DesktopShell;

namespace state {
class Container;
}

// The main window signed in to the demo salon, for pictures of a page and its dialogs: one
// language, one window size. Pictures go to the folder given at build time, named
// "<name>_<language>_<width>x<height>.png".
class ScreenshotSession
{
public:
    ScreenshotSession(const QString &language, QSize windowSize);
    ~ScreenshotSession();

    QMainWindow &window() { return *m_window; }
    state::Container &container() { return *m_container; }
    DesktopShell *shell() const;

    // Shows page `index` of the main window through a page request and lets it settle.
    void showPage(int index);
    // Lets layouts, image loads and live queries settle, then saves the window.
    void save(const QString &name);

    // The rows of a data-driven test: French and Arabic at 1280 x 800 and 1024 x 700.
    static void addVariants();

private:
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
    QString m_language;
};

// In a screenshot test function fed by addVariants(): the session of the current row.
#define SCREENSHOT_SESSION(name)                                                                                       \
    QFETCH(QString, language);                                                                                         \
    QFETCH(QSize, windowSize);                                                                                         \
    ScreenshotSession name(language, windowSize)
