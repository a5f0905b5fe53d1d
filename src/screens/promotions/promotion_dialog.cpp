/*
 * Shows the form for a new promotion and writes the result to the database. Each control puts its
 * input into m_draft, and refresh() works out from the draft which parts are visible and which
 * chips are checked, so the draft is the one source of the form's state. Publishing asks the draft
 * for either a finished promotion or an error text, and only a finished one is written, under
 * m_guard. After a successful write the promotions provider is invalidated and the dialog closes.
 * Picking a date and publishing are coroutines that the dialog may not outlive, so both check for
 * it after waiting.
 */
#include "screens/promotions/promotion_dialog.h"

#include "models/embedded_entry.h"
#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "providers/owner_providers.h"
#include "screens/promotions/type_chip.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/desktop_dialog.h"
#include "widgets/form_field.h"
#include "widgets/icon_button.h"
#include "widgets/write_guard.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
// The position links each type to its label and its chip, so a new type needs a label at the same
// place in the constructor.
const QStringList kTypes{QStringLiteral("percent"), QStringLiteral("conditional"), QStringLiteral("code")};

// The translated names are also the values kept in m_draft.days. The constructor takes the list
// once, so the chips and refresh() compare the very same strings.
QStringList dayNames()
{
    return {translate("day_monday", QStringLiteral("lundi")),       translate("day_tuesday", QStringLiteral("mardi")),
            translate("day_wednesday", QStringLiteral("mercredi")), translate("day_thursday", QStringLiteral("jeudi")),
            translate("day_friday", QStringLiteral("vendredi")),    translate("day_saturday", QStringLiteral("samedi")),
            translate("day_sunday", QStringLiteral("dimanche"))};
}

// Only the chip's caption is changed, as from "lundi" to "Lundi"; the draft keeps the name as it
// came.
QString capitalized(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

QLabel *heading(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *label = ui::plainLabel(name, AppFonts::text(13, QFont::DemiBold), kText, parent);
    label->setText(text);
    return label;
}

// The frame is returned for the layout and for hiding, while the edit comes back through the
// pointer so that the caller can connect it. The frame's object name is the edit's with "Frame"
// added.
FormField *lineField(const QString &name, const QString &caption, QLineEdit **edit, QWidget *parent)
{
    *edit = new QLineEdit;
    (*edit)->setObjectName(name);
    auto *field = new FormField(name + QStringLiteral("Frame"), *edit, parent);
    field->setCaption(caption);
    return field;
}

ui::ChoiceChip *choiceChip(const QString &name, const QString &text, QWidget *parent)
{
    auto *chip = new ui::ChoiceChip(text, parent);
    chip->setObjectName(name);
    chip->setShowCheckmark(true);
    return chip;
}

} // namespace

// The end of the range must not fall before the date the picker opens on. It is 1 January 2030
// until that opening date is later, and then moves along with it: opening on 5 March 2030 makes
// that day the last.
QDate PromotionDialog::pickerLast(const QDate &today)
{
    return std::max(QDate(2030, 1, 1), pickerInitial(today));
}

PromotionDialog::PromotionDialog(state::Container &container, QString salonId, QList<cloud::ValueMap> services,
                                 QString currency, QWidget *parent)
    : QWidget(parent), m_container(container), m_salonId(std::move(salonId)), m_services(std::move(services)),
      m_currency(std::move(currency)), m_dayNames(dayNames()), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("promotionDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *types = new QHBoxLayout;
    types->setSpacing(8);
    const QStringList typeLabels{translate("promotions_discount_pct", QStringLiteral("Réduction %")),
                                 translate("promotions_conditional", QStringLiteral("Offre conditionnelle")),
                                 translate("promotions_promo_code", QStringLiteral("Code promo"))};
    for (qsizetype i = 0; i < kTypes.size(); ++i) {
        auto *chip = new TypeChip(QStringLiteral("promoType_") + kTypes.at(i), this);
        chip->setText(typeLabels.at(i));
        const QString type = kTypes.at(i);
        // The type is captured by value because the loop's variable is gone by the time of a
        // click. Text typed for another type stays in the draft and in its hidden field, so
        // switching back finds it again. An old error is cleared, as it may concern a field no
        // longer shown.
        connect(chip, &TypeChip::clicked, this, [this, type] {
            m_draft.type = type;
            setError(QString());
            refresh();
        });
        types->addWidget(chip, 1);
        m_typeChips.append(chip);
    }
    column->addLayout(types);

    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("promoErrorBox"));
    m_errorBox->setStyleSheet(QStringLiteral(
        "QFrame#promoErrorBox { background: #FEF2F2; border: 1px solid #FCA5A5; border-radius: 10px; }"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    auto *errorIcon = new QLabel(m_errorBox);
    errorIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("error_outline"), QColor(0xFFDC2626), 18));
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    m_error = ui::plainLabel(QStringLiteral("promoError"), AppFonts::text(13), 0xFFDC2626, m_errorBox);
    m_error->setWordWrap(true);
    errorRow->addWidget(m_error, 1);
    // Hidden until setError() gets a text, so it takes no room in a form without errors.
    m_errorBox->hide();
    column->addWidget(m_errorBox);

    QLineEdit *code = nullptr;
    m_codeField = lineField(QStringLiteral("promoCodeField"),
                            translate("promotions_code_label", QStringLiteral("Code promo"))
                                + QStringLiteral(" (ex: BIENVENUE20)"),
                            &code, this);
    code->setPlaceholderText(QStringLiteral("BIENVENUE20"));
    // textEdited comes only from the user's typing, so the setText() inside does not set off this
    // handler again.
    connect(code, &QLineEdit::textEdited, this, [this, code](const QString &text) {
        // Capital letters, as the clients will type the code.
        const int cursor = code->cursorPosition();
        // setText() moves the cursor to the end, which is why its place is read before and put
        // back after; otherwise typing in the middle of a code would jump to its end.
        code->setText(text.toUpper());
        code->setCursorPosition(cursor);
        m_draft.code = code->text();
    });
    column->addWidget(m_codeField);
    QLineEdit *title = nullptr;
    m_titleField = lineField(QStringLiteral("promoTitleField"),
                             translate("promotions_title_label", QStringLiteral("Titre")), &title, this);
    connect(title, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.title = text; });
    column->addWidget(m_titleField);

    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("promoDescriptionField"));
    description->setTabChangesFocus(true);
    // Room for two lines of text plus 22 pixels for the frame and margins; longer text scrolls.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 2 + 22);
    // This signal carries no text, so the handler reads the whole field each time.
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { m_draft.description = description->toPlainText(); });
    auto *descriptionField = new FormField(QStringLiteral("promoDescriptionFrame"), description, this);
    descriptionField->setCaption(translate("common_description", QStringLiteral("Description")));
    column->addWidget(descriptionField);

    QLineEdit *percent = nullptr;
    // No member keeps this field, because it is shown for all three types and refresh() never
    // changes it.
    column->addWidget(lineField(
        QStringLiteral("promoPercentField"),
        translate("promotions_discount_pct_label", QStringLiteral("Pourcentage de réduction (%)")), &percent, this));
    // Only a hint for on-screen keyboards: letters can still be typed, and the draft receives the
    // text unchecked.
    percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(percent, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.percent = text; });

    // Conditions.
    m_conditionalBox = new QWidget(this);
    m_conditionalBox->setObjectName(QStringLiteral("promoConditions"));
    auto *conditions = new QVBoxLayout(m_conditionalBox);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->setSpacing(12);
    QLineEdit *minimum = nullptr;
    // The caption is left empty here because refresh() writes it together with the currency
    // symbol.
    m_minAmountField = lineField(QStringLiteral("promoMinAmountField"), QString(), &minimum, m_conditionalBox);
    minimum->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(minimum, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.minAmount = text; });
    conditions->addWidget(m_minAmountField);
    conditions->addWidget(heading(QStringLiteral("promoDaysHeading"),
                                  translate("promotions_valid_days", QStringLiteral("Jours valides (optionnel)")),
                                  m_conditionalBox));
    auto *days = new QWidget(m_conditionalBox);
    auto *dayFlow = new ui::FlowLayout(days, 8, 8);
    dayFlow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_dayNames.size(); ++i) {
        const QString name = m_dayNames.at(i);
        ui::ChoiceChip *chip = choiceChip(QStringLiteral("promoDay_%1").arg(i), capitalized(name), days);
        // A click changes only the draft, and refresh() then sets the check mark from it. Days are
        // kept in the order clicked, so Friday then Monday gives "vendredi", "lundi" in French.
        connect(chip, &ui::ChoiceChip::clicked, this, [this, name] {
            if (m_draft.days.contains(name))
                m_draft.days.removeAll(name);
            else
                m_draft.days.append(name);
            refresh();
        });
        dayFlow->addWidget(chip);
        m_dayChips.append(chip);
    }
    conditions->addWidget(days);
    auto *hours = new QHBoxLayout;
    hours->setSpacing(12);
    QLineEdit *start = nullptr;
    QLineEdit *end = nullptr;
    hours->addWidget(
        lineField(QStringLiteral("promoStartField"),
                  translate("promotions_start_time", QStringLiteral("Heure début")) + QStringLiteral(" (ex: 09:00)"),
                  &start, m_conditionalBox),
        1);
    hours->addWidget(
        lineField(QStringLiteral("promoEndField"),
                  translate("promotions_end_time", QStringLiteral("Heure fin")) + QStringLiteral(" (ex: 12:00)"), &end,
                  m_conditionalBox),
        1);
    // Both hours stay plain text in the draft, with no check while typing.
    connect(start, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.startHour = text; });
    connect(end, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.endHour = text; });
    conditions->addLayout(hours);
    column->addWidget(m_conditionalBox);

    // Which services.
    m_scopeBox = new QWidget(this);
    m_scopeBox->setObjectName(QStringLiteral("promoScope"));
    auto *scope = new QVBoxLayout(m_scopeBox);
    scope->setContentsMargins(0, 0, 0, 0);
    scope->setSpacing(10);
    scope->addWidget(heading(QStringLiteral("promoScopeHeading"),
                             translate("promotions_apply_to", QStringLiteral("Appliquer sur")), m_scopeBox));
    auto *scopeChips = new QHBoxLayout;
    scopeChips->setSpacing(8);
    m_allServices = new TypeChip(QStringLiteral("promoAllServices"), m_scopeBox);
    m_allServices->setText(translate("promotions_all_services", QStringLiteral("Tous les services")));
    m_specificServices = new TypeChip(QStringLiteral("promoSpecificServices"), m_scopeBox);
    m_specificServices->setText(translate("promotions_specific_services", QStringLiteral("Services spécifiques")));
    // Going back to all services drops the chosen ones, so a later switch to specific services
    // starts with nothing checked.
    connect(m_allServices, &TypeChip::clicked, this, [this] {
        m_draft.allServices = true;
        m_draft.services.clear();
        refresh();
    });
    connect(m_specificServices, &TypeChip::clicked, this, [this] {
        m_draft.allServices = false;
        refresh();
    });
    scopeChips->addWidget(m_allServices, 1);
    scopeChips->addWidget(m_specificServices, 1);
    scope->addLayout(scopeChips);
    m_serviceChips = new QWidget(m_scopeBox);
    m_serviceChips->setObjectName(QStringLiteral("promoServiceChips"));
    auto *serviceFlow = new ui::FlowLayout(m_serviceChips, 8, 8);
    serviceFlow->setContentsMargins(0, 0, 0, 0);
    // Services are chosen by name, not by position, so two entries with the same name are checked
    // and unchecked together.
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        const QString name = EmbeddedEntry(m_services.at(i)).serviceName();
        ui::ChoiceChip *chip = choiceChip(QStringLiteral("promoService_%1").arg(i), name, m_serviceChips);
        connect(chip, &ui::ChoiceChip::clicked, this, [this, name] {
            if (m_draft.services.contains(name))
                m_draft.services.removeAll(name);
            else
                m_draft.services.append(name);
            refresh();
        });
        serviceFlow->addWidget(chip);
        m_serviceChipList.append(chip);
    }
    scope->addWidget(m_serviceChips);
    column->addWidget(m_scopeBox);

    // Expiry.
    auto *expiry = new QPushButton(this);
    expiry->setObjectName(QStringLiteral("promoExpiryRow"));
    expiry->setProperty("variant", QStringLiteral("outlined"));
    expiry->setCursor(Qt::PointingHandCursor);
    expiry->setMinimumHeight(46);
    auto *expiryRow = new QHBoxLayout(expiry);
    expiryRow->setContentsMargins(14, 0, 8, 0);
    m_expiryText = ui::plainLabel(QStringLiteral("promoExpiryText"), AppFonts::text(14), kText, expiry);
    expiryRow->addWidget(m_expiryText, 1);
    m_clearExpiry = iconButton(QStringLiteral("promoExpiryClear"), QStringLiteral("close"), kGrey,
                               translate("promotions_expiry", QStringLiteral("Date d'expiration (optionnel)")), expiry);
    connect(m_clearExpiry, &QToolButton::clicked, this, [this] {
        m_draft.expiry.reset();
        refresh();
    });
    expiryRow->addWidget(m_clearExpiry);
    auto *calendar = new QLabel(expiry);
    calendar->setPixmap(MaterialIcon::pixmap(QStringLiteral("calendar_today"), QColor::fromRgba(kGrey), 20));
    expiryRow->addWidget(calendar);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself.
    connect(expiry, &QPushButton::clicked, this, [this] { pickDate(); });
    column->addWidget(expiry);

    m_publish = new QPushButton(translate("common_publish", QStringLiteral("Publier")), this);
    m_publish->setObjectName(QStringLiteral("promoPublishButton"));
    connect(m_publish, &QPushButton::clicked, this, [this] { publish(); });
    m_guard->addControl(m_publish);
    column->addWidget(m_publish);
    // Brings every chip, caption and hidden part in line with the new draft before the form is
    // first shown.
    refresh();
}

// The dialog is created without a parent and handed straight to showDesktopDialog(), which
// receives the title and width with it.
void PromotionDialog::open(QWidget *context, state::Container &container, QString salonId,
                           QList<cloud::ValueMap> services, QString currency)
{
    showDesktopDialog(context, translate("promotions_new", QStringLiteral("Nouvelle promotion")),
                      new PromotionDialog(container, std::move(salonId), std::move(services), std::move(currency)),
                      kWidth);
}

// Reads the draft and writes only to the controls, so it can be called as often as needed. It must
// follow each change of the type, days, scope, services or expiry. Typed text needs no call, as
// nothing shown here depends on it, and the edits are left alone so that typing is not disturbed.
void PromotionDialog::refresh()
{
    const bool isCode = m_draft.type == QLatin1String("code");
    for (qsizetype i = 0; i < m_typeChips.size(); ++i)
        m_typeChips.at(i)->setChecked(kTypes.at(i) == m_draft.type);
    // A code promotion asks for the code in place of a title and has no choice of services.
    m_codeField->setVisible(isCode);
    m_titleField->setVisible(!isCode);
    m_conditionalBox->setVisible(m_draft.type == QLatin1String("conditional"));
    m_minAmountField->setCaption(translate("promotions_min_amount", QStringLiteral("Montant minimum"))
                                 + QStringLiteral(" (") + CurrencyHelper::symbol(m_currency) + QStringLiteral(")"));
    // Chip and name share an index, because the constructor made one chip per name in this order.
    for (qsizetype i = 0; i < m_dayChips.size(); ++i)
        m_dayChips.at(i)->setChecked(m_draft.days.contains(m_dayNames.at(i)));
    m_scopeBox->setVisible(!isCode);
    m_allServices->setChecked(m_draft.allServices);
    m_specificServices->setChecked(!m_draft.allServices);
    // With no services to offer, the empty chip area stays hidden even when specific services are
    // chosen.
    m_serviceChips->setVisible(!m_draft.allServices && !m_services.isEmpty());
    for (qsizetype i = 0; i < m_serviceChipList.size(); ++i)
        m_serviceChipList.at(i)->setChecked(m_draft.services.contains(EmbeddedEntry(m_services.at(i)).serviceName()));
    if (m_draft.expiry)
        m_expiryText->setText(translate("promotions_expires_on", QStringLiteral("Expire le")) + QLatin1Char(' ')
                              + m_draft.expiry->toString(QStringLiteral("dd/MM/yyyy")));
    else
        m_expiryText->setText(translate("promotions_expiry", QStringLiteral("Date d'expiration (optionnel)")));
    // The clear button is there only while a date is set.
    m_clearExpiry->setVisible(m_draft.expiry.has_value());
}

// An empty text hides the box. A new error is scrolled into view because the box stands near the
// top of the form, while the publish button that leads to it is at the bottom.
void PromotionDialog::setError(const QString &error)
{
    m_error->setText(error);
    m_errorBox->setVisible(!error.isEmpty());
    if (!error.isEmpty())
        DesktopDialog::bringIntoView(m_errorBox);
}

QCoro::Task<void> PromotionDialog::pickDate()
{
    // Becomes null if the dialog is destroyed while the calendar is open, which a plain this could
    // not tell.
    const QPointer<PromotionDialog> self(this);
    // The calendar deals in local days, so today is taken in local time too; near midnight the UTC
    // date can differ.
    const QDate today = Clock::now().toLocalTime().date();
    auto *picker = new QCalendarWidget;
    picker->setObjectName(QStringLiteral("promoExpiryPicker"));
    // Qt keeps the selected date within the limits, so they are set before it. A date chosen
    // earlier is shown again when the picker reopens.
    picker->setMinimumDate(pickerFirst(today));
    picker->setMaximumDate(pickerLast(today));
    picker->setSelectedDate(m_draft.expiry.value_or(pickerInitial(today)));
    picker->setGridVisible(false);
    picker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    picker->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    picker->setMinimumSize(380, 280);
    // Without loaded translations the calendar falls back to French, the language of the default
    // texts in this form.
    picker->setLocale(
        QLocale(AppLocalizations::current() ? AppLocalizations::current()->languageCode() : QStringLiteral("fr")));
    // A click covers the mouse and activation the Enter key. Either one closes the picker with its
    // date, so there is no separate confirm button.
    connect(picker, &QCalendarWidget::clicked, picker,
            [picker](const QDate &date) { DesktopDialog::close(picker, QVariant(date)); });
    connect(picker, &QCalendarWidget::activated, picker,
            [picker](const QDate &date) { DesktopDialog::close(picker, QVariant(date)); });
    const QString title = translate("promotions_expiry", QStringLiteral("Date d'expiration (optionnel)"));
    const std::optional<QDate> picked = co_await showDesktopDialog<QDate>(this, title, picker, 460);
    // The dialog is checked before any member is touched. Closing the picker without a date leaves
    // the earlier expiry as it was; only the clear button removes it.
    if (!self || !picked)
        co_return;
    self->m_draft.expiry = *picked;
    self->refresh();
}

QCoro::Task<void> PromotionDialog::publish()
{
    const QPointer<PromotionDialog> self(this);
    // A second click during a write ends here, before it can clear the error or start another
    // write.
    if (m_guard->isBusy())
        co_return;
    setError(QString());
    // The draft answers with a promotion or an error text. On an error nothing is written and the
    // form stays open with all its input.
    const PromotionDraft::Outcome outcome = m_draft.publish(m_salonId, cloud::Timestamp::fromDateTime(Clock::now()));
    if (!outcome.promotion) {
        setError(outcome.error);
        co_return;
    }
    const PromotionModel promotion = *outcome.promotion;
    // Taken before the wait, so the later call does not go through the dialog's member.
    state::Container *const container = &m_container;
    // A coroutine lambda keeps its captures in the lambda object, not in its own frame, so body is
    // a named local that lasts until the wait is over. It captures a copy of the promotion and not
    // the dialog, so the write can go on without it.
    const std::function<QCoro::Task<void>()> body = [promotion]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.addPromotion(promotion);
    };
    const bool written = co_await m_guard->run(body);
    // A failed write leaves the dialog open with its input, ready for another try. If the dialog
    // is gone, the provider is not invalidated from here either.
    if (!written || !self)
        co_return;
    // The provider is invalidated only after a successful write, so that reading it again can
    // include the new promotion. Closing comes last, since nothing of the dialog is used
    // afterwards.
    container->invalidate(ownerPromotionsProvider);
    DesktopDialog::close(self);
}
