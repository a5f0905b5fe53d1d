/*
 * Builds the form that adds or edits a shop product, and writes the result. An optional product
 * decides the mode: with one, fields start from its stored values and saving updates it; without
 * one, saving adds a new product. Photos are held in two lists, stored addresses and newly picked
 * local files, and buildPhotos() redraws the row after a change to either. save() copies
 * everything out of the widgets before a coroutine, run through the write guard, uploads the new
 * files, writes the product and closes the dialog on success.
 */
#include "screens/boutique/product_form.h"

#include "platform/clock.h"
#include "platform/cloud/field_value.h"
#include "platform/storage/storage.h"
#include "platform/ui/network_image.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/toggle_switch.h"
#include "screens/boutique/product_form_input.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtNumeric>

namespace {

constexpr QRgb kLabel = 0xFF475569;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kTile = 0xFFF1F5F9;
constexpr int kTileSize = 88;

// The pair of arguments text() hands to translate() when a caption is needed.
struct Label
{
    const char *key;
    const char *french;
};

// Listed in the order of the combo box, the first being the choice for a new product. There is no
// separate code: the translated text is what gets stored as the category and looked up again when
// editing.
constexpr Label kCategories[] = {
    {"boutique_cat_hair", "Cheveux"},
    {"boutique_cat_face", "Visage"},
    {"boutique_cat_body", "Corps"},
    {"boutique_cat_nails", "Ongles"},
    {"boutique_cat_accessories", "Accessoires"},
    {"boutique_cat_other", "Autre"},
};

struct DeliveryType
{
    const char *code;
    Label label;
};

// The code is what the document stores and what updateDeliveryFields() compares, so changing one
// means changing it there too. The first entry also serves when a stored code is unknown.
constexpr DeliveryType kDeliveryTypes[] = {
    {"pickup", {"boutique_pickup_only", "Retrait en magasin uniquement"}},
    {"national", {"boutique_delivery_national", "Livraison dans tout le pays"}},
    {"cities", {"boutique_delivery_city", "Livraison par ville"}},
};

QString text(const Label &label)
{
    return translate(label.key, QString::fromUtf8(label.french));
}

ProductForm::ImagePicker &imagePicker()
{
    // One picker shared by all forms, created on first use and returned by reference so that
    // setImagePicker() can replace it. The file dialog gives an empty string on cancel, which
    // addPhoto() relies on.
    static ProductForm::ImagePicker picker = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
    };
    return picker;
}

QLabel *fieldLabel(const QString &objectName, const QString &caption, QWidget *parent)
{
    QLabel *label = ui::plainLabel(objectName, AppFonts::text(13, QFont::DemiBold), kLabel, parent);
    label->setText(caption);
    return label;
}

QLineEdit *lineField(const QString &objectName, const QString &value, QWidget *parent)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(objectName);
    return edit;
}

// A caption over its field.
QWidget *block(QLabel *caption, QWidget *field, QWidget *parent)
{
    // Caption and field share one widget, so hiding it hides both, as updateDeliveryFields() does
    // with the cities and the fee.
    auto *widget = new QWidget(parent);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption);
    column->addWidget(field);
    return widget;
}

// A photo tile with the small cross that takes it out.
QWidget *photoTile(QWidget *image, const QString &objectName, QWidget *parent, std::function<void()> remove)
{
    auto *tile = new QWidget(parent);
    tile->setObjectName(objectName);
    tile->setFixedSize(kTileSize, kTileSize);
    // The image joins the tile before the cross is created: later children are stacked on top, and
    // the other order would bury the cross under the photo.
    image->setParent(tile);
    image->setGeometry(0, 0, kTileSize, kTileSize);
    auto *cross = new QToolButton(tile);
    cross->setObjectName(QStringLiteral("removePhoto"));
    cross->setAccessibleName(translate("common_delete", QStringLiteral("Supprimer")));
    cross->setIcon(MaterialIcon::icon(QStringLiteral("close"), Qt::white, 14));
    cross->setIconSize(QSize(14, 14));
    cross->setFixedSize(22, 22);
    cross->setStyleSheet(QStringLiteral("QToolButton { background: rgba(15,23,42,0.75); border-radius: 11px; }"));
    const bool rtl = parent->layoutDirection() == Qt::RightToLeft;
    // The cross is 22 wide and keeps 4 pixels from the edge: x is 88 - 26 = 62 from left to right,
    // and 4 in a right-to-left layout.
    cross->move(rtl ? 4 : kTileSize - 26, 4);
    QObject::connect(cross, &QToolButton::clicked, tile, [remove] { remove(); });
    return tile;
}

// Uploads the new photos one after another, then adds or updates the product with every photo.
QCoro::Task<void> uploadAndWrite(QString salonId, QStringList images, QStringList newPhotos,
                                 std::optional<QString> productId, cloud::ValueMap edited, ProductModel added)
{
    // The parameters are taken by value because the coroutine's frame then owns them across each
    // co_await, when the caller's locals may be gone.
    const storage::Storage bucket = storage::Storage::instance();
    // One at a time keeps the addresses in the order picked, after the kept ones. The index n
    // keeps paths apart when two uploads start in the same millisecond: they end in _0.jpg and
    // _1.jpg.
    for (int n = 0; n < newPhotos.size(); ++n) {
        const QString path =
            QStringLiteral("products/%1/%2_%3.jpg").arg(salonId).arg(Clock::now().toMSecsSinceEpoch()).arg(n);
        co_await bucket.putFile(path, newPhotos[n]);
        const QString address = co_await bucket.downloadUrl(path);
        images.append(address);
    }
    // The product is written last, once the address of each new photo is known.
    const DatabaseService database;
    if (productId) {
        cloud::ValueList imageList;
        for (const QString &image : std::as_const(images))
            imageList.append(image);
        // Takes the place of the empty list that save() got from editedFields().
        edited.insert(QStringLiteral("images"), imageList);
        co_await database.updateProduct(*productId, edited);
    } else {
        added.images = images;
        co_await database.addProduct(added);
    }
}

} // namespace

void ProductForm::setImagePicker(ImagePicker picker)
{
    // Open forms are affected too, since addPhoto() looks the picker up at each click.
    imagePicker() = std::move(picker);
}

ProductForm::ProductForm(SalonModel salon, std::optional<ProductModel> product, QWidget *parent)
    : QWidget(parent), m_salon(std::move(salon)), m_product(std::move(product)), m_photoRow(new QHBoxLayout),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("productForm"));
    const QString symbol = CurrencyHelper::symbol(m_salon.currency);
    // A new product reads from a default model, so `start` can be used in both modes. Where a
    // default shouldn't appear as if it had been typed, the field checks `editing` first.
    const ProductModel start = m_product.value_or(ProductModel());
    const bool editing = m_product.has_value();
    if (editing)
        m_keptPhotos = start.images;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QLabel *photos = ui::plainLabel(QStringLiteral("productPhotosLabel"), AppFonts::text(12), kGrey, this);
    photos->setText(translate("boutique_photos", QStringLiteral("Photos (max 3)")));
    column->addWidget(photos);
    m_photoRow->setSpacing(10);
    column->addLayout(m_photoRow);

    m_name = lineField(QStringLiteral("productNameField"), start.name, this);
    column->addWidget(block(fieldLabel(QStringLiteral("productNameLabel"),
                                       translate("boutique_product_name", QStringLiteral("Nom du produit")), this),
                            m_name, this));

    m_description = new QPlainTextEdit(start.description, this);
    m_description->setObjectName(QStringLiteral("productDescriptionField"));
    m_description->setFixedHeight(64);
    column->addWidget(block(fieldLabel(QStringLiteral("productDescriptionLabel"),
                                       translate("common_description", QStringLiteral("Description")), this),
                            m_description, this));

    // Stored prices keep their decimals: 12.50 shows 12.5 and saves 12.5.
    m_price = lineField(QStringLiteral("productPriceField"),
                        editing ? product_form_input::amountText(start.price) : QString(), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("productCategoryField"));
    for (const Label &category : kCategories)
        m_category->addItem(text(category));
    // A stored category that matches no entry, for example one saved in another language, gives -1
    // and leaves the box empty; editedFields() then keeps the stored text.
    m_category->setCurrentIndex(editing ? m_category->findText(start.category) : 0);
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(12);
    priceRow->addWidget(block(fieldLabel(QStringLiteral("productPriceLabel"),
                                         translate("common_price", QStringLiteral("Prix")) + QStringLiteral(" (")
                                             + symbol + QStringLiteral(")"),
                                         this),
                              m_price, this),
                        1);
    priceRow->addWidget(block(fieldLabel(QStringLiteral("productCategoryLabel"),
                                         translate("common_category", QStringLiteral("Catégorie")), this),
                              m_category, this),
                        1);
    column->addLayout(priceRow);

    // A stored delay below 1 day shows as blank, not as 0.
    m_days = lineField(QStringLiteral("productDaysField"),
                       editing && start.deliveryDays >= 1 ? QString::number(start.deliveryDays) : QString(), this);
    column->addWidget(
        block(fieldLabel(QStringLiteral("productDaysLabel"),
                         translate("boutique_delivery_days", QStringLiteral("Délai de livraison (jours)")), this),
              m_days, this));

    m_stock = lineField(QStringLiteral("productStockField"), editing ? QString::number(start.stock) : QString(), this);
    // A new product is offered a threshold of 5, while its stock starts blank.
    m_threshold = lineField(QStringLiteral("productThresholdField"),
                            editing ? QString::number(start.lowStockThreshold) : QStringLiteral("5"), this);
    auto *stockRow = new QHBoxLayout;
    stockRow->setSpacing(12);
    stockRow->addWidget(block(fieldLabel(QStringLiteral("productStockLabel"),
                                         translate("boutique_stock", QStringLiteral("Stock")), this),
                              m_stock, this),
                        1);
    stockRow->addWidget(block(fieldLabel(QStringLiteral("productThresholdLabel"),
                                         translate("boutique_stock_alert", QStringLiteral("Seuil alerte stock")), this),
                              m_threshold, this),
                        1);
    column->addLayout(stockRow);

    m_deliveryType = new QComboBox(this);
    m_deliveryType->setObjectName(QStringLiteral("productDeliveryTypeField"));
    for (const DeliveryType &type : kDeliveryTypes)
        m_deliveryType->addItem(text(type.label), QString::fromLatin1(type.code));
    // An unknown stored code gives -1 and falls back to the first entry, pickup, which is then
    // what saving writes.
    const int typeIndex = m_deliveryType->findData(start.deliveryType);
    m_deliveryType->setCurrentIndex(typeIndex >= 0 ? typeIndex : 0);
    column->addWidget(block(fieldLabel(QStringLiteral("productDeliveryTypeLabel"),
                                       translate("boutique_delivery_mode", QStringLiteral("Mode de livraison")), this),
                            m_deliveryType, this));

    // The list is edited as one line, such as "Rabat, Casablanca", and split again by cities() on
    // saving.
    m_cities = lineField(QStringLiteral("productCitiesField"),
                         editing ? start.deliveryCities.join(QStringLiteral(", ")) : QString(), this);
    m_cities->setPlaceholderText(
        translate("boutique_delivery_cities_hint", QStringLiteral("ex: Casablanca, Rabat, Marrakech...")));
    m_citiesBlock =
        block(fieldLabel(QStringLiteral("productCitiesLabel"),
                         translate("boutique_delivery_cities", QStringLiteral("Villes de livraison")), this),
              m_cities, this);
    column->addWidget(m_citiesBlock);

    // A fee of 0 is left blank so that the placeholder, which says 0 means free, stays visible.
    m_fee = lineField(QStringLiteral("productFeeField"),
                      editing && start.deliveryFee > 0 ? product_form_input::amountText(start.deliveryFee) : QString(),
                      this);
    m_fee->setPlaceholderText(translate("boutique_delivery_free", QStringLiteral("0 = gratuit")));
    m_feeBlock = block(fieldLabel(QStringLiteral("productFeeLabel"),
                                  translate("boutique_delivery_fees", QStringLiteral("Frais de livraison"))
                                      + QStringLiteral(" (") + symbol + QStringLiteral(")"),
                                  this),
                       m_fee, this);
    column->addWidget(m_feeBlock);

    auto *activeRow = new QHBoxLayout;
    m_active = new ui::ToggleSwitch(this);
    m_active->setObjectName(QStringLiteral("productActiveSwitch"));
    m_active->setChecked(start.isActive);
    QLabel *activeLabel = fieldLabel(QStringLiteral("productActiveLabel"),
                                     translate("boutique_product_active", QStringLiteral("Produit actif")), this);
    m_active->setAccessibleName(activeLabel->text());
    activeRow->addWidget(activeLabel, 1);
    activeRow->addWidget(m_active);
    column->addLayout(activeRow);

    // This only guides on-screen keyboards; other text can still be typed, so saving has to parse
    // these fields.
    for (QLineEdit *number : {m_price, m_days, m_stock, m_threshold, m_fee})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    m_cancel = new QPushButton(translate("common_cancel", QStringLiteral("Annuler")));
    m_cancel->setObjectName(QStringLiteral("productCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save = new QPushButton(editing ? translate("common_save", QStringLiteral("Enregistrer"))
                                     : translate("common_add", QStringLiteral("Ajouter")));
    m_save->setObjectName(QStringLiteral("productSave"));
    m_save->setMinimumWidth(120);
    // As a child of the button, the ring is placed in the button's own coordinates and drawn over
    // it.
    m_saveRing = new ui::ProgressRing(m_save);
    m_saveRing->setObjectName(QStringLiteral("productSaveRing"));
    m_saveRing->setColor(Qt::white);
    m_saveRing->setDiameter(18);
    m_saveRing->setStrokeWidth(2);
    m_saveRing->hide();
    m_guard->addControl(m_save);
    // While a write runs, the ring takes the place of the caption. It is centred again at each
    // change because the button has a minimum width, not a fixed one. When the write ends, the
    // caption is chosen anew from the form's mode.
    connect(m_guard, &WriteGuard::busyChanged, this, [this](bool busy) {
        m_saveRing->setVisible(busy);
        m_saveRing->move((m_save->width() - m_saveRing->sizeHint().width()) / 2,
                         (m_save->height() - m_saveRing->sizeHint().height()) / 2);
        m_save->setText(busy ? QString()
                             : (m_product ? translate("common_save", QStringLiteral("Enregistrer"))
                                          : translate("common_add", QStringLiteral("Ajouter"))));
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { DesktopDialog::close(this); });
    connect(m_save, &QPushButton::clicked, this, &ProductForm::save);
    connect(m_deliveryType, &QComboBox::currentIndexChanged, this, &ProductForm::updateDeliveryFields);

    buildPhotos();
    // The combo box was connected after its starting index was set, so no signal has adjusted the
    // two blocks yet. Without this call a pickup product would open with the cities and fee fields
    // showing.
    updateDeliveryFields();
}

QString ProductForm::title() const
{
    return m_product ? translate("boutique_edit_product", QStringLiteral("Modifier le produit"))
                     : translate("boutique_new_product", QStringLiteral("Nouveau produit"));
}

void ProductForm::buildPhotos()
{
    // The row is emptied and rebuilt from the two lists, so the indices held by the new tiles
    // match the lists again.
    while (QLayoutItem *item = m_photoRow->takeAt(0)) {
        // The rebuild is often started by a cross inside one of these tiles, whose click is still
        // being handled, so the widget must outlive this call. The layout item belongs to the
        // caller after takeAt() and can go at once; the trailing stretch is an item without a
        // widget.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_keptPhotos.size(); ++i) {
        auto *image = new ui::NetworkImage;
        image->setCornerRadius(10);
        image->setFallbackColor(QColor::fromRgba(kTile));
        image->setUrl(m_keptPhotos[i]);
        // The tile keeps the address itself, so removal doesn't depend on the photo's place in the
        // list. If an address occurs twice, one click takes out one of them.
        const QString url = m_keptPhotos[i];
        m_photoRow->addWidget(photoTile(image, QStringLiteral("keptPhoto_%1").arg(i), this, [this, url] {
            m_keptPhotos.removeOne(url);
            buildPhotos();
        }));
    }
    for (int i = 0; i < m_newPhotos.size(); ++i) {
        auto *image = new QLabel;
        image->setScaledContents(true);
        image->setPixmap(QPixmap(m_newPhotos[i]));
        ui::showRoundedFill(image, QColor::fromRgba(kTile), 10);
        m_photoRow->addWidget(photoTile(image, QStringLiteral("newPhoto_%1").arg(i), this, [this, i] {
            // An old tile lives until the event loop deletes it, and its index may by then lie
            // past the end of the shortened list.
            if (i < m_newPhotos.size())
                m_newPhotos.removeAt(i);
            buildPhotos();
        }));
    }
    // Kept and new photos count together towards the limit, and removing one brings the add tile
    // back.
    if (m_keptPhotos.size() + m_newPhotos.size() < kMaxPhotos) {
        auto *add = new QToolButton(this);
        add->setObjectName(QStringLiteral("productAddPhoto"));
        add->setFixedSize(kTileSize, kTileSize);
        add->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        add->setIcon(MaterialIcon::icon(QStringLiteral("add_photo_alternate"), QColor::fromRgba(kGrey), 26));
        add->setIconSize(QSize(26, 26));
        add->setText(translate("common_add", QStringLiteral("Ajouter")));
        add->setStyleSheet(QStringLiteral("QToolButton { background: #F1F5F9; border: 1px dashed #CBD5E1; "
                                          "border-radius: 10px; color: #64748B; }"));
        connect(add, &QToolButton::clicked, this, &ProductForm::addPhoto);
        m_photoRow->addWidget(add);
    }
    m_photoRow->addStretch(1);
}

void ProductForm::addPhoto()
{
    // A full row has no add tile, but the limit is checked here as well, so that a click on a tile
    // about to be deleted can't exceed it.
    if (m_keptPhotos.size() + m_newPhotos.size() >= kMaxPhotos)
        return;
    // The file dialog runs its own event loop, during which the form can be destroyed. The guarded
    // pointer turns null in that case, and the lines below must not touch any member.
    const QPointer<ProductForm> self(this);
    const QString file = imagePicker()(this);
    if (!self || file.isEmpty())
        return;
    m_newPhotos.append(file);
    buildPhotos();
}

void ProductForm::updateDeliveryFields()
{
    const QString type = m_deliveryType->currentData().toString();
    // Cities matter for delivery by city, the fee for both kinds of delivery. Hiding a block
    // leaves its text alone, so switching to pickup and back loses nothing typed.
    m_citiesBlock->setVisible(type == QLatin1String("cities"));
    m_feeBlock->setVisible(type != QLatin1String("pickup"));
}

// Reads the widgets into a map keyed by the document's field names. The salon and the creation
// time aren't in it, so an update leaves them as stored.
cloud::ValueMap ProductForm::editedFields(const QStringList &images) const
{
    using namespace product_form_input;
    const QString type = m_deliveryType->currentData().toString();
    // The stock moves by what the owner changed, so order moves made while the form was open
    // are kept. A stock stored by another client may be anywhere in 64 bits: a move too large
    // for them gives way to the typed stock itself.
    const qint64 typedStock = stock(m_stock->text());
    // If the form opened with 10 and 7 is typed, the change is -3; should two have been sold
    // meanwhile, the stored 8 becomes 5, not 7. An untouched field adds 0. With a stored stock at
    // the lowest 64-bit value, typing 5 overflows the subtraction, and a plain 5 is written.
    qint64 stockChange = 0;
    const cloud::Value stockField = qSubOverflow(typedStock, m_product ? m_product->stock : 0, &stockChange)
        ? cloud::Value(typedStock)
        : cloud::FieldValue::increment(stockChange);
    cloud::ValueList imageList;
    for (const QString &image : images)
        imageList.append(image);
    cloud::ValueList cityList;
    for (const QString &city : cities(m_cities->text(), type))
        cityList.append(city);
    // No selection means the stored category matched no entry and none has been chosen since;
    // writing it back keeps it from being blanked.
    const QString category =
        m_category->currentIndex() >= 0 ? m_category->currentText() : (m_product ? m_product->category : QString());
    // The price's fallback to 0 isn't reached from save(), which turns away an unreadable price
    // before calling this.
    return {
        {QStringLiteral("name"), m_name->text().trimmed()},
        {QStringLiteral("description"), m_description->toPlainText().trimmed()},
        {QStringLiteral("price"), price(m_price->text()).value_or(0.0)},
        {QStringLiteral("images"), imageList},
        {QStringLiteral("category"), category},
        {QStringLiteral("stock"), stockField},
        {QStringLiteral("lowStockThreshold"), threshold(m_threshold->text())},
        {QStringLiteral("deliveryType"), type},
        {QStringLiteral("deliveryCities"), cityList},
        {QStringLiteral("deliveryFee"), fee(m_fee->text())},
        {QStringLiteral("deliveryDays"), days(m_days->text())},
        {QStringLiteral("isActive"), m_active->isChecked()},
    };
}

void ProductForm::save()
{
    using namespace product_form_input;
    const QString name = m_name->text().trimmed();
    const std::optional<double> parsedPrice = price(m_price->text());
    // A blank name or a price that can't be parsed ends here: nothing is uploaded or written, and
    // the form stays open.
    if (name.isEmpty() || !parsedPrice)
        return;

    // Copies of the state at the click, so later edits in the form don't reach a write already
    // under way.
    const QString salonId = m_salon.id;
    const QStringList kept = m_keptPhotos;
    const QStringList fresh = m_newPhotos;
    // Having an id or not is what makes uploadAndWrite() update or add.
    const std::optional<QString> productId = m_product ? std::optional<QString>(m_product->id) : std::nullopt;
    // The document as it will be written, photos aside; read now, before anything is awaited.
    const cloud::ValueMap fields = editedFields({});
    ProductModel added;
    // When editing, `added` stays at its defaults and isn't used. The stock is the typed number
    // here, not the increment held in `fields`, because a new product has no earlier stock to
    // move. Its photos are filled in after the uploads.
    if (!productId) {
        added.salonId = salonId;
        added.name = name;
        added.description = fields.value(QStringLiteral("description")).toString();
        added.price = *parsedPrice;
        added.category = fields.value(QStringLiteral("category")).toString();
        added.stock = stock(m_stock->text());
        added.lowStockThreshold = threshold(m_threshold->text());
        added.deliveryType = m_deliveryType->currentData().toString();
        added.deliveryCities = cities(m_cities->text(), added.deliveryType);
        added.deliveryFee = fee(m_fee->text());
        added.deliveryDays = days(m_days->text());
        added.isActive = m_active->isChecked();
        // Set when adding alone, so later edits keep the original creation time.
        added.createdAt = cloud::Timestamp::fromDateTime(Clock::now());
    }

    // The lambda captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine's frame. Captures would live in the lambda object, which is destroyed at the end
    // of this statement while the coroutine may still be waiting.
    [](QPointer<ProductForm> self, WriteGuard *guard, QString salon, QStringList keptPhotos, QStringList newPhotos,
       std::optional<QString> id, cloud::ValueMap edited, ProductModel product) -> QCoro::Task<void> {
        // This inner lambda may capture, since it isn't a coroutine itself: it calls
        // uploadAndWrite(), which receives its own copies.
        QCoro::Task<bool> saving =
            guard->run([=] { return uploadAndWrite(salon, keptPhotos, newPhotos, id, edited, product); });
        const bool written = co_await std::move(saving);
        // The form can be gone by the time the write ends, hence the check on the guarded pointer.
        // A false result skips the close and leaves the typed values in place.
        if (written && self)
            DesktopDialog::close(self);
    }(this, m_guard, salonId, kept, fresh, productId, fields, added);
}
