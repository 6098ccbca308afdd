#pragma once

#include <tinyxml2.h>

#include <string>

// Reads never fail: a missing element reads "NULL", a missing attribute "", a missing integer -999999,
// a missing float 0. Writes create only what their comment says and otherwise do nothing.
inline const std::string missingText = "NULL";
inline constexpr int missingInt = -999999;

// Node helpers: node is an element or a document; a null node counts as missing.
tinyxml2::XMLElement* firstChildElement(tinyxml2::XMLNode* node, const std::string& name);
const tinyxml2::XMLElement* firstChildElement(const tinyxml2::XMLNode* node, const std::string& name);
std::string getChildText(const tinyxml2::XMLNode* node, const std::string& name);
int getChildInt(const tinyxml2::XMLNode* node, const std::string& name);
std::string getAttribute(const tinyxml2::XMLNode* node, const std::string& attribute);
// Attribute of node's child element, or of node itself when element is "".
std::string getChildAttribute(const tinyxml2::XMLNode* node, const std::string& element,
                              const std::string& attribute);
// Sets the text of an existing child; nothing when it is missing.
void setChildText(tinyxml2::XMLNode* node, const std::string& name, const std::string& text);
// Creates the child at the end of parent when missing, then sets its text.
void setChildValue(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const std::string& key,
                   const std::string& text);
// Finds or adds the attribute on node's child element (node itself when element is ""); nothing when the
// child is missing.
void setChildAttribute(tinyxml2::XMLNode* node, const std::string& element, const std::string& attribute,
                       const std::string& value);
// Inserts node as parent's last child, or at the end of the document's top level when parent is null.
void appendChild(tinyxml2::XMLDocument& document, tinyxml2::XMLNode* parent, tinyxml2::XMLNode* node);

// The text of an element: its first child's when that is text, else "".
std::string elementText(const tinyxml2::XMLElement* element);
// Replaces the first child's text, or inserts a text node as the first child.
void setElementText(tinyxml2::XMLElement* element, const std::string& text);

// Section helpers: always on layoutDocument; a section is a top-level element, a key its child.
bool layoutHasSection(const std::string& name);
float getLayoutFloat(const std::string& section, const std::string& key);
std::string getLayoutAttribute(const std::string& section, const std::string& element,
                               const std::string& attribute);
float getLayoutAttributeFloat(const std::string& section, const std::string& element,
                              const std::string& attribute);
// Sets an existing key's text; nothing when the section or the key is missing.
void setExistingLayoutValue(const std::string& section, const std::string& key, const std::string& text);
// Creates the key at the end of an existing section when missing, then sets its text.
void setLayoutValue(const std::string& section, const std::string& key, const std::string& text);
void setLayoutAttribute(const std::string& section, const std::string& element, const std::string& attribute,
                        const std::string& value);
void appendToLayoutSection(const std::string& section, tinyxml2::XMLNode* node);
void removeLayoutSection(const std::string& name);
void removeLayoutValue(const std::string& section, const std::string& key);
// Appends a new top-level gauge section: width, height, posx, posy, visible "true", window.
void addLayoutGauge(const std::string& name, int posx, int posy, int width, int height,
                    const std::string& window);
