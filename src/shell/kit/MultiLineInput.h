#pragma once

#include <QWidget>

class QPlainTextEdit;
class ThemedLabel;

// A labelled text field of several lines, drawn like the kit's Input: the label above, the
// text in a bordered box, a hint below.
class MultiLineInput : public QWidget
{
    Q_OBJECT
public:
    explicit MultiLineInput(QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    void setLabel(const QString& label);
    void setHint(const QString& hint);

private:
    void applyTheme();

    ThemedLabel* m_label;
    QPlainTextEdit* m_edit;
    ThemedLabel* m_hint;
};
