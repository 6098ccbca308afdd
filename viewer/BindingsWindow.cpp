/*
 * Draws a keyboard with marks for its bindings and lets the user look them up by hovering or
 * searching. One mode value decides what paintEvent draws; menu choices, a finished search and the
 * Done button change it through setMode, which also asks for a repaint. openKeyFile has the keys
 * and the conflict list filled, and the drawing code only reads them. During a search, child
 * widgets lie over the details panel: runSearch fills the list, and picking an entry turns its id
 * back into a key index and modifier mask for paintEvent to highlight.
 */
#include "viewer/BindingsWindow.h"

#include "foundation/Globals.h"
#include "platform/CaseInsensitivePath.h"
#include "simlink/SimulatorText.h"
#include "viewer/BindingSearch.h"
#include "viewer/KeyDetails.h"
#include "viewer/KeyboardKeys.h"
#include "viewer/RoundedRectangleShape.h"

#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int windowWidth = 1044;
constexpr int windowHeight = 600;
const QString viewerTitle = QStringLiteral("KIVO64 Bindings");

// Spans x 10 to 1034 and y 390 to 590. The search widgets' fixed positions and the tail's end at y
// 391 in drawKeyDetails rely on these numbers, so they have to move together.
constexpr QRectF detailsPanelRect(10, 390, windowWidth - 20, 200);
const QColor panelFill(20, 20, 20);
const QColor panelOutline(110, 110, 110);
const QColor black(0, 0, 0);
const QColor green(0, 255, 0);
const QColor magenta(255, 0, 255);
// In pixels. It is both the font's size and the distance from a row's top to its baseline.
constexpr int detailsTextSize = 16;

QColor colourOf(Rgb rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

QRectF rectOf(int x, int y, int w, int h) {
    return QRectF(x, y, w, h);
}

// The shape's points are relative to its own corner, so each one is shifted by the rectangle's
// position.
QPolygonF roundedPolygon(const QRectF& rect, float radius) {
    const RoundedRectangleShape shape(static_cast<float>(rect.width()), static_cast<float>(rect.height()),
                                      radius, 4);
    QPolygonF polygon;
    for (const ShapePoint& point : shape.points()) {
        polygon << QPointF(rect.x() + point.x, rect.y() + point.y);
    }
    return polygon;
}

void fillRounded(QPainter& painter, const QRectF& rect, float radius, const QColor& colour) {
    // Without a pen the fill ends at the rectangle's edge; a pen would widen it by half its width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(roundedPolygon(rect, radius));
}

// An outline of that thickness along the rectangle's edge: a positive thickness lies outside the
// rectangle, a negative one inside, as the marks' geometry counts it.
void outlineRounded(QPainter& painter, const QRectF& rect, float radius, float thickness,
                    const QColor& colour) {
    // The pen is centred on the path, so the path moves by half the thickness. Thickness 5 moves
    // it 2.5 outwards and the line covers 0 to 5 outside; thickness -1 moves it 0.5 inwards and
    // the line covers 0 to 1 inside. The corner radius follows the moved path and is held at 0 or
    // more.
    const qreal half = thickness / 2;
    painter.setPen(QPen(colour, std::abs(thickness), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(
        roundedPolygon(rect.adjusted(-half, -half, half, half), std::max(0.0f, radius + thickness / 2)));
}

void outlineRect(QPainter& painter, const QRectF& rect, float thickness, const QColor& colour) {
    const qreal half = thickness / 2;
    painter.setPen(QPen(colour, std::abs(thickness), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-half, -half, half, half));
}

// The order matters: green covers the inner 4 pixels of the 5-pixel black line, which leaves a
// black rim from 4 to 5 outside the key. The last line adds a black rim just inside its edge.
void highlight(QPainter& painter, const QRectF& rect) {
    outlineRounded(painter, rect, 4, 5, black);
    outlineRounded(painter, rect, 4, 4, green);
    outlineRounded(painter, rect, 4, -1, black);
}

// The family of a font file, registered with Qt once per process; empty when it does not load.
QString fontFamily(const QString& path) {
    static std::map<QString, QString> families;
    const auto known = families.find(path);
    if (known != families.end()) {
        return known->second;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList found = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // A failure is stored too, as an empty family, so a font that did not load is not tried again.
    return families[path] = found.isEmpty() ? QString() : found.first();
}

// A key cap with a green ring: the viewer's own 48 x 48 icon.
QIcon viewerIcon() {
    // The image is declared before the painter, so it outlives it.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    painter.setBrush(QColor(215, 215, 210));
    painter.drawRoundedRect(QRectF(5, 5, 38, 38), 6, 6);
    painter.setPen(QPen(green, 3));
    painter.setBrush(Qt::NoBrush);
    // The 3-pixel pen centred at 2.5 covers 1 to 4, and the cap's 2-pixel pen centred at 5 covers
    // 4 to 6, so ring and cap touch without overlapping.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 43, 43), 8, 8);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRectF(5, 5, 38, 38), Qt::AlignCenter, QStringLiteral("K"));
    // Painting has to be finished before the image is converted to a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// removeSearchWidgets finds the widgets by these object names, which must equal the ones set in
// buildSearchWidgets. A widget whose name is not listed here would stay on the window after the
// search ends.
const char* const searchWidgetNames[] = {"editSearch", "labelSearch", "listSearch", "buttonDone"};

} // namespace

BindingsWindow::BindingsWindow() {
    // A title bar with a close button alone: no minimise or maximise button, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(windowWidth, windowHeight);
    setWindowTitle(viewerTitle);
    setWindowIcon(viewerIcon());
    // Without tracking, Qt reports mouse moves only while a button is held, and hovering over a
    // key would show nothing.
    setMouseTracking(true);
    // A click on the picture takes the focus, so that the search list loses it.
    setFocusPolicy(Qt::ClickFocus);
    buildMenuBar();
    loadLooks();
    buildKeyboardKeys(keyboardKeys);
}

// The actions carry no id: onMenuItemClicked tells them apart by their text, so a label changed
// here must be changed there as well.
void BindingsWindow::buildMenuBar() {
    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"));
    QMenu* search = menuBar->addMenu(QStringLiteral("Search"));
    search->addAction(QStringLiteral("Callback name"));
    search->addAction(QStringLiteral("Callback description"));
    for (QMenu* menu : {file, search}) {
        menu->setMinimumWidth(150);
        connect(menu, &QMenu::triggered, this,
                [this](QAction* action) { onMenuItemClicked(action->text()); });
    }
    // Lets eventFilter see the pointer enter and leave the bar.
    menuBar->installEventFilter(this);
    menuBar->setGeometry(0, 0, windowWidth, menuBar->sizeHint().height());
}

// Each resource may be absent. Without the style sheet Qt's default look stays, without the font
// detailsFont keeps its family but still gets its size, and without the picture keyboardPicture
// stays null, which drawKeyboard checks.
void BindingsWindow::loadLooks() {
    QFile styleSheet(QString::fromStdString(programPath("conf/gui.qss")));
    if (styleSheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    const QString family = fontFamily(
        QString::fromStdString(platform::resolveCaseInsensitive(programPath("fonts/DroidSansMono.TTF"))));
    if (!family.isEmpty()) {
        detailsFont.setFamily(family);
    }
    detailsFont.setPixelSize(detailsTextSize);
    keyboardPicture.load(QString::fromStdString(programPath("images/keyboard.png")));
}

// Cuts after the last slash or backslash: "keys/my.txt" gives "KIVO64 Bindings - my.txt". A path
// with neither is shown whole.
QString BindingsWindow::titleFor(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return viewerTitle + " - " +
           QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
}

// When reading fails, the title keeps naming the previous file and no repaint is requested.
bool BindingsWindow::openKeyFile(const std::string& path) {
    if (!readKeyBindings(path, keyboardKeys, conflictList)) {
        return false;
    }
    setWindowTitle(titleFor(path));
    update();
    return true;
}

// Every choice first goes back to the plain keyboard and drops the widgets of an earlier search,
// so changing from one search to the other never leaves two sets with the same object names.
void BindingsWindow::onMenuItemClicked(const QString& text) {
    setMode(KeyboardView);
    removeSearchWidgets();
    if (text == "Exit") {
        close();
    } else if (text == "Callback name") {
        // Has to come before buildSearchWidgets, which reads the mode to choose its label and
        // layout.
        setMode(NameSearch);
        buildSearchWidgets();
    } else if (text == "Callback description") {
        setMode(DescriptionSearch);
        buildSearchWidgets();
    }
}

void BindingsWindow::setMode(int newMode) {
    mode = newMode;
    update();
}

// Positions are window coordinates inside the details panel. The window is usually visible
// already, and Qt keeps children added to a visible parent hidden until show is called, hence the
// call on each widget.
void BindingsWindow::buildSearchWidgets() {
    const bool byName = mode == NameSearch;
    auto* label = new QLabel(byName ? QStringLiteral("Enter text to search for name:")
                                    : QStringLiteral("Enter text to search for description:"),
                             this);
    label->setObjectName("labelSearch");
    label->setStyleSheet("color: rgb(255, 255, 255);");
    label->move(30, 405);
    label->adjustSize();
    label->show();

    auto* edit = new QLineEdit(this);
    edit->setObjectName("editSearch");
    // The description label is longer, so its edit field starts 50 pixels further right.
    edit->setGeometry(byName ? 310 : 360, 400, 450, 30);
    // byName is captured by value because runSearch changes the mode to SearchResult; a second
    // search from the same field could no longer learn its kind from the mode.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit, byName] { runSearch(edit->text(), byName); });
    edit->show();
    edit->setFocus();

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName("buttonDone");
    done->setGeometry(940, 550, 80, 30);
    connect(done, &QPushButton::clicked, this, [this] {
        setMode(KeyboardView);
        removeSearchWidgets();
    });
    done->show();

    searchList = new QListWidget(this);
    searchList->setObjectName("listSearch");
    searchList->setGeometry(30, 440, 500, 130);
    searchList->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(searchList, &QListWidget::itemSelectionChanged, this, &BindingsWindow::onSearchSelectionChanged);
    // Reports the list's loss of focus to eventFilter, which then drops the selection.
    searchList->installEventFilter(this);
    searchList->show();
}

// Does nothing when no search is open, so callers need not check first.
void BindingsWindow::removeSearchWidgets() {
    if (searchList != nullptr) {
        // The filter and the pointer go first: taking a focused list off the window can make it
        // lose focus, and that event must not reach clearSearchSelection during the removal.
        searchList->removeEventFilter(this);
        searchList = nullptr;
    }
    for (const char* name : searchWidgetNames) {
        if (auto* widget = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
            // Unparented at once, so that no lookup finds it; deleted later, since this may run from its own
            // signal.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
}

void BindingsWindow::runSearch(const QString& text, bool byName) {
    // The new list starts with nothing selected and its signals are blocked while it is filled, so
    // the old highlight has to be reset by hand.
    selectedKeyIndex = -1;
    selectedModifierMask = 0;
    const std::string wanted = text.toStdString();
    const std::vector<KeyBinding> results =
        byName ? searchByCallbackName(keyboardKeys, wanted) : searchByDescription(keyboardKeys, wanted);
    if (searchList != nullptr) {
        // Clearing the list would otherwise call onSearchSelectionChanged in the middle of the
        // refill.
        const QSignalBlocker blocker(searchList);
        searchList->clear();
        for (const KeyBinding& binding : results) {
            // The searches return hidden bindings too; they are left out only here.
            if (!binding.visible) {
                continue;
            }
            // Passing the list as parent appends the item and makes the list its owner, so clear
            // deletes it.
            auto* item = new QListWidgetItem(
                QString::fromStdString(windows1252ToUtf8(byName ? binding.callback : binding.description)),
                searchList);
            // The id travels with the item because its row number says nothing about the key:
            // hidden bindings are skipped, and descriptions come sorted.
            item->setData(Qt::UserRole, QString::fromStdString(searchEntryId(binding)));
        }
        searchList->clearSelection();
        searchList->setCurrentItem(nullptr);
        searchList->scrollToTop();
    }
    setMode(SearchResult);
}

// An entry with id "30-4" sets the key index to 30 and the mask to 4. With no list or no selected
// entry the defaults -1 and 0 apply, which removes the highlight.
void BindingsWindow::onSearchSelectionChanged() {
    const QList<QListWidgetItem*> selected =
        searchList != nullptr ? searchList->selectedItems() : QList<QListWidgetItem*>();
    const SearchSelection selection =
        selected.isEmpty()
            ? SearchSelection{}
            : selectionForEntryId(selected.first()->data(Qt::UserRole).toString().toStdString(),
                                  static_cast<int>(keyboardKeys.size()));
    selectedKeyIndex = selection.key;
    selectedModifierMask = selection.modifiers;
    update();
}

void BindingsWindow::clearSearchSelection() {
    selectedKeyIndex = -1;
    selectedModifierMask = 0;
    if (searchList != nullptr) {
        // The fields are already reset, so the list's own signal is held back and does not set
        // them a second time.
        const QSignalBlocker blocker(searchList);
        searchList->clearSelection();
        searchList->setCurrentItem(nullptr);
    }
    update();
}

// Only watches: the base class's result is returned in every case, so the menu bar and the list
// still handle their events themselves.
bool BindingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        overMenuBar = event->type() == QEvent::Enter;
        update();
    } else if (watched == searchList && event->type() == QEvent::FocusOut) {
        // A menu popping up or another window taking over is no click elsewhere.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            clearSearchSelection();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Follows the pointer only in the keyboard view; in the other modes hovered keeps its last value.
// A repaint is requested only when the key changes, not for each move within one key.
void BindingsWindow::mouseMoveEvent(QMouseEvent* event) {
    if (mode == KeyboardView) {
        const QPoint point = event->position().toPoint();
        const int key = keyAtPoint(keyboardKeys, point.x(), point.y());
        if (key != hovered) {
            hovered = key;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

// Later calls paint over earlier ones, so the picture comes first, then the tints and marks, and
// the hovered key's details last. Child widgets such as the search list are painted by Qt on top
// of all this.
void BindingsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(223, 223, 223));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (mode) {
    case KeyboardView:
        drawKeyboard(painter);
        drawConflictMarks(painter);
        drawKeyMarks(painter);
        if (!overMenuBar && hovered != -1) {
            drawKeyDetails(painter, hovered);
        }
        break;
    case NameSearch:
    case DescriptionSearch:
        drawKeyboard(painter);
        break;
    case SearchResult:
        drawKeyboard(painter);
        drawKeyHighlight(painter, selectedKeyIndex);
        drawModifierKeys(painter, selectedModifierMask);
        break;
    default:
        break;
    }
}

void BindingsWindow::drawKeyboard(QPainter& painter) const {
    if (!keyboardPicture.isNull()) {
        const KeyRect& place = keyboardPictureRect;
        painter.drawImage(rectOf(place.x, place.y, place.w, place.h), keyboardPicture);
    }
    fillRounded(painter, detailsPanelRect, 10, panelFill);
    outlineRounded(painter, detailsPanelRect, 10, -1, panelOutline);
}

// The red is about half opaque (130 of 255), so the picture's key shows through. The binding's key
// is used directly as an index, so each entry must name a key of this keyboard.
void BindingsWindow::drawConflictMarks(QPainter& painter) const {
    for (const KeyBinding& binding : conflictList) {
        const KeyboardKey& key = keyboardKeys[static_cast<std::size_t>(binding.key)];
        fillRounded(painter, rectOf(key.x, key.y, key.w, key.h), 4, QColor(255, 0, 0, 130));
    }
}

void BindingsWindow::drawKeyMarks(QPainter& painter) const {
    for (const KeyboardKey& key : keyboardKeys) {
        const QRectF place = rectOf(key.x, key.y, key.w, key.h);
        // Hidden bindings count here: a key whose bindings are all hidden is not darkened.
        if (key.bindings.empty()) {
            fillRounded(painter, place, 2, QColor(0, 0, 0, 100));
        } else if (std::any_of(key.bindings.begin(), key.bindings.end(),
                               [](const KeyBinding& binding) { return binding.setKeyCombo; })) {
            outlineRounded(painter, place, 2, -3, magenta);
        }
    }
}

void BindingsWindow::drawKeyHighlight(QPainter& painter, int key) const {
    // -1 stands for no selection and arrives here on each repaint of a search result with nothing
    // picked.
    if (key < 0 || key >= static_cast<int>(keyboardKeys.size())) {
        return;
    }
    const KeyboardKey& found = keyboardKeys[static_cast<std::size_t>(key)];
    highlight(painter, rectOf(found.x, found.y, found.w, found.h));
}

void BindingsWindow::drawModifierKeys(QPainter& painter, int mask) const {
    for (const KeyRect& rect : modifierKeyRects(mask)) {
        highlight(painter, rectOf(rect.x, rect.y, rect.w, rect.h));
    }
}

// keyIndex must be a valid index, and paintEvent keeps -1 out. A key without bindings gets the
// highlight but no tail and no rows.
void BindingsWindow::drawKeyDetails(QPainter& painter, int keyIndex) const {
    drawKeyHighlight(painter, keyIndex);
    const KeyboardKey& key = keyboardKeys[static_cast<std::size_t>(keyIndex)];
    if (key.bindings.empty()) {
        return;
    }
    const DetailsTail tail = detailsTailFor(key, width());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelFill);
    // The triangle ends at 391, one pixel below the panel's top, and so covers the panel's outline
    // between its two lower corners: tail and panel look like one shape.
    painter.drawPolygon(
        QPolygonF({QPointF(tail.cx, tail.cy), QPointF(tail.cx, 391), QPointF(tail.cx + tail.d, 391)}));
    painter.setPen(QPen(panelOutline, 1));
    painter.setBrush(Qt::NoBrush);
    // An open line, so no border is drawn across the join with the panel. The half pixels put the
    // 1-pixel pen on pixel centres.
    painter.drawPolyline(QPolygonF({QPointF(tail.cx + 0.5, 390.5), QPointF(tail.cx + 0.5, tail.cy + 0.5),
                                    QPointF(tail.cx + tail.d + 0.5, 390.5)}));
    painter.setRenderHint(QPainter::Antialiasing);

    for (const KeyBinding& binding : key.bindings) {
        if (!binding.visible) {
            continue;
        }
        const DetailsRow row = detailsRowFor(binding);
        const QColor text = colourOf(row.text);
        const QRectF place = rectOf(row.x, row.y, detailsRowWidth, detailsRowHeight);
        switch (row.background) {
        case DetailsRow::Background::None:
            break;
        case DetailsRow::Background::Blue:
        case DetailsRow::Background::Red:
            painter.fillRect(place, row.background == DetailsRow::Background::Blue ? QColor(0, 0, 255)
                                                                                   : QColor(255, 0, 0));
            // The negative thickness keeps the frame inside the row.
            outlineRect(painter, place, -2, text);
            break;
        case DetailsRow::Background::BlueAndRed:
            painter.fillRect(rectOf(row.x, row.y, detailsRowWidth / 2, detailsRowHeight), QColor(0, 0, 255));
            painter.fillRect(
                rectOf(row.x + detailsRowWidth / 2, row.y, detailsRowWidth / 2, detailsRowHeight),
                QColor(250, 0, 0));
            outlineRect(painter, place, -2, text);
            break;
        }
        // The text's baseline lies one text size below the row's top.
        const QPointF baseline(row.x + 2, row.y + detailsTextSize);
        if (isConflicting(conflictList, binding)) {
            // Fills the whole row and so replaces the background and frame drawn above; a conflict
            // takes precedence over the row's normal colours and description.
            painter.fillRect(place, QColor(255, 255, 0));
            QPainterPath path;
            path.addText(baseline, detailsFont, QStringLiteral("CONFLICTING entries"));
            // The stroke comes first, so the fill covers its inner half and a black rim about 1
            // pixel wide remains around the letters.
            painter.strokePath(path, QPen(black, 2));
            painter.fillPath(path, text);
        } else {
            // Drawn whole: a right-column row, later in the list and filled, covers what runs into it.
            painter.setFont(detailsFont);
            painter.setPen(text);
            painter.drawText(baseline, QString::fromStdString(windows1252ToUtf8(binding.description)));
        }
        // Drawn after the row's fill and text, so neither hides the frame; conflicting rows get it
        // as well.
        if (binding.combo) {
            outlineRect(painter, rectOf(row.x - 3, row.y, detailsRowWidth, 20), 2, magenta);
        }
    }
}
