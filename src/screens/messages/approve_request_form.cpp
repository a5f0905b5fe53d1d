/*
 * Turns a client's custom request into a service: a form for the name, price, duration and, when
 * there are active members, the one to assign. The static dialog() wraps a form in a DesktopDialog
 * and creates the confirm button, which it places under the form's WriteGuard. Chips and confirm()
 * share m_chosen, an index into m_members where -1 means nobody. confirm() parses the fields,
 * builds the entry with CustomRequest and runs the write through the guard; the dialog closes with
 * true only when the guard reports success.
 */
#include "screens/messages/approve_request_form.h"

#include "models/conversation_model.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "screens/messages/custom_request.h"
#include "services/app_localizations.h"
#include "services/message_service.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "widgets/desktop_dialog.h"
#include "widgets/member_avatar.h"
#include "widgets/styled_buttons.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget *labelled(const QString &label, QLineEdit *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The label's object name derives from the field's, "approvePriceField" giving
    // "approvePriceFieldLabel", so the field must be named before this call.
    auto *text = ui::plainLabel(field->objectName() + QStringLiteral("Label"), AppFonts::text(12, QFont::DemiBold),
                                PageColors::kGrey, box);
    text->setText(label);
    field->setAccessibleName(label);
    column->addWidget(text);
    column->addWidget(field);
    return box;
}

// A member to choose: the photo or initial and the name.
class MemberChip : public ui::ChoiceChip
{
public:
    MemberChip(const TeamMemberModel &member, QWidget *parent) : ui::ChoiceChip(member.name, parent)
    {
        setObjectName(QStringLiteral("approveMember_") + member.id);
        setColors({QColor::fromRgba(PageColors::kPaleGreen), QColor::fromRgba(PageColors::kAccent),
                   QColor::fromRgba(PageColors::kDarkGreen), 2},
                  {Qt::white, QColor::fromRgba(PageColors::kBorder), QColor::fromRgba(PageColors::kText), 1});
        // The avatar takes the leading icon's place.
        auto *avatar = new MemberAvatar(member.name, member.photoUrl, 10, std::nullopt, this);
        // Clicks on the avatar pass through to the chip, which would otherwise not react where the
        // avatar covers it.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatar = avatar;
        // A transparent pixmap makes an icon that is not null yet shows nothing, so only the
        // avatar is seen in the icon's place.
        QPixmap blank(1, 1);
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ui::ChoiceChip::resizeEvent(event);
        placeAvatar();
    }
    void paintEvent(QPaintEvent *event) override
    {
        // The place depends on the font, the text and the direction, which can change without a
        // resize, so it is worked out again before each paint. Setting an unchanged geometry does
        // nothing.
        placeAvatar();
        ui::ChoiceChip::paintEvent(event);
    }

private:
    void placeAvatar()
    {
        // Where the chip draws its leading icon: after the padding, centred on the text.
        const QFontMetrics metrics(font());
        // Icon, gap and text are centred together between paddings of 14. With a chip 130 wide and
        // a text of 60, used is 84, start is 14 + (130 - 28 - 84) / 2 = 23 and the avatar's left
        // edge is 22. When the text leaves no spare room, qMax holds start at 14.
        const int used = 18 + 6 + metrics.horizontalAdvance(text());
        const int start = 14 + qMax(0, (width() - 28 - used) / 2);
        QRect box(start - 1, (height() - 20) / 2, 20, 20);
        // Mirrors the box. In the same example right() is 41, so the left edge becomes 130 - 41 -
        // 1 = 88 and the avatar ends 22 pixels from the right edge.
        if (layoutDirection() == Qt::RightToLeft)
            box.moveLeft(width() - box.right() - 1);
        m_avatar->setGeometry(box);
    }

    // A child of the chip, destroyed with it.
    QWidget *m_avatar;
};

} // namespace

ApproveRequestForm::ApproveRequestForm(QString conversationId, QString salonId, MessageModel request,
                                       QList<TeamMemberModel> activeMembers, QWidget *parent)
    : QWidget(parent), m_conversationId(std::move(conversationId)), m_salonId(std::move(salonId)),
      m_request(std::move(request)), m_members(std::move(activeMembers)), m_name(new QLineEdit), m_price(new QLineEdit),
      m_duration(new QLineEdit), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("approveRequestForm"));
    m_name->setObjectName(QStringLiteral("approveNameField"));
    m_name->setPlaceholderText(
        translate("messages_service_name_hint", QStringLiteral("Ex: Coupe dégradé personnalisée")));
    m_price->setObjectName(QStringLiteral("approvePriceField"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_duration->setObjectName(QStringLiteral("approveDurationField"));
    m_duration->setInputMethodHints(Qt::ImhDigitsOnly);
    m_duration->setText(QString::number(CustomRequest::kDefaultDuration));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        labelled(translate("messages_service_name", QStringLiteral("Nom de la prestation")), m_name, this));
    column->addWidget(labelled(translate("messages_price", QStringLiteral("Prix")), m_price, this));
    column->addWidget(labelled(translate("messages_duration", QStringLiteral("Durée (min)")), m_duration, this));
    // Without members neither heading nor chips are made, and chosenMember then gives no member.
    if (!m_members.isEmpty()) {
        auto *heading = ui::plainLabel(QStringLiteral("approveAssignLabel"), AppFonts::text(12, QFont::DemiBold),
                                       PageColors::kGrey, this);
        heading->setText(translate("messages_assign_to", QStringLiteral("Assigner à")));
        column->addWidget(heading);
        auto *chips = new QWidget(this);
        chips->setObjectName(QStringLiteral("approveMembers"));
        auto *flow = new ui::FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_members.size(); ++i) {
            auto *chip = new MemberChip(m_members.at(i), chips);
            chip->setCheckable(true);
            // The index is captured by value. Chips are appended in the order of m_members, so one
            // index serves both lists and neither may be reordered alone.
            connect(chip, &QAbstractButton::clicked, this, [this, i] { choose(i); });
            flow->addWidget(chip);
            m_memberChips.append(chip);
        }
        column->addWidget(chips);
    }
}

DesktopDialog *ApproveRequestForm::dialog(ApproveRequestForm *form)
{
    // The width adds the body margin on both sides, which leaves 380 for the form itself.
    auto *result = new DesktopDialog(translate("messages_create_service", QStringLiteral("Créer la prestation")), form,
                                     380 + 2 * DesktopDialog::kBodyMargin);
    QPushButton *cancel = textButton(QStringLiteral("approveCancelButton"), PageColors::kAccent, result);
    cancel->setText(translate("common_cancel", QStringLiteral("Annuler")));
    form->m_confirmButton = filledButton(QStringLiteral("approveConfirmButton"), PageColors::kAccent, result);
    form->m_confirmButton->setText(translate("common_confirm", QStringLiteral("Confirmer")));
    result->addAction(cancel);
    result->addAction(form->m_confirmButton);
    // The guard needs the button, which exists only from here on: a form made without dialog() has
    // no confirm button.
    form->m_guard->addControl(form->m_confirmButton);
    QObject::connect(cancel, &QPushButton::clicked, result, [result] { DesktopDialog::close(result); });
    QObject::connect(form->m_confirmButton, &QPushButton::clicked, form, [form] { form->confirm(); });
    return result;
}

std::optional<TeamMemberModel> ApproveRequestForm::chosenMember() const
{
    // Covers -1, for no choice, as well as an index past the end.
    if (m_chosen < 0 || m_chosen >= m_members.size())
        return std::nullopt;
    return m_members.at(m_chosen);
}

void ApproveRequestForm::choose(int index)
{
    // Clicking the chosen member again clears the choice: with m_chosen at 2, choose(2) gives -1,
    // while choose(0) moves it to 0. A click also toggles the checkable chip by itself, so the
    // loop sets every chip again and leaves at most one checked.
    m_chosen = m_chosen == index ? -1 : index;
    for (int i = 0; i < m_memberChips.size(); ++i)
        m_memberChips.at(i)->setChecked(i == m_chosen);
}

QCoro::Task<> ApproveRequestForm::confirm()
{
    // The form can be destroyed while the write is under way; self is then null and nothing of the
    // form is touched afterwards.
    const QPointer<ApproveRequestForm> self(this);
    try {
        const std::optional<double> price = CustomRequest::parsePrice(m_price->text());
        // A price that cannot be read, is zero or is negative ends here with nothing written, and
        // the dialog stays open.
        if (!price || *price <= 0)
            co_return;
        const qint64 duration = CustomRequest::parseDuration(m_duration->text());
        const QString name = CustomRequest::serviceName(m_name->text(), m_request);
        const cloud::ValueMap service = CustomRequest::serviceEntry(
            name, *price, duration, ConversationModel::clientIdOf(m_conversationId), m_request, chosenMember());
        // Copied out of the members so that the write captures values only and does not depend on
        // the form.
        const QString conversationId = m_conversationId;
        const QString messageId = m_request.id;
        const QString salonId = m_salonId;
        const double proposedPrice = *price;
        const std::function<QCoro::Task<void>()> write = [conversationId, messageId, salonId, service, proposedPrice,
                                                          duration, name]() -> QCoro::Task<void> {
            // A lambda's captures live in the lambda object, not in the coroutine it starts. These
            // locals move them into the coroutine's own frame before the first wait, so they stay
            // valid even if the lambda is destroyed while the write is pending.
            const QString conversation = conversationId;
            const QString message = messageId;
            const QString salon = salonId;
            const cloud::ValueMap entry = service;
            const double amount = proposedPrice;
            const qint64 minutes = duration;
            const QString serviceName = name;
            const MessageService messages;
            co_await messages.approveCustomRequest(conversation, message, salon, entry, amount, minutes, serviceName);
        };
        const bool approved = co_await m_guard->run(write);
        // If the write was not approved, the dialog stays open with what was typed.
        if (self && approved)
            DesktopDialog::close(self, true);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
