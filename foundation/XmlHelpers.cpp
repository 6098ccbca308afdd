/*
 * Reads and writes texts and attributes in tinyxml2 trees, first for a given node, then by section
 * name in the shared layoutDocument. The node functions take no lock and accept a null node to
 * search, so a failed look-up can be passed straight on. The layout functions hold the document's
 * lock from finding a section to the last use of it, since another thread could otherwise delete
 * the element in between. They then leave the work to the node functions where one fits.
 */
#include "foundation/XmlHelpers.h"

#include "foundation/ConfigDocument.h"

#include <cstdlib>

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// An empty element name means node itself, which is how getAttribute reaches a node's own
// attributes. A document node is no element and gives null.
XMLElement* targetElement(XMLNode* node, const std::string& element) {
    if (node == nullptr) {
        return nullptr;
    }
    return element.empty() ? node->ToElement() : node->FirstChildElement(element.c_str());
}

const XMLElement* targetElement(const XMLNode* node, const std::string& element) {
    if (node == nullptr) {
        return nullptr;
    }
    return element.empty() ? node->ToElement() : node->FirstChildElement(element.c_str());
}

// Finds the first top-level element of that name, or null. Call it with the layout lock held and
// do not keep the pointer after releasing it.
XMLElement* layoutSection(const std::string& name) {
    return layoutDocument.FirstChildElement(name.c_str());
}

} // namespace

XMLElement* firstChildElement(XMLNode* node, const std::string& name) {
    return node ? node->FirstChildElement(name.c_str()) : nullptr;
}

const XMLElement* firstChildElement(const XMLNode* node, const std::string& name) {
    return node ? node->FirstChildElement(name.c_str()) : nullptr;
}

// Gives "" for a null element, an empty one, and one whose first child is not text.
std::string elementText(const XMLElement* element) {
    // Not GetText: it looks past leading comments, and a value hidden behind one reads as empty here.
    const XMLNode* first = element ? element->FirstChild() : nullptr;
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text ? text->Value() : "";
}

// SetText changes the first child if that is text and otherwise puts a new text in front, so
// elementText reads back what was written. Other children stay.
void setElementText(XMLElement* element, const std::string& text) {
    if (element != nullptr) {
        element->SetText(text.c_str());
    }
}

// Tells a missing child, which gives missingText, from an empty one, which gives "".
std::string getChildText(const XMLNode* node, const std::string& name) {
    const XMLElement* child = firstChildElement(node, name);
    return child ? elementText(child) : missingText;
}

int getChildInt(const XMLNode* node, const std::string& name) {
    const std::string text = getChildText(node, name);
    // A missing child gives missingInt, but an empty or non-numeric one gives 0, since atoi
    // reports no errors; "12px" gives 12.
    return text == missingText ? missingInt : std::atoi(text.c_str());
}

std::string getAttribute(const XMLNode* node, const std::string& attribute) {
    return getChildAttribute(node, "", attribute);
}

std::string getChildAttribute(const XMLNode* node, const std::string& element, const std::string& attribute) {
    const XMLElement* target = targetElement(node, element);
    const char* value = target ? target->Attribute(attribute.c_str()) : nullptr;
    // A missing node, element or attribute gives "", just like an attribute that is present but
    // empty.
    return value ? value : "";
}

// Changes an existing child only; if there is none, nothing happens. setChildValue is the one that
// creates it.
void setChildText(XMLNode* node, const std::string& name, const std::string& text) {
    setElementText(firstChildElement(node, name), text);
}

void setChildValue(tinyxml2::XMLDocument& document, XMLElement* parent, const std::string& key,
                   const std::string& text) {
    if (parent == nullptr) {
        return;
    }
    if (getChildText(parent, key) == missingText) {
        // The new child is empty and goes last; the call below then finds it by name and fills it.
        // document must be the one parent belongs to, as tinyxml2 does not link nodes across
        // documents.
        parent->InsertEndChild(document.NewElement(key.c_str()));
    }
    setChildText(parent, key, text);
}

void setChildAttribute(XMLNode* node, const std::string& element, const std::string& attribute,
                       const std::string& value) {
    XMLElement* target = targetElement(node, element);
    if (target != nullptr) {
        target->SetAttribute(attribute.c_str(), value.c_str());
    }
}

// A null parent means the top level of document. node must have been made by the same document; if
// it already has a parent, it is moved from there.
void appendChild(tinyxml2::XMLDocument& document, XMLNode* parent, XMLNode* node) {
    (parent ? parent : &document)->InsertEndChild(node);
}

bool layoutHasSection(const std::string& name) {
    const auto held = layoutDocument.lock();
    return layoutSection(name) != nullptr;
}

float getLayoutFloat(const std::string& section, const std::string& key) {
    const auto held = layoutDocument.lock();
    // Text that does not begin with a number gives 0.
    return static_cast<float>(std::atof(layoutDocument.getValue(section, key).c_str()));
}

std::string getLayoutAttribute(const std::string& section, const std::string& element,
                               const std::string& attribute) {
    const auto held = layoutDocument.lock();
    // An absent section is passed on as null and gives "". The result is a string of its own, so
    // it stays valid once the lock is released.
    return getChildAttribute(layoutSection(section), element, attribute);
}

float getLayoutAttributeFloat(const std::string& section, const std::string& element,
                              const std::string& attribute) {
    const auto held = layoutDocument.lock();
    // getLayoutAttribute takes the lock again while it is held here, so the lock must be one that
    // its holder can take twice.
    return static_cast<float>(std::atof(getLayoutAttribute(section, element, attribute).c_str()));
}

void setExistingLayoutValue(const std::string& section, const std::string& key, const std::string& text) {
    const auto held = layoutDocument.lock();
    setChildText(layoutSection(section), key, text);
}

void setLayoutValue(const std::string& section, const std::string& key, const std::string& text) {
    const auto held = layoutDocument.lock();
    // Creates a missing key but not a missing section: without the section nothing is written.
    setChildValue(layoutDocument, layoutSection(section), key, text);
}

void setLayoutAttribute(const std::string& section, const std::string& element, const std::string& attribute,
                        const std::string& value) {
    const auto held = layoutDocument.lock();
    setChildAttribute(layoutSection(section), element, attribute, value);
}

void appendToLayoutSection(const std::string& section, XMLNode* node) {
    const auto held = layoutDocument.lock();
    // If the section is absent, node is not linked anywhere.
    if (XMLElement* target = layoutSection(section)) {
        target->InsertEndChild(node);
    }
}

void removeLayoutSection(const std::string& name) {
    const auto held = layoutDocument.lock();
    if (XMLElement* target = layoutSection(name)) {
        // Frees the section with everything below it, so pointers into it must not be used
        // afterwards.
        layoutDocument.DeleteChild(target);
    }
}

void removeLayoutValue(const std::string& section, const std::string& key) {
    const auto held = layoutDocument.lock();
    XMLElement* parent = layoutSection(section);
    // A null parent gives a null target, so parent is known to exist inside the branch.
    if (XMLElement* target = firstChildElement(parent, key)) {
        parent->DeleteChild(target);
    }
}

// Adds a top-level section after the present ones. To replace a gauge, remove its section first:
// layoutSection takes the first of a name, which would be the older one.
void addLayoutGauge(const std::string& name, int posx, int posy, int width, int height,
                    const std::string& window) {
    const auto held = layoutDocument.lock();
    XMLElement* gauge = layoutDocument.NewElement(name.c_str());
    // Elements are made by layoutDocument because only its own nodes can be linked into it.
    const auto addChild = [&](const char* key, const std::string& text) {
        XMLElement* child = layoutDocument.NewElement(key);
        child->SetText(text.c_str());
        gauge->InsertEndChild(child);
    };
    addChild("width", std::to_string(width));
    addChild("height", std::to_string(height));
    addChild("posx", std::to_string(posx));
    addChild("posy", std::to_string(posy));
    addChild("visible", "true");
    addChild("window", window);
    // Linked last, once all its children are in place.
    layoutDocument.InsertEndChild(gauge);
}
