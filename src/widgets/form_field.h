#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A form's field with its caption above it and, while there is one, its error in red below.
class FormField : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of field; objectName names the frame, the caption and the error label
    // ("<name>Caption", "<name>Error").
    FormField(const QString &objectName, QWidget *field, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    // An empty text hides the error.
    void setError(const QString &error);
    QString error() const;
    QWidget *field() const { return m_field; }

private:
    QLabel *m_caption;
    QWidget *m_field;
    QLabel *m_error;
};
