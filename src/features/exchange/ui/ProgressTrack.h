#pragma once

#include <QWidget>

// A thin rounded bar filled to the share of the work done, from the start edge; with no total
// yet it shows an empty track.
class ProgressTrack : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressTrack(QWidget* parent = nullptr);

    void setProgress(qsizetype done, qsizetype total);
    qsizetype done() const { return m_done; }
    qsizetype total() const { return m_total; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qsizetype m_done = 0;
    qsizetype m_total = 0;
};
