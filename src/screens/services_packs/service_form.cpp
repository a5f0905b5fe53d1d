/*
 * Turns a stored service entry into editable texts and choices, and turns those back into an entry
 * to store. open() fills the fields and remembers the price, duration and percentage texts it
 * produced; toEntry() compares with them to tell a number the owner changed from one merely
 * displayed. Text that can't be read becomes a default instead of an error, so canSave() has to be
 * asked before toEntry().
 */
#include "screens/services_packs/service_form.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "services/salon_lists.h"
#include "utils/app_constants.h"
#include "utils/number_input.h"

using cloud::Value;
using cloud::ValueMap;

namespace {

const QString kPaymentValue = QStringLiteral("paymentValue");

// A stored number as its field shows it: an integer as is, a real in its plain text form.
QString numberText(const Value *value, bool compact)
{
    // A missing or non-numeric value gives an empty field, not a zero.
    if (!value || !value->isNumber())
        return QString();
    if (value->type() == Value::Type::Integer)
        return QString::number(value->toInteger());
    return compact ? compactRealText(value->toDouble()) : realText(value->toDouble());
}

} // namespace

ServiceForm ServiceForm::open(const std::optional<ValueMap> &entry, const QString &salonType,
                              QList<TeamMemberModel> team)
{
    ServiceForm form;
    form.m_original = entry;
    form.team = std::move(team);
    form.categories = AppConstants::categoryNamesFor(salonType);
    // A new service, and a stored one without a duration, opens at 30 minutes.
    form.durationText = QStringLiteral("30");
    form.paymentMode = QStringLiteral("none");
    if (!entry) {
        form.category = form.categories.value(0);
    } else {
        const EmbeddedEntry stored(*entry);
        form.name = stored.text(QStringLiteral("name"), QString());
        form.priceText = numberText(stored.present(QStringLiteral("price")), false);
        if (const Value *duration = stored.present(QStringLiteral("duration")))
            form.durationText = DocumentReader::textForm(*duration);
        const QString category = stored.text(QStringLiteral("category"), QString());
        // A category that the salon's type doesn't offer is replaced by the first one offered, or
        // by an empty string when there is none. Saving then stores the replacement.
        form.category = form.categories.contains(category) ? category : form.categories.value(0);
        for (const QString &name : stored.texts(QStringLiteral("assignedMembers"))) {
            if (!form.assigned.contains(name))
                form.assigned.append(name);
        }
        form.optionsOn = stored.isTrue(QStringLiteral("isComplex"));
        form.steps = OptionSteps(stored.list(QStringLiteral("options")));
        const QString mode = stored.text(QStringLiteral("paymentMode"), QStringLiteral("none"));
        // Any other stored mode leaves the "none" set above.
        if (mode == QLatin1String("full") || mode == QLatin1String("percentage"))
            form.paymentMode = mode;
        if (stored.number(kPaymentValue).value_or(0) > 0)
            form.percentageText = numberText(stored.present(kPaymentValue), true);
    }
    // Taken once the fields are filled. A field filled after this point would differ from its
    // initial text and look edited to toEntry().
    form.m_initialPrice = form.priceText;
    form.m_initialDuration = form.durationText;
    form.m_initialPercentage = form.percentageText;
    return form;
}

void ServiceForm::turnOptionsOn()
{
    optionsOn = true;
    steps.ensureFirstStep();
}

void ServiceForm::toggleAssigned(const QString &memberName, bool assign)
{
    // Removing first keeps the list free of duplicates; assigning a member again moves the name to
    // the end.
    assigned.removeAll(memberName);
    if (assign)
        assigned.append(memberName);
}

bool ServiceForm::priceIsValid() const
{
    return priceText.trimmed().isEmpty() || parseAmount(priceText).has_value();
}

bool ServiceForm::canSave() const
{
    return !name.trimmed().isEmpty() && priceIsValid();
}

ValueMap ServiceForm::toEntry() const
{
    const EmbeddedEntry stored(m_original.value_or(ValueMap()));
    // True when an entry is being edited, the text is as it opened and the old entry has the key.
    // The last condition is what lets the callers dereference stored.present(). An untouched "30"
    // with no stored duration fails it and is parsed like typed text.
    const auto unchanged = [this](const QString &text, const QString &initial, const QString &key) {
        return m_original && text == initial && EmbeddedEntry(*m_original).present(key);
    };

    ValueMap changes;
    changes.insert(QStringLiteral("name"), name.trimmed());
    // The stored value is copied, not read back from its text: an integer 25 opens as "25" and,
    // left alone, is saved as the same integer.
    if (unchanged(priceText, m_initialPrice, QStringLiteral("price")))
        changes.insert(QStringLiteral("price"), *stored.present(QStringLiteral("price")));
    else
        changes.insert(QStringLiteral("price"), parseAmount(priceText).value_or(0.0));
    // A changed text that the parser rejects is saved as 30.
    if (unchanged(durationText, m_initialDuration, QStringLiteral("duration")))
        changes.insert(QStringLiteral("duration"), *stored.present(QStringLiteral("duration")));
    else
        changes.insert(QStringLiteral("duration"),
                       parseSignedWholeNumber(durationText, input_limits::kMaxDurationMinutes).value_or(30));
    changes.insert(QStringLiteral("category"), category);

    QStringList members;
    for (const QString &memberName : assigned) {
        // Names that no longer match a team member are dropped. With an empty team there is
        // nothing to check against, so all of them are kept.
        const bool known = std::any_of(team.begin(), team.end(),
                                       [&memberName](const TeamMemberModel &m) { return m.name == memberName; });
        if (team.isEmpty() || known)
            members.append(memberName);
    }
    changes.insert(QStringLiteral("assignedMembers"), toValueList(members));
    changes.insert(QStringLiteral("paymentMode"), paymentMode);

    // Keys to take out of the old entry. Leaving them out of changes isn't enough, because an edit
    // keeps the keys it isn't told about.
    QStringList dropped;
    if (paymentMode != QLatin1String("percentage"))
        dropped.append(kPaymentValue);
    else if (unchanged(percentageText, m_initialPercentage, kPaymentValue) && !percentageText.isEmpty())
        changes.insert(kPaymentValue, *stored.present(kPaymentValue));
    else
        changes.insert(kPaymentValue, parseDecimal(percentageText, input_limits::kMaxAmount).value_or(0.0));

    // Options switched on without a single step are saved as switched off.
    if (optionsOn && !steps.isEmpty()) {
        changes.insert(QStringLiteral("isComplex"), true);
        changes.insert(QStringLiteral("options"), steps.toList());
    } else {
        dropped << QStringLiteral("isComplex") << QStringLiteral("options");
    }
    return SalonLists::edited(m_original.value_or(ValueMap()), changes, dropped);
}
