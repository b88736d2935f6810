#pragma once

#include <QJsonValue>
#include <QWidget>

class Button;
class QLabel;
class ThemedLabel;

// The product's photo in its form: a square preview, a button to pick a picture file and one to
// take the photo away. Knows whether the photo was picked or removed since it was loaded.
class ProductPhotoPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ProductPhotoPicker(QWidget* parent = nullptr);

    // The product's own photo (empty for none); neither picked nor removed.
    void load(const QString& uri);
    void pick();
    void remove();

    QString uri() const { return m_uri; }
    QLabel* preview() const { return m_preview; }
    // The image the catalogue is given: null removes the photo of an edited product, a picked
    // photo replaces it, undefined keeps what it has.
    QJsonValue imageChange(bool editing) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showPhoto();

    QString m_uri;
    bool m_picked = false;
    bool m_removed = false;
    QLabel* m_preview;
    ThemedLabel* m_title;
    Button* m_pick;
    Button* m_remove;
};
