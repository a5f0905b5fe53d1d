#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Refuses to go on with an installation older than the cloud allows: it only offers the
// download page, for the rest of the run.
class ForceUpdateScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 440;

    explicit ForceUpdateScreen(QWidget *parent = nullptr);

private:
    void openDownload();

    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_download;
};
