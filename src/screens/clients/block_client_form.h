#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class DesktopDialog;
class QLineEdit;
class QPushButton;
class WriteGuard;

// The content of the "Bloquer un client" dialog: an optional name and the phone to block.
// "Bloquer" adds the entry to the salon's blacklist and closes the dialog; a blank phone adds
// nothing, and a failed write leaves the dialog open with what was typed.
class BlockClientForm : public QWidget
{
    Q_OBJECT
public:
    explicit BlockClientForm(QString salonId, QWidget *parent = nullptr);

    // The dialog around the form, with its two actions.
    static DesktopDialog *dialog(const QString &salonId);

private:
    QCoro::Task<> block();

    QString m_salonId;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QPushButton *m_blockButton = nullptr;
    WriteGuard *m_guard;
};
