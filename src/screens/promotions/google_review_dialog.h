#pragma once

#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class WriteGuard;

// The review reward's settings: the discount offered and the link to the salon's review page.
// Opened to switch the reward on, it refuses an empty link.
class GoogleReviewDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;

    GoogleReviewDialog(QString salonId, cloud::ValueMap stored, bool forceEnable, QWidget *parent = nullptr);

    static void open(QWidget *context, QString salonId, cloud::ValueMap stored, bool forceEnable);

private:
    QCoro::Task<void> save();

    QString m_salonId;
    cloud::ValueMap m_stored;
    bool m_forceEnable;
    WriteGuard *m_guard;
    QWidget *m_errorBox;
    QLabel *m_error;
    QLineEdit *m_percent;
    QLineEdit *m_link;
};
