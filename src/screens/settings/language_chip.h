#pragma once

#include <QAbstractButton>

// A language to pick: its flag and its name in a pill, marked while it is the interface's.
// Without a font that draws flags, the flag shows as its two country letters.
class LanguageChip : public QAbstractButton
{
    Q_OBJECT
public:
    LanguageChip(const QString &flag, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString flag() const { return m_flag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The flag's country letters ("FR" for the French flag).
    QString countryLetters() const;
    bool fontDrawsFlag() const;
    int flagWidth() const;
    QFont labelFont() const;

    QString m_flag;
    bool m_selected = false;
};
