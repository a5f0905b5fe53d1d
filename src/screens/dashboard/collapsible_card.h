#pragma once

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
// <name>Chevron, <name>Rows.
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

    // A row leading elsewhere at a click. Its labels are named <rowPrefix>Title,
    // <rowPrefix>Subtitle and <rowPrefix>Chevron; the row itself <rowPrefix>_<name>.
    struct Row
    {
        QString name;
        QString icon;
        QRgb iconColor;
        QRgb iconBackground;
        QString title;
        QString subtitle;
        std::function<void()> onClick;
        // What the row shows before its chevron, made with the row as parent.
        std::function<QWidget *(QWidget *row)> trailing;
    };

    bool isCollapsed() const { return m_collapsed; }

protected:
    CollapsibleCard(const Header &header, QString rowPrefix, QString collapsedPreference,
                    std::shared_ptr<settings::Preferences> preferences, QWidget *parent);

    void setTitle(const QString &title);
    void setRows(const QList<Row> &rows);
    void refresh();

private:
    void toggleCollapsed();
    QAbstractButton *addRow(const Row &row);

    std::shared_ptr<settings::Preferences> m_preferences;
    QString m_collapsedPreference;
    QString m_rowPrefix;
    bool m_collapsed = false;
    int m_rowCount = 0;
    QAbstractButton *m_header;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_chevron;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
