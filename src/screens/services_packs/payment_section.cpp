#include "screens/services_packs/payment_section.h"

#include "platform/cloud/database.h"
#include "platform/ui/plain_label.h"
#include "services/app_localizations.h"
#include "services/document_id.h"
#include "theme/app_fonts.h"
#include "widgets/form_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kBorder = 0xFFE2E8F0;

// A row that picks its mode when clicked anywhere.
class ModeRow : public QFrame
{
public:
    ModeRow(QRadioButton *radio, QWidget *parent) : QFrame(parent), m_radio(radio)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_radio->click();
    }

private:
    QRadioButton *m_radio;
};

bool chargesEnabled(const cloud::DocumentSnapshot &salon)
{
    const cloud::Value account = salon.data().value(QStringLiteral("stripeConnect"));
    if (account.type() != cloud::Value::Type::Map)
        return false;
    const cloud::Value enabled = account.toMap().value(QStringLiteral("chargesEnabled"));
    return enabled.type() == cloud::Value::Type::Boolean && enabled.toBool();
}

} // namespace

PaymentSection::PaymentSection(const QString &salonId, const QString &mode, const QString &percentage, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_percentage(new QLineEdit(percentage)),
      m_percentageField(new FormField(QStringLiteral("paymentPercentage"), m_percentage, this))
{
    setObjectName(QStringLiteral("paymentSection"));
    m_percentage->setObjectName(QStringLiteral("paymentPercentageField"));
    m_percentage->setPlaceholderText(QStringLiteral("20"));
    m_percentage->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_percentageField->setCaption(translate("payment.percentage_label", QStringLiteral("Pourcentage (%)")));
    connect(m_percentage, &QLineEdit::textEdited, this, &PaymentSection::percentageEdited);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *heading =
        ui::plainLabel(QStringLiteral("paymentHeading"), AppFonts::text(13, QFont::DemiBold), kText, this);
    heading->setText(translate("payment.section_label", QStringLiteral("Paiement en ligne")));
    column->addWidget(heading);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("paymentModes"));
    box->setStyleSheet(QStringLiteral("QFrame#paymentModes { border: 1px solid %1; border-radius: 10px; }")
                           .arg(QColor::fromRgba(kBorder).name()));
    auto *modes = new QVBoxLayout(box);
    modes->setContentsMargins(4, 4, 4, 4);
    modes->setSpacing(0);
    modes->addWidget(modeRow(QStringLiteral("none"), translate("payment.mode_none", QStringLiteral("Aucun")),
                             translate("payment.mode_none_desc", QStringLiteral("Le client paie en salon"))));
    modes->addWidget(
        modeRow(QStringLiteral("full"), translate("payment.mode_full", QStringLiteral("Paiement intégral")),
                translate("payment.mode_full_desc", QStringLiteral("Le client paie 100% à la réservation"))));
    modes->addWidget(modeRow(
        QStringLiteral("percentage"), translate("payment.mode_percentage", QStringLiteral("Acompte en pourcentage")),
        translate("payment.mode_percentage_desc", QStringLiteral("Le client paie un % du prix à la réservation"))));
    column->addWidget(box);
    column->addWidget(m_percentageField);
    setMode(mode);
    setPaymentsEnabled(false);

    QPointer<PaymentSection> self(this);
    try {
        const cloud::DocumentReference salon =
            cloud::Database::instance().doc(documentPath(QStringLiteral("salons"), salonId));
        m_salon = salon.snapshots().listen(
            [self](const cloud::DocumentSnapshot &snapshot) {
                if (self)
                    self->setPaymentsEnabled(chargesEnabled(snapshot));
            },
            [self](std::exception_ptr) {
                if (self)
                    self->setPaymentsEnabled(false);
            });
    } catch (...) {
        // A salon identifier that names no document: no card payments to offer.
    }
}

QString PaymentSection::percentageText() const
{
    return m_percentage->text();
}

QWidget *PaymentSection::modeRow(const QString &mode, const QString &title, const QString &description)
{
    auto *radio = new QRadioButton;
    radio->setObjectName(QStringLiteral("paymentMode_") + mode);
    radio->setAccessibleName(title);
    auto *row = new ModeRow(radio, this);
    row->setObjectName(QStringLiteral("paymentModeRow_") + mode);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    radio->setParent(row);
    layout->addWidget(radio, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = ui::plainLabel(QStringLiteral("paymentModeTitle"), AppFonts::text(14), kText, row);
    titleLabel->setText(title);
    QLabel *descriptionLabel = ui::plainLabel(QStringLiteral("paymentModeDescription"), AppFonts::text(12), kGrey, row);
    descriptionLabel->setText(description);
    descriptionLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    layout->addLayout(texts, 1);
    radio->setProperty("mode", mode);
    connect(radio, &QRadioButton::clicked, this, [this, mode] {
        setMode(mode);
        Q_EMIT modeChanged(mode);
    });
    m_radios.append(radio);
    m_titles.append(titleLabel);
    return row;
}

void PaymentSection::setMode(const QString &mode)
{
    m_mode = mode;
    for (qsizetype i = 0; i < m_radios.size(); ++i) {
        const bool selected = m_radios.at(i)->property("mode").toString() == mode;
        m_radios.at(i)->setChecked(selected);
        m_titles.at(i)->setFont(AppFonts::text(14, selected ? QFont::Bold : QFont::Normal));
    }
    m_percentageField->setVisible(mode == QLatin1String("percentage"));
}

void PaymentSection::setPaymentsEnabled(bool enabled)
{
    setVisible(enabled);
}
