#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class AgendaColumns;

// What assistive tools see of the grid: one pressable element per block, named as the block,
// in the grid's order of blocks.
class AgendaColumnsAccessible : public QAccessibleWidget
{
public:
    explicit AgendaColumnsAccessible(AgendaColumns *columns);
    ~AgendaColumnsAccessible() override;

    // Lets the grid's elements be found; once per application.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    class Block;
    AgendaColumns *columns() const;

    // Made on demand, by index: the index keeps its meaning from one day to the next.
    mutable QHash<int, QAccessible::Id> m_blocks;
};
