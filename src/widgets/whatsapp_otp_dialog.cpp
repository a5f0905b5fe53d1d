/*
 * Runs the check of a WhatsApp number from the first request to the answer. A code is requested
 * before the dialog exists; the dialog then collects the digits, sends them by itself when the
 * last box is filled, and can ask for another code once the cooldown is over. The coroutines and
 * handlers change the members first, then call refresh, which carries them over to the widgets.
 * The outcome leaves through closeWith, which finishes the overlay that showForWalkIn is waiting
 * on.
 */
#include "widgets/whatsapp_otp_dialog.h"

#include "platform/functions/functions.h"
#include "platform/ui/modal_overlay.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/transient_message.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb kWhatsappGreen = 0xFF25D366;
constexpr QRgb kBadge = 0xFFE8F8EE;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kError = 0xFFDC2626;
constexpr QRgb kOutline = 0xFFCBD5E1;
constexpr int kWidth = 420;
constexpr int kBoxWidth = 44;
const QString kRequest = QStringLiteral("requestWhatsappOtp");
const QString kVerify = QStringLiteral("verifyWhatsappOtp");
const QString kSendFailed = QStringLiteral("Erreur lors de l'envoi du code WhatsApp.");

// Keeps ASCII digits only, so "1 2a" gives "12" and digits of other scripts are dropped.
QString digitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

// false exactly when the server says no code was sent.
bool codeWasSent(const QVariantMap &answer)
{
    // A missing value, or one of another type such as the string "false", counts as sent, so the
    // dialog opens.
    const QVariant sent = answer.value(QStringLiteral("sent"));
    return !(sent.typeId() == QMetaType::Bool && !sent.toBool());
}

} // namespace

// The strings are taken by value so that they live in the coroutine across its waits.
QCoro::Task<std::optional<WhatsappOtpResult>> WhatsappOtpDialog::showForWalkIn(QWidget *context, QString whatsapp,
                                                                               QString salonId)
{
    // The page can be destroyed during a wait; the guarded pointer turns null then and is tested
    // before each use.
    const QPointer<QWidget> page(context);
    // The handlers fill in only the text, and the message is shown in one place below. The paths
    // that succeed or are cancelled return before reaching it.
    std::optional<QString> failure;
    try {
        const QVariantMap data{{QStringLiteral("whatsapp"), whatsapp}, {QStringLiteral("salonId"), salonId}};
        const QVariantMap answer = co_await functions::Functions::instance().call(kRequest, data);
        // No code sent means the number needs no check, so it is accepted without a dialog.
        if (!codeWasSent(answer))
            co_return WhatsappOtpResult{};
        if (!page)
            co_return std::nullopt;
        auto *overlay = new ui::ModalOverlay(page);
        overlay->setDismissible(false);
        overlay->setObjectName(QStringLiteral("whatsappOtpOverlay"));
        overlay->setPanel(new WhatsappOtpDialog(whatsapp, salonId));
        const std::optional<QVariant> closed = co_await overlay->result();
        // closeWith finishes with true for a verified number and with nothing for a cancelled or
        // failed check.
        if (closed && closed->toBool())
            co_return WhatsappOtpResult{};
        co_return std::nullopt;
    } catch (const functions::FunctionError &error) {
        failure = functionFailureMessage(error, kSendFailed);
    } catch (...) {
        failure = QStringLiteral("Erreur: ") + failureMessage(std::current_exception());
    }
    if (page)
        ui::showTransientMessage(page, *failure, ui::MessageKind::Error);
    co_return std::nullopt;
}

// The dialog expects a code to be on its way already: it starts in the cooldown, with empty boxes
// and the focus going to the first.
WhatsappOtpDialog::WhatsappOtpDialog(QString whatsapp, QString salonId, QWidget *parent)
    : QWidget(parent), m_whatsapp(std::move(whatsapp)), m_salonId(std::move(salonId)),
      m_entry(new QStackedWidget(this)),
      m_errorLabel(ui::plainLabel(QStringLiteral("otpError"), AppFonts::text(13, QFont::Medium), kError, this)),
      m_resend(new QPushButton(this)), m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
{
    setObjectName(QStringLiteral("whatsappOtpDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 20);
    column->setSpacing(12);

    auto *badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("otpBadge"));
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(QStringLiteral("chat"), QColor::fromRgba(kWhatsappGreen), 32));
    ui::showRoundedFill(badge, QColor::fromRgba(kBadge), 32);
    column->addWidget(badge, 0, Qt::AlignHCenter);

    QLabel *title = ui::plainLabel(QStringLiteral("otpTitle"), AppFonts::text(20, QFont::Bold), kText, this);
    title->setText(QStringLiteral("Vérification WhatsApp"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    QLabel *prompt = ui::plainLabel(QStringLiteral("otpPrompt"), AppFonts::text(14), kGrey, this);
    prompt->setText(QStringLiteral("Entrez le code à 6 chiffres envoyé à\n") + m_whatsapp);
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    column->addSpacing(6);

    auto *boxes = new QWidget(m_entry);
    boxes->setObjectName(QStringLiteral("otpBoxes"));
    auto *boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(8);
    // The code reads left to right in every language.
    boxes->setLayoutDirection(Qt::LeftToRight);
    for (int i = 0; i < kDigits; ++i) {
        auto *box = new QLineEdit(boxes);
        box->setObjectName(QStringLiteral("otpDigit_%1").arg(i));
        box->setAccessibleName(QStringLiteral("Chiffre %1").arg(i + 1));
        box->setFixedSize(kBoxWidth, 52);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(AppFonts::text(22, QFont::Bold));
        box->setInputMethodHints(Qt::ImhDigitsOnly);
        box->installEventFilter(this);
        // textEdited fires for the user's edits but not for setText or clear, so corrections made
        // in code do not come back into onBoxEdited.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &typed) { onBoxEdited(i, typed); });
        boxRow->addWidget(box);
        // Box i and digit i belong together; both lists get kDigits entries here and keep that
        // length.
        m_boxes.append(box);
        m_digits.append(QString());
    }
    auto *sendingBox = new QWidget(m_entry);
    auto *sendingRow = new QHBoxLayout(sendingBox);
    auto *ring = new ui::ProgressRing(sendingBox);
    ring->setObjectName(QStringLiteral("otpSending"));
    ring->setDiameter(28);
    ring->setStrokeWidth(3);
    ring->setColor(QColor::fromRgba(kWhatsappGreen));
    sendingRow->addWidget(ring, 0, Qt::AlignCenter);
    // The order matters: refresh picks page 0 for the boxes and page 1 for the ring.
    m_entry->addWidget(boxes);
    m_entry->addWidget(sendingBox);
    // A fixed height, enough for the 52 pixel boxes, keeps the rows below from moving when the
    // ring takes their place.
    m_entry->setFixedHeight(56);
    column->addWidget(m_entry, 0, Qt::AlignHCenter);

    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);

    m_resend->setObjectName(QStringLiteral("otpResend"));
    m_resend->setProperty("variant", QStringLiteral("text"));
    m_resend->setCursor(Qt::PointingHandCursor);
    connect(m_resend, &QPushButton::clicked, this, [this] { sendCode(); });
    column->addWidget(m_resend, 0, Qt::AlignHCenter);

    m_cancel->setObjectName(QStringLiteral("otpCancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeWith(false); });
    column->addWidget(m_cancel);

    // The timer is both a member and a child. Members are destroyed before QObject deletes its
    // children, so it has left the child list by then and is not deleted twice.
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("otpCooldownTimer"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &WhatsappOtpDialog::tick);
    // Stays at the end because it calls refresh, which touches the stack, the boxes, both buttons
    // and the error label.
    startCooldown();
    focusFirstBoxLater();
}

QSize WhatsappOtpDialog::sizeHint() const
{
    // The prompt and the error wrap, so the height depends on the width. A layout without
    // height-for-width answers -1, and its plain size hint is used instead.
    return {kWidth,
            layout()->heightForWidth(kWidth) > 0 ? layout()->heightForWidth(kWidth) : layout()->sizeHint().height()};
}

// Empty boxes add nothing, so a size below kDigits means the code is incomplete: "1", "" and "3"
// give "13".
QString WhatsappOtpDialog::code() const
{
    return m_digits.join(QString());
}

void WhatsappOtpDialog::startCooldown()
{
    // Stopping first gives the new cooldown a full second before its first tick.
    m_timer.stop();
    m_cooldown = kCooldownSeconds;
    refresh();
    m_timer.start();
}

void WhatsappOtpDialog::tick()
{
    // Counts down before refreshing, so the tick that reaches 0 also enables the resend button,
    // and the timer then stops.
    --m_cooldown;
    refresh();
    if (m_cooldown <= 0)
        m_timer.stop();
}

void WhatsappOtpDialog::focusFirstBoxLater()
{
    // Called from the constructor, this runs before the dialog is in its overlay, so the focus
    // waits for the event loop. With the dialog as context, the call is dropped if the dialog is
    // gone by then.
    QTimer::singleShot(0, this, [this] { m_boxes.first()->setFocus(Qt::OtherFocusReason); });
}

void WhatsappOtpDialog::closeWith(bool verified)
{
    m_timer.stop();
    // Nothing is finished when the dialog does not sit in an overlay.
    if (ui::ModalOverlay *overlay = ui::ModalOverlay::of(this))
        overlay->finish(verified ? std::optional<QVariant>(true) : std::nullopt);
}

void WhatsappOtpDialog::onBoxEdited(int index, const QString &typed)
{
    // Digits only, one at most: a full box keeps its digit, a paste keeps its first digit.
    const QString kept = digitsOnly(typed).left(1);
    if (kept != typed)
        m_boxes[index]->setText(kept);
    // Typing 7 after a 4 gives "47", which is cut back to "4" and ends here with the focus
    // unmoved. Typing it before the 4 gives "74", so the box changes to 7 and goes on.
    if (kept == m_digits[index])
        return;
    m_digits[index] = kept;
    // A new digit moves the focus one box on, and an emptied box moves it one back; the first and
    // last boxes have no neighbour on that side.
    if (!kept.isEmpty() && index < kDigits - 1)
        m_boxes[index + 1]->setFocus(Qt::OtherFocusReason);
    else if (kept.isEmpty() && index > 0)
        m_boxes[index - 1]->setFocus(Qt::OtherFocusReason);
    // The check starts from an edit of the last box, and only with all six digits present. The
    // returned task is not awaited, as verify reports through the members and closeWith.
    if (index == kDigits - 1 && !kept.isEmpty() && code().size() == kDigits)
        verify();
}

void WhatsappOtpDialog::setError(const QString &error)
{
    m_error = error;
    refresh();
}

// Derives the widgets' state from the members alone, so it can be called at any time and repeated
// without harm. Code that changes m_sending, m_verifying, m_error or m_cooldown while the dialog
// stays open has to call it afterwards.
void WhatsappOtpDialog::refresh()
{
    m_entry->setCurrentIndex(m_sending ? 1 : 0);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    const bool canResend = !m_sending && m_cooldown < 1;
    m_resend->setEnabled(canResend);
    // During a resend the cooldown has already run out, so the disabled button reads "Renvoyer
    // dans 0s".
    m_resend->setText(canResend ? QStringLiteral("Renvoyer le code")
                                : QStringLiteral("Renvoyer dans %1s").arg(std::max(m_cooldown, 0)));
    m_resend->setStyleSheet(QStringLiteral("QPushButton { color: %1; }")
                                .arg(QColor::fromRgba(canResend ? kWhatsappGreen : 0xFF94A3B8).name()));
    // Cancelling is blocked while a code is being checked, but stays possible while one is being
    // sent.
    m_cancel->setEnabled(!m_verifying);
    for (QLineEdit *box : std::as_const(m_boxes)) {
        box->setEnabled(!m_verifying);
        // Focus wins over the error colour: after a refused code the focused first box is green
        // and the other five are red.
        const QRgb outline = box->hasFocus() ? kWhatsappGreen : (m_error.isEmpty() ? kOutline : kError);
        box->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 10px; padding: 0; }")
                               .arg(QColor::fromRgba(outline).name()));
    }
}

bool WhatsappOtpDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Outlines depend on the focus, so both the box that loses it and the one that gains it cause
    // a refresh. The event itself still goes on to the box.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && m_boxes.contains(qobject_cast<QLineEdit *>(watched)))
        refresh();
    return QWidget::eventFilter(watched, event);
}

void WhatsappOtpDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The corners outside the rounded path are left unpainted.
    card.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(card, Qt::white);
}

// Requests another code for the same number. A sent code restarts the cooldown, an answer that
// none was sent accepts the number, a function error closes the dialog, and other errors leave it
// open for another try.
QCoro::Task<> WhatsappOtpDialog::sendCode()
{
    // Cancel works during the wait and the dialog may be deleted by then, so self is tested after
    // the wait before a member is touched.
    const QPointer<WhatsappOtpDialog> self(this);
    m_sending = true;
    m_error.clear();
    refresh();
    try {
        const QVariantMap arguments{{QStringLiteral("whatsapp"), m_whatsapp}, {QStringLiteral("salonId"), m_salonId}};
        const QVariantMap answer = co_await functions::Functions::instance().call(kRequest, arguments);
        if (!self)
            co_return;
        if (!codeWasSent(answer)) {
            closeWith(true);
            co_return;
        }
        m_sending = false;
        // Its refresh brings the boxes back in place of the ring, so m_sending has to be false by
        // now.
        startCooldown();
        focusFirstBoxLater();
    } catch (const functions::FunctionError &error) {
        if (!self)
            co_return;
        // Looked up before closing, while the dialog still sits in that window; the message has to
        // outlive the dialog.
        QWidget *window = this->window();
        const QString message = functionFailureMessage(error, kSendFailed);
        closeWith(false);
        ui::showTransientMessage(window, message, ui::MessageKind::Error);
    } catch (...) {
        if (!self)
            co_return;
        // The cooldown was not restarted and is still at 0, so the resend button is enabled again
        // at once.
        m_sending = false;
        setError(QStringLiteral("Impossible d'envoyer le code WhatsApp. Réessayez plus tard."));
    }
}

// Sends the six digits and acts on the answer. A bool true closes the dialog as verified, a
// function error counts as a failed attempt, and an odd answer or another error shows a text
// without counting.
QCoro::Task<> WhatsappOtpDialog::verify()
{
    if (code().size() != kDigits)
        co_return;
    const QPointer<WhatsappOtpDialog> self(this);
    m_verifying = true;
    m_error.clear();
    refresh();
    try {
        const QVariantMap arguments{{QStringLiteral("whatsapp"), m_whatsapp}, {QStringLiteral("code"), code()}};
        const QVariantMap answer = co_await functions::Functions::instance().call(kVerify, arguments);
        if (!self)
            co_return;
        const QVariant ok = answer.value(QStringLiteral("ok"));
        // The type is tested too, so a string "true" or a number 1 does not pass as verified.
        if (ok.typeId() == QMetaType::Bool && ok.toBool()) {
            closeWith(true);
            co_return;
        }
        m_verifying = false;
        setError(QStringLiteral("Réponse inattendue. Réessayez."));
    } catch (const functions::FunctionError &error) {
        if (!self)
            co_return;
        // The count runs for the dialog's whole life and a resend does not reset it. Failures one
        // to four empty the boxes for another try; the fifth closes the dialog.
        ++m_failures;
        if (m_failures >= kMaxFailures) {
            QWidget *window = this->window();
            closeWith(false);
            ui::showTransientMessage(window, QStringLiteral("Trop de tentatives échouées."), ui::MessageKind::Error);
            co_return;
        }
        m_verifying = false;
        // clear does not emit textEdited, so the stored digits must be emptied as well. Otherwise
        // code() would still return the refused code, and typing the same digit again would count
        // as no change.
        for (int i = 0; i < kDigits; ++i) {
            m_boxes[i]->clear();
            m_digits[i].clear();
        }
        setError(functionFailureMessage(error, QStringLiteral("Code incorrect.")));
        // Follows setError because its refresh enables the boxes again, and a disabled box cannot
        // take the focus.
        m_boxes.first()->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        if (!self)
            co_return;
        // The digits stay in their boxes here, since the code itself was not refused.
        m_verifying = false;
        setError(QStringLiteral("Erreur: ") + failureMessage(std::current_exception()));
    }
}
