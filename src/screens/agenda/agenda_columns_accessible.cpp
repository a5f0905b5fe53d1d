/*
 * Gives each block of the grid an accessible element, though blocks are only drawn and have no
 * widgets. Qt's factory makes one AgendaColumnsAccessible for the grid; that one makes a Block
 * when an index is first asked for and registers it with Qt under an id kept in m_blocks. A Block
 * holds just the grid and an index and reads name, place and focus from the grid at each call, so
 * it follows a change of day without being told.
 */
#include "screens/agenda/agenda_columns_accessible.h"

#include "screens/agenda/agenda_columns.h"

#include <QPointer>
#include <QWindow>

// One block of the grid; pressing it opens what a click opens.
class AgendaColumnsAccessible::Block : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    Block(AgendaColumns *columns, int index) : m_columns(columns), m_index(index) {}

    // A Block outlives the day it was made for: index 5 is invalid while the day has three blocks
    // and valid again with six. The reads of blocks()[m_index] below depend on this check.
    bool isValid() const override { return m_columns && m_index < m_columns->blocks().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_columns ? m_columns->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_columns.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? m_columns->blocks()[m_index].accessibleName() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = m_columns->blocks()[m_index].geometry();
        return QRect(m_columns->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // focusedBlock() counts only while the grid itself has the keyboard focus.
        state.focused = isValid() && m_columns->hasFocus() && m_columns->focusedBlock() == m_index;
        state.invisible = !isValid() || !m_columns->isVisible();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && isValid())
            m_columns->activateBlock(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<AgendaColumns> m_columns;
    int m_index;
};

AgendaColumnsAccessible::AgendaColumnsAccessible(AgendaColumns *columns)
    : QAccessibleWidget(columns, QAccessible::Grouping)
{}

// A Block has no QObject whose end would make Qt drop it, so the registered elements are released
// here.
AgendaColumnsAccessible::~AgendaColumnsAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_blocks))
        QAccessible::deleteAccessibleInterface(id);
}

void AgendaColumnsAccessible::install()
{
    // The initializer of a static runs once, so a repeated call adds no second factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *columns = qobject_cast<AgendaColumns *>(object);
            // Null for another class leaves the object to Qt's other factories.
            return columns ? new AgendaColumnsAccessible(columns) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

AgendaColumns *AgendaColumnsAccessible::columns() const
{
    return static_cast<AgendaColumns *>(widget());
}

int AgendaColumnsAccessible::childCount() const
{
    return int(columns()->blocks().size());
}

QAccessibleInterface *AgendaColumnsAccessible::child(int index) const
{
    // childAt relies on this check: blockAt gives -1 where there is no block.
    if (index < 0 || index >= childCount())
        return nullptr;
    // One Block per index, so that asking again gives the same interface, which indexOfChild
    // compares by address.
    auto found = m_blocks.constFind(index);
    if (found == m_blocks.constEnd())
        found = m_blocks.insert(index, QAccessible::registerAccessibleInterface(new Block(columns(), index)));
    return QAccessible::accessibleInterface(*found);
}

int AgendaColumnsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto block = m_blocks.cbegin(); block != m_blocks.cend(); ++block) {
        // An element kept from a fuller day is still found here but has no place among the current
        // blocks, hence -1.
        if (QAccessible::accessibleInterface(block.value()) == child)
            return block.key() < childCount() ? block.key() : -1;
    }
    return -1;
}

QAccessibleInterface *AgendaColumnsAccessible::childAt(int x, int y) const
{
    return child(columns()->blockAt(columns()->mapFromGlobal(QPoint(x, y))));
}
