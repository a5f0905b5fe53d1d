#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The answer of a WhatsApp number check: present when the number may be used.
struct WhatsappOtpResult
{};

// Proves a walk-in client's WhatsApp number: the server sends a six-digit code by WhatsApp and
// the owner types what the client reads out. A resend waits 60 seconds; five refused codes end
// the check.
class WhatsappOtpDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCooldownSeconds = 60;
    static constexpr int kMaxFailures = 5;
    static constexpr int kDigits = 6;

    // Asks for a code and, unless the number needs none, opens the dialog over the window of
    // `context`. Nothing when the request fails, the dialog is cancelled or the page is gone.
    static QCoro::Task<std::optional<WhatsappOtpResult>> showForWalkIn(QWidget *context, QString whatsapp,
                                                                       QString salonId);

    WhatsappOtpDialog(QString whatsapp, QString salonId, QWidget *parent = nullptr);

    QString code() const;
    int cooldown() const { return m_cooldown; }
    int failures() const { return m_failures; }
    bool isSending() const { return m_sending; }
    bool isVerifying() const { return m_verifying; }
    QString errorText() const { return m_error; }
    QLineEdit *box(int index) const { return m_boxes.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startCooldown();
    void tick();
    void onBoxEdited(int index, const QString &typed);
    QCoro::Task<> sendCode();
    QCoro::Task<> verify();
    void setError(const QString &error);
    void refresh();
    void focusFirstBoxLater();
    void closeWith(bool verified);

    QString m_whatsapp;
    QString m_salonId;
    QList<QLineEdit *> m_boxes;
    QStringList m_digits;
    QStackedWidget *m_entry;
    QLabel *m_errorLabel;
    QPushButton *m_resend;
    QPushButton *m_cancel;
    QTimer m_timer;
    bool m_sending = false;
    bool m_verifying = false;
    QString m_error;
    int m_failures = 0;
    int m_cooldown = kCooldownSeconds;
};
