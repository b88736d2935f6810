/*
 * Exercises the shell's widget kit under Qt Test: buttons, the glow switch, inputs, modals, search
 * fields, theme switching and the flow layout. Most tests build a widget, put it in a shown,
 * active top-level window through showWindow, drive it with simulated mouse and key events, then
 * check emitted signals, geometry, grabbed pixels and accessibility state. init puts every test in
 * Arabic with right-to-left layout and the light theme, and cleanup goes back to light, so a test
 * that changes theme does not leak into the next one. Data-driven tests repeat one body per
 * language or per widget state.
 */
#include "app/Translator.h"
#include "shell/FontSetup.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/FlowLayout.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/Spinner.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Pixels darker than any fill the kit uses behind text: only label glyphs are this dark.
int darkPixels(const QImage& image)
{
    // Counts only fully opaque pixels whose HSL lightness is under 80 of 255, so partly
    // transparent antialiased edges never add to the count, however dark they are.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.alpha() == 255 && color.lightness() < 80)
                ++count;
        }
    return count;
}

// Counts the paint events a widget receives, to tell a live repaint from a stale one.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : QObject(widget)
    {
        // The counter is parented to the widget it watches, so it is deleted with that widget and
        // needs no cleanup in the test.
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event still reach the widget: the filter only watches and
        // never blocks.
        return false;
    }
};

void useLanguage(Language language)
{
    // Any language other than Arabic becomes French, so the helper covers only the two languages
    // the tests use.
    setTranslationLanguage(language == Language::Arabic ? QStringLiteral("ar") : QStringLiteral("fr"));
    // The layout direction is application-wide. Kit widgets created after this call mirror for the
    // chosen language, which is why tests call this before building their widgets.
    QGuiApplication::setLayoutDirection(language == Language::Arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

// A shown, active top-level window to put widgets in.
std::unique_ptr<QWidget> showWindow(QWidget* content, QSize size = { 480, 360 })
{
    // The window owns the content through its layout, so the returned unique_ptr deletes both when
    // the test ends.
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    if (content)
        layout->addWidget(content);
    window->resize(size);
    window->show();
    // The window is activated so keyboard focus and key clicks reach the widgets. A refused
    // activation only warns, so the test still runs and its own checks decide the result.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window did not become active");
    return window;
}

} // namespace

// Registers Language so it can be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Language)

class TestKit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonPressesOnlyWhenIdle_data();
    void buttonPressesOnlyWhenIdle();

    void switchKnobMovesTowardsEndEdge_data();
    void switchKnobMovesTowardsEndEdge();
    void disabledSwitchDoesNotToggle();

    void inputErrorTurnsBorderDanger();
    void inputAccessorySitsAtEndEdge_data();
    void inputAccessorySitsAtEndEdge();

    void modalCloseButtonAtEndEdgeAndOwnerDecides_data();
    void modalCloseButtonAtEndEdgeAndOwnerDecides();
    void modalBoxIsBoundedAndScrolls();

    void searchFieldClearsAndSubmits();
    void searchFieldEscapeClearsFirstThenReachesModal();
    void searchFieldFocusAnimation();

    void themeSwitchRepaintsLive();
    void darkModeFollowsPreference_data();
    void darkModeFollowsPreference();

    void gallery();
    void flowLayoutWrapsInReadingOrder_data();
    void flowLayoutWrapsInReadingOrder();
};

void TestKit::initTestCase()
{
    // Fonts are applied once for the whole run, so text metrics and pixel checks always see the
    // same fonts.
    FontSetup::apply();
}

void TestKit::init()
{
    // Tests without a language column therefore run right-to-left; for example, the
    // disabled-switch test expects the off knob on the right.
    useLanguage(Language::Arabic);
    Theme::setDark(false);
}

void TestKit::cleanup()
{
    // This runs even after a failed check, so a test that went dark cannot leave the next one on a
    // dark theme.
    Theme::setDark(false);
}

void TestKit::buttonPressesOnlyWhenIdle_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("expectedPresses");
    QTest::addColumn<bool>("labelShown");

    // Idle: the mouse click, Space and Return each press once, giving 3. Loading: no press, and
    // the spinner replaces the label. Disabled: no press, but the label is still drawn.
    QTest::newRow("idle") << false << true << 3 << true;
    QTest::newRow("loading, not disabled") << true << true << 0 << false;
    QTest::newRow("disabled") << false << false << 0 << true;
}

void TestKit::buttonPressesOnlyWhenIdle()
{
    QFETCH(bool, loading);
    QFETCH(bool, enabled);
    QFETCH(int, expectedPresses);
    QFETCH(bool, labelShown);

    // Secondary: its label is the only dark paint, so the label shows up in the pixels.
    auto* button = new Button(QStringLiteral("حفظ Save"), Button::Variant::Secondary);
    auto window = showWindow(button);
    // Loading and enabled are set after the window is shown, so both must take effect on a live
    // widget rather than only at construction.
    button->setLoading(loading);
    button->setEnabled(enabled);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton);
    // Keyboard presses come after the button takes focus, as they would when a user tabs to it.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicked.count(), expectedPresses);

    // The button always holds a Spinner child, even when not loading; only its visibility follows
    // the loading state.
    const bool spinnerShown = button->findChild<Spinner*>()->isVisible();
    QCOMPARE(spinnerShown, loading);
    // The pixel check runs only on enabled rows. The disabled row is checked through presses and
    // accessibility alone.
    if (enabled)
        QCOMPARE(darkPixels(button->grab().toImage()) > 0, labelShown);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), button->title());
    // The accessibility busy flag mirrors loading, and the disabled flag mirrors the enabled
    // state.
    QCOMPARE(bool(accessible->state().busy), loading);
    QCOMPARE(bool(accessible->state().disabled), !enabled);
}

void TestKit::switchKnobMovesTowardsEndEdge_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<qreal>("onOffset");

    // The on offset is negative (knob to the left) in Arabic and positive in French. The off
    // position is always the negation of the on offset.
    QTest::newRow("Arabic: on is left") << Language::Arabic << qreal(-GlowSwitch::knobTravel);
    QTest::newRow("French: on is right") << Language::French << qreal(GlowSwitch::knobTravel);
}

void TestKit::switchKnobMovesTowardsEndEdge()
{
    QFETCH(Language, language);
    QFETCH(qreal, onOffset);
    useLanguage(language);

    auto* glowSwitch = new GlowSwitch;
    auto window = showWindow(glowSwitch);
    // A new switch is off, so its knob sits at the negation of the on offset: at the right in
    // Arabic, at the left in French.
    QCOMPARE(glowSwitch->knobOffset(), -onOffset);
    QSignalSpy toggled(glowSwitch, &GlowSwitch::toggled);

    QTest::mouseClick(glowSwitch, Qt::LeftButton);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    // The click starts an animation at once. QTRY then waits until it ends, after which the knob
    // must sit exactly at the on offset.
    QVERIFY(glowSwitch->isAnimating());
    QTRY_VERIFY(!glowSwitch->isAnimating());
    QCOMPARE(glowSwitch->knobOffset(), onOffset);

    glowSwitch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(glowSwitch, Qt::Key_Space);
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(1).at(0).toBool(), false);
    // Space toggles it back off. The knob moves by animation again, so the offset is polled until
    // it returns.
    QTRY_COMPARE(glowSwitch->knobOffset(), -onOffset);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(glowSwitch);
    QCOMPARE(accessible->role(), QAccessible::CheckBox);
    QVERIFY(accessible->state().checkable);
    // After two toggles the switch reports checkable but unchecked.
    QVERIFY(!accessible->state().checked);
}

void TestKit::disabledSwitchDoesNotToggle()
{
    auto* glowSwitch = new GlowSwitch;
    auto window = showWindow(glowSwitch);
    // The switch is disabled after being shown, so the change must apply to a live widget.
    glowSwitch->setEnabled(false);
    QSignalSpy toggled(glowSwitch, &GlowSwitch::toggled);
    QTest::mouseClick(glowSwitch, Qt::LeftButton);
    QTest::keyClick(glowSwitch, Qt::Key_Space);
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(glowSwitch->knobOffset(), qreal(GlowSwitch::knobTravel)); // off: start edge, right in Arabic
}

void TestKit::inputErrorTurnsBorderDanger()
{
    auto* input = new Input(QStringLiteral("الاسم"));
    auto window = showWindow(input);
    const Theme::Colors& colors = Theme::current().colors();
    auto* errorLabel = input->findChild<QLabel*>(QStringLiteral("inputError"));
    QVERIFY(errorLabel);
    // The border pixel: the middle of the field's left edge.
    const auto borderPixel = [input] {
        const QRect field = input->fieldGeometry();
        // Reads the whole input's image at the field's left edge, so fieldGeometry must be given
        // in the input's own coordinates.
        return input->grab().toImage().pixelColor(field.left(), field.center().y());
    };
    // The untouched pixel is kept so that, after clearError, the border can be checked to be
    // exactly what it was before.
    const QColor plain = borderPixel();
    QCOMPARE(input->borderColor(), colors.border);

    input->setError(QStringLiteral("الاسم مطلوب"));
    QCOMPARE(input->borderColor(), colors.danger);
    // Compared exactly to the theme colour, so the border pixel is painted fully in the danger
    // colour, with no blending.
    QCOMPARE(borderPixel(), colors.danger);
    QVERIFY(errorLabel->isVisible());
    QCOMPARE(errorLabel->text(), QStringLiteral("الاسم مطلوب"));
    // The error text is coloured through its palette's WindowText role, using the same danger
    // colour.
    QCOMPARE(errorLabel->palette().color(QPalette::WindowText), colors.danger);

    input->clearError();
    QCOMPARE(input->borderColor(), colors.border);
    QCOMPARE(borderPixel(), plain);
    // Clearing hides the label again, on top of restoring the border.
    QVERIFY(!errorLabel->isVisible());
}

void TestKit::inputAccessorySitsAtEndEdge_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Arabic") << Language::Arabic;
    QTest::newRow("French") << Language::French;
}

void TestKit::inputAccessorySitsAtEndEdge()
{
    QFETCH(Language, language);
    useLanguage(language);
    auto* input = new Input;
    // An icon button with size 20, placed inside the field as its accessory.
    auto* accessory = new IconButton(Icons::Glyph::Close, 20);
    input->setAccessory(accessory);
    // The accessory is set before the window is shown, so the first layout already makes room for
    // it.
    auto window = showWindow(input);

    const QRect field = input->fieldGeometry();
    // The text and the accessory are placed inside the field box.
    const QRect edit = input->lineEdit()->geometry();
    const QRect placed = accessory->geometry();
    // Centred vertically within the field's height. Integer division rounds down: a 44 px field
    // and a 20 px accessory give a top of 12.
    QCOMPARE(placed.top(), (field.height() - placed.height()) / 2);
    // In Arabic, the accessory keeps accessoryInset from the left edge and the text starts
    // accessoryRoom in, clear of it. In French, the same distances are measured from the right
    // edge.
    if (language == Language::Arabic) {
        QCOMPARE(placed.left(), Input::accessoryInset);
        QCOMPARE(edit.left(), Input::accessoryRoom);
    } else {
        QCOMPARE(field.width() - (placed.left() + placed.width()), Input::accessoryInset);
        QCOMPARE(field.width() - (edit.left() + edit.width()), Input::accessoryRoom);
    }
}

void TestKit::modalCloseButtonAtEndEdgeAndOwnerDecides_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Arabic") << Language::Arabic;
    QTest::newRow("French") << Language::French;
}

void TestKit::modalCloseButtonAtEndEdgeAndOwnerDecides()
{
    QFETCH(Language, language);
    useLanguage(language);
    // The window has no content; it only hosts the modal, which is sized to cover it.
    auto window = showWindow(nullptr, { 800, 600 });
    auto* modal = new Modal(window.get());
    modal->setContent(new QLabel(QStringLiteral("محتوى")));
    modal->open();
    QVERIFY(modal->isVisible());
    QCOMPARE(modal->geometry(), window->rect());

    const QRect box = modal->boxGeometry();
    // The 800 px window is wider than the box may grow, so the box takes its default maximum width
    // and sits centred.
    QCOMPARE(box.width(), Modal::defaultMaxBoxWidth);
    QCOMPARE(box.center(), window->rect().center());
    const QRect close = modal->closeButton()->geometry();
    // The close button and the box are measured in the same modal coordinates. The button keeps
    // closeInset from the box's top and from its end edge.
    QCOMPARE(close.top() - box.top(), Modal::closeInset);
    if (language == Language::Arabic)
        QCOMPARE(close.left() - box.left(), Modal::closeInset);
    else
        QCOMPARE((box.left() + box.width()) - (close.left() + close.width()), Modal::closeInset);
    // The expected name is looked up through t, so it follows whatever language is current.
    QCOMPARE(modal->closeButton()->accessibleName(), t(QStringLiteral("message096")));

    QSignalSpy closeRequested(modal, &Modal::closeRequested);
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    QCOMPARE(closeRequested.count(), 1);
    // The modal only asks to be closed: it emits closeRequested and stays open until its owner
    // closes it.
    QVERIFY(modal->isVisible());

    // Escape sent to the modal takes the same path as the close button.
    QTest::keyClick(modal, Qt::Key_Escape);
    QCOMPARE(closeRequested.count(), 2);
    QVERIFY(modal->isVisible());
}

void TestKit::modalBoxIsBoundedAndScrolls()
{
    auto window = showWindow(nullptr, { 360, 600 });
    auto* modal = new Modal(window.get());
    auto* tall = new QWidget;
    tall->setMinimumHeight(2000);
    modal->setContent(tall);
    modal->open();

    const QRect box = modal->boxGeometry();
    // 360 - 2 * lg: the box fills the narrow window apart from the padding.
    QCOMPARE(box.width(), 360 - 2 * Theme::Spacing::lg); // narrow window: full width less the padding
    // 90 % of the 600 px window gives 540.
    QCOMPARE(box.height(), 540); // 90 % of the window
    auto* scroll = modal->findChild<QScrollArea*>();
    // The 2000 px content is taller than the 540 px box, so the scroll area has a range to scroll
    // through.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // A short content gives a short box, re-measured when the content grows.
    tall->setMinimumHeight(100);
    // The box is measured again only after layout events run, so its height is polled rather than
    // read at once.
    QTRY_VERIFY(modal->boxGeometry().height() < 200);
}

void TestKit::searchFieldClearsAndSubmits()
{
    auto* field = new SearchField;
    auto window = showWindow(field);
    QSignalSpy edited(field, &SearchField::textEdited);
    QSignalSpy submitted(field, &SearchField::submitted);
    // The clear button stays hidden while the field is empty.
    QVERIFY(!field->clearButton()->isVisible());

    // The field is focused first, so the typed keys arrive as user edits.
    field->focusField();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("lait"));
    // textEdited carries the whole text after each key, so its last emission holds the full word.
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("lait"));
    QVERIFY(field->clearButton()->isVisible());

    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    // Return submits and keeps the text.
    QCOMPARE(submitted.count(), 1);
    QCOMPARE(field->text(), QStringLiteral("lait"));

    const int editsBefore = edited.count();
    // The clear button counts as a user edit: it emits textEdited once, with an empty string,
    // unlike setText below.
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QString());
    QCOMPARE(edited.count(), editsBefore + 1);
    QCOMPARE(edited.last().at(0).toString(), QString());
    QVERIFY(!field->clearButton()->isVisible());

    // The owner's own value is not an edit.
    field->setText(QStringLiteral("x"));
    QCOMPARE(edited.count(), editsBefore + 1);
    QVERIFY(field->clearButton()->isVisible());

    // Search glass at the start edge: the right in Arabic.
    QVERIFY(field->searchIconGeometry().center().x() > field->width() / 2);
}

void TestKit::searchFieldEscapeClearsFirstThenReachesModal()
{
    auto window = showWindow(nullptr, { 800, 600 });
    auto* modal = new Modal(window.get());
    auto* field = new SearchField;
    modal->setContent(field);
    modal->open();
    // Opening the modal moves focus into the field in its content.
    QVERIFY(field->isFieldFocused());
    QSignalSpy closeRequested(modal, &Modal::closeRequested);
    QSignalSpy edited(field, &SearchField::textEdited);

    QTest::keyClicks(field->lineEdit(), QStringLiteral("ab"));
    // The first Escape, with text present, clears the field, reports the empty text as an edit and
    // does not reach the modal.
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    QCOMPARE(edited.last().at(0).toString(), QString());
    QCOMPARE(closeRequested.count(), 0);

    // The second Escape, on an empty field, passes through to the modal, which asks to be closed.
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QCOMPARE(closeRequested.count(), 1);
}

void TestKit::searchFieldFocusAnimation()
{
    auto* field = new SearchField;
    auto window = showWindow(field);
    // Before focus, the field shows its resting radius and no underline.
    QCOMPARE(field->cornerRadius(), SearchField::restingRadius);
    QCOMPARE(field->underlineProgress(), 0.0);

    field->focusField();
    // The underline finishes first. At that moment the corner radius has not yet reached its
    // focused value.
    QTRY_COMPARE(field->underlineProgress(), 1.0);
    QVERIFY(field->cornerRadius() > SearchField::focusedRadius); // the corners take longer
    QTRY_COMPARE(field->cornerRadius(), SearchField::focusedRadius);

    field->blurField();
    QTRY_COMPARE(field->cornerRadius(), SearchField::restingRadius);
    // Once the corners are back at rest after blur, the underline has already returned to zero.
    QCOMPARE(field->underlineProgress(), 0.0);
}

void TestKit::themeSwitchRepaintsLive()
{
    auto* card = new Card;
    card->addWidget(new QLabel(QStringLiteral("بطاقة")));
    card->setMinimumSize(200, 120);
    auto* badge = new Badge(QStringLiteral("OK"), Badge::Variant::Success);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(card);
    layout->addWidget(badge);
    auto window = showWindow(holder);
    // Samples 4 px below the top in the card's middle, inside its fill and away from the label.
    const auto cardCentre = [card] { return card->grab().toImage().pixelColor(card->width() / 2, 4); };
    QCOMPARE(cardCentre(), QColor(QStringLiteral("#FFFFFF")));

    QSignalSpy changed(&Theme::notifier(), &ThemeNotifier::themeChanged);
    QCoreApplication::processEvents(); // paints already asked for happen now, before counting
    // Installed after the flush, so only paints caused by the theme change are counted.
    auto* paints = new PaintCounter(card);
    Theme::setDark(true);
    // themeChanged is emitted at once, within setDark.
    QCOMPARE(changed.count(), 1);
    // The card repaints without any update call from the test.
    QTRY_VERIFY(paints->count > 0);
    // Setting the same theme again emits nothing, so listeners never see a duplicate change.
    Theme::setDark(true);
    QCOMPARE(changed.count(), 1);

    QCOMPARE(cardCentre(), QColor(QStringLiteral("#1E293B")));
    QCOMPARE(badge->backgroundColor(), QColor(QStringLiteral("#064E3B")));
    QCOMPARE(badge->textColor(), QColor(QStringLiteral("#6EE7B7")));
    // The overlay alpha is compared as a rounded percentage rather than as an exact float.
    // Theme::light() can still be read while dark is current.
    QCOMPARE(qRound(Theme::current().colors().overlay.alphaF() * 100), 70);
    QCOMPARE(qRound(Theme::light().colors().overlay.alphaF() * 100), 50);
    QCOMPARE(Theme::current().palette().color(QPalette::Window), QColor(QStringLiteral("#0B0F17")));
}

void TestKit::darkModeFollowsPreference_data()
{
    QTest::addColumn<QString>("themeMode");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");

    // An explicit mode overrides the system setting; only "system" follows systemDark.
    QTest::newRow("dark") << QStringLiteral("dark") << false << true;
    QTest::newRow("light on a dark system") << QStringLiteral("light") << true << false;
    QTest::newRow("system, dark") << QStringLiteral("system") << true << true;
    QTest::newRow("system, light") << QStringLiteral("system") << false << false;
}

void TestKit::darkModeFollowsPreference()
{
    QFETCH(QString, themeMode);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    // isDarkFor is a pure function of the mode and the system flag, so no widget is needed.
    QCOMPARE(Theme::isDarkFor(themeMode, systemDark), dark);
}

// Not a check: with TILLVANE_KIT_GALLERY set to a directory, saves the kit in both languages
// and both themes as PNG files for a look by eye.
void TestKit::gallery()
{
    const QString directory = qEnvironmentVariable("TILLVANE_KIT_GALLERY");
    if (directory.isEmpty())
        QSKIP("TILLVANE_KIT_GALLERY not set");
    // Four passes: each language with each theme.
    for (const Language language : { Language::Arabic, Language::French }) {
        for (const bool dark : { false, true }) {
            useLanguage(language);
            Theme::setDark(dark);
            // The application palette follows each theme, so plain Qt widgets on the page match
            // the kit. It is set back to light after the loop.
            QApplication::setPalette(Theme::current().palette());
            const bool ar = language == Language::Arabic;

            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            auto* buttons = new QHBoxLayout;
            buttons->addWidget(new Button(ar ? QStringLiteral("حفظ") : QStringLiteral("Enregistrer")));
            buttons->addWidget(
                new Button(ar ? QStringLiteral("إلغاء") : QStringLiteral("Annuler"), Button::Variant::Secondary));
            buttons->addWidget(
                new Button(ar ? QStringLiteral("حذف") : QStringLiteral("Supprimer"), Button::Variant::Danger));
            buttons->addWidget(
                new Button(ar ? QStringLiteral("المزيد") : QStringLiteral("Plus"), Button::Variant::Ghost));
            // A loading button, to show the spinner state.
            auto* busy = new Button(QStringLiteral("…"));
            busy->setLoading(true);
            buttons->addWidget(busy);
            auto* off = new Button(ar ? QStringLiteral("معطل") : QStringLiteral("Désactivé"));
            off->setEnabled(false);
            buttons->addWidget(off);
            layout->addLayout(buttons);

            auto* badges = new QHBoxLayout;
            badges->addWidget(new Badge(ar ? QStringLiteral("عادي") : QStringLiteral("Neutre")));
            badges->addWidget(
                new Badge(ar ? QStringLiteral("مدفوع") : QStringLiteral("Payé"), Badge::Variant::Success));
            badges->addWidget(new Badge(ar ? QStringLiteral("دين") : QStringLiteral("Dette"), Badge::Variant::Danger));
            badges->addWidget(
                new Badge(ar ? QStringLiteral("مخزون منخفض") : QStringLiteral("Stock bas"), Badge::Variant::Warning));
            auto* onSwitch = new GlowSwitch;
            onSwitch->setChecked(true);
            badges->addWidget(onSwitch);
            badges->addWidget(new GlowSwitch);
            badges->addStretch();
            layout->addLayout(badges);

            auto* search = new SearchField;
            search->setPlaceholderText(ar ? QStringLiteral("ابحث عن منتج") : QStringLiteral("Rechercher un produit"));
            layout->addWidget(search);
            auto* filled = new SearchField;
            filled->setText(ar ? QStringLiteral("حليب 1 لتر") : QStringLiteral("Lait 1 L"));
            layout->addWidget(filled);

            auto* card = new Card;
            auto* name = new Input(ar ? QStringLiteral("اسم المنتج") : QStringLiteral("Nom du produit"));
            name->setPlaceholderText(ar ? QStringLiteral("مثال: سكر 1 كغ") : QStringLiteral("Ex. : Sucre 1 kg"));
            card->addWidget(name);
            auto* price = new Input(ar ? QStringLiteral("السعر") : QStringLiteral("Prix"));
            price->setText(QStringLiteral("abc"));
            price->setError(ar ? QStringLiteral("السعر غير صالح") : QStringLiteral("Prix invalide"));
            price->setAccessory(new IconButton(Icons::Glyph::Close, 20));
            card->addWidget(price);
            layout->addWidget(card);

            auto* states = new QHBoxLayout;
            states->addWidget(new EmptyState(ar ? QStringLiteral("لا توجد منتجات") : QStringLiteral("Aucun produit"),
                ar ? QStringLiteral("أضف منتجك الأول للبدء") : QStringLiteral("Ajoutez votre premier produit")));
            states->addWidget(new LoadingState(ar ? QStringLiteral("جاري التحميل…") : QStringLiteral("Chargement…")));
            layout->addLayout(states);

            page->resize(760, 860);
            page->show();
            // Gives running animations time to progress before the page is grabbed.
            QTest::qWait(450);
            // For example "ar-light" or "fr-dark", used in both file names.
            const QString suffix = QStringLiteral("%1-%2").arg(ar ? QStringLiteral("ar") : QStringLiteral("fr"),
                dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QVERIFY(page->grab().save(directory + QStringLiteral("/kit-") + suffix + QStringLiteral(".png")));

            auto* modal = new Modal(page);
            auto* body = new QWidget;
            auto* bodyLayout = new QVBoxLayout(body);
            auto* title = new QLabel(ar ? QStringLiteral("حذف المنتج؟") : QStringLiteral("Supprimer le produit ?"));
            title->setFont(Theme::font(Theme::TextStyle::H3));
            bodyLayout->addWidget(title);
            bodyLayout->addWidget(new Input(ar ? QStringLiteral("السبب") : QStringLiteral("Motif")));
            bodyLayout->addWidget(
                new Button(ar ? QStringLiteral("حذف") : QStringLiteral("Supprimer"), Button::Variant::Danger));
            modal->setContent(body);
            modal->open();
            // The modal's graphics effect is disabled once its fade-in ends, so the grab waits for
            // that.
            QTRY_VERIFY(!modal->graphicsEffect()->isEnabled()); // faded in
            QVERIFY(page->grab().save(directory + QStringLiteral("/modal-") + suffix + QStringLiteral(".png")));
            // Deleting the page also deletes the modal and every widget in it, so each pass builds
            // fresh widgets under the new language and theme.
            delete page;
        }
    }
    // Leaves the application palette on the light theme after the last, dark pass.
    QApplication::setPalette(Theme::light().palette());
}

void TestKit::flowLayoutWrapsInReadingOrder_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QList<QPoint>>("positions");
    // Five 100 × 30 items with 10 px gaps in 250 px: two a row, the last alone.
    QTest::newRow("left to right") << Qt::LeftToRight
                                   << QList<QPoint> { { 0, 0 }, { 110, 0 }, { 0, 40 }, { 110, 40 }, { 0, 80 } };
    // Mirrored inside 250 px: the first column is at 250 - 100 = 150 and the second at 150 - 10 -
    // 100 = 40.
    QTest::newRow("right to left") << Qt::RightToLeft
                                   << QList<QPoint> { { 150, 0 }, { 40, 0 }, { 150, 40 }, { 40, 40 }, { 150, 80 } };
}

void TestKit::flowLayoutWrapsInReadingOrder()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QList<QPoint>, positions);
    QWidget host;
    host.setLayoutDirection(direction);
    // FlowLayout on the host, with 10 passed as the gap between items.
    auto* flow = new FlowLayout(&host, 10);
    QList<QWidget*> items;
    for (int i = 0; i < positions.size(); ++i) {
        auto* item = new QWidget;
        item->setFixedSize(100, 30);
        flow->addWidget(item);
        items.append(item);
    }
    // No wider than one item, however many there are; as tall as the wrapped rows.
    QCOMPARE(flow->minimumSize().width(), 100);
    // At 250 px, two items fit per row (100 + 10 + 100 = 210), so five items make three rows: 3 ×
    // 30 + 2 × 10 = 110. At 1000 px all five fit on one row (5 × 100 + 4 × 10 = 540), giving 30.
    QCOMPARE(flow->heightForWidth(250), 110);
    QCOMPARE(flow->heightForWidth(1000), 30);
    // The host is sized to the exact wrapped height, so the layout places items at 250 px wide.
    host.resize(250, 110);
    host.show();
    // Waiting for exposure lets the layout run before the positions are read.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items.at(i)->pos(), positions.at(i));
}

QTEST_MAIN(TestKit)
#include "tst_kit.moc"
