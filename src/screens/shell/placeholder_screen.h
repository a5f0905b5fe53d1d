#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A page of the main window that is not built yet: its title on the page background.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    PlaceholderScreen(const char *titleKey, QString frenchTitle, QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title;
};
