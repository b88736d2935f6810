/*
 * Declares a painted badge: the text and variant setters update its size or colour, and the two
 * colour getters expose the tint it paints with.
 */
#pragma once

#include <QWidget>

// A small pill sized to its text, tinted by its variant.
class Badge : public QWidget
{
    Q_OBJECT
public:
    // Neutral takes the theme's secondary surface and text colours; the other variants take their
    // matching background and foreground.
    enum class Variant
    {
        Neutral,
        Success,
        Danger,
        Warning
    };

    explicit Badge(const QString& text = {}, Variant variant = Variant::Neutral, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    Variant variant() const { return m_variant; }
    void setVariant(Variant variant);

    QColor backgroundColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Variant m_variant;
};
