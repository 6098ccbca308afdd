/*
 * Checks how WINDOW elements of a layout are read, looked up, created and edited, and which texts
 * pass as colours and names. Layout wraps the given children in a parsed document; an entry read
 * from it holds plain strings, which methods such as x() or isMasked() interpret. An absent child
 * reads as the text NULL, which is distinct from an empty one. The writing tests compare the whole
 * printed document, so order and omissions count too.
 */
#include "runtime/WindowEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A layout whose WINDOWS holds the given WINDOW children texts.
struct Layout {
    // MISC follows WINDOWS as a second top-level element, so the writing tests also show that it
    // stays untouched.
    explicit Layout(const std::string& windows) {
        EXPECT_EQ(
            document.Parse(("<WINDOWS>" + windows + "</WINDOWS><MISC><version>1.2</version></MISC>").c_str()),
            tinyxml2::XML_SUCCESS);
    }
    // An index past the last WINDOW throws from at().
    WindowEntry entry(std::size_t index) { return readWindowEntry(windowElements(&document).at(index)); }
    std::string text() {
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        return printer.CStr();
    }
    tinyxml2::XMLDocument document;
};

std::string window(const std::string& children) {
    return "<WINDOW>" + children + "</WINDOW>";
}

TEST(WindowEntry, ReadsEachRuleOfTheDisplayClient) {
    struct Case {
        std::string children;
        int x, y;
        bool systemPlacement, visible, masked;
        sf::Color colour;
    };
    const sf::Color green(0, 255, 0);
    // A posx of -32000 becomes 0. The value -1 in both coordinates keeps the system placement, in
    // one alone it does not. Numbers are read from their leading digits, so 12abc gives 12 and x
    // gives 0. Visible holds for true and for an empty child, but not for TRUE, false or an absent
    // one. A background with a dot in it means a mask; text that is no colour, such as abc, gives
    // the default colour.
    const Case cases[] = {
        {"<posx>-32000</posx><posy>300</posy><visible>true</visible><background>00ff00</background>", 0, 300,
         false, true, false, green},
        {"<posx>-1</posx><posy>-1</posy><visible></visible><background>00FF00</background>", -1, -1, true,
         true, false, green},
        {"<posx>-1</posx><posy>0</posy><visible>false</visible><background>abc</background>", -1, 0, false,
         false, false, defaultWindowBackground},
        {"<posx>x</posx><posy>12abc</posy><background>Left.png</background>", 0, 12, false, false, true,
         defaultWindowBackground},
        {"<background>a.b</background><visible>TRUE</visible>", 0, 0, false, false, true,
         defaultWindowBackground},
        {"", 0, 0, false, false, false, defaultWindowBackground},
    };
    for (const Case& c : cases) {
        Layout layout(window(c.children));
        const WindowEntry entry = layout.entry(0);
        EXPECT_EQ(entry.x(), c.x) << c.children;
        EXPECT_EQ(entry.y(), c.y) << c.children;
        EXPECT_EQ(entry.keepsSystemPlacement(), c.systemPlacement) << c.children;
        EXPECT_EQ(entry.isVisible(), c.visible) << c.children;
        EXPECT_EQ(entry.isMasked(), c.masked) << c.children;
        EXPECT_EQ(entry.backgroundColour(), c.colour) << c.children;
    }
}

TEST(WindowEntry, MissingChildrenReadAsNullAndCountAsOff) {
    Layout layout(window("<name>KIVO</name><image></image>"));
    const WindowEntry entry = layout.entry(0);
    EXPECT_EQ(entry.width, "NULL");
    EXPECT_EQ(entry.showkey, "NULL");
    EXPECT_FALSE(entry.hasBorder());
    EXPECT_FALSE(entry.hasAntialias());
    // Passes a count of 1 so that the number of windows cannot be the reason for the false.
    EXPECT_FALSE(entry.isFullscreen(1));
    EXPECT_EQ(entry.imagePath(), std::nullopt) << "an empty image";
    EXPECT_EQ(readWindowEntry(nullptr).imagePath(), std::nullopt) << "a missing image";
    Layout pictured(window("<image>/tmp/back.png</image>"));
    EXPECT_EQ(pictured.entry(0).imagePath(), std::optional<std::string>("/tmp/back.png"));
}

TEST(WindowEntry, FullscreenHoldsOnlyInALayoutOfOneWindow) {
    const std::string full = window("<name>A</name><fullscreen>true</fullscreen>");
    Layout one(full);
    EXPECT_TRUE(one.entry(0).isFullscreen(static_cast<int>(windowElements(&one.document).size())));
    Layout two(full + window("<name>B</name>"));
    // The same first window loses fullscreen once a second one exists; the count comes from the
    // caller, not from the entry.
    EXPECT_FALSE(two.entry(0).isFullscreen(static_cast<int>(windowElements(&two.document).size())));
}

TEST(WindowEntry, NamesAreFoundWithLetterCaseIgnored) {
    Layout layout(window("<name>KIVO</name>") + window("<name>Left</name>"));
    EXPECT_EQ(findWindowElement(&layout.document, "left"), windowElements(&layout.document).at(1));
    EXPECT_EQ(findWindowElement(&layout.document, "LEFT2"), nullptr);
    Layout none("");
    // With no WINDOWS element at all, the list is empty and the search returns null.
    none.document.DeleteChild(none.document.FirstChildElement("WINDOWS"));
    EXPECT_TRUE(windowElements(&none.document).empty());
    EXPECT_EQ(findWindowElement(&none.document, "KIVO"), nullptr);
}

TEST(WindowEntry, NewEntriesAreWrittenInTheirOrderWithKeysOnlyWhenSet) {
    Layout layout("");
    // The last three fields are showkey, hidekey and toggle. An empty showkey and a NULL toggle
    // are both left out of the output, while the empty image is written as an empty element.
    WindowEntry entry{"Left", "800",    "600", "0",     "0", "false",  "true",
                      "true", "2F3438", "",    "false", "",  "CTRL-A", "NULL"};
    appendWindowEntry(layout.document, layout.document.FirstChildElement("WINDOWS"), entry);
    EXPECT_EQ(layout.text(), "<WINDOWS><WINDOW><name>Left</name><width>800</width><height>600</height>"
                             "<posx>0</posx><posy>0</posy><fullscreen>false</fullscreen><border>true</border>"
                             "<visible>true</visible><background>2F3438</background><image></image>"
                             "<antialias>false</antialias><hidekey>CTRL-A</hidekey></WINDOW></WINDOWS>"
                             "<MISC><version>1.2</version></MISC>");
    const WindowEntry back = layout.entry(0);
    EXPECT_EQ(back.name, "Left");
    EXPECT_EQ(back.image, "");
    EXPECT_EQ(back.showkey, "NULL");
}

TEST(WindowEntry, AnEditAddsOnlyWhatItMustAndKeepsEmptiedKeys) {
    Layout layout(window("<name>Left</name><width>10</width><showkey>A</showkey>"));
    WindowEntry edit{"LEFT", "20",     "30", "5",    "6", "true", "false",
                     "true", "00ff00", "",   "true", "",  "",     "B"};
    // Existing name, width and showkey are overwritten in place, and showkey stays as an empty
    // element. Antialias, image and toggle are added. Height, position, fullscreen, border,
    // visible and background are not, although the edit carries values for them, and neither is
    // the empty hidekey.
    storeWindowEntry(layout.document, windowElements(&layout.document).at(0), edit);
    EXPECT_EQ(layout.text(), "<WINDOWS><WINDOW><name>LEFT</name><width>20</width><showkey></showkey>"
                             "<antialias>true</antialias><image></image><toggle>B</toggle></WINDOW></WINDOWS>"
                             "<MISC><version>1.2</version></MISC>");
}

TEST(WindowEntry, ColourAndNameRules) {
    for (const char* good : {"2f3438", "2F3438", "abcdef", "000000"}) {
        EXPECT_TRUE(isWindowColourText(good)) << good;
    }
    // A colour is exactly six hexadecimal digits in either case: five, seven, a wrong letter at
    // either end or a space all fail.
    for (const char* bad : {"", "2f343", "2f34380", "g03438", "2f343g", "2f 438", "Left.png"}) {
        EXPECT_FALSE(isWindowColourText(bad)) << bad;
    }
    for (const char* good : {"Left", "MFD left", "a.b", "x_y"}) {
        EXPECT_TRUE(isSafeWindowName(good)) << good;
    }
    // A single dot or a space is allowed. Slashes, a double dot and control characters are
    // refused, as window names become part of file names.
    for (const char* bad : {"", "a/b", "a\\b", "..", "a..b", "tab\there", "bell\x7f"}) {
        EXPECT_FALSE(isSafeWindowName(bad)) << bad;
    }
}

TEST(WindowEntry, MaskFilesAreNamedFromTheLayoutBase) {
    EXPECT_EQ(maskPictureName("cockpit.xml", "Left"), "cockpit_Left.png");
    EXPECT_EQ(regionCacheName("cockpit.xml", "Left.png"), "cockpit_Left.rgn");
    // Only the last extension is cut, so a.b.xml has the base a.b, and a name without a dot is
    // kept whole.
    EXPECT_EQ(maskPictureName("a.b.xml", "W"), "a.b_W.png");
    EXPECT_EQ(maskPictureName("plain", "W"), "plain_W.png");
    EXPECT_EQ(layoutBase(".xml"), "");
}

} // namespace
