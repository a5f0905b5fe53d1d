#include "widgets/appointment_tile.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kChipFill = 0xFFF1F5F9;
constexpr QRgb kPaidText = 0xFF16A34A;
constexpr QRgb kPaidFill = 0xFFDCFCE7;
constexpr QRgb kDepositText = 0xFFB45309;
constexpr QRgb kDepositFill = 0xFFFEF3C7;
const QString kSeparator = QStringLiteral("  •  ");
constexpr int kMemberChipMaxWidth = 120;
// The chip gives up width only after the texts, down to this (a first name, most often).
constexpr int kMemberChipMinWidth = 64;

// The client over the service: as wide as the row allows, but asking for no more than the
// member's chip beside it, so that a row short of room shares it equally between the two and
// the chip shows whole while the texts keep as much.
class TextsColumn : public QVBoxLayout
{
public:
    explicit TextsColumn(const QWidget *chip) : m_chip(chip) {}

    QSize sizeHint() const override
    {
        QSize hint = QVBoxLayout::sizeHint();
        if (!m_chip->isHidden())
            hint.setWidth(std::min(hint.width(), m_chip->sizeHint().boundedTo(m_chip->maximumSize()).width()));
        return hint;
    }

private:
    const QWidget *m_chip;
};

} // namespace

AppointmentTile::AppointmentTile(AppointmentModel appointment, QString currency, std::function<void()> onTap,
                                 QWidget *parent)
    : QWidget(parent), m_appointment(std::move(appointment)), m_currency(std::move(currency)),
      m_onTap(std::move(onTap)),
      m_time(ui::plainLabel(QStringLiteral("tileTime"), AppFonts::text(14, QFont::DemiBold), kText, this)),
      m_client(ui::elidedLabel(QStringLiteral("tileClient"), AppFonts::text(14, QFont::DemiBold), kText, this)),
      m_details(ui::elidedLabel(QStringLiteral("tileDetails"), AppFonts::text(12), kGrey, this)),
      m_member(ui::elidedLabel(QStringLiteral("tileMember"), AppFonts::text(11, QFont::Medium), kGrey, this)),
      m_price(ui::plainLabel(QStringLiteral("tilePrice"), AppFonts::text(14, QFont::DemiBold), kText, this)),
      m_badge(ui::plainLabel(QStringLiteral("tileBadge"), AppFonts::text(10, QFont::Bold), kText, this)),
      m_status(ui::plainLabel(QStringLiteral("tileStatus"), AppFonts::text(12, QFont::DemiBold), kText, this))
{
    setObjectName(QStringLiteral("appointmentTile"));
    setAttribute(Qt::WA_Hover);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The texts take the free width; short of room they share it with the member's chip (see
    // TextsColumn), both cut with "…", the chip not below its first letters; time, price and
    // status always show whole.
    m_time->setFixedWidth(60);
    // (No stretch factor on the texts: a box layout short of room would give a stretched item
    // only its minimum.)
    m_client->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_member->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_member->setMaximumWidth(kMemberChipMaxWidth);
    ui::showAsPill(m_member, QColor::fromRgba(kGrey), QColor::fromRgba(kChipFill), 22);

    auto *texts = new TextsColumn(m_member);
    texts->setSpacing(2);
    texts->addWidget(m_client);
    texts->addWidget(m_details);

    auto *priceColumn = new QVBoxLayout;
    priceColumn->setSpacing(3);
    priceColumn->addWidget(m_price, 0, Qt::AlignTrailing);
    priceColumn->addWidget(m_badge, 0, Qt::AlignTrailing);
    auto *priceBox = new QWidget(this);
    priceBox->setObjectName(QStringLiteral("tilePriceColumn"));
    // As wide as its amount and badge: never cut, and no wider.
    priceBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    priceBox->setLayout(priceColumn);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    m_price->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    row->addLayout(texts);
    row->addWidget(m_member, 0, Qt::AlignVCenter);
    row->addWidget(priceBox, 0, Qt::AlignVCenter);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    m_status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    ui::retranslateWith(this, [this] { refresh(); });
    loadPhone();
}

void AppointmentTile::setAppointment(AppointmentModel appointment, QString currency)
{
    m_appointment = std::move(appointment);
    m_currency = std::move(currency);
    refresh();
}

QString AppointmentTile::statusLabel(const QString &status)
{
    if (status == QLatin1String("upcoming"))
        return translate("status_upcoming", QStringLiteral("À venir"));
    if (status == QLatin1String("completed"))
        return translate("status_completed", QStringLiteral("Terminé"));
    if (status == QLatin1String("cancelled"))
        return translate("status_cancelled", QStringLiteral("Annulé"));
    return status;
}

QColor AppointmentTile::statusColor(const QString &status)
{
    if (status == QLatin1String("upcoming"))
        return QColor::fromRgba(0xFF2196F3);
    if (status == QLatin1String("completed"))
        return QColor::fromRgba(0xFF4CAF50);
    if (status == QLatin1String("cancelled"))
        return QColor::fromRgba(0xFFF44336);
    return QColor::fromRgba(0xFF94A3B8);
}

void AppointmentTile::refresh()
{
    const AppointmentModel &a = m_appointment;
    m_time->setText(a.dateTime.toDateTime().toString(QStringLiteral("HH:mm")));
    m_client->setText(a.clientName ? *a.clientName : translate("common_client", QStringLiteral("Client")));
    refreshDetails();

    m_member->setVisible(a.assignedMemberName.has_value());
    m_member->setText(a.assignedMemberName.value_or(QString()));
    m_member->setMinimumWidth(std::min(m_member->sizeHint().width(), kMemberChipMinWidth));

    m_price->setText(CurrencyHelper::format(a.price, m_currency));
    const QString payment = a.paymentStatus.value_or(QString());
    if (payment == QLatin1String("paid")) {
        m_badge->setText(translate("appt_paid_badge", QStringLiteral("Payé")));
        ui::showAsPill(m_badge, QColor::fromRgba(kPaidText), QColor::fromRgba(kPaidFill), 18);
        m_badge->setVisible(true);
    } else if (payment == QLatin1String("deposit_paid")) {
        m_badge->setText(translate("appt_deposit_badge", QStringLiteral("Acompte")) + QLatin1Char(' ')
                         + CurrencyHelper::format(a.paymentAmount.value_or(0.0), m_currency));
        ui::showAsPill(m_badge, QColor::fromRgba(kDepositText), QColor::fromRgba(kDepositFill), 18);
        m_badge->setVisible(true);
    } else {
        m_badge->clear();
        m_badge->setVisible(false);
    }

    QColor tint = statusColor(a.status);
    const QColor text = tint;
    tint.setAlphaF(0.10);
    m_status->setText(statusLabel(a.status));
    ui::showAsPill(m_status, text, tint, 26);
}

void AppointmentTile::refreshDetails()
{
    const QString &service = m_appointment.serviceName;
    m_details->setText(m_phone.isEmpty() ? service : service + kSeparator + m_phone);
    setAccessibleName(m_time->text() + QLatin1Char(' ') + m_client->text() + QLatin1Char(' ') + m_details->text());
}

QCoro::Task<> AppointmentTile::loadPhone()
{
    QPointer<AppointmentTile> self(this);
    try {
        QString phone = m_appointment.clientPhone.value_or(QString());
        const QString clientId = m_appointment.clientId;
        if (phone.isEmpty() && clientId != QLatin1String("walk-in") && !clientId.isEmpty()) {
            const DatabaseService db;
            const std::optional<QString> found = co_await db.getClientPhone(clientId);
            phone = found.value_or(QString());
        }
        if (!self || phone.isEmpty())
            co_return;
        m_phone = phone;
        refreshDetails();
    } catch (...) {
        // A failed lookup only leaves the phone out.
    }
}

void AppointmentTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Qt::white);
    if (m_onTap && underMouse())
        painter.fillPath(shape, QColor(0, 0, 0, 8));
    painter.setPen(QPen(QColor::fromRgba(kBorder), 1));
    painter.drawPath(shape);
}

void AppointmentTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppointmentTile::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}
