#pragma once

#include <QWidget>

class Preferences;
class ThemedLabel;

// The notice that the preferences could not be read or written; visible only while the
// preferences store reports an error, so the shopkeeper knows the defaults are in force.
class PreferencesErrorBanner : public QWidget
{
    Q_OBJECT
public:
    explicit PreferencesErrorBanner(Preferences& preferences, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Preferences& m_preferences;
    ThemedLabel* m_label;
};
