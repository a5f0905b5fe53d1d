#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/value.h"
#include "services/database_service.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class FlowLayout;
}

// Books one client for one service, several in a row or a pack, at a chosen date and hour:
// only open days can be picked, hours where nobody who does the service is free are marked,
// and a walk-in's WhatsApp number is proved with a code before anything is written.
class NewAppointmentDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxServices = 5;
    static constexpr int kFoldedServices = 4;

    // Reads the salon's packs, then opens the dialog over the window of `page`; returns at once.
    static void open(QWidget *page, state::Container &container, DatabaseService database,
                     std::optional<SalonModel> salon, QList<TeamMemberModel> team);

    NewAppointmentDialog(QWidget *page, state::Container &container, DatabaseService database, SalonModel salon,
                         QList<TeamMemberModel> activeMembers, QList<cloud::ValueMap> offered,
                         QList<cloud::ValueMap> packs, QWidget *parent = nullptr);

    void toggleService(const cloud::ValueMap &service);
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    QList<cloud::ValueMap> selectedServices() const { return m_selected; }
    bool isPackMode() const { return m_packMode; }
    std::optional<QString> verifiedNumber() const { return m_verified; }
    // The hours offered, with whether each is free.
    QList<std::pair<int, bool>> offeredHours() const;
    // Changes the date as the date field does once the day's appointments are in.
    void showDay(const QDate &date, const QList<AppointmentModel> &dayAppointments);

    // The offered services: the salon's, client-only ones left out.
    static QList<cloud::ValueMap> offeredServices(const SalonModel &salon);

Q_SIGNALS:
    // The day's appointments of the date shown were received.
    void dayLoaded();

private:
    void buildBody();
    void refresh();
    void refreshCategories();
    void refreshPacks();
    void refreshServices();
    void refreshSchedule();
    void refreshEmployee();
    void choosePack(int index);
    bool isSelected(const QString &key) const;
    bool isSingleService() const;
    bool isSeveralServices() const { return m_selected.size() > 1; }
    QString currency() const;
    QList<cloud::ValueMap> categoryServices() const;
    QCoro::Task<> loadDay(QDate date, bool waitForIt);
    QCoro::Task<> pickDate();
    QCoro::Task<> submit();
    QCoro::Task<bool> book();

    QPointer<QWidget> m_page;
    state::Container &m_container;
    DatabaseService m_database;
    SalonModel m_salon;
    QList<TeamMemberModel> m_members;
    QList<cloud::ValueMap> m_offered;
    QList<cloud::ValueMap> m_packs;
    QStringList m_categories;

    std::optional<QString> m_verified;
    QDate m_date;
    QTime m_time{9, 0};
    QList<cloud::ValueMap> m_selected;
    int m_pack = -1;
    bool m_packMode = false;
    std::optional<QString> m_member;
    std::optional<QString> m_category;
    bool m_showAll = false;
    QList<AppointmentModel> m_dayAppointments;
    int m_dayLoads = 0;

    WriteGuard *m_guard;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_whatsapp = nullptr;
    QWidget *m_categoryRow = nullptr;
    QWidget *m_packArea = nullptr;
    QVBoxLayout *m_packList = nullptr;
    QVBoxLayout *m_serviceList = nullptr;
    QLabel *m_noServices = nullptr;
    QPushButton *m_seeAll = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_autoAssign = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_hour = nullptr;
    QComboBox *m_minute = nullptr;
    QWidget *m_employeeBox = nullptr;
    QComboBox *m_employee = nullptr;
    QLabel *m_noQualified = nullptr;
    QPushButton *m_create = nullptr;
};
