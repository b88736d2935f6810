#pragma once

#include <QWidget>

class QLineEdit;
class ThemedLabel;

// A labelled text field: the label above, the field in a bordered box, the error below. An
// error turns the border to the danger colour. An accessory (a small control such as a
// visibility toggle) sits inside the field at its end edge.
class Input : public QWidget
{
    Q_OBJECT
public:
    static constexpr int accessoryRoom = 46;
    static constexpr int accessoryInset = 8;

    explicit Input(const QString& label = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    void setPlaceholderText(const QString& text);

    QString label() const;
    void setLabel(const QString& label);
    QString error() const { return m_error; }
    void setError(const QString& error);
    void clearError() { setError({}); }

    // Takes ownership; null removes (and deletes) the current accessory.
    void setAccessory(QWidget* accessory);
    QWidget* accessory() const { return m_accessory; }

    QColor borderColor() const;
    // The field box in this widget's coordinates.
    QRect fieldGeometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void updateFieldMargins();
    void placeAccessory();

    ThemedLabel* m_label;
    QWidget* m_field;
    QLineEdit* m_edit;
    ThemedLabel* m_errorLabel;
    QWidget* m_accessory = nullptr;
    QString m_error;
};
