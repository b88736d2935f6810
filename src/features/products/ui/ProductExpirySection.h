#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

class ExpiryEditor;
class Input;
class ThemedLabel;

// When the product expires and how many days before to be reminded: the expiry editor, then
// chips for the usual reminders over a field of 0 to 365 days.
class ProductExpirySection : public QWidget
{
    Q_OBJECT
public:
    explicit ProductExpirySection(QWidget* parent = nullptr);

    void clear();
    void load(const QJsonObject& product);
    // The typed date as epoch milliseconds, null when none is typed. Throws
    // AppError("product.expiryInvalid") when the text is no date.
    QJsonValue expiryDate() const;
    // The typed reminder, trimmed; empty for none.
    QString reminderText() const;

    ExpiryEditor* editor() const { return m_editor; }
    Input* reminderInput() const { return m_reminder; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    ExpiryEditor* m_editor;
    ThemedLabel* m_hint;
    QWidget* m_reminderChips;
    Input* m_reminder;
};
