#pragma once

#include <QPointer>
#include <QWidget>

class HomePlaceholder;
class QVBoxLayout;

// The window's content once start-up is done. It opens on the home panel; the navigation
// shell takes its place through setContent().
class MainFrame : public QWidget
{
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);

    // Takes ownership of `content` and deletes what was shown before.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void setStoreName(const QString& storeName);
    void retranslate();

private:
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QPointer<HomePlaceholder> m_home;
};
