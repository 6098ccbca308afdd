/*
 * Builds the load and save choosers as child widgets of the main window and carries a choice
 * through to the layout code. Both use one form whose widgets are found again by name, so the
 * presence of txtFileName is what tells a save from a load. Signals come back through onClientTab
 * to the current panel. OK and a double click both end in onLayoutFileChosen, which saves under
 * the typed name or hands the picked one to finishLayoutChoice, then refreshes the label and the
 * window title.
 */
#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/layout/WindowEdits.h"
#include "ui/layout/WindowMask.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The panel is looked up when the signal fires, not captured when it is connected. If another kind
// of panel has taken its place by then, or there is none, the cast gives null and nothing happens.
template <typename F> void onClientTab(F handler) {
    if (auto* panel = dynamic_cast<PanelClient*>(currentPanel)) {
        handler(*panel);
    }
}

// Reports a click into the name box, which QLineEdit has no signal for.
class ClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // The base class returns false, so the press still reaches the edit box and sets its cursor.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            onClientTab([](PanelClient& client) { client.onFileNameClicked(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

ListBox* fileList() {
    return uiContext->get<ListBox>("listFiles");
}

// The cover over the whole window and the framed form on it; the form's list of the folder's files.
QWidget* buildChooser(const std::string& title, const std::string& folder, const std::string& labelName,
                      int listHeight) {
    QWidget* window = uiContext->getWindow();
    QWidget* cover = uiContext->createPanel(window, "panelBack", 0, 0, 640, 550);
    cover->setStyleSheet("background-color: rgba(255, 255, 255, 100);");
    QWidget* form = uiContext->createPanel(window, "panelLoadFile", 20, 60, 400, 400);
    form->setStyleSheet("QWidget#panelLoadFile { background-color: rgb(200, 200, 200); "
                        "border: 1px solid rgb(0, 0, 0); }");
    // Cover and form are siblings in the window, so the order of the raise calls decides which
    // lies on top. Raised the other way round, the form would sit under the cover and get no
    // clicks.
    cover->show();
    cover->raise();
    form->show();
    form->raise();
    uiContext->createLabel(form, title, 10, 10, "");
    ListBox* list = uiContext->createListBox(form, "listFiles", 20, 40, 360, listHeight);
    list->setStyleSheet("QListWidget::item { height: 25px; }");
    // The label name is captured by value because the handler outlives this call. The row's text
    // is copied before the call since the handler can remove the form, and the list's items with
    // it.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [labelName](QListWidgetItem* item) {
        const std::string text = item->text().toStdString();
        onClientTab([&](PanelClient& client) { client.onLayoutFileChosen(labelName, text); });
    });
    for (const std::string& name : listFiles(folder, "")) {
        list->addItem(name);
    }
    return form;
}

// The OK button sends the text "OK" where a double click sends a file name. onLayoutFileChosen
// tells the two apart by that text.
void addFormButtons(QWidget* form, const std::string& labelName) {
    QObject::connect(uiContext->createButton(form, "OK", "btnLoadFileOK", 20, 360), &QPushButton::pressed,
                     form, [labelName] {
                         onClientTab(
                             [&](PanelClient& client) { client.onLayoutFileChosen(labelName, "OK"); });
                     });
    QObject::connect(uiContext->createButton(form, "Cancel", "btnLoadFileCancel", 140, 360),
                     &QPushButton::pressed, form,
                     [] { onClientTab([](PanelClient& client) { client.closeLayoutChooser(); }); });
    // Paired with releaseKeyboard in removeChooserForm.
    uiContext->holdKeyboard(form);
}

// The form goes and the widgets below it take the keyboard again.
void removeChooserForm() {
    uiContext->releaseKeyboard();
    uiContext->removeWidget("panelLoadFile");
}

// The returned copy is made before the lock is let go, so callers can use the name without holding
// it.
std::string currentLayoutName() {
    const auto lock = layoutDocument.lock();
    return layoutFileName;
}

bool buildMaskWithPreviews(tinyxml2::XMLElement* window, const std::string& name) {
    return createWindowMask(window, name, true);
}

} // namespace

void PanelClient::openLoadLayoutChooser() {
    buildLoadChooser("Load layout file:", programPath("/layouts"), "lblLayoutFile");
}

void PanelClient::openSaveLayoutChooser() {
    buildSaveChooser("Save layout file:", programPath("/layouts"), "lblLayoutFile");
}

// The list starts at y 40, so with a height of 300 it ends at 340, above the buttons at 360. The
// save form takes 50 less to make room for its name box.
void PanelClient::buildLoadChooser(const std::string& title, const std::string& folder,
                                   const std::string& labelName) {
    addFormButtons(buildChooser(title, folder, labelName, 300), labelName);
}

void PanelClient::buildSaveChooser(const std::string& title, const std::string& folder,
                                   const std::string& labelName) {
    QWidget* form = buildChooser(title, folder, labelName, 250);
    ListBox* list = fileList();
    const std::string current = currentLayoutName();
    // Selected before the signal is connected, so this first selection does not reach
    // onChooserFileSelected while the name box does not exist yet.
    list->setSelectedItem(current);
    QObject::connect(list, &ListBox::itemSelected, list, [](const QString& item) {
        onClientTab([&](PanelClient& client) { client.onChooserFileSelected(item.toStdString()); });
    });
    QLineEdit* name = uiContext->createEditBox(form, current, current, "txtFileName", 250, 20, 300);
    // The filter has the edit box as its parent and is deleted along with it.
    name->installEventFilter(new ClickFilter(name));
    addFormButtons(form, labelName);
}

// The cover is not a child of the form, so it has to be removed by itself.
void PanelClient::closeLayoutChooser() {
    uiContext->removeWidget("panelBack");
    removeChooserForm();
}

// An empty text leaves the box alone, so a lost selection does not wipe a typed name.
void PanelClient::onChooserFileSelected(const std::string& itemText) {
    if (!itemText.empty()) {
        uiContext->setEditText("txtFileName", itemText);
    }
}

// A save takes its name from the box and not from the list, so a click into the box drops the
// row's highlight.
void PanelClient::onFileNameClicked() {
    if (ListBox* list = fileList()) {
        list->deselectItem();
    }
}

void PanelClient::onLayoutFileChosen(const std::string& labelName, const std::string& itemText) {
    uiContext->removeWidget("panelBack");
    ListBox* list = fileList();
    FormResult result;
    if (uiContext->get<QLineEdit>("txtFileName")) {
        const std::string typed = uiContext->getEditText("txtFileName");
        // An empty result means the name was refused. The form stays open so that it can be
        // corrected.
        const std::string fileName = layoutFileNameFor(typed);
        if (fileName.empty()) {
            showMessage("A layout name cannot hold \"/\", \"\\\", \"..\" or control characters.",
                        platform::MessageIconError);
            return;
        }
        // The search runs over the rows read when the form was opened, not over the folder as it
        // is now. Its result also goes on to saveLayoutAs.
        const std::vector<std::string> files = list ? list->getItems() : std::vector<std::string>();
        const bool listed = std::find(files.begin(), files.end(), fileName) != files.end();
        if (listed) {
            // Cancel gives up the save and closes the form, No goes back to the form for another
            // name, and Yes goes on to the save.
            const int answer =
                showMessage("Overwrite?", platform::MessageYesNoCancel | platform::MessageIconWarning);
            if (answer == platform::AnswerCancel) {
                removeChooserForm();
                return;
            }
            if (answer != platform::AnswerYes) {
                return;
            }
        }
        result = saveLayoutAs(fileName, listed, &buildMaskWithPreviews);
    } else {
        const std::string fileName = itemText == "OK" ? (list ? list->getSelectedItem() : "") : itemText;
        if (fileName.empty()) {
            // nothing chosen: the chooser stays for a choice
            return;
        }
        result = finishLayoutChoice(fileName);
    }
    // After a failure the form stays, and the label and title keep the old name.
    if (!result.ok()) {
        showMessage(result.message, result.style);
        return;
    }
    // The name is read again from the shared state instead of reusing the choice, so the label
    // shows what was really stored. Without adjustSize a longer name would be cut off at the old
    // width.
    if (auto* label = uiContext->get<QLabel>(labelName)) {
        label->setText(QString::fromStdString(currentLayoutName()));
        label->adjustSize();
    }
    removeChooserForm();
    uiContext->getWindow()->setWindowTitle(
        QString::fromStdString(programTitle + " - " + currentLayoutName()));
}
