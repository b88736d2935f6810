#pragma once

#include <QWidget>

class IconButton;
class QLineEdit;
class QSpacerItem;
class QVariantAnimation;

// A one-line search box: a search icon, the text, and a clear button while there is text.
// textEdited() reports every change the user makes, the clear button and Escape included;
// Enter emits submitted(). While the text has the focus the corners tighten and a primary
// underline grows from the centre.
class SearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 46;
    static constexpr qreal restingRadius = 22;
    static constexpr qreal focusedRadius = 3;
    static constexpr int radiusDuration = 500;
    static constexpr int underlineDuration = 300;

    explicit SearchField(QWidget* parent = nullptr);

    QString text() const;
    // Sets the text as the owner's value; no textEdited() follows.
    void setText(const QString& text);
    void setPlaceholderText(const QString& text);
    // Takes the focus the first time the field is shown.
    void setAutoFocus(bool autoFocus);

    void focusField();
    void blurField();
    bool isFieldFocused() const;

    QLineEdit* lineEdit() const { return m_edit; }
    IconButton* clearButton() const { return m_clear; }
    qreal cornerRadius() const { return m_radius; }
    // 0 none, 1 the full width.
    qreal underlineProgress() const { return m_underline; }
    // Where the search icon is drawn, in this widget's coordinates.
    QRect searchIconGeometry() const;

signals:
    void textEdited(const QString& text);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clearByUser();
    void applyTheme();
    void updateClearButton();
    void animateFocus(bool focused);

    QLineEdit* m_edit;
    IconButton* m_clear;
    QSpacerItem* m_iconSlot;
    QVariantAnimation* m_radiusAnimation;
    QVariantAnimation* m_underlineAnimation;
    qreal m_radius = restingRadius;
    qreal m_underline = 0;
    bool m_autoFocus = false;
    bool m_shownOnce = false;
};
