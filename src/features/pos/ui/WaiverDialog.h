#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class ThemedLabel;

// Asks the cashier whether to forgive what is missing from a cash payment. It remembers the
// request it was opened for, so the sale goes ahead only for that very request.
class WaiverDialog : public Modal
{
    Q_OBJECT
public:
    explicit WaiverDialog(QWidget* host);

    void openFor(double missingAmount, const QString& fingerprint);
    void close();
    // Closes and forgets the reason (after a sale).
    void reset();

    QString fingerprint() const { return m_fingerprint; }
    QString reason() const;
    Input* reasonInput() const { return m_reason; }
    Button* acceptButton() const { return m_accept; }
    Button* cancelButton() const { return m_cancel; }

signals:
    void waiverAccepted(const QString& fingerprint);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    ThemedLabel* m_body;
    Input* m_reason;
    Button* m_accept;
    Button* m_cancel;
    QString m_fingerprint;
    double m_missing = 0;
};
