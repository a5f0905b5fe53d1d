#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace sidebar_detail {
class SidebarEntry;
} // namespace sidebar_detail

namespace ui {
class ElidedLabel;
}

// The main window's column of page entries: thirteen main pages, then card payments,
// settings and sign-out at the bottom. It only reports choices; the main window decides.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kMainEntryCount = 13;
    static constexpr int kSettingsIndex = 13;
    static constexpr int kPaymentsIndex = 14;

    explicit Sidebar(QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    void setUserName(const QString &name);
    QString userName() const { return m_userName; }
    // The thirteen main entries, which scroll when the window is too low for them.
    QScrollArea *mainList() const;

Q_SIGNALS:
    void pageChosen(int index);
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QLabel *m_appName;
    ui::ElidedLabel *m_userLine;
    QScrollArea *m_scroll = nullptr;
    QList<sidebar_detail::SidebarEntry *> m_mainEntries;
    sidebar_detail::SidebarEntry *m_payments;
    sidebar_detail::SidebarEntry *m_settings;
    sidebar_detail::SidebarEntry *m_signOut;
    QString m_userName;
    int m_selectedIndex = 0;
};
