#pragma once

#include "features/pos/services/ReceiptData.h"
#include "shell/kit/Modal.h"

class Button;
class QVBoxLayout;
class ThemedLabel;
class VerticalScrollArea;

// Shown after every sale: the success mark and the receipt, which the cashier can print or copy
// as text for the customer.
class ReceiptDialog : public Modal
{
    Q_OBJECT
public:
    explicit ReceiptDialog(QWidget* host);

    void showReceipt(const ReceiptData& receipt, const QString& storeName, const QString& footer);
    void close();

    const ReceiptData& receipt() const { return m_receipt; }
    QString printText() const;
    QString copyText() const;

    // Puts the print text on the clipboard and hands it to the printer.
    void print();
    // Puts the copy text on the clipboard.
    void copy();

    Button* newSaleButton() const { return m_newSale; }
    Button* printButton() const { return m_print; }
    Button* copyButton() const { return m_copy; }
    VerticalScrollArea* linesScrollArea() const { return m_linesScroll; }

signals:
    // The cashier is done with the receipt.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // The lines take what the window leaves once the header, totals and buttons are in.
    void fitLines();

    QWidget* m_content;
    QVBoxLayout* m_head;
    VerticalScrollArea* m_linesScroll;
    QVBoxLayout* m_lines;
    QVBoxLayout* m_totals;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    Button* m_newSale;
    Button* m_print;
    Button* m_copy;
    ReceiptData m_receipt;
    QString m_storeName;
    QString m_footer;
};
