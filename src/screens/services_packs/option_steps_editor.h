#pragma once

#include <QList>
#include <QWidget>

class OptionSteps;
class QVBoxLayout;

// The step cards of the service editor. Typing goes straight into the working steps and leaves
// the fields as they are (focus, cursor, selection); only adding, removing or moving a step or a
// choice draws the cards again.
class OptionStepsEditor : public QWidget
{
    Q_OBJECT
public:
    // steps outlives the editor; currency gives the price fields' symbol.
    OptionStepsEditor(OptionSteps &steps, QString currency, QWidget *parent = nullptr);

    // Draws every card again from the working steps.
    void rebuild();
    // "step" / "c" identifiers: the clock's milliseconds, always above the last one given.
    qint64 nextMillis();

private:
    QWidget *stepCard(qsizetype step, int number);
    QWidget *editableChoice(qsizetype step, qsizetype choice, QWidget *parent);
    QWidget *lockedChoice(bool gallery, const QString &title, const QString &subtitle, QWidget *parent);

    OptionSteps &m_steps;
    QString m_currency;
    QVBoxLayout *m_column;
    QList<QWidget *> m_cards;
    qint64 m_lastMillis = 0;
};
