#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class StatisticsRow;

// The content of a card with a ranked list: an optional header over the rows, or an empty
// text. Rows are made when first needed and filled again with each computation, so a new
// value of the sources costs no new widgets.
class StatisticsList : public QWidget
{
    Q_OBJECT
public:
    using Make = std::function<StatisticsRow *(QWidget *parent)>;
    using Fill = std::function<void(StatisticsRow *row, int index)>;

    StatisticsList(const QString &objectName, Make make, QWidget *header = nullptr, QWidget *parent = nullptr);

    // Makes rows up to `count`, hidden and styled, ahead of the figures: the first showRows then
    // only fills and shows them.
    void prepareRows(int count);
    // `count` rows, each filled by `fill`; with none, the header goes and `emptyText` shows.
    void showRows(int count, const Fill &fill, const QString &emptyText);
    int shownRows() const { return m_shown; }

private:
    Make m_make;
    QWidget *m_header;
    QLabel *m_empty;
    QVBoxLayout *m_layout;
    QList<StatisticsRow *> m_rows;
    int m_shown = 0;
};
