/*
 * Draws one card per option step and sends every edit straight into the OptionSteps it was given
 * by reference. Handlers capture the stored positions of their step and choice, which stay right
 * only until something is added or removed; such handlers therefore change the steps first and
 * call rebuild next, which replaces all the cards. Typing changes no position, so it skips the
 * rebuild and the field keeps its focus. A change made to the steps from outside shows only after
 * rebuild is called.
 */
#include "screens/services_packs/option_steps_editor.h"

#include "models/embedded_entry.h"
#include "platform/clock.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "screens/services_packs/option_steps.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/number_input.h"
#include "widgets/form_field.h"
#include "widgets/icon_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using cloud::Value;
using cloud::ValueMap;

namespace {

// Opaque colours, written as 0xAARRGGBB.
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kPurple = 0xFF7C3AED;
constexpr QRgb kPalePurple = 0xFFF5F3FF;
constexpr QRgb kBrightGreen = 0xFF16A34A;
constexpr QRgb kPaleBrightGreen = 0xFFF0FDF4;

// Gives a modifier as the text its field starts with. A missing value or one that is not a number
// shows as "0"; integers are printed digit by digit, without passing through a double, and reals
// take the compact form.
QString modifierText(const ValueMap &choice, const QString &key)
{
    const Value *value = EmbeddedEntry(choice).present(key);
    if (!value || !value->isNumber())
        return QStringLiteral("0");
    return value->type() == Value::Type::Integer ? QString::number(value->toInteger())
                                                 : compactRealText(value->toDouble());
}

QLabel *iconLabel(const QString &icon, QRgb color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size));
    label->setFixedSize(size, size);
    return label;
}

QPushButton *textButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button =
        new QPushButton(MaterialIcon::icon(QStringLiteral("add"), AppTheme::scheme().primary, 18), text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A compact field for a signed whole number: icon, "± " and the number.
QWidget *modifierField(const QString &objectName, const QString &icon, const QString &text, const QString &label,
                       QLineEdit **edit, QWidget *parent)
{
    // Made without a parent, because the FormField below receives it as its content; the parts
    // inside are children of the box.
    auto *box = new QFrame;
    box->setObjectName(objectName + QStringLiteral("Box"));
    // The rule names this one object, since a plain QFrame selector would also match the labels
    // inside, QLabel being a QFrame, and draw a border around each.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 8px; }")
                           .arg(box->objectName(), QColor::fromRgba(kBorder).name()));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(iconLabel(icon, kGrey, 16, box));
    // The sign is a label of its own, so the field's text holds nothing but the number and can be
    // parsed as it stands.
    QLabel *sign = ui::plainLabel(objectName + QStringLiteral("Sign"), AppFonts::text(13), kGrey, box);
    sign->setText(QStringLiteral("± "));
    row->addWidget(sign);
    *edit = new QLineEdit(text, box);
    (*edit)->setObjectName(objectName);
    (*edit)->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    (*edit)->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 6px 2px; }"));
    // Takes the remaining width, while the icon and the sign keep their own size.
    row->addWidget(*edit, 1);
    auto *field = new FormField(objectName + QStringLiteral("Field"), box, parent);
    field->setCaption(label);
    return field;
}

} // namespace

// Keeps a reference to the steps, not a copy, so edits are in the caller's object at once and
// there is nothing to collect at the end.
OptionStepsEditor::OptionStepsEditor(OptionSteps &steps, QString currency, QWidget *parent)
    : QWidget(parent), m_steps(steps), m_currency(std::move(currency)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("optionStepsEditor"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    QPushButton *addStep = textButton(QStringLiteral("addStepButton"),
                                      translate("salon_add_step", QStringLiteral("Ajouter une étape")), this);
    // The step must exist before the rebuild, which reads only the working steps.
    connect(addStep, &QPushButton::clicked, this, [this] {
        m_steps.addStep(nextMillis());
        rebuild();
    });
    // Placed before the first rebuild, while the column is empty. Cards are later inserted in
    // front of it, so the button stays below the last one.
    m_column->addWidget(addStep, 0, Qt::AlignLeading);
    rebuild();
}

qint64 OptionStepsEditor::nextMillis()
{
    // Two clicks in the same millisecond would otherwise give equal identifiers: with a clock of
    // 1000 and a last value of 1000 the result is 1001. The same rule covers a clock that is set
    // back. Steps and choices draw from this one counter.
    m_lastMillis = std::max(Clock::now().toMSecsSinceEpoch(), m_lastMillis + 1);
    return m_lastMillis;
}

void OptionStepsEditor::rebuild()
{
    // The old cards go later: the button that asked for the change is one of their children.
    for (QWidget *card : std::as_const(m_cards)) {
        // Deletion waits for the event loop, so the old card has to leave the layout and be hidden
        // now. Left in the layout, it would shift the insert positions below and show beside its
        // replacement.
        m_column->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // The number shown counts only real steps, while step is the stored position. For a list of
    // map, text, map the cards are numbered 1 and 2 but edit positions 0 and 2.
    int number = 0;
    for (qsizetype step = 0; step < m_steps.size(); ++step) {
        if (!m_steps.isStep(step))
            continue;
        QWidget *card = stepCard(step, ++number);
        // The count of cards made so far is the next free place in front of the add button: the
        // first card goes to 0, the second to 1.
        m_column->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
}

// Builds a card from top to bottom: the header with number, name and delete button, then the
// choices in stored order, then the button that adds a choice. The number is only for show and for
// the object name; all edits use step.
QWidget *OptionStepsEditor::stepCard(qsizetype step, int number)
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("optionStep_%1").arg(number));
    // Bound to the card's object name, so that the frames and labels inside do not take over the
    // border.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                            .arg(card->objectName(), QColor::fromRgba(kBorder).name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 8, 10);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    QLabel *badge = ui::plainLabel(QStringLiteral("stepNumber"), AppFonts::text(12, QFont::Bold), 0xFFFFFFFF, card);
    badge->setText(QString::number(number));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(24, 24);
    // A radius of 12 on the 24 by 24 badge makes it a circle.
    ui::showRoundedFill(badge, QColor::fromRgba(AppTheme::kSeed), 12);
    header->addWidget(badge);
    auto *name = new QLineEdit(EmbeddedEntry(m_steps.step(step)).text(QStringLiteral("label"), QString()), card);
    name->setObjectName(QStringLiteral("stepNameField"));
    name->setPlaceholderText(translate("salon_step_name", QStringLiteral("Nom de l'étape")));
    name->setAccessibleName(name->placeholderText());
    name->setFont(AppFonts::text(14, QFont::DemiBold));
    name->setStyleSheet(
        QStringLiteral("QLineEdit, QLineEdit:focus { border: none; background: transparent; padding: 4px; }"));
    // textEdited fires for the user's typing and not for text set by code. The captured step stays
    // valid because each addition or removal replaces this field.
    connect(name, &QLineEdit::textEdited, this,
            [this, step](const QString &text) { m_steps.setStepLabel(step, text); });
    header->addWidget(name, 1);
    QToolButton *remove = iconButton(QStringLiteral("stepRemoveButton"), QStringLiteral("delete_outline"), kRed,
                                     translate("common_delete", QStringLiteral("Supprimer")), card);
    // The rebuild also discards the card that holds this button, which is why rebuild defers
    // deletion: the click is still being delivered here.
    connect(remove, &QToolButton::clicked, this, [this, step] {
        m_steps.removeStep(step);
        rebuild();
    });
    header->addWidget(remove);
    column->addLayout(header);

    // A copy taken for this drawing; handlers never write to it but go back to m_steps by
    // position.
    const cloud::ValueList choices = m_steps.choices(step);
    for (qsizetype choice = 0; choice < choices.size(); ++choice) {
        const Value &value = choices.at(choice);
        // Skipped elements still advance the index, so the choices after them keep their stored
        // positions.
        if (value.type() != Value::Type::Map)
            continue;
        const EmbeddedEntry entry(value.toMap());
        // Trimmed, so that a label of spaces counts as empty and the general titles below step in.
        const QString label = entry.text(QStringLiteral("label"), QString()).trimmed();
        switch (OptionSteps::kindOf(value)) {
        case OptionSteps::ChoiceKind::Editable: column->addWidget(editableChoice(step, choice, card)); break;
        case OptionSteps::ChoiceKind::Gallery: {
            // The badge text serves twice: as the title when the choice has no label, and as the
            // start of the subtitle, which reads "Galerie de designs (3) · géré sur l'app mobile"
            // for three items when the French texts apply.
            const QString gallery = translate("salon_service_gallery_badge", QStringLiteral("Galerie de designs"));
            const QString subtitle = gallery
                + QStringLiteral(" (%1) · ").arg(entry.list(QStringLiteral("galleryItems")).size())
                + translate("salon_service_managed_mobile", QStringLiteral("géré sur l'app mobile"));
            column->addWidget(lockedChoice(true, label.isEmpty() ? gallery : label, subtitle, card));
            break;
        }
        case OptionSteps::ChoiceKind::Custom:
            column->addWidget(lockedChoice(
                false,
                label.isEmpty() ? translate("salon_service_custom_choice", QStringLiteral("Choix personnalisé"))
                                : label,
                translate("salon_service_managed_mobile", QStringLiteral("géré sur l'app mobile")), card));
            break;
        }
    }

    QPushButton *addChoice = textButton(QStringLiteral("addChoiceButton"),
                                        translate("salon_add_choice", QStringLiteral("Ajouter un choix")), card);
    // The new choice has an empty name and both modifiers at 0. It goes to the end of the stored
    // list, so it appears right above this button, and positions of earlier choices do not change.
    connect(addChoice, &QPushButton::clicked, this, [this, step] {
        m_steps.addChoice(step, nextMillis());
        rebuild();
    });
    column->addWidget(addChoice, 0, Qt::AlignLeading);
    return card;
}

QWidget *OptionStepsEditor::editableChoice(qsizetype step, qsizetype choice, QWidget *parent)
{
    // Expects a position inside the list that holds a map; the loop in stepCard has checked both
    // before it calls.
    const ValueMap entry = m_steps.choices(step).at(choice).toMap();
    auto *box = new QWidget(parent);
    // Named by the stored position, counted from 0, unlike the step cards, whose names use the
    // shown number from 1.
    box->setObjectName(QStringLiteral("editableChoice_%1").arg(choice));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *nameRow = new QHBoxLayout;
    auto *name = new QLineEdit(EmbeddedEntry(entry).text(QStringLiteral("label"), QString()), box);
    name->setObjectName(QStringLiteral("choiceNameField"));
    name->setPlaceholderText(translate("salon_choice_name", QStringLiteral("Nom du choix")));
    name->setAccessibleName(name->placeholderText());
    connect(name, &QLineEdit::textEdited, this,
            [this, step, choice](const QString &text) { m_steps.setChoiceLabel(step, choice, text); });
    nameRow->addWidget(name, 1);
    QToolButton *remove = iconButton(QStringLiteral("choiceRemoveButton"), QStringLiteral("close"), kGrey,
                                     translate("common_delete", QStringLiteral("Supprimer")), box);
    // Later choices of the step move down by one position after this, so their captured indexes
    // are renewed by the rebuild.
    connect(remove, &QToolButton::clicked, this, [this, step, choice] {
        m_steps.removeChoice(step, choice);
        rebuild();
    });
    nameRow->addWidget(remove);
    column->addLayout(nameRow);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(10);
    // Both are filled in by modifierField through its pointer argument, so the fields must be
    // built before bind connects them.
    QLineEdit *price = nullptr;
    QLineEdit *duration = nullptr;
    numbers->addWidget(modifierField(QStringLiteral("choicePrice"), QStringLiteral("payments"),
                                     modifierText(entry, QStringLiteral("priceModifier")),
                                     translate("common_price", QStringLiteral("Prix")) + QStringLiteral(" (")
                                         + CurrencyHelper::symbol(m_currency) + QStringLiteral(")"),
                                     &price, box),
                       1);
    numbers->addWidget(modifierField(QStringLiteral("choiceDuration"), QStringLiteral("schedule"),
                                     modifierText(entry, QStringLiteral("durationModifier")),
                                     translate("salon_service_duration", QStringLiteral("Durée (min)")), &duration,
                                     box),
                       1);
    // Connects a number field to one modifier key of this choice. Text that gives no number within
    // the parser's rules for the limit stores 0, yet the field keeps what was typed until the next
    // rebuild shows the stored value. A stored real such as 2.5 is left alone until its field is
    // edited; from then on the value is a whole number.
    const auto bind = [this, step, choice](QLineEdit *edit, const QString &key, qint64 limit) {
        connect(edit, &QLineEdit::textEdited, this, [this, step, choice, key, limit](const QString &text) {
            m_steps.setChoiceModifier(step, choice, key, parseSignedWholeNumber(text, limit).value_or(0));
        });
    };
    bind(price, QStringLiteral("priceModifier"), qint64(input_limits::kMaxAmount));
    bind(duration, QStringLiteral("durationModifier"), input_limits::kMaxDurationMinutes);
    column->addLayout(numbers);
    return box;
}

// Shows a choice that can only be looked at: no handler is connected, and OptionSteps refuses to
// edit or remove these kinds too. Deleting the whole step still removes it.
QWidget *OptionStepsEditor::lockedChoice(bool gallery, const QString &title, const QString &subtitle, QWidget *parent)
{
    // One accent colour for the icon, the subtitle and the lock; the title keeps the normal text
    // colour.
    const QRgb color = gallery ? kPurple : kBrightGreen;
    auto *box = new QFrame(parent);
    box->setObjectName(gallery ? QStringLiteral("galleryChoice") : QStringLiteral("customChoice"));
    ui::showRoundedFill(box, QColor::fromRgba(gallery ? kPalePurple : kPaleBrightGreen), 10);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(
        iconLabel(gallery ? QStringLiteral("photo_library") : QStringLiteral("local_fire_department"), color, 20, box));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel =
        ui::plainLabel(QStringLiteral("lockedChoiceTitle"), AppFonts::text(13, QFont::DemiBold), kText, box);
    titleLabel->setText(title);
    QLabel *subtitleLabel = ui::plainLabel(QStringLiteral("lockedChoiceSubtitle"), AppFonts::text(12), color, box);
    subtitleLabel->setText(subtitle);
    // The subtitle joins several translated parts and may be long, so it wraps instead of widening
    // the card.
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The stretch lets the texts take the spare width and pushes the lock to the far end of the
    // row.
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(QStringLiteral("lock"), color, 16, box));
    return box;
}
