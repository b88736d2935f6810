#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class ProtectedServices;
class ThemedLabel;

// Names a new category or renames one. Saves through the services itself, closes and
// announces saved() on success; Enter saves, Escape and cancel close without saving.
class CategoryNameDialog : public Modal
{
    Q_OBJECT
public:
    CategoryNameDialog(ProtectedServices& services, QWidget* host);

    void openForNew();
    void openForRename(const QString& categoryId, const QString& name);
    void close();

    // Empty while adding.
    QString categoryId() const { return m_categoryId; }
    QString title() const;
    Input* nameInput() const { return m_name; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }

signals:
    void saved();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openWith(const QString& categoryId, const QString& name);
    void save();
    void setBusy(bool busy);
    void retranslate();

    ProtectedServices& m_services;
    ThemedLabel* m_title;
    Input* m_name;
    Button* m_cancel;
    Button* m_save;
    QString m_categoryId;
    bool m_busy = false;
};
