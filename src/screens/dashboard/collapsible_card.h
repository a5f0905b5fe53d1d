#pragma once

#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace settings {
class Preferences;
}

// A dashboard card of rows under a header with an icon, a title and the number of rows. Takes
// no room without rows; folds at a click on its header, and remembers that in the preferences.
// Its parts are named after the card: <name>Frame, <name>Header, <name>Title, <name>Badge,
// <name>Chevron, <name>Rows. Rows are built only while the card is open, and a row already on
// show keeps its widgets when a new list names it again.
class CollapsibleCard : public QWidget
{
    Q_OBJECT
public:
    struct Header
    {
        QString name;
        QString icon;
        QRgb iconColor;
        QRgb iconBackground;
        QRgb badgeColor;
    };

    // A row leading elsewhere at a click, known by its name from one list to the next. Its
    // labels are named <rowPrefix>Title, <rowPrefix>Subtitle and <rowPrefix>Chevron; the row
    // itself <rowPrefix>_<name>.
    struct Row
    {
        QString name;
        QString icon;
        QRgb iconColor;
        QRgb iconBackground;
        QString title;
        QString subtitle;
        std::function<void()> onClick;
        // What the row shows before its chevron, made once, with the row as parent.
        std::function<QWidget *(QWidget *row)> trailing;
    };

    bool isCollapsed() const { return m_collapsed; }

protected:
    CollapsibleCard(const Header &header, QString rowPrefix, QString collapsedPreference,
                    std::shared_ptr<settings::Preferences> preferences, QWidget *parent);

    void setTitle(const QString &title);
    void setRows(QList<Row> rows);
    void refresh();

private:
    class RowView;

    void toggleCollapsed();
    // Brings the row widgets in line with the list: kept by name, new ones built, the others
    // removed, then laid out in the list's order.
    void showRows();

    std::shared_ptr<settings::Preferences> m_preferences;
    QString m_collapsedPreference;
    QString m_rowPrefix;
    bool m_collapsed = false;
    QList<Row> m_list;
    // The list changed since the rows were last brought in line with it.
    bool m_rowsDue = false;
    QHash<QString, RowView *> m_rowViews;
    QList<QWidget *> m_dividers;
    QAbstractButton *m_header;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_chevron;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
