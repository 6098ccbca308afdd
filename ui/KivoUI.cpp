/*
 * Builds the configuration window's widgets in one common look, finds them again by name and keeps
 * the list of gauge editors. Each factory method sets up a new widget and hands it to adopt, which
 * parents, names and stamps it; find later picks the highest stamp among the window's descendants
 * of that name. Widgets leave through detach, out of reach of the lookups at once and deleted
 * later by the event loop. The editors are made from the entries of guiGaugesXml by a factory that
 * must be set before createGuiGauges runs. ListBox passes its selection changes through
 * reportSelection, which drops repeats.
 */
#include "ui/KivoUI.h"

#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <map>

std::shared_ptr<KivoUI> uiContext;

namespace {

// In pixels, not points, so that text keeps its proportion to the pixel positions and sizes the
// factory methods use.
constexpr int textSize = 15;
// Stamped on every widget the context names, so that a reused name finds the newest widget.
constexpr const char* serialProperty = "kivoSerial";

// A static inside a function is constructed at the first call, so a factory can be registered even
// from another file's static initialiser, whatever the order of initialisation.
KivoUI::GuiGaugeFactory& guiGaugeFactory() {
    static KivoUI::GuiGaugeFactory factory;
    return factory;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The entries are the root's first guigauge child and every element after it.
template <typename Visit> void forEachGuiGauge(const ConfigDocument& document, Visit visit) {
    const tinyxml2::XMLElement* root = firstChildElement(&document, "guigauges");
    for (const tinyxml2::XMLElement* entry = firstChildElement(root, "guigauge"); entry;
         entry = entry->NextSiblingElement()) {
        // visit returns false to end the walk early, as findGuiGauge does at its first match.
        if (!visit(*entry)) {
            return;
        }
    }
}

} // namespace

KivoLabel::KivoLabel(QWidget* parent) : QLabel(parent) {}

// Qt sends the release to the widget that took the press, even when the pointer has left it. The
// position test lets the user call off a click by dragging away before letting go.
void KivoLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::reportSelection);
}

void ListBox::addItem(const std::string& text, const std::string& id) {
    // Constructing the item with the list as its parent appends it and gives the list ownership.
    // An item added without an id stores "", so the id operations match it when asked for "".
    auto* item = new QListWidgetItem(qs(text), this);
    item->setData(Qt::UserRole, qs(id));
}

void ListBox::removeAllItems() {
    {
        // Keeps itemSelectionChanged quiet while the list is being emptied; the single report
        // after this block then runs on the finished list.
        const QSignalBlocker blocker(this);
        clear();
    }
    reportSelection();
}

// row must be valid, since item(row) is used unchecked. Both callers return right after the call,
// because the rows behind the removed one have moved up.
void ListBox::removeRow(int row) {
    {
        // Qt would move the selection to a neighbour; a removed selection is no selection
        const QSignalBlocker blocker(this);
        const bool wasSelected = item(row)->isSelected();
        // takeItem gives up the list's ownership, so the item has to be deleted here.
        delete takeItem(row);
        if (wasSelected) {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }
    reportSelection();
}

bool ListBox::removeItemById(const std::string& id) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toString() == qs(id)) {
            removeRow(row);
            return true;
        }
    }
    return false;
}

bool ListBox::removeItem(const std::string& text) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text() == qs(text)) {
            removeRow(row);
            return true;
        }
    }
    return false;
}

// A new text does not change the selection, so renaming the selected item sends no itemSelected by
// itself.
bool ListBox::changeItemById(const std::string& id, const std::string& text) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toString() == qs(id)) {
            item(row)->setText(qs(text));
            return true;
        }
    }
    return false;
}

bool ListBox::setSelectedItem(const std::string& text) {
    const auto found = findItems(qs(text), Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    // In single-selection mode making an item current also selects it, so a selection made by code
    // is reported through itemSelected just like a click.
    setCurrentItem(found.first());
    return true;
}

bool ListBox::setSelectedItemById(const std::string& id) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toString() == qs(id)) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void ListBox::deselectItem() {
    clearSelection();
    setCurrentItem(nullptr);
    // Clearing a selection has already reported through itemSelectionChanged; this second call
    // then finds the text unchanged and emits nothing.
    reportSelection();
}

std::string ListBox::getSelectedItem() const {
    // Asks for the selected items and not for the current one, because Qt can have a current item
    // that is not selected.
    const auto selected = selectedItems();
    return selected.isEmpty() ? std::string() : selected.first()->text().toStdString();
}

std::string ListBox::getSelectedItemId() const {
    const auto selected = selectedItems();
    return selected.isEmpty() ? std::string() : selected.first()->data(Qt::UserRole).toString().toStdString();
}

std::vector<std::string> ListBox::getItems() const {
    std::vector<std::string> texts;
    for (int row = 0; row < count(); ++row) {
        texts.push_back(item(row)->text().toStdString());
    }
    return texts;
}

std::vector<std::string> ListBox::getItemIds() const {
    std::vector<std::string> ids;
    for (int row = 0; row < count(); ++row) {
        ids.push_back(item(row)->data(Qt::UserRole).toString().toStdString());
    }
    return ids;
}

// Compares texts, not ids: going from one item "A" to another item "A" emits nothing, while going
// from "A" to no selection emits "".
void ListBox::reportSelection() {
    const QString text = qs(getSelectedItem());
    if (text != reported) {
        // Stored before the signal goes out, so that a handler which changes the selection again
        // is compared with the text it was just given.
        reported = text;
        emit itemSelected(text);
    }
}

void KivoUI::setGuiGaugeFactory(GuiGaugeFactory factory) {
    guiGaugeFactory() = std::move(factory);
}

namespace {

// Every return from the tray makes a new context; the font is registered with Qt once per file.
int uiFontId(const QString& path) {
    static std::map<QString, int> loaded;
    const auto known = loaded.find(path);
    if (known != loaded.end()) {
        return known->second;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    // A failed load (-1) is not remembered, so the next context tries the file again.
    if (id >= 0) {
        loaded[path] = id;
    }
    return id;
}

} // namespace

// Without the font file the window keeps its own family and only the pixel size is set. Without a
// readable style sheet the window stays unstyled, and nothing is logged.
KivoUI::KivoUI(QWidget* window) : window(window) {
    const int fontId = uiFontId(qs(programPath("fonts/segoeui.ttf")));
    QFont font = window->font();
    if (fontId < 0 || QFontDatabase::applicationFontFamilies(fontId).isEmpty()) {
        writeLog(LogGeneral, "Unable to load gui font");
    } else {
        font.setFamily(QFontDatabase::applicationFontFamilies(fontId).first());
    }
    font.setPixelSize(textSize);
    window->setFont(font);

    QFile styleSheet(qs(programPath("conf/gui.qss")));
    if (styleSheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        window->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    guiGaugesXml.load(programPath("conf/guigauges.xml"));
}

// clearMainPanel looks the panel up in window, so the window must still exist when the context
// goes. The editors are dropped here while guiGaugesXml, from whose entries they were made, is
// still there.
KivoUI::~KivoUI() {
    clearMainPanel();
    clearGuiGauges();
}

// Parent first, font second: only then does font() carry the family inherited from the new parent,
// of which just the size is replaced. The parent owns the widget from here on.
void KivoUI::adopt(QWidget* widget, QWidget* parent, const std::string& name) {
    // Shared by all contexts and counted from 1, so a later widget has the higher stamp even after
    // a new context was made.
    static qulonglong serial = 0;
    widget->setParent(parent);
    widget->setObjectName(qs(name));
    widget->setProperty(serialProperty, ++serial);
    QFont font = widget->font();
    font.setPixelSize(textSize);
    widget->setFont(font);
    // setParent hides a widget, so it has to be shown explicitly.
    widget->show();
}

KivoLabel* KivoUI::createLabel(QWidget* parent, const std::string& text, int x, int y,
                               const std::string& name, const std::string& toolTip) {
    auto* label = new KivoLabel;
    label->setText(qs(text));
    label->move(x, y);
    adopt(label, parent, name);
    // Measured after adopt, because the size depends on the font set there.
    label->adjustSize();
    if (!toolTip.empty()) {
        label->setToolTip(qs(toolTip));
    }
    return label;
}

// sizeHint is read after adopt, when font and style sheet apply. The initial state is set before
// the caller gets the pointer, so no handler of the caller hears of it.
QCheckBox* KivoUI::createCheckBox(QWidget* parent, const std::string& text, const std::string& name,
                                  bool checked, int x, int y) {
    auto* box = new QCheckBox;
    box->move(x, y);
    box->setText(qs(text));
    adopt(box, parent, name);
    // the box itself is 20 x 20 (style sheet); the text stands beside it
    box->resize(std::max(20, box->sizeHint().width()), 20);
    box->setChecked(checked);
    return box;
}

QLineEdit* KivoUI::createEditBox(QWidget* parent, const std::string& text, const std::string& defaultText,
                                 const std::string& name, int width, int x, int y) {
    auto* edit = new QLineEdit;
    // With y = 100 the box covers 95 to 120; its middle, 107.5, is also that of a 15-pixel line of
    // text starting at 100.
    edit->setGeometry(x, y - 5, width, 25);
    edit->setPlaceholderText(qs(defaultText));
    edit->setText(qs(text));
    adopt(edit, parent, name);
    return edit;
}

// Radio buttons under one parent exclude each other by Qt's default, so creating a checked one
// unchecks an earlier checked sibling. Separate groups need separate parents.
QRadioButton* KivoUI::createRadioButton(QWidget* parent, const std::string& text, const std::string& name,
                                        bool checked, int x, int y) {
    auto* radio = new QRadioButton;
    radio->move(x, y);
    radio->setText(qs(text));
    adopt(radio, parent, name);
    radio->resize(std::max(20, radio->sizeHint().width()), 20);
    radio->setChecked(checked);
    return radio;
}

QComboBox* KivoUI::createComboBox(QWidget* parent, const std::string& name, int width, int x, int y) {
    auto* combo = new QComboBox;
    combo->setGeometry(x, y, width, 20);
    combo->setMaxVisibleItems(10);
    adopt(combo, parent, name);
    return combo;
}

QPushButton* KivoUI::createButton(QWidget* parent, const std::string& text, const std::string& name, int x,
                                  int y) {
    auto* button = new QPushButton;
    button->setText(qs(text));
    button->setGeometry(x, y, 100, 30);
    adopt(button, parent ? parent : window, name);
    return button;
}

ListBox* KivoUI::createListBox(QWidget* parent, const std::string& name, int x, int y, int width,
                               int height) {
    auto* list = new ListBox;
    list->setGeometry(x, y, width, height);
    adopt(list, parent, name);
    return list;
}

QPlainTextEdit* KivoUI::createTextBox(QWidget* parent, const std::string& text, const std::string& name,
                                      int x, int y, int width, int height) {
    auto* box = new QPlainTextEdit;
    box->setReadOnly(true);
    // Has to follow setReadOnly, which replaces the interaction flags with its own set.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFrameStyle(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setStyleSheet("QPlainTextEdit { background-color: rgb(240, 240, 240); border: 0px; }");
    box->setPlainText(qs(text));
    box->setGeometry(x, y, width, height);
    adopt(box, parent, name);
    return box;
}

QWidget* KivoUI::createPanel(QWidget* parent, const std::string& name, int x, int y, int width, int height) {
    auto* panel = new QWidget;
    // lets the style sheet paint a plain widget's background
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setGeometry(x, y, width, height);
    adopt(panel, parent, name);
    return panel;
}

// A widget without a stamp counts as 0: it is found when it is the only one of its name, and loses
// to any that went through adopt. The window itself is never a result.
QWidget* KivoUI::find(const std::string& name, bool recursive) const {
    const auto options = recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
    QWidget* newest = nullptr;
    qulonglong newestSerial = 0;
    for (QWidget* widget : window->findChildren<QWidget*>(qs(name), options)) {
        const qulonglong serial = widget->property(serialProperty).toULongLong();
        if (!newest || serial > newestSerial) {
            newest = widget;
            newestSerial = serial;
        }
    }
    return newest;
}

QWidget* KivoUI::getWidget(const std::string& name) const {
    return find(name, true);
}

void KivoUI::setOpacity(QWidget* widget, qreal opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        // The widget owns its effect, and setGraphicsEffect deletes one of another kind that was
        // there before. Later calls reuse this one; brightening sets it to 1.0 and leaves it in
        // place.
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void KivoUI::enableWidget(const std::string& name) {
    if (QWidget* widget = getWidget(name)) {
        brightenWidget(widget);
    }
}

void KivoUI::brightenWidget(QWidget* widget) {
    widget->setEnabled(true);
    setOpacity(widget, 1.0);
}

void KivoUI::disableWidget(const std::string& name) {
    if (QWidget* widget = getWidget(name)) {
        dimWidget(widget);
    }
}

void KivoUI::dimWidget(QWidget* widget) {
    widget->setEnabled(false);
    setOpacity(widget, 0.5);
}

void KivoUI::setEditText(const std::string& name, const std::string& text) {
    if (auto* edit = get<QLineEdit>(name)) {
        edit->setText(qs(text));
    }
}

void KivoUI::setEditNumber(const std::string& name, int value) {
    setEditText(name, std::to_string(value));
}

// The caller cannot tell an empty edit box from a missing one.
std::string KivoUI::getEditText(const std::string& name) const {
    const auto* edit = get<QLineEdit>(name);
    return edit ? edit->text().toStdString() : std::string();
}

void KivoUI::addWidget(QWidget* widget, const std::string& name) {
    adopt(widget, window, name);
}

// Unparenting takes the widget out of the window's children, so a new one of the same name can be
// made at once. It also ends the parent's ownership, which leaves deleteLater to free the widget
// once control is back in the event loop.
void KivoUI::detach(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void KivoUI::removeWidget(const std::string& name) {
    // Looks at direct children only, so a widget of the same name deeper in the window stays.
    if (QWidget* widget = find(name, false)) {
        detach(widget);
    }
}

void KivoUI::clearMainPanel() {
    QWidget* panel = find("MAIN_PANEL", false);
    if (!panel) {
        return;
    }
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        detach(child);
    }
    if (QLayout* layout = panel->layout()) {
        layout->deleteLater();
        layout->setParent(nullptr);
    }
}

// The result points into guiGaugesXml and lasts only as long as that document's content. Among
// entries of equal name the first wins.
const tinyxml2::XMLElement* KivoUI::findGuiGauge(const std::string& displayName) const {
    const tinyxml2::XMLElement* found = nullptr;
    forEachGuiGauge(guiGaugesXml, [&](const tinyxml2::XMLElement& entry) {
        if (getAttribute(&entry, "name") == displayName) {
            found = &entry;
            return false;
        }
        return true;
    });
    return found;
}

// The lookup's result goes on unchecked, so firstChildElement has to answer null for a null
// parent; a missing entry and a missing child then give the same missingText.
std::string KivoUI::getGuiGaugeText(const std::string& displayName, const std::string& child) const {
    const tinyxml2::XMLElement* element = firstChildElement(findGuiGauge(displayName), child);
    return element ? elementText(element) : missingText;
}

std::string KivoUI::getGuiGaugeAttribute(const std::string& displayName, const std::string& child,
                                         const std::string& attribute) const {
    const tinyxml2::XMLElement* element = firstChildElement(findGuiGauge(displayName), child);
    return element ? getAttribute(element, attribute) : missingText;
}

// The old editors go even when no factory is set, which leaves the list empty. Pointers taken
// earlier from getGuiGauges must not be used after this call.
void KivoUI::createGuiGauges() {
    clearGuiGauges();
    if (!guiGaugeFactory()) {
        return;
    }
    forEachGuiGauge(guiGaugesXml, [&](const tinyxml2::XMLElement& entry) {
        if (auto editor = guiGaugeFactory()(entry)) {
            guiGauges.push_back(std::move(editor));
        }
        return true;
    });
}

void KivoUI::clearGuiGauges() {
    guiGauges.clear();
}

std::vector<GuiGauge*> KivoUI::getGuiGauges() const {
    std::vector<GuiGauge*> editors;
    for (const auto& editor : guiGauges) {
        editors.push_back(editor.get());
    }
    return editors;
}

namespace {

// Marks a widget whose focus an open overlay took away, with the policy it gives back.
const char* const focusBelowOverlay = "kivoFocusBelowOverlay";

} // namespace

// Works on the widgets that exist at the time of the call, so the overlay must be filled first.
// The first widget inside is the first in findChildren order that is enabled and accepts Tab, not
// the first of the tab order.
void KivoUI::holdKeyboard(QWidget* overlay) {
    QWidget* firstInside = nullptr;
    for (QWidget* widget : getWindow()->findChildren<QWidget*>()) {
        if (overlay->isAncestorOf(widget)) {
            if (!firstInside && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
                firstInside = widget;
            }
        } else if (widget != overlay && widget->focusPolicy() != Qt::NoFocus &&
                   !widget->property(focusBelowOverlay).isValid()) {
            // A line edit with StrongFocus stores 11 here and gets NoFocus; releaseKeyboard turns
            // the 11 back into its policy. The isValid test keeps a second overlay from
            // overwriting a policy already stored.
            widget->setProperty(focusBelowOverlay, static_cast<int>(widget->focusPolicy()));
            widget->setFocusPolicy(Qt::NoFocus);
        }
    }
    // Changing the policy does not take the focus from a widget that has it. Clearing it here also
    // covers an overlay with nothing to focus, where keys would otherwise still reach the widget
    // below.
    if (QWidget* focused = getWindow()->focusWidget(); focused && !overlay->isAncestorOf(focused)) {
        focused->clearFocus();
    }
    if (firstInside) {
        firstInside->setFocus(Qt::OtherFocusReason);
    }
}

// Holds are not counted: one call gives back every stored policy, also after several overlays. The
// focus itself is not moved back.
void KivoUI::releaseKeyboard() {
    for (QWidget* widget : getWindow()->findChildren<QWidget*>()) {
        if (const QVariant policy = widget->property(focusBelowOverlay); policy.isValid()) {
            widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy.toInt()));
            // Setting an invalid QVariant removes the property, so the next holdKeyboard stores
            // the policy afresh.
            widget->setProperty(focusBelowOverlay, QVariant());
        }
    }
}
