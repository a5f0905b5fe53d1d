/*
 * Puts a list built on demand into a modal dialog with a close button, then starts a coroutine
 * that waits for the dialog while the caller goes on.
 */
#include "screens/statistics/statistics_list_dialog.h"

#include "screens/statistics/statistics_views.h"
#include "services/app_localizations.h"
#include "widgets/desktop_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kListSide = 500;

QCoro::Task<void> runListDialog(DesktopDialog *dialog, QWidget *context)
{
    // The caller does not await this task, so an exception would reach nobody; it ends here, and
    // the dialog's result is dropped.
    try {
        QCoro::Task<std::optional<QVariant>> showing = showDesktopDialog(context, dialog);
        co_await std::move(showing);
    } catch (...) {}
}

} // namespace

void showListDialog(QWidget *context, LazyRowList::RowBuilder rowBuilder, int rowCount, const QString &title)
{
    auto *list = new LazyRowList(std::move(rowBuilder), rowCount, statistics_views::kDialogRowHeight);
    list->setObjectName(QStringLiteral("statisticsListDialogList"));
    list->setFixedWidth(kListSide);
    list->setMaximumHeight(kListSide);
    // Bounds the height between two rows and 500 pixels, with the upper bound as the preferred
    // height.
    list->setMinimumHeight(2 * statistics_views::kDialogRowHeight);
    list->setPreferredHeight(kListSide);
    // Adds the body margin on both sides, so the list keeps its full 500 pixels.
    auto *dialog = new DesktopDialog(title, list, kListSide + 2 * DesktopDialog::kBodyMargin);
    dialog->setObjectName(QStringLiteral("statisticsListDialog"));
    dialog->titleLabel()->setObjectName(QStringLiteral("alertDialogTitle"));
    auto *close = new QPushButton(translate("common_close", QStringLiteral("Fermer")));
    close->setObjectName(QStringLiteral("statisticsListDialogClose"));
    close->setProperty("variant", QStringLiteral("text"));
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { DesktopDialog::close(dialog); });
    dialog->addAction(close);
    runListDialog(dialog, context);
}
