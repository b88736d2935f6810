#pragma once

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class CategoryNameDialog;
class CategoryRow;
class EmptyState;
class LoadingState;
class ProtectedServices;
class QStackedWidget;
class QVBoxLayout;

// The product categories with their product counts: add, rename and delete. Reloads each
// time it is shown.
class CategoriesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CategoriesScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~CategoriesScreen() override;

    void reload();

    bool isLoading() const { return m_loading; }
    QList<CategoryRow*> rows() const;
    Button* addButton() const { return m_add; }
    // Made on first use, once the screen sits in its window.
    CategoryNameDialog* nameDialog();
    EmptyState* emptyState() const { return m_empty; }

signals:
    // After every load, failed or not.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCategories(const QJsonArray& categories);
    void askToDelete(const QString& categoryId, const QString& name);
    void retranslate();

    ProtectedServices& m_services;
    Button* m_add;
    QStackedWidget* m_stack;
    LoadingState* m_loadingState;
    EmptyState* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    // Drawn over the whole window, so it belongs to the window, not to this screen.
    QPointer<CategoryNameDialog> m_dialog;
    bool m_loading = false;
    bool m_failed = false;
};
