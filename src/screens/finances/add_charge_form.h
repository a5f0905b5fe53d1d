#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WriteGuard;

// The add dialog's content: category, type, description and amount of a new charge of the
// month shown. A refused input shows its message in a red box; a saved charge closes the dialog.
class AddChargeForm : public QWidget
{
    Q_OBJECT
public:
    AddChargeForm(QString salonId, int month, int year, const QString &currency, QWidget *parent = nullptr);

Q_SIGNALS:
    void added();

private:
    void save();
    void showMessage(const QString &message);

    QString m_salonId;
    int m_month;
    int m_year;
    QComboBox *m_category;
    QComboBox *m_type;
    QLineEdit *m_description;
    QLineEdit *m_amount;
    QFrame *m_errorBox;
    QLabel *m_errorText;
    QPushButton *m_addButton;
    WriteGuard *m_guard;
};
