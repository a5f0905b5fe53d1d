/*
 * Declares the settings page: two coroutines serve its buttons, three show functions refresh its
 * widgets from translations and container cells, and m_deleting records a deletion under way.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>

class LanguageChip;
class QLabel;
class QPushButton;
class TitledCard;

namespace state {
class Container;
}
namespace ui {
class ProgressRing;
}

// Page 13: the owner's account (read only), the password-reset e-mail, the interface
// language and the deletion of the account with all its data.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsScreen(state::Container &container, QWidget *parent = nullptr);

    bool isDeleting() const { return m_deleting; }

private:
    QCoro::Task<void> resetPassword();
    QCoro::Task<void> deleteAccount();
    void setDeleting(bool deleting);
    void showAccount();
    void showLanguage(const QString &code);
    void showTexts();

    // Held by reference, so the container has to outlive the page.
    state::Container &m_container;
    bool m_deleting = false;

    QLabel *m_title;
    TitledCard *m_accountCard;
    // Row order is e-mail, name, phone, city, the same in both arrays.
    std::array<QLabel *, 4> m_accountLabels{};
    std::array<QLabel *, 4> m_accountValues{};
    TitledCard *m_securityCard;
    QPushButton *m_resetButton;
    TitledCard *m_languageCard;
    // Same order as the kLanguages table.
    std::array<LanguageChip *, 4> m_languages{};
    QLabel *m_dangerTitle;
    QLabel *m_dangerText;
    QPushButton *m_deleteButton;
    ui::ProgressRing *m_deleteProgress;
};
