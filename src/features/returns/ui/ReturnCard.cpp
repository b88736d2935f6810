/*
 * Builds a read-only card for one stored return. A badge shows its kind, with the invoice
 * reference, date, quantity and optional reason stacked beside a small delete button. Clicking
 * delete here only emits deleteRequested with the card's record.
 */
#include "features/returns/ui/ReturnCard.h"

#include "app/DateFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/returns/ui/ReturnDraft.h"
#include "features/returns/ui/ReturnKinds.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ReturnCard::ReturnCard(const QJsonObject& record, QWidget* parent)
    : Card(parent)
    , m_record(record)
    , m_kind(new Badge)
    , m_delete(new Button(t(QStringLiteral("message019")), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("returnCard"));
    // A missing return_type reads as an empty string and is handed to ReturnKinds unchanged.
    const QString kind = record.value(QStringLiteral("return_type")).toString();
    m_kind->setText(t(ReturnKinds::labelKey(kind)));
    m_kind->setVariant(ReturnKinds::variant(kind));
    // Each text label gets the object name returnCardText, which is how texts() finds them again.
    // The badge is not one of them.
    const auto text = [](Theme::TextStyle style, Theme::ColorName color, const QString& value) {
        auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
        label->setObjectName(QStringLiteral("returnCardText"));
        label->setText(value);
        return label;
    };
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);

    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(Theme::Spacing::sm);
    heading->addWidget(m_kind);
    heading->addWidget(text(Theme::TextStyle::Body, &Theme::Colors::textPrimary,
                           invoiceReference(record.value(QStringLiteral("sale_id")).toString())),
        1);
    details->addLayout(heading);
    // created_at is read as a double and cut to whole milliseconds before it is formatted.
    details->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textMuted,
        formatDate(qint64(record.value(QStringLiteral("created_at")).toDouble()))));
    details->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textSecondary,
        t(QStringLiteral("message432")) + u' '
            + ReturnDraft::quantityText(record.value(QStringLiteral("quantity")).toDouble())));
    const QString reason = record.value(QStringLiteral("reason")).toString();
    if (!reason.isEmpty()) {
        // simplified() collapses line breaks and runs of spaces, so a reason written on several
        // lines reads as one line of text.
        auto* reasonLabel = text(Theme::TextStyle::Caption, &Theme::Colors::textMuted,
            t(QStringLiteral("message433")) + u' ' + reason.simplified());
        details->addWidget(reasonLabel);
    }
    row->addLayout(details, 1);

    m_delete->setObjectName(QStringLiteral("returnDelete"));
    m_delete->setSize(Button::Size::Small);
    // The lambda reads the record the card stored when it was built, and sends that with the
    // signal.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_record); });
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
}

QStringList ReturnCard::texts() const
{
    QStringList out;
    // Only labels named returnCardText are collected, so the badge's text and the button's text
    // are left out.
    for (const ThemedLabel* label : findChildren<ThemedLabel*>(QStringLiteral("returnCardText")))
        out.append(label->text());
    return out;
}

// An id of abcdef1234 gives #abcdef12. An id shorter than 8 characters is used whole.
QString ReturnCard::invoiceReference(const QString& saleId)
{
    // Kept in its written order inside an Arabic line.
    return leftToRightIsolated(u'#' + saleId.left(8));
}
