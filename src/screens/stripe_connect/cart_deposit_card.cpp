/*
 * Shows and saves a salon's cart deposit as a pair of numbers, the threshold and the amount. The
 * constructor fills the two fields and hands every translated text to one retranslation callback.
 * A click runs save(), which reads both fields, refuses a pair that does not hold together, and
 * writes the two values in a single update through the write guard. The guard's busy state drives
 * the button and also keeps a second save from starting. Both values at 0 mean that no deposit is
 * asked.
 */
#include "screens/stripe_connect/cart_deposit_card.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/transient_message.h"
#include "screens/stripe_connect/deposit_text.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "utils/number_input.h"
#include "widgets/busy_button.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLabel = 0xFF475569;

// A point is the only decimal separator; an empty field counts as 0. Nothing for any other text
// that is not a number, a number beyond any deposit included: two such texts reading as 0 would
// switch the policy off while the owner meant to set it.
std::optional<double> readDeposit(const QString &text)
{
    // Tested before parsing, so that a cleared field, or one holding only spaces, gives the value
    // 0 and not the empty result kept for unreadable text.
    if (text.trimmed().isEmpty())
        return 0.0;
    return parseDecimal(text, input_limits::kMaxAmount);
}

// Stacks a label over its field. Both are moved under the new box, which owns them from then on
// and is itself owned by `parent`; the caller's pointers stay usable as long as the box lives.
QWidget *labelled(QLabel *label, QLineEdit *edit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    label->setParent(box);
    edit->setParent(box);
    column->addWidget(label);
    column->addWidget(edit);
    return box;
}

} // namespace

// The two fields are created without a parent and get one in labelled(). The guard has to exist
// before the body runs, because the retranslation callback and the busy connection both use it.
CartDepositCard::CartDepositCard(QString salonId, QString currency, double threshold, double amount, QWidget *parent)
    : ui::Card(parent), m_salonId(std::move(salonId)), m_currency(std::move(currency)), m_thresholdCtrl(new QLineEdit),
      m_amountCtrl(new QLineEdit),
      m_title(ui::plainLabel(QStringLiteral("cartDepositTitle"), AppFonts::text(16, QFont::Bold), kText, this)),
      m_subtitle(ui::plainLabel(QStringLiteral("cartDepositSubtitle"), AppFonts::text(13), kGrey, this)),
      m_thresholdLabel(ui::plainLabel(QStringLiteral("cartDepositThresholdLabel"), AppFonts::text(13, QFont::DemiBold),
                                      kLabel, this)),
      m_amountLabel(
          ui::plainLabel(QStringLiteral("cartDepositAmountLabel"), AppFonts::text(13, QFont::DemiBold), kLabel, this)),
      m_saveButton(new BusyButton(BusyButton::RingPlace::Text, this)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("cartDepositCard"));
    setRadius(16);
    m_subtitle->setWordWrap(true);
    m_thresholdCtrl->setObjectName(QStringLiteral("cartDepositThreshold"));
    m_amountCtrl->setObjectName(QStringLiteral("cartDepositAmount"));
    m_thresholdCtrl->setPlaceholderText(QStringLiteral("500"));
    m_amountCtrl->setPlaceholderText(QStringLiteral("100"));
    m_thresholdCtrl->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountCtrl->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The fields are filled here only. The retranslation callback leaves them alone, so a change
    // of language does not lose what the owner has typed.
    m_thresholdCtrl->setText(depositFieldText(threshold));
    m_amountCtrl->setText(depositFieldText(amount));
    m_saveButton->setObjectName(QStringLiteral("cartDepositSave"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addSpacing(4);
    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(12);
    inputs->addWidget(labelled(m_thresholdLabel, m_thresholdCtrl, this), 1);
    inputs->addWidget(labelled(m_amountLabel, m_amountCtrl, this), 1);
    // Aligned to the bottom to sit level with the fields and not with the labels above them. The
    // fields share the remaining width equally.
    inputs->addWidget(m_saveButton, 0, Qt::AlignBottom);
    column->addLayout(inputs);

    ui::retranslateWith(this, [this] {
        const QString symbol = CurrencyHelper::symbol(m_currency);
        m_title->setText(translate("stripe_connect.cart_deposit.title", QStringLiteral("Politique d'acompte panier")));
        m_subtitle->setText(translate("stripe_connect.cart_deposit.subtitle",
                                      QStringLiteral("Acompte fixe demandé si le total de la réservation atteint le "
                                                     "seuil. Laissez vide pour désactiver.")));
        m_thresholdLabel->setText(fillPlaceholders(
            translate("stripe_connect.cart_deposit.threshold_label", QStringLiteral("Seuil ({symbol})")),
            {{QStringLiteral("symbol"), symbol}}));
        m_amountLabel->setText(fillPlaceholders(
            translate("stripe_connect.cart_deposit.amount_label", QStringLiteral("Acompte ({symbol})")),
            {{QStringLiteral("symbol"), symbol}}));
        // Copied from the labels, so these lines must stay after the ones that set the label
        // texts.
        m_thresholdCtrl->setAccessibleName(m_thresholdLabel->text());
        m_amountCtrl->setAccessibleName(m_amountLabel->text());
        // The button's text is left untouched during a save, when setBusy governs how the button
        // looks.
        if (!m_guard->isBusy())
            m_saveButton->setText(translate("stripe_connect.cart_deposit.save", QStringLiteral("Enregistrer")));
    });
    connect(m_guard, &WriteGuard::busyChanged, m_saveButton, &BusyButton::setBusy);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // nothing waits for the save to end.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
}

bool CartDepositCard::isSaving() const
{
    return m_guard->isBusy();
}

QCoro::Task<void> CartDepositCard::save()
{
    // Calls made during a running write end here, before the fields are read.
    if (m_guard->isBusy())
        co_return;
    const std::optional<double> threshold = readDeposit(m_thresholdCtrl->text());
    const std::optional<double> amount = readDeposit(m_amountCtrl->text());
    // Captures the bare `this`, which holds because it is called only before the first suspension
    // of the coroutine.
    const auto invalid = [this] {
        ui::showTransientMessage(this,
                                 translate("stripe_connect.cart_deposit.invalid",
                                           QStringLiteral("Renseignez le seuil ET l'acompte, ou laissez les deux "
                                                          "vides pour désactiver.")),
                                 ui::MessageKind::Error);
    };
    // An empty optional is unreadable text, not 0. One such field refuses the whole pair and
    // nothing is written.
    if (!threshold || !amount) {
        invalid();
        co_return;
    }
    if (*threshold > 0 && *amount > 0) {
        // Equal values pass: 100 with 100 is accepted, 500 with 600 is refused.
        if (*amount > *threshold) {
            ui::showTransientMessage(this,
                                     translate("stripe_connect.cart_deposit.amount_over_threshold",
                                               QStringLiteral("L'acompte ne peut pas dépasser le seuil.")),
                                     ui::MessageKind::Error);
            co_return;
        }
    } else if (!(*threshold == 0 && *amount == 0)) {
        // Reached when at least one value is not positive and they are not both 0. A threshold of
        // 500 with an empty amount reads as 500 and 0 and is refused, as is any negative number;
        // two empty fields read as 0 and 0 and go on to be saved, which switches the deposit off.
        invalid();
        co_return;
    }

    // Reals always, and never a negative zero.
    const cloud::ValueMap fields{{QStringLiteral("cartDepositThreshold"), *threshold == 0 ? 0.0 : *threshold},
                                 {QStringLiteral("cartDepositAmount"), *amount == 0 ? 0.0 : *amount}};
    // The card may be destroyed while the write is awaited, so after the co_await it is reached
    // only through this pointer. For the same reason the write's lambda holds copies of the salon
    // id and the values.
    const QPointer<CartDepositCard> self(this);
    try {
        // Tasks are made in statements of their own, never inside a co_await expression.
        QCoro::Task<bool> running = m_guard->run(
            [salonId = m_salonId, fields] { return DatabaseService().updateSalonFields(salonId, fields); });
        // The confirmation needs both a card that still exists and a result of true; otherwise no
        // message is shown from here.
        const bool saved = co_await std::move(running);
        if (self && saved)
            ui::showTransientMessage(
                self,
                translate("stripe_connect.cart_deposit.saved", QStringLiteral("Politique d'acompte enregistrée.")));
    } catch (...) {}
}
