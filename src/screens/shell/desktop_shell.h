#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QStackedWidget;
class Sidebar;

namespace state {
class Container;
}

// The main window's content once an owner is signed in: the sidebar and the page area, one
// page shown at a time. A page is made on its first visit and then kept, with its state,
// until sign-out. Pages ask for another page through desktopNavProvider.
class DesktopShell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 15;

    explicit DesktopShell(state::Container &container, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    // The page of index, or null while it has never been visited.
    QWidget *page(int index) const;
    Sidebar *sidebar() const { return m_sidebar; }
    // One step of what a shell waiting hidden can do ahead of its showing, each small enough
    // to leave the event loop free between them: its first page built, then the sidebar and
    // that page painted off screen. False once nothing is left to do.
    bool prepareStep();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void select(int index);
    void onPageRequest(const std::optional<int> &request);
    void showUserName();
    void confirmSignOut();
    QCoro::Task<void> runSignOutConfirmation();

    state::Container &m_container;
    Sidebar *m_sidebar;
    QStackedWidget *m_pages;
    QList<QPointer<QWidget>> m_built;
    QSet<int> m_visited;
    int m_selectedIndex = 0;
    int m_paintedAhead = 0;
};
