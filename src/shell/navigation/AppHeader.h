#pragma once

#include <QVariantMap>
#include <QWidget>

class BackButton;
class ThemedLabel;

// The header of a screen: a back button on secondary screens, the logo with the program's
// and the shop's names, then the screen's title and subtitle. Texts are kept as keys and
// looked up again when the language changes.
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

    BackButton* backButton() const { return m_back; }
    QString title() const;
    QString subtitle() const;
    QString storeNameText() const;

signals:
    void backClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    BackButton* m_back;
    QWidget* m_brand;
    ThemedLabel* m_appName;
    ThemedLabel* m_storeName;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    QString m_store;
    QString m_titleKey;
    QVariantMap m_titleParams;
    QString m_subtitleKey;
    QVariantMap m_subtitleParams;
};
