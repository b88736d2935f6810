#include "shell/MainFrame.h"

#include "shell/HomePlaceholder.h"

#include <QVBoxLayout>

MainFrame::MainFrame(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto* home = new HomePlaceholder(this);
    m_home = home;
    setContent(home);
}

void MainFrame::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        m_content->show();
    }
}

void MainFrame::setStoreName(const QString& storeName)
{
    if (m_home)
        m_home->setStoreName(storeName);
}

void MainFrame::retranslate()
{
    if (m_home)
        m_home->retranslate();
}
