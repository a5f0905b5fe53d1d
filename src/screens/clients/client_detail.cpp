/*
 * Builds the panel with one client's figures and opens it in a dialog. The ClientDetail
 * constructor reads the whole summary at once, lays out header, figures, dates and services from
 * top to bottom, and keeps no reference to it afterwards. usedServices and averageBasket derive
 * the service list and the average from the summary, and detailStat makes the pairs of label and
 * value. Nothing is refreshed later, so an open detail keeps its figures, dates and language even
 * if the screen behind it loads another list.
 */
#include "screens/clients/client_detail.h"

#include "platform/clock.h"
#include "platform/ui/divider.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "screens/clients/relative_date.h"
#include "screens/clients/whatsapp_chat.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/currency_helper.h"
#include "utils/name_initial.h"
#include "widgets/desktop_dialog.h"
#include "widgets/styled_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The object name tells one stat from another, since the two labels inside carry the same names in
// each of them. The widget belongs to `parent`, and the caller only has to place it in a layout.
QWidget *detailStat(const QString &objectName, const QString &label, const QString &value, QWidget *parent)
{
    auto *stat = new QWidget(parent);
    stat->setObjectName(objectName);
    auto *column = new QVBoxLayout(stat);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *labelText = ui::plainLabel(QStringLiteral("detailStatLabel"), AppFonts::text(12), PageColors::kGrey, stat);
    labelText->setText(label);
    auto *valueText =
        ui::plainLabel(QStringLiteral("detailStatValue"), AppFonts::text(15, QFont::Bold), PageColors::kText, stat);
    valueText->setText(value);
    column->addWidget(labelText);
    column->addWidget(valueText);
    // The width hint is ignored so that a long amount cannot widen its column. With the equal
    // stretch the constructor gives, three stats share the width as (420 - 2 * 12) / 3 = 132
    // pixels each, and two as (420 - 12) / 2 = 204.
    stat->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return stat;
}

} // namespace

QList<std::pair<QString, qint64>> ClientDetail::usedServices(const ClientSummaryModel &summary)
{
    QList<std::pair<QString, qint64>> used;
    for (const auto &entry : summary.servicesCount) {
        if (entry.second > 0)
            used.append(entry);
    }
    // Counts of A 2, B 0, C 5 and D 2 come out as C 5, A 2, D 2: the loop has dropped B, and A
    // stays ahead of D because the sort is stable and the comparison strict.
    std::stable_sort(used.begin(), used.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return used;
}

double ClientDetail::averageBasket(const ClientSummaryModel &summary)
{
    // The test keeps a count of 0 out of the division, and the divisor is made a double so that
    // the quotient keeps its fraction: 100 over 8 visits gives 12.5.
    return summary.visitCount >= 1 ? summary.totalSpent / double(summary.visitCount) : 0.0;
}

ClientDetail::ClientDetail(const ClientSummaryModel &summary, const QString &currency, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clientDetail"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *disc = ui::plainLabel(QStringLiteral("clientDetailInitial"), AppFonts::text(20, QFont::Bold),
                                PageColors::kDarkGreen, this);
    disc->setText(nameInitial(summary.clientName));
    disc->setAlignment(Qt::AlignCenter);
    disc->setFixedSize(48, 48);
    // The radius of 24 is half the side of 48, which turns the square into a circle; the two sizes
    // change together.
    ui::showRoundedFill(disc, QColor::fromRgba(PageColors::kAvatarGreen), 24);
    header->addWidget(disc);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name =
        ui::plainLabel(QStringLiteral("clientDetailName"), AppFonts::figures(19, QFont::Bold), PageColors::kText, this);
    name->setText(summary.clientName);
    // The panel's width is fixed, so a long name has to grow downwards.
    name->setWordWrap(true);
    names->addWidget(name);
    // Without a phone neither this line nor the button below is made, so no click here can ask for
    // a chat with an empty number.
    if (!summary.clientPhone.isEmpty()) {
        auto *phone = ui::plainLabel(QStringLiteral("clientDetailPhone"), AppFonts::text(13), PageColors::kGrey, this);
        phone->setText(summary.clientPhone);
        names->addWidget(phone);
    }
    // The stretch gives the names the spare width, which pushes the button to the far edge.
    header->addLayout(names, 1);
    if (!summary.clientPhone.isEmpty()) {
        auto *whatsapp = new QToolButton(this);
        whatsapp->setObjectName(QStringLiteral("clientDetailWhatsapp"));
        whatsapp->setIcon(MaterialIcon::whatsappIcon(QColor::fromRgba(PageColors::kWhatsapp), 24));
        whatsapp->setIconSize(QSize(24, 24));
        whatsapp->setAutoRaise(true);
        whatsapp->setCursor(Qt::PointingHandCursor);
        whatsapp->setFixedSize(40, 40);
        const QString tip = translate("clients_whatsapp", QStringLiteral("Contacter sur WhatsApp"));
        whatsapp->setToolTip(tip);
        whatsapp->setAccessibleName(tip);
        // A copy, because the click comes after the constructor has returned, when the summary
        // behind the reference may be gone.
        const QString phone = summary.clientPhone;
        connect(whatsapp, &QToolButton::clicked, this, [phone] { openWhatsappChat(phone); });
        // Aligned to the top so that the button stays level with the first line of a name that
        // wraps.
        header->addWidget(whatsapp, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    column->addWidget(ui::divider(this, QColor::fromRgba(PageColors::kBorder)));

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(detailStat(QStringLiteral("clientDetailVisits"),
                                  translate("clients_visits", QStringLiteral("Visites")),
                                  QString::number(summary.visitCount), this),
                       1);
    figures->addWidget(detailStat(QStringLiteral("clientDetailTotal"),
                                  translate("clients_total_spent", QStringLiteral("Total dépensé")),
                                  CurrencyHelper::format(summary.totalSpent, currency), this),
                       1);
    figures->addWidget(detailStat(QStringLiteral("clientDetailAverage"),
                                  translate("clients_avg_basket", QStringLiteral("Panier moyen")),
                                  CurrencyHelper::format(averageBasket(summary), currency), this),
                       1);
    column->addLayout(figures);

    // The clock is read once for both dates, so that they are measured from the same instant even
    // when midnight passes in between.
    const QDateTime now = Clock::now();
    auto *visits = new QHBoxLayout;
    visits->setSpacing(12);
    visits->addWidget(detailStat(QStringLiteral("clientDetailFirstVisit"),
                                 translate("clients_first_visit", QStringLiteral("Première visite")),
                                 relativeDateText(summary.firstVisit, now), this),
                      1);
    visits->addWidget(detailStat(QStringLiteral("clientDetailLastVisit"),
                                 translate("clients_last_visit", QStringLiteral("Dernière visite")),
                                 relativeDateText(summary.lastVisit, now), this),
                      1);
    column->addLayout(visits);

    const QList<std::pair<QString, qint64>> used = usedServices(summary);
    // A client with no counted service gets no heading over an empty list.
    if (!used.isEmpty()) {
        auto *services = new QWidget(this);
        services->setObjectName(QStringLiteral("clientDetailServices"));
        auto *list = new QVBoxLayout(services);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        auto *heading = ui::plainLabel(QStringLiteral("clientDetailServicesHeading"), AppFonts::text(14, QFont::Bold),
                                       PageColors::kText, services);
        heading->setText(translate("clients_services_used", QStringLiteral("Services utilisés")));
        list->addWidget(heading);
        // Both limits are needed: 3 services give three rows, and 8 give the first five, which are
        // the most used because the list is already sorted.
        for (qsizetype i = 0; i < used.size() && i < kShownServices; ++i) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            auto *icon = new QLabel(services);
            icon->setPixmap(
                MaterialIcon::pixmap(QStringLiteral("content_cut"), QColor::fromRgba(PageColors::kAccent), 16));
            auto *serviceName = ui::plainLabel(QStringLiteral("clientDetailServiceName"), AppFonts::text(14),
                                               PageColors::kText, services);
            serviceName->setText(used.at(i).first);
            // Ignoring the hint lets the name take just what the icon and the count leave, so a
            // long one cannot push the count out of the panel.
            serviceName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto *count = ui::plainLabel(QStringLiteral("clientDetailServiceCount"),
                                         AppFonts::text(14, QFont::DemiBold), PageColors::kGrey, services);
            count->setText(QString::number(used.at(i).second) + QStringLiteral("x"));
            row->addWidget(icon);
            row->addWidget(serviceName, 1);
            row->addWidget(count);
            list->addLayout(row);
        }
        column->addWidget(services);
    }
}

void showClientDetail(QWidget *context, const ClientSummaryModel &summary, const QString &currency)
{
    // The body margin is added on both sides of kWidth so that the detail, whose width is fixed,
    // fits exactly. The detail is complete before the dialog is shown.
    auto *dialog = new DesktopDialog(QString(), new ClientDetail(summary, currency),
                                     ClientDetail::kWidth + 2 * DesktopDialog::kBodyMargin);
    QPushButton *close = textButton(QStringLiteral("clientDetailClose"), PageColors::kAccent, dialog);
    close->setText(translate("common_close", QStringLiteral("Fermer")));
    // The dialog is also the context of the connection, so Qt drops the connection with it and the
    // captured pointer is not used after its end.
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { DesktopDialog::close(dialog); });
    dialog->addAction(close);
    showDesktopDialog(context, dialog);
}
