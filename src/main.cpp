#include "app.h"

#include "platform/default_app.h"
#include "platform/settings/deployment_settings.h"
#include "platform/state/container.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/font_registration.h"
#include "utils/released_memory.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

void showRefusal(const QString &reason, QWidget *parent)
{
    std::fprintf(stderr, "velora-desktop: %s\n", reason.toLocal8Bit().constData());
    QMessageBox::critical(parent, QStringLiteral("Velora Desktop"), reason);
}

int refuseToStart(const QString &reason)
{
    AppFonts::registerAll();
    showRefusal(reason, nullptr);
    FontRegistration::join();
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    mapLargeBlocksApart();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velora Desktop"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    QApplication::setApplicationVersion(QStringLiteral(VELORA_VERSION));
    // The fonts are registered while the window opens on its progress ring, which draws no text.
    FontRegistration::startInBackground();
    AppTheme::apply(application);

    // Declared first, gone last: the views in the window listen to it.
    state::Container container;
    QMainWindow window;
    std::optional<settings::DeploymentSettings> deployment;
    try {
        deployment.emplace(settings::DeploymentSettings::load());
        initialiseDefaultApp(*deployment);
    } catch (const std::exception &error) {
        return refuseToStart(QString::fromUtf8(error.what()));
    }
    // Showing the window waits for the font database, busy on the font thread until the bundled
    // fonts are in: the services, the remembered sign-in and the root view, which need no font,
    // are set up first.
    const QCoro::Task<void> startUp = VeloraDesktopApp::run(window, container);
    VeloraDesktopApp::open(window);
    FontRegistration::startFallbackListing();
    // The local database is checked while the window opens; a damaged one ends the run.
    const QFuture<void> refusal = defaultAppRefusal().then(&window, [&window](const QString &reason) {
        if (reason.isEmpty())
            return;
        showRefusal(reason, &window);
        QCoreApplication::exit(1);
    });
    const int status = application.exec();
    // No font work is left running on its thread when the application object goes.
    FontRegistration::join();
    return status;
}
