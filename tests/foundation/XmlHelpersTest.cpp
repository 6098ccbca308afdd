/*
 * Exercises the helpers that read and change the layout XML, both on elements passed in and on the
 * shared layoutDocument by section and key. The fixture parses the same small text into that
 * global document before each test, so edits made by one test do not reach the next. Reads are
 * compared with the markers for missing values; writes are checked by reading back or by searching
 * the printed document. Comparing the print before and after a call shows that a write without a
 * target changes nothing.
 */
#include "foundation/XmlHelpers.h"
#include "foundation/ConfigDocument.h"

#include <gtest/gtest.h>

namespace {

// The sections stand side by side at the top level with no common root. The children of MACH cover
// the ways a value can lack plain text: empty, a comment alone, a comment before the text, and a
// nested element.
const char* layoutText = R"(<WINDOWS><WINDOW><name>KIVO</name></WINDOW></WINDOWS>
<MACH><posx>10</posx><empty></empty><comment><!-- note --></comment><attrs a="1"/><late><!-- x -->7</late><nested><b>5</b></nested></MACH>
<TWA scale="2.5"><elec1 on="yes"/></TWA>
<MISC><version>1.2</version></MISC>)";

class XmlHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The document is global, so whatever earlier code left in it must go before parsing.
        layoutDocument.clear();
        ASSERT_EQ(layoutDocument.Parse(layoutText), tinyxml2::XML_SUCCESS);
    }
    void TearDown() override { layoutDocument.clear(); }

    static std::string print() {
        // With no file given the printer writes to memory, and compact mode leaves out line breaks
        // and indents, so tests can search for whole runs of markup.
        tinyxml2::XMLPrinter printer(nullptr, true);
        layoutDocument.Print(&printer);
        return printer.CStr();
    }
};

TEST_F(XmlHelpers, ReadsGiveMarkersForMissingValues) {
    const tinyxml2::XMLElement* mach = firstChildElement(&layoutDocument, "MACH");
    ASSERT_NE(mach, nullptr);
    struct Case {
        const char* key;
        std::string text;
        int number;
    };
    // An element that exists without leading text reads as "" and 0, while an absent one reads as
    // "NULL" and -999999, which lets callers tell the two apart. The 7 in "late" is not found
    // because a comment comes first.
    const Case cases[] = {
        {"posx", "10", 10}, {"empty", "", 0},  {"comment", "", 0},
        {"late", "", 0},    {"nested", "", 0}, {"missing", "NULL", -999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(getChildText(mach, c.key), c.text);
        EXPECT_EQ(getChildInt(mach, c.key), c.number);
        EXPECT_EQ(layoutDocument.getValue("MACH", c.key), c.text);
    }
    EXPECT_EQ(layoutDocument.getValue("NOSUCH", "posx"), "NULL");
    EXPECT_EQ(firstChildElement(mach, "missing"), nullptr);
    // a missing parent counts as missing, not as a crash
    EXPECT_EQ(getChildText(firstChildElement(&layoutDocument, "NOSUCH"), "posx"), "NULL");
}

TEST_F(XmlHelpers, AttributeReadsOnNodeAndChild) {
    const tinyxml2::XMLElement* twa = firstChildElement(&layoutDocument, "TWA");
    EXPECT_EQ(getAttribute(twa, "scale"), "2.5");
    EXPECT_EQ(getAttribute(twa, "missing"), "");
    // An empty child name means the element itself, here TWA, and the layout functions below
    // follow the same rule.
    EXPECT_EQ(getChildAttribute(twa, "", "scale"), "2.5");
    EXPECT_EQ(getChildAttribute(twa, "elec1", "on"), "yes");
    EXPECT_EQ(getChildAttribute(twa, "elec1", "off"), "");
    // Unlike text, a missing attribute and a missing child both read as "", so the result does not
    // tell which of them was absent.
    EXPECT_EQ(getChildAttribute(twa, "elec2", "on"), "");
    EXPECT_EQ(getLayoutAttribute("TWA", "", "scale"), "2.5");
    EXPECT_EQ(getLayoutAttribute("TWA", "elec1", "on"), "yes");
    EXPECT_EQ(getLayoutAttribute("NOSUCH", "", "scale"), "");
    EXPECT_FLOAT_EQ(getLayoutAttributeFloat("TWA", "", "scale"), 2.5f);
    EXPECT_FLOAT_EQ(getLayoutAttributeFloat("TWA", "", "missing"), 0.0f);
}

TEST_F(XmlHelpers, LayoutFloatOfMissingIsZero) {
    EXPECT_FLOAT_EQ(getLayoutFloat("MACH", "posx"), 10.0f);
    // The float read does not pass on the -999999 marker: a missing value and an empty one both
    // become 0.
    EXPECT_FLOAT_EQ(getLayoutFloat("MACH", "missing"), 0.0f);
    EXPECT_FLOAT_EQ(getLayoutFloat("MACH", "empty"), 0.0f);
    EXPECT_TRUE(layoutHasSection("MACH"));
    EXPECT_FALSE(layoutHasSection("ADI"));
}

TEST_F(XmlHelpers, SetChildTextOnlyWritesExistingChildren) {
    tinyxml2::XMLElement* mach = firstChildElement(&layoutDocument, "MACH");
    const std::string before = print();
    // MACH has no ref yet, and setChildText must not create one.
    setChildText(mach, "ref", "2");
    EXPECT_EQ(print(), before);

    // setChildValue does create the missing child, as the last one of its parent.
    setChildValue(layoutDocument, mach, "ref", "2");
    EXPECT_EQ(getChildText(mach, "ref"), "2");
    EXPECT_STREQ(mach->LastChildElement()->Name(), "ref");
}

TEST_F(XmlHelpers, SetLayoutValueAppendsOnceThenReplacesInPlace) {
    setLayoutValue("MACH", "ref", "2");
    tinyxml2::XMLElement* mach = firstChildElement(&layoutDocument, "MACH");
    EXPECT_STREQ(mach->LastChildElement()->Name(), "ref");
    EXPECT_EQ(layoutDocument.getValue("MACH", "ref"), "2");
    setLayoutValue("MACH", "ref", "3");
    EXPECT_EQ(layoutDocument.getValue("MACH", "ref"), "3");
    int refs = 0;
    // Counting the elements shows that the second write reused the first one; reading the value
    // back would not reveal a duplicate.
    for (auto* e = mach->FirstChildElement("ref"); e; e = e->NextSiblingElement("ref")) {
        ++refs;
    }
    EXPECT_EQ(refs, 1);

    const std::string before = print();
    // Creation reaches one level down at most: setLayoutValue adds a key to an existing section
    // but no section, and the other two calls need the key to be there already.
    setLayoutValue("NOSUCH", "ref", "1");
    setExistingLayoutValue("MACH", "missing", "1");
    setLayoutAttribute("MACH", "missing", "a", "1");
    EXPECT_EQ(print(), before);

    setExistingLayoutValue("MACH", "posx", "11");
    EXPECT_EQ(layoutDocument.getValue("MACH", "posx"), "11");
}

TEST_F(XmlHelpers, TextBeforeAComment) {
    // The element holds a comment and no text, so the new text goes in front and the comment
    // survives.
    setExistingLayoutValue("MACH", "comment", "x");
    EXPECT_NE(print().find("<comment>x<!-- note --></comment>"), std::string::npos);
}

TEST_F(XmlHelpers, AttributesAreAddedAfterExistingOnes) {
    setLayoutAttribute("MACH", "attrs", "b", "2");
    // Changing a keeps its place before b, so the order of attributes in a saved layout stays
    // stable.
    setLayoutAttribute("MACH", "attrs", "a", "3");
    setLayoutAttribute("TWA", "", "mode", "x");
    EXPECT_NE(print().find("<attrs a=\"3\" b=\"2\"/>"), std::string::npos);
    EXPECT_EQ(getLayoutAttribute("TWA", "", "mode"), "x");
}

TEST_F(XmlHelpers, RemoveSectionsAndValues) {
    removeLayoutValue("MACH", "posx");
    EXPECT_EQ(layoutDocument.getValue("MACH", "posx"), "NULL");
    // Removing something that is already gone is allowed and has no effect, for values as well as
    // sections.
    removeLayoutValue("MACH", "posx");
    removeLayoutSection("MACH");
    EXPECT_FALSE(layoutHasSection("MACH"));
    removeLayoutSection("MACH");
    EXPECT_TRUE(layoutHasSection("TWA"));
}

TEST_F(XmlHelpers, AddLayoutGaugeAppendsChildrenInElementOrder) {
    addLayoutGauge("ADI", 10, 20, 300, 200, "KIVO");
    // A second gauge of the same name becomes its own section; it does not replace or merge with
    // the first.
    addLayoutGauge("ADI", 1, 2, 3, 4, "KIVO");
    const tinyxml2::XMLElement* last = layoutDocument.LastChildElement();
    EXPECT_STREQ(last->Name(), "ADI");
    EXPECT_STREQ(last->PreviousSiblingElement()->Name(), "ADI");
    // The arguments come as x, y, width, height, but the elements are written with the size first:
    // 10, 20, 300, 200 gives width 300, height 200, posx 10, posy 20.
    EXPECT_NE(print().find("<ADI><width>300</width><height>200</height><posx>10</posx><posy>20</posy>"
                           "<visible>true</visible><window>KIVO</window></ADI>"),
              std::string::npos);
}

TEST_F(XmlHelpers, AppendChildAtParentOrTopLevel) {
    // The element is made by layoutDocument because tinyxml2 links a node only into the document
    // that created it.
    tinyxml2::XMLElement* a = layoutDocument.newElement("extra");
    appendChild(layoutDocument, firstChildElement(&layoutDocument, "MISC"), a);
    // An empty element reads as "", where a failed append would read as "NULL".
    EXPECT_EQ(layoutDocument.getValue("MISC", "extra"), "");
    // A null parent means the top level of the document, after the last section.
    appendChild(layoutDocument, nullptr, layoutDocument.newElement("CALLBACKS"));
    EXPECT_STREQ(layoutDocument.LastChildElement()->Name(), "CALLBACKS");
    appendToLayoutSection("CALLBACKS", layoutDocument.newElement("binding"));
    EXPECT_EQ(layoutDocument.getValue("CALLBACKS", "binding"), "");
}

} // namespace
