#pragma once

#include "models/salon_model.h"
#include "screens/salon/working_week.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class HourRow;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class TitledCard;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class ProgressRing;
}

// The salon profile of one salon: its information, opening hours, photos and the way to the
// card-payment page. Shown again in place for each new value of the salon, so that open
// dialogs and a running upload carry on.
class SalonContent : public QWidget
{
    Q_OBJECT
public:
    SalonContent(state::Container &container, SalonModel salon, QWidget *parent = nullptr);

    const SalonModel &salon() const { return m_salon; }
    void setSalon(SalonModel salon);

    // The stored key of the day whose label (the translation of day_monday and so on) is
    // given; a label of no day comes back in lower case.
    static QString dayKey(const QString &label);

    void editSalonInfo();
    void addImage();
    void showEditHoursDialog();

private:
    QCoro::Task<void> uploadImage();
    // Coroutines with their arguments copied into their frames, so that no lambda has to outlive them.
    static QCoro::Task<void> saveInfo(QPointer<SalonContent> content, QString name, QString address, QString city);
    static QCoro::Task<void> saveHours(QPointer<SalonContent> content, WorkingWeek week);
    static QCoro::Task<void> uploadTo(QPointer<SalonContent> content, QString objectPath, QString localFile);
    // Applies `edit` to the salon as stored and writes what it changed; the page then shows the
    // saved salon until the next value arrives.
    QCoro::Task<void> saveEdited(std::function<void(SalonModel &)> edit);
    void refresh();
    void showInfo();
    void showHours();
    void showPhotos();

    state::Container &m_container;
    SalonModel m_salon;

    QLabel *m_title;
    QPushButton *m_editButton;
    TitledCard *m_infoCard;
    std::array<QLabel *, 5> m_infoLabels{};
    std::array<QLabel *, 5> m_infoValues{};
    TitledCard *m_hoursCard;
    QToolButton *m_editHoursButton;
    std::array<HourRow *, 7> m_hourRows{};
    TitledCard *m_photosCard;
    QToolButton *m_addImageButton;
    ui::ProgressRing *m_uploadProgress;
    WriteGuard *m_uploads;
    QScrollArea *m_strip;
    QHBoxLayout *m_stripRow;
    QLabel *m_noImages;
    QStringList m_shownImages;
    TitledCard *m_paymentsCard;
    QLabel *m_paymentsText;
    QPushButton *m_configureButton;
};
