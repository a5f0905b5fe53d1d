/*
 * Holds the working list of option steps and applies each edit by rebuilding the map that changed
 * and putting it back at its position. Edits of a choice go through the copy that choices()
 * returns, then through editStep, which writes the whole list into the step. Positions outside the
 * lists and elements of the wrong kind make the edits do nothing, so callers need no checks of
 * their own. Positions shift after a removal, so those held by a caller are then out of date.
 */
#include "screens/services_packs/option_steps.h"

#include "models/embedded_entry.h"
#include "services/salon_lists.h"

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

const QString kChoices = QStringLiteral("choices");

ValueMap emptyStep(const QString &id)
{
    return ValueMap{{QStringLiteral("id"), id}, {QStringLiteral("label"), QString()}, {kChoices, ValueList()}};
}

} // namespace

OptionSteps::OptionSteps(ValueList steps) : m_steps(std::move(steps))
{
    // A step without choices gets an empty list, saved with it.
    for (Value &step : m_steps) {
        // Only a missing list is filled in; a step that already has choices is not touched, and
        // neither is an element that is not a map.
        if (step.type() == Value::Type::Map && !EmbeddedEntry(step.toMap()).present(kChoices))
            step = SalonLists::edited(step.toMap(), ValueMap{{kChoices, ValueList()}});
    }
}

bool OptionSteps::isStep(qsizetype step) const
{
    return step >= 0 && step < m_steps.size() && m_steps.at(step).type() == Value::Type::Map;
}

ValueMap OptionSteps::step(qsizetype step) const
{
    return isStep(step) ? m_steps.at(step).toMap() : ValueMap();
}

ValueList OptionSteps::choices(qsizetype step) const
{
    // For a position that is no step, the empty map gives an empty list, and the range checks in
    // removeChoice and editChoice then stop there.
    return EmbeddedEntry(this->step(step)).list(kChoices);
}

OptionSteps::ChoiceKind OptionSteps::kindOf(const Value &choice)
{
    // A choice that is not a map counts as editable, so removeChoice may drop it, while editChoice
    // tests the type itself before it changes anything.
    if (choice.type() != Value::Type::Map)
        return ChoiceKind::Editable;
    const EmbeddedEntry entry(choice.toMap());
    // Gallery is tested first and wins when an entry carries both marks.
    if (entry.isTrue(QStringLiteral("isGallery")))
        return ChoiceKind::Gallery;
    if (entry.isTrue(QStringLiteral("isCustom")))
        return ChoiceKind::Custom;
    return ChoiceKind::Editable;
}

void OptionSteps::ensureFirstStep()
{
    // Looks at the stored size, so a list that holds only elements that are not maps gets no first
    // step.
    if (m_steps.isEmpty())
        m_steps.append(emptyStep(QStringLiteral("step1")));
}

void OptionSteps::addStep(qint64 millis)
{
    m_steps.append(emptyStep(QStringLiteral("step%1").arg(millis)));
}

void OptionSteps::removeStep(qsizetype step)
{
    // Checks the range only, unlike the edits, so an element that is not a map can be removed too.
    if (step >= 0 && step < m_steps.size())
        m_steps.removeAt(step);
}

void OptionSteps::setStepLabel(qsizetype step, const QString &label)
{
    editStep(step, ValueMap{{QStringLiteral("label"), label}});
}

void OptionSteps::addChoice(qsizetype step, qint64 millis)
{
    // Needed before the append: choices() would give an empty list for a bad position and hide the
    // mistake until editStep.
    if (!isStep(step))
        return;
    ValueList list = choices(step);
    list.append(ValueMap{{QStringLiteral("id"), QStringLiteral("c%1").arg(millis)},
                         {QStringLiteral("label"), QString()},
                         {QStringLiteral("priceModifier"), qint64(0)},
                         {QStringLiteral("durationModifier"), qint64(0)}});
    editStep(step, ValueMap{{kChoices, list}});
}

void OptionSteps::removeChoice(qsizetype step, qsizetype choice)
{
    ValueList list = choices(step);
    // Gallery and custom choices are refused here as well, not just left without a button in the
    // editor.
    if (choice < 0 || choice >= list.size() || kindOf(list.at(choice)) != ChoiceKind::Editable)
        return;
    list.removeAt(choice);
    editStep(step, ValueMap{{kChoices, list}});
}

void OptionSteps::setChoiceLabel(qsizetype step, qsizetype choice, const QString &label)
{
    editChoice(step, choice, ValueMap{{QStringLiteral("label"), label}});
}

void OptionSteps::setChoiceModifier(qsizetype step, qsizetype choice, const QString &key, qint64 value)
{
    editChoice(step, choice, ValueMap{{key, value}});
}

ValueList OptionSteps::toList() const
{
    return m_steps;
}

void OptionSteps::editStep(qsizetype step, const ValueMap &changes)
{
    if (isStep(step))
        m_steps[step] = SalonLists::edited(m_steps.at(step).toMap(), changes);
}

void OptionSteps::editChoice(qsizetype step, qsizetype choice, const ValueMap &changes)
{
    ValueList list = choices(step);
    if (choice < 0 || choice >= list.size() || list.at(choice).type() != Value::Type::Map
        || kindOf(list.at(choice)) != ChoiceKind::Editable)
        return;
    // Merges the changes into the existing map instead of building a new one, so that the choice's
    // other keys survive.
    list[choice] = SalonLists::edited(list.at(choice).toMap(), changes);
    editStep(step, ValueMap{{kChoices, list}});
}
