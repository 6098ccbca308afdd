#pragma once

#include "foundation/ConfigDocument.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class GuiGauge;

namespace tinyxml2 {
class XMLElement;
}

// A label that reports clicks, for links and clickable captions.
class KivoLabel : public QLabel {
    Q_OBJECT
public:
    explicit KivoLabel(QWidget* parent = nullptr);

signals:
    // Left button released over the label.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A list of texts with ids that reports the selected text in one signal, "" when nothing is selected any more
// (a deselection, a clear, or the removal of the selected item).
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Appends an item; id is kept with it for the id operations.
    void addItem(const std::string& text, const std::string& id = {});
    // Removes every item.
    void removeAllItems();
    // Removes the first item of that id; false when none has it.
    bool removeItemById(const std::string& id);
    // Removes the first item of that text; false when none has it.
    bool removeItem(const std::string& text);
    // Replaces the text of the first item of that id; false when none has it.
    bool changeItemById(const std::string& id, const std::string& text);
    // Selects the first item of that text or id; false (selection unchanged) when none matches.
    bool setSelectedItem(const std::string& text);
    bool setSelectedItemById(const std::string& id);
    // Clears the selection.
    void deselectItem();
    // The selected item's text and id, "" when nothing is selected.
    std::string getSelectedItem() const;
    std::string getSelectedItemId() const;
    // The items' texts and ids in list order.
    std::vector<std::string> getItems() const;
    std::vector<std::string> getItemIds() const;
    int getItemCount() const { return count(); }

signals:
    void itemSelected(const QString& text);

private:
    // Emits itemSelected when the selected text differs from the one last reported.
    void reportSelection();
    // Takes one item out; a selected one leaves no selection behind.
    void removeRow(int row);
    QString reported;
};

// The widget context of the configuration window: the factory that gives every widget the house look and
// sizes, the lookups by name, enabling and disabling, and the gauge-editor list. Exactly one exists while
// runUI runs (uiContext); it is made, used and released on the GUI thread.
class KivoUI {
public:
    // Makes the editors of the gauge-editor list from their entries; set by the gauge editors at start-up.
    using GuiGaugeFactory = std::function<std::shared_ptr<GuiGauge>(const tinyxml2::XMLElement& entry)>;
    static void setGuiGaugeFactory(GuiGaugeFactory factory);

    // window is the configuration window whose children the context makes and finds. Loads the UI font, the
    // style sheet conf/gui.qss (applied to window) and conf/guigauges.xml.
    explicit KivoUI(QWidget* window);
    // Empties "MAIN_PANEL" and destroys the editors.
    ~KivoUI();
    KivoUI(const KivoUI&) = delete;
    KivoUI& operator=(const KivoUI&) = delete;

    // Factory: every operation needs a parent except createButton, whose null parent means the window's top
    // level. Positions and sizes are pixels of the parent; text size 15 everywhere.
    KivoLabel* createLabel(QWidget* parent, const std::string& text, int x, int y, const std::string& name,
                           const std::string& toolTip = {});
    QCheckBox* createCheckBox(QWidget* parent, const std::string& text, const std::string& name, bool checked,
                              int x, int y);
    // Placed at y - 5, height 25; defaultText shows while the box is empty.
    QLineEdit* createEditBox(QWidget* parent, const std::string& text, const std::string& defaultText,
                             const std::string& name, int width, int x, int y);
    QRadioButton* createRadioButton(QWidget* parent, const std::string& text, const std::string& name,
                                    bool checked, int x, int y);
    // Height 20, 10 items shown when open; items carry their id as item data.
    QComboBox* createComboBox(QWidget* parent, const std::string& name, int width, int x, int y);
    // 100 x 30.
    QPushButton* createButton(QWidget* parent, const std::string& text, const std::string& name, int x,
                              int y);
    ListBox* createListBox(QWidget* parent, const std::string& name, int x, int y, int width, int height);
    // An open overlay holds the keyboard: nothing below it takes the focus, by Tab or otherwise, until
    // releaseKeyboard; the focus starts on its first widget.
    void holdKeyboard(QWidget* overlay);
    void releaseKeyboard();
    // A read-only multi-line text box: grey background, no border, no caret.
    QPlainTextEdit* createTextBox(QWidget* parent, const std::string& text, const std::string& name, int x,
                                  int y, int width, int height);
    // A plain container widget (the Parts' panels).
    QWidget* createPanel(QWidget* parent, const std::string& name, int x, int y, int width, int height);

    // The widget of that name anywhere in the window, null when none or when the most recently made widget
    // of that name is of another kind.
    QWidget* getWidget(const std::string& name) const;
    template <typename T> T* get(const std::string& name) const { return qobject_cast<T*>(getWidget(name)); }
    // The same among the window's direct children only.
    template <typename T> T* getTopLevel(const std::string& name) const {
        return qobject_cast<T*>(find(name, false));
    }

    // Enabled at opacity 1.0 / disabled at opacity 0.5; nothing when no widget has the name.
    void enableWidget(const std::string& name);
    void disableWidget(const std::string& name);
    // disableWidget and enableWidget for a widget already held; widget must not be null.
    void dimWidget(QWidget* widget);
    void brightenWidget(QWidget* widget);

    // Edit-box text; nothing (or "") when no edit box has the name.
    void setEditText(const std::string& name, const std::string& text);
    void setEditNumber(const std::string& name, int value);
    std::string getEditText(const std::string& name) const;

    // Adds a widget to the window's top level under name.
    void addWidget(QWidget* widget, const std::string& name);
    // Removes the top-level widget of that name at once (lookups stop finding it) and deletes it later, so
    // it may be called from the widget's own signal; nothing when absent.
    void removeWidget(const std::string& name);
    // Removes every widget inside "MAIN_PANEL" the same way; nothing when it is absent.
    void clearMainPanel();
    // The window's top level, the container of "SERVER_CLIENT_TABS" and "MAIN_PANEL".
    QWidget* getContainer() const { return window; }
    QWidget* getWindow() const { return window; }

    // Gauge-editor list (conf/guigauges.xml) and the editors made from it, which this list owns.
    const ConfigDocument& getGuiGaugesXml() const { return guiGaugesXml; }
    // The guigauge entry whose name attribute is displayName, or null.
    const tinyxml2::XMLElement* findGuiGauge(const std::string& displayName) const;
    // The child's text ("" without text), "NULL" when the entry or the child is missing.
    std::string getGuiGaugeText(const std::string& displayName, const std::string& child) const;
    // The child's attribute ("" when absent), "NULL" when the entry or the child is missing.
    std::string getGuiGaugeAttribute(const std::string& displayName, const std::string& child,
                                     const std::string& attribute) const;
    // Empties the list (destroying the editors), then makes one editor per entry in file order through the
    // factory; entries the factory declines (null) are left out.
    void createGuiGauges();
    // Destroys the editors and empties the list.
    void clearGuiGauges();
    // The editors in order; the copy does not own them.
    std::vector<GuiGauge*> getGuiGauges() const;

private:
    QWidget* find(const std::string& name, bool recursive) const;
    // Names the widget, stamps it as the newest of its name and applies the text size.
    void adopt(QWidget* widget, QWidget* parent, const std::string& name);
    void setOpacity(QWidget* widget, qreal opacity);
    void detach(QWidget* widget);

    QWidget* window;
    ConfigDocument guiGaugesXml;
    std::vector<std::shared_ptr<GuiGauge>> guiGauges;
};

// The context while the configuration window is open; null otherwise.
extern std::shared_ptr<KivoUI> uiContext;
