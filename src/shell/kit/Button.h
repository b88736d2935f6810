#pragma once

#include <QAbstractButton>

class Spinner;

// The kit's push button: a centred label on a rounded background of its variant. While
// loading it shows a spinner instead of the label and ignores presses, as when disabled.
// Space, Enter and Return activate it when it has the focus.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Variant
    {
        Primary,
        Secondary,
        Danger,
        Ghost
    };
    enum class Size
    {
        Small,
        Medium,
        Large
    };

    explicit Button(const QString& title = {}, QWidget* parent = nullptr);
    Button(const QString& title, Variant variant, QWidget* parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString& title);

    Variant variant() const { return m_variant; }
    void setVariant(Variant variant);
    Size size() const { return m_size; }
    void setSize(Size size);

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QMargins padding() const;
    QColor background() const;
    QColor foreground() const;
    void updateSpinner();
    void notifyAccessibleState();

    Variant m_variant = Variant::Primary;
    Size m_size = Size::Medium;
    bool m_loading = false;
    Spinner* m_spinner;
};
