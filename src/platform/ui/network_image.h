#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace ui {

// An image loaded from an address and drawn to cover the widget, in a circle or a rounded
// rectangle, over a fallback colour. A failure leaves just the fallback, silently.
class NetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Status { Empty, Loading, Loaded, Failed };
    Q_ENUM(Status)

    explicit NetworkImage(QWidget *parent = nullptr);

    void setUrl(const QString &address);
    QString url() const { return m_url.toString(); }
    void setRound(bool round);
    void setCornerRadius(qreal radius);
    void setFallbackColor(const QColor &color);
    Status status() const { return m_status; }

Q_SIGNALS:
    void statusChanged(ui::NetworkImage::Status status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setStatus(Status status);
    void onLoaded(const QUrl &url, const QImage &image);
    void onFailed(const QUrl &url);

    QUrl m_url;
    QImage m_image;
    QPixmap m_scaled;
    QColor m_fallback;
    qreal m_cornerRadius = 0;
    bool m_round = false;
    Status m_status = Status::Empty;
};

} // namespace ui
