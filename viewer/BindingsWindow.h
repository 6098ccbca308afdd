#pragma once

// The key-file viewer's only window: the keyboard picture with its marks, the details panel, the menu bar
// and the search widgets, all drawn by this widget's paint event at the window's pixel geometry.

#include "viewer/KeyBindings.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class QListWidget;
class QMenuBar;
class QPainter;

class BindingsWindow : public QWidget {
    Q_OBJECT
public:
    // What the window shows.
    enum ViewMode : int {
        KeyboardView = 0,
        DevicesView = 1,
        NameSearch = 2,
        DescriptionSearch = 3,
        SearchResult = 4
    };

    // Builds the 1044 x 600 window with its menu bar, the style sheet conf/gui.qss, the details font and the
    // keyboard picture of programFolder; a look that does not load leaves the default one.
    BindingsWindow();

    // Reads the key file and names it in the title; false, with nothing changed, when it cannot be opened.
    bool openKeyFile(const std::string& path);

    // The handler of every menu item, by the item's text.
    void onMenuItemClicked(const QString& text);

    int viewMode() const { return mode; }
    // The key under the pointer as last seen in the keyboard view, -1 for none.
    int hoveredKey() const { return hovered; }
    // The key and modifiers of the chosen search result; -1 and 0 for none.
    int selectedKey() const { return selectedKeyIndex; }
    int selectedModifiers() const { return selectedModifierMask; }
    bool menuBarHovered() const { return overMenuBar; }
    const std::vector<KeyboardKey>& keys() const { return keyboardKeys; }
    const std::vector<KeyBinding>& conflicts() const { return conflictList; }

    // The title's text for a key file: its name after the last '\' or '/'.
    static QString titleFor(const std::string& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void loadLooks();
    void buildSearchWidgets();
    void removeSearchWidgets();
    void runSearch(const QString& text, bool byName);
    void onSearchSelectionChanged();
    void clearSearchSelection();
    void setMode(int newMode);

    void drawKeyboard(QPainter& painter) const;
    void drawConflictMarks(QPainter& painter) const;
    void drawKeyMarks(QPainter& painter) const;
    void drawKeyHighlight(QPainter& painter, int key) const;
    void drawModifierKeys(QPainter& painter, int mask) const;
    void drawKeyDetails(QPainter& painter, int key) const;

    std::vector<KeyboardKey> keyboardKeys;
    std::vector<KeyBinding> conflictList;
    QMenuBar* menuBar = nullptr;
    QListWidget* searchList = nullptr;
    QImage keyboardPicture;
    QFont detailsFont;
    int mode = KeyboardView;
    int hovered = -1;
    int selectedKeyIndex = 0;
    int selectedModifierMask = 0;
    bool overMenuBar = false;
};
