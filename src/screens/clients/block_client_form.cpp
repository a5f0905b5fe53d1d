/*
 * Collects a name and a phone number and adds them to the salon's blacklist. dialog builds the
 * form, wraps it in a dialog and wires the two buttons; the confirm button and Enter in the phone
 * field both lead to block. That coroutine checks the input, runs the write through the guard and
 * closes the dialog once the guard reports success.
 */
#include "screens/clients/block_client_form.h"

#include "platform/clock.h"
#include "platform/cloud/field_value.h"
#include "screens/clients/blacklist_entry.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/page_colors.h"
#include "widgets/desktop_dialog.h"
#include "widgets/styled_buttons.h"
#include "widgets/write_guard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

BlockClientForm::BlockClientForm(QString salonId, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_name(new QLineEdit(this)), m_phone(new QLineEdit(this)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("blockClientForm"));
    m_name->setObjectName(QStringLiteral("blockNameField"));
    m_name->setPlaceholderText(translate("common_name", QStringLiteral("Nom")));
    m_name->setAccessibleName(m_name->placeholderText());
    m_phone->setObjectName(QStringLiteral("blockPhoneField"));
    m_phone->setPlaceholderText(translate("common_phone", QStringLiteral("Téléphone")));
    m_phone->setAccessibleName(m_phone->placeholderText());
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_name);
    column->addWidget(m_phone);
    // Enter submits from the phone field only; in the name field it starts nothing.
    connect(m_phone, &QLineEdit::returnPressed, this, [this] { block(); });
}

DesktopDialog *BlockClientForm::dialog(const QString &salonId)
{
    auto *form = new BlockClientForm(salonId);
    auto *result = new DesktopDialog(translate("clients_block_client", QStringLiteral("Bloquer un client")), form,
                                     DesktopDialog::kNarrowWidth);
    QPushButton *cancel = textButton(QStringLiteral("blockCancelButton"), PageColors::kAccent, result);
    cancel->setText(translate("common_cancel", QStringLiteral("Annuler")));
    // The button belongs to the dialog's actions but is kept in the form, where it is null until
    // this point. It must exist before it is handed to the guard and connected below.
    form->m_blockButton = filledButton(QStringLiteral("blockConfirmButton"), PageColors::kRed, result);
    form->m_blockButton->setText(translate("clients_block", QStringLiteral("Bloquer")));
    result->addAction(cancel);
    result->addAction(form->m_blockButton);
    form->m_guard->addControl(form->m_blockButton);
    QObject::connect(cancel, &QPushButton::clicked, result, [result] { DesktopDialog::close(result); });
    // With the form as context, the connection ends when the form is destroyed, so the captured
    // pointer is never used after that.
    QObject::connect(form->m_blockButton, &QPushButton::clicked, form, [form] { form->block(); });
    return result;
}

// Fields are read before the wait, so typing during the write doesn't alter the entry. After the
// wait the form may be gone, hence the checks of self.
QCoro::Task<> BlockClientForm::block()
{
    const QPointer<BlockClientForm> self(this);
    try {
        // Trimming comes first, so a phone of spaces alone counts as blank and ends here without a
        // write.
        const QString phone = m_phone->text().trimmed();
        if (phone.isEmpty())
            co_return;
        QString name = m_name->text().trimmed();
        // Stored in the language of the moment, as the mobile application does.
        if (name.isEmpty())
            name = translate("common_unknown", QStringLiteral("Inconnu"));
        // The entry carries the time of this attempt, so a retry after a failure builds a new
        // element with its own timestamp.
        const cloud::Value addition = cloud::FieldValue::arrayUnion(
            {BlacklistEntry::newEntry(name, phone, cloud::Timestamp::fromDateTime(Clock::now()))});
        const QString salonId = m_salonId;
        const std::function<QCoro::Task<void>()> write = [salonId, addition]() -> QCoro::Task<void> {
            const QString salon = salonId;
            const cloud::Value change = addition;
            const DatabaseService service;
            co_await service.updateSalonField(salon, QStringLiteral("blacklist"), change);
        };
        const bool blocked = co_await m_guard->run(write);
        // Closes only when the guard returns true; on false or an exception the dialog and its
        // fields remain.
        if (self && blocked)
            DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
