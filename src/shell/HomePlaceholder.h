#pragma once

#include <QWidget>

class QLabel;

// The home panel the main frame starts with: a card in the middle of the window with the logo,
// the program's name and the shop's name when it has one, then the tagline.
class HomePlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit HomePlaceholder(QWidget* parent = nullptr);

    void setStoreName(const QString& storeName);
    void retranslate();

protected:
    // The card is painted here from the current palette so that it follows theme switches.
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_card;
    QLabel* m_title;
    QLabel* m_storeName;
    QLabel* m_tagline;
};
