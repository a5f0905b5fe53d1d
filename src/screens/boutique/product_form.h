#pragma once

#include "models/product_model.h"
#include "models/salon_model.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WriteGuard;
namespace ui {
class ProgressRing;
class ToggleSwitch;
} // namespace ui

// The body of the product dialog: photos, name, description, price and category, delivery
// time, stock and alert threshold, delivery mode with its cities and fee, and the active
// switch. Saving uploads the new photos, then adds or updates the product document.
class ProductForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 3;
    static constexpr int kWidth = 480;

    // The system's open-file dialog for one image; replaced in tests. Empty when cancelled.
    using ImagePicker = std::function<QString(QWidget *parent)>;
    static void setImagePicker(ImagePicker picker);

    ProductForm(SalonModel salon, std::optional<ProductModel> product, QWidget *parent = nullptr);

    QString title() const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The twelve edited fields, in the order they are written, from the form as it stands.
    cloud::ValueMap editedFields(const QStringList &images) const;

private:
    void buildPhotos();
    void addPhoto();
    void updateDeliveryFields();
    void save();

    SalonModel m_salon;
    std::optional<ProductModel> m_product;
    QStringList m_keptPhotos;
    QStringList m_newPhotos;
    QHBoxLayout *m_photoRow;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    QLineEdit *m_price;
    QComboBox *m_category;
    QLineEdit *m_days;
    QLineEdit *m_stock;
    QLineEdit *m_threshold;
    QComboBox *m_deliveryType;
    QWidget *m_citiesBlock;
    QLineEdit *m_cities;
    QWidget *m_feeBlock;
    QLineEdit *m_fee;
    ui::ToggleSwitch *m_active;
    QPushButton *m_cancel;
    QPushButton *m_save;
    ui::ProgressRing *m_saveRing;
    WriteGuard *m_guard;
};
