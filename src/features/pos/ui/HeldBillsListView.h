#pragma once

#include <QWidget>

class EmptyState;
class HeldBillsController;
class SearchField;
class ThemedLabel;
class QVBoxLayout;

// The content of the held bills dialog: the title with the count, a search over the bills and one
// row per bill that matches, newest first.
class HeldBillsListView : public QWidget
{
    Q_OBJECT

public:
    explicit HeldBillsListView(HeldBillsController& controller, QWidget* parent = nullptr);

    SearchField* searchField() const { return m_search; }
    void focusSearch();
    // Rebuilds the rows from the bills held now.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    HeldBillsController& m_controller;
    ThemedLabel* m_title;
    SearchField* m_search;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    EmptyState* m_empty;
};
