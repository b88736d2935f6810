#pragma once

#include <QWidget>

class ThemedLabel;

// What a list shows when it has nothing: a title and an optional message, centred in the
// free space.
class EmptyState : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyState(const QString& title = {}, const QString& message = {}, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString message() const;
    void setMessage(const QString& message);

private:
    ThemedLabel* m_title;
    ThemedLabel* m_message;
};
