#pragma once

#include "platform/cloud/value.h"

#include <QString>

// The option steps of one opening of the service editor: a copy of the entry's `options` that
// the owner edits and that reaches the salon only when the editor saves. Steps and choices are
// addressed by their position in the stored lists; elements that are not maps are kept where
// they are and never shown. Keys that the editor does not know stay as they came.
class OptionSteps
{
public:
    enum class ChoiceKind { Editable, Gallery, Custom };

    explicit OptionSteps(cloud::ValueList steps = {});

    bool isEmpty() const { return m_steps.isEmpty(); }
    qsizetype size() const { return m_steps.size(); }
    bool isStep(qsizetype step) const;
    cloud::ValueMap step(qsizetype step) const;
    // The step's choices; none when it has no list.
    cloud::ValueList choices(qsizetype step) const;
    static ChoiceKind kindOf(const cloud::Value &choice);

    // The first step when there is none: "step1", no name, no choice.
    void ensureFirstStep();
    // Identifiers: "step" and "c" followed by the given milliseconds.
    void addStep(qint64 millis);
    void removeStep(qsizetype step);
    void setStepLabel(qsizetype step, const QString &label);
    void addChoice(qsizetype step, qint64 millis);
    void removeChoice(qsizetype step, qsizetype choice);
    void setChoiceLabel(qsizetype step, qsizetype choice, const QString &label);
    void setChoiceModifier(qsizetype step, qsizetype choice, const QString &key, qint64 value);

    // The steps as they are saved: every shown step holds a `choices` list.
    cloud::ValueList toList() const;

private:
    void editStep(qsizetype step, const cloud::ValueMap &changes);
    void editChoice(qsizetype step, qsizetype choice, const cloud::ValueMap &changes);

    cloud::ValueList m_steps;
};
