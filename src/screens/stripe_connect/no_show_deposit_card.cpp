/*
 * Lets the salon switch a percentage deposit on or off and saves it as a single number, where 0
 * means off. The switch drives m_enabled and the visibility of the rate field, but changes nothing
 * in the database until the save button is pressed. save() then checks the rate and passes the
 * write to the guard, whose busy signal drives the button. The guard is the one source of the
 * saving state, for the button, for isSaving() and for the test against a second save.
 */
#include "screens/stripe_connect/no_show_deposit_card.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"
#include "screens/stripe_connect/deposit_text.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/number_input.h"
#include "widgets/busy_button.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLabel = 0xFF475569;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kPaleAmber = 0xFFFEF3C7;
constexpr int kRateFieldWidth = 160;

// A comma reads as a point here; a text that does not read as a number counts as 0.
double readRate(const QString &text)
{
    // Falling back to 0 needs no error path of its own, since the range check in save() refuses 0
    // while the deposit is on.
    return parseDecimal(text, input_limits::kMaxAmount, DecimalMark::PointOrComma).value_or(0.0);
}

} // namespace

// No separate on/off value is passed in: a rate above 0 means on. The rate box must be initialised
// before the rate label, which takes it as its parent.
NoShowDepositCard::NoShowDepositCard(QString salonId, double rate, QWidget *parent)
    : ui::Card(parent), m_salonId(std::move(salonId)), m_enabled(rate > 0), m_switch(new ui::ToggleSwitch(this)),
      m_rateCtrl(new QLineEdit), m_rateBox(new QWidget(this)),
      m_title(ui::plainLabel(QStringLiteral("noShowDepositTitle"), AppFonts::text(16, QFont::Bold), kText, this)),
      m_subtitle(ui::plainLabel(QStringLiteral("noShowDepositSubtitle"), AppFonts::text(13), kGrey, this)),
      m_rateLabel(ui::plainLabel(QStringLiteral("noShowDepositRateLabel"), AppFonts::text(13, QFont::DemiBold), kLabel,
                                 m_rateBox)),
      m_saveButton(new BusyButton(BusyButton::RingPlace::Text, this)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("noShowDepositCard"));
    setRadius(16);
    m_subtitle->setWordWrap(true);
    m_switch->setObjectName(QStringLiteral("noShowDepositSwitch"));
    // Set before the toggled signal is connected, so building the card does not run the handler;
    // the rate box gets its first visibility explicitly further down.
    m_switch->setChecked(m_enabled);
    m_rateCtrl->setObjectName(QStringLiteral("noShowDepositRate"));
    m_rateCtrl->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A salon with the deposit off has no rate to show, so the field holds 10 as a starting value
    // for when the switch is turned on.
    m_rateCtrl->setText(depositFieldText(rate, QStringLiteral("10")));
    m_rateCtrl->setFixedWidth(kRateFieldWidth);
    // The "%" suffix sits inside the field at its trailing edge, in either direction.
    auto *suffix = ui::plainLabel(QStringLiteral("noShowDepositSuffix"), AppFonts::text(14), kGrey, m_rateCtrl);
    suffix->setText(QStringLiteral("%"));
    // A layout set on the line edit itself places the suffix inside it. The leading stretch pushes
    // the label to the trailing edge, and the layout mirrors itself in right-to-left languages.
    auto *suffixRow = new QHBoxLayout(m_rateCtrl);
    suffixRow->setContentsMargins(10, 0, 10, 0);
    suffixRow->addStretch(1);
    suffixRow->addWidget(suffix);
    // Keeps the typed text clear of the suffix. The margin is the same on both sides because the
    // suffix changes side with the layout direction, while text margins are given as fixed left
    // and right.
    m_rateCtrl->setTextMargins(18, 0, 18, 0);
    m_saveButton->setObjectName(QStringLiteral("noShowDepositSave"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *warning = new QLabel(this);
    warning->setFixedSize(40, 40);
    warning->setAlignment(Qt::AlignCenter);
    warning->setPixmap(MaterialIcon::pixmap(QStringLiteral("warning"), QColor::fromRgba(kAmber), 22));
    ui::showRoundedFill(warning, QColor::fromRgba(kPaleAmber), 10);
    head->addWidget(warning);
    head->addWidget(m_title, 1);
    head->addWidget(m_switch);
    column->addLayout(head);
    column->addWidget(m_subtitle);

    auto *rateColumn = new QVBoxLayout(m_rateBox);
    rateColumn->setContentsMargins(0, 0, 0, 0);
    rateColumn->setSpacing(6);
    // The edit was created without a parent. Inside the box it is hidden and shown together with
    // its label.
    m_rateCtrl->setParent(m_rateBox);
    rateColumn->addWidget(m_rateLabel);
    rateColumn->addWidget(m_rateCtrl);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_rateBox, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(m_saveButton, 0, Qt::AlignBottom);
    column->addLayout(bottom);
    // Hiding the box leaves the save button in place, since switching the deposit off has to be
    // saved too.
    m_rateBox->setVisible(m_enabled);

    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        m_enabled = on;
        m_rateBox->setVisible(on);
    });
    // Texts that depend on the language are set in this callback, so a change of language can run
    // it again.
    ui::retranslateWith(this, [this] {
        m_title->setText(translate("no_show_deposit.title", QStringLiteral("Acompte clients à risque")));
        m_subtitle->setText(translate(
            "no_show_deposit.subtitle",
            QStringLiteral("Un acompte est demandé aux clients ayant un fort taux d'annulation, même sur les services "
                           "sans acompte. Si le service a déjà un %, le plus élevé s'applique.")));
        m_rateLabel->setText(translate("no_show_deposit.rate_label", QStringLiteral("Pourcentage (%)")));
        // Takes the label's text, so it must follow the line that translates the label; the switch
        // likewise follows the title.
        m_rateCtrl->setAccessibleName(m_rateLabel->text());
        m_switch->setText(m_title->text());
        // While a write runs the button's text is left alone.
        if (!m_guard->isBusy())
            m_saveButton->setText(translate("common_save", QStringLiteral("Enregistrer")));
    });
    connect(m_guard, &WriteGuard::busyChanged, m_saveButton, &BusyButton::setBusy);
    // The returned task is dropped here: a QCoro coroutine starts at once and runs on without its
    // handle.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
}

bool NoShowDepositCard::isSaving() const
{
    return m_guard->isBusy();
}

QCoro::Task<void> NoShowDepositCard::save()
{
    // A click during a running write is ignored rather than queued.
    if (m_guard->isBusy())
        co_return;
    // "12,5" and "12.5" both give 12.5, which is written with its fraction.
    const double rate = readRate(m_rateCtrl->text());
    // Below 1 % is refused as the message says, and so is a non-finite number.
    if (m_enabled && !(rate >= 1 && rate <= 100)) {
        // Returns before the guard is started, so the button never turns busy for a refused rate.
        ui::showTransientMessage(
            this,
            translate("no_show_deposit.invalid_rate", QStringLiteral("Le pourcentage doit être entre 1 et 100.")));
        co_return;
    }
    // With the switch off the field's text is neither checked nor used, and 0 is written. The
    // constructor reads that 0 back as off.
    const cloud::ValueMap fields{
        {QStringLiteral("noShowDepositRate"), m_enabled ? cloud::Value(rate) : cloud::Value(0)}};
    // The card can be destroyed while the write is awaited. After the co_await, `self` has to be
    // tested before the card is used.
    const QPointer<NoShowDepositCard> self(this);
    try {
        // Tasks are made in statements of their own, never inside a co_await expression.
        QCoro::Task<bool> running = m_guard->run(
            [salonId = m_salonId, fields] { return DatabaseService().updateSalonFields(salonId, fields); });
        const bool saved = co_await std::move(running);
        // The confirmation needs both a card that still exists and a write that reported success.
        if (self && saved)
            ui::showTransientMessage(self, translate("common_saved", QStringLiteral("Enregistré ✅")),
                                     ui::MessageKind::Success);
    } catch (...) {}
}
