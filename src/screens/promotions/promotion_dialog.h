#pragma once

#include "platform/cloud/value.h"
#include "screens/promotions/promotion_draft.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

class FormField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TypeChip;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class ChoiceChip;
}

// The "Nouvelle promotion" dialog: a percentage off, a conditional offer or a promotion code,
// checked and published as one manual promotion.
class PromotionDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 550;

    PromotionDialog(state::Container &container, QString salonId, QList<cloud::ValueMap> services, QString currency,
                    QWidget *parent = nullptr);

    static void open(QWidget *context, state::Container &container, QString salonId, QList<cloud::ValueMap> services,
                     QString currency);

    const PromotionDraft &draft() const { return m_draft; }
    // The picker's bounds for today: from today to 1 January 2030, or to the initial day when
    // that lies later; the initial day is 30 days on.
    static QDate pickerFirst(const QDate &today) { return today; }
    static QDate pickerInitial(const QDate &today) { return today.addDays(30); }
    static QDate pickerLast(const QDate &today);

private:
    void refresh();
    void setError(const QString &error);
    QCoro::Task<void> pickDate();
    QCoro::Task<void> publish();

    state::Container &m_container;
    QString m_salonId;
    QList<cloud::ValueMap> m_services;
    QString m_currency;
    PromotionDraft m_draft;
    QStringList m_dayNames;
    WriteGuard *m_guard;

    QList<TypeChip *> m_typeChips;
    QWidget *m_errorBox;
    QLabel *m_error;
    FormField *m_titleField;
    FormField *m_codeField;
    FormField *m_minAmountField;
    QWidget *m_conditionalBox;
    QWidget *m_scopeBox;
    TypeChip *m_allServices;
    TypeChip *m_specificServices;
    QWidget *m_serviceChips;
    QList<ui::ChoiceChip *> m_serviceChipList;
    QList<ui::ChoiceChip *> m_dayChips;
    QLabel *m_expiryText;
    QToolButton *m_clearExpiry;
    QPushButton *m_publish;
};
