#pragma once

#include <QVariantMap>
#include <QWidget>

class BackButton;
class QHBoxLayout;
class ThemedLabel;

// The header of a screen, one row high: a back button on secondary screens, the screen's title
// and subtitle, and the logo with the program's and the shop's names at the far end. The title
// starts where the screen's content column starts, so the two read as one column; on a window
// wide enough, the back button stands in the margin before it. Texts are kept as keys and looked
// up again when the language changes.
class AppHeader : public QWidget
{
    Q_OBJECT
public:
    explicit AppHeader(QWidget* parent = nullptr);

    void setBackVisible(bool visible);
    bool isBackVisible() const;
    void setLogoVisible(bool visible);
    // An empty store name shows the generic one.
    void setStoreName(const QString& storeName);
    void setTitleKey(const QString& key, const QVariantMap& params = {});
    void setSubtitleKey(const QString& key, const QVariantMap& params = {});
    // The screen's content column: at most `width` wide, centred, and never closer than
    // `minMargin` to the window's edges.
    void setContentColumn(int width, int minMargin);

    BackButton* backButton() const { return m_back; }
    QString title() const;
    QString subtitle() const;
    QString storeNameText() const;

signals:
    void backClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();
    void placeColumn();

    BackButton* m_back;
    QWidget* m_brand;
    ThemedLabel* m_appName;
    ThemedLabel* m_storeName;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    QHBoxLayout* m_row;
    int m_columnWidth;
    int m_columnMinMargin;
    QString m_store;
    QString m_titleKey;
    QVariantMap m_titleParams;
    QString m_subtitleKey;
    QVariantMap m_subtitleParams;
};
