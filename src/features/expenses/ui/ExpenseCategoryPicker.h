#pragma once

#include <QList>
#include <QWidget>

class ChipButton;

// The seven expense categories as chips that wrap onto further rows; one is current.
class ExpenseCategoryPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ExpenseCategoryPicker(QWidget* parent = nullptr);

    QString current() const { return m_current; }
    void setCurrent(const QString& category);
    // Named "category_" + key.
    ChipButton* chip(const QString& category) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QList<ChipButton*> m_chips;
    QString m_current;
};
