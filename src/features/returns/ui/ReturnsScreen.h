#pragma once

#include "app/LatestRequest.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class EmptyState;
class LoadingState;
class ProtectedServices;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReturnCard;
class ReturnDialog;

// The shop's returns, newest first, with the return dialog and the deletion of a return (which
// puts nothing back). Reloaded whenever it is shown and after every change.
class ReturnsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReturnsScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~ReturnsScreen() override;

    void reload();

    Button* addButton() const { return m_add; }
    ReturnDialog* dialog() const { return m_dialog; }
    QList<ReturnCard*> cards() const;
    bool isLoading() const { return m_loading; }
    bool showsLoading() const;
    bool showsError() const;
    QString errorText() const;
    bool showsEmpty() const;
    QString emptyText() const;

    // The screenshot tour: "customers", "invoices" and "detail" open the dialog at that step,
    // "done" closes it.
    Q_INVOKABLE bool isReadyForScreenshot() const;
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    void display();
    void confirmDelete(const QJsonObject& record);
    void retranslate();

    ProtectedServices& m_services;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    EmptyState* m_errorState;
    QScrollArea* m_content;
    Button* m_add;
    EmptyState* m_empty;
    QVBoxLayout* m_list;
    QPointer<ReturnDialog> m_dialog; // lives on the window, goes with the screen
    QJsonArray m_returns;
    bool m_loading = false;
    bool m_loadedOnce = false;
    LatestRequest m_requests;
};
