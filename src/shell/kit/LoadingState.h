#pragma once

#include <QWidget>

class Spinner;
class ThemedLabel;

// A large busy indicator centred in the free space, with an optional message below it.
class LoadingState : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingState(const QString& message = {}, QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& message);
    Spinner* spinner() const { return m_spinner; }

private:
    Spinner* m_spinner;
    ThemedLabel* m_message;
};
