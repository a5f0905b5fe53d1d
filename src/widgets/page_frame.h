#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The frame of a page: a borderless scroll area holding the page, on the page background, with
// its content in a padded column. Named "<name>Scroll", the page "<name>Page".
class PageFrame : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr QMargins kColumnMargins{28, 24, 28, 28};

    PageFrame(const QString &name, int spacing, QWidget *parent = nullptr);

    // Gives `widget` the page background, for a page that scrolls by other means.
    static void paintBackground(QWidget *widget);
    // A frame filling the whole of `screen`.
    static PageFrame *fill(QWidget *screen, const QString &name, int spacing);

    QWidget *page() const { return m_page; }
    QVBoxLayout *column() const { return m_column; }

private:
    QWidget *m_page;
    QVBoxLayout *m_column;
};
