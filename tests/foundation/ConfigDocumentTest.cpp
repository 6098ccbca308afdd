/*
 * Checks how a ConfigDocument moves between file and memory: a load fills it, the XmlHelpers
 * functions read and edit its tree, and a save writes a temporary file that is renamed over the
 * target. Much of it is about which state may reach the disk, since a document whose load failed
 * or that was cleared must refuse to save and leave the file as it was. The tests before the last
 * one use a local document in a TempFolder; the last one shares the global layoutDocument between
 * two threads.
 */
#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

TEST(ConfigDocument, LoadEditSaveRoundTrip) {
    TempFolder folder;
    folder.write(
        "a.xml",
        "<APPS version=\"1.2\">\n\t<Server port=\"53000\"><keyserver>false</keyserver></Server>\n</APPS>\n");
    ConfigDocument document(folder.file("a.xml"));
    ASSERT_TRUE(document.loaded());
    tinyxml2::XMLElement* server = firstChildElement(firstChildElement(&document, "APPS"), "Server");
    setChildText(server, "keyserver", "true");
    // The empty child name addresses the element itself, so port lands on Server, where
    // getAttribute reads it back below.
    setChildAttribute(server, "", "port", "54000");
    setChildValue(document, server, "texturehook", "true");
    ASSERT_TRUE(document.save(folder.file("a.xml")));

    ConfigDocument again(folder.file("a.xml"));
    ASSERT_TRUE(again.loaded());
    const tinyxml2::XMLElement* reread = firstChildElement(firstChildElement(&again, "APPS"), "Server");
    EXPECT_EQ(getChildText(reread, "keyserver"), "true");
    EXPECT_EQ(getChildText(reread, "texturehook"), "true");
    EXPECT_EQ(getAttribute(reread, "port"), "54000");
    // A missing child gives -999999, so a file that really held this number could not be told from
    // one without the child.
    EXPECT_EQ(getChildInt(reread, "missing"), -999999);
}

TEST(ConfigDocument, LayoutWithSeveralTopLevelSections) {
    TempFolder folder;
    folder.write(
        "l.xml",
        "<WINDOWS><WINDOW><name>KIVO</name></WINDOW></WINDOWS>\n<MISC><version>1.2</version></MISC>\n");
    ConfigDocument document(folder.file("l.xml"));
    ASSERT_TRUE(document.loaded());
    EXPECT_EQ(document.getValue("MISC", "version"), "1.2");
    // A missing value comes back as the text "NULL", not as an empty string, so a caller cannot
    // detect it with empty().
    EXPECT_EQ(document.getValue("MISC", "missing"), "NULL");
}

TEST(ConfigDocument, FailedLoadLeavesEmptyDocumentThatIsNeverSaved) {
    TempFolder folder;
    const std::string broken = "<APPS><UI></APPS>";
    folder.write("broken.xml", broken);
    ConfigDocument document;
    EXPECT_FALSE(document.loaded());
    EXPECT_FALSE(document.load(folder.file("broken.xml")));
    EXPECT_FALSE(document.loaded());
    EXPECT_EQ(document.FirstChild(), nullptr);
    // If this save went through, a file the user could still repair by hand would be overwritten
    // with an empty document.
    EXPECT_FALSE(document.save(folder.file("broken.xml")));
    EXPECT_EQ(folder.read("broken.xml"), broken);

    EXPECT_FALSE(document.load(folder.file("missing.xml")));
    EXPECT_EQ(document.FirstChild(), nullptr);

    // A failed load is not final: the same object becomes loaded and can be saved again after a
    // good one.
    folder.write("good.xml", "<APPS/>");
    EXPECT_TRUE(document.load(folder.file("good.xml")));
    EXPECT_TRUE(document.save(folder.file("copy.xml")));
}

TEST(ConfigDocument, ClearedDocumentIsNotSaved) {
    TempFolder folder;
    folder.write("a.xml", "<APPS><UI/></APPS>");
    ConfigDocument document(folder.file("a.xml"));
    document.clear();
    EXPECT_FALSE(document.loaded());
    EXPECT_FALSE(document.save(folder.file("a.xml")));
    EXPECT_EQ(folder.read("a.xml"), "<APPS><UI/></APPS>");
}

TEST(ConfigDocument, EveryLoadAndClearStartsANewGeneration) {
    TempFolder folder;
    folder.write("a.xml", "<APPS/>");
    ConfigDocument document;
    std::uint64_t seen = document.generation();
    // Compares with the generation seen at the previous call and then remembers the new one, so
    // each call reports only what happened in between. It tests for a difference, not for growth.
    const auto changes = [&] {
        const std::uint64_t now = document.generation();
        const bool changed = now != seen;
        seen = now;
        return changed;
    };
    EXPECT_FALSE(changes());
    document.load(folder.file("a.xml"));
    EXPECT_TRUE(changes()) << "a load";
    document.load(folder.file("a.xml"));
    EXPECT_TRUE(changes()) << "a reload of the same file";
    document.load(folder.file("missing.xml"));
    EXPECT_TRUE(changes()) << "a failed load";
    document.clear();
    EXPECT_TRUE(changes()) << "a clear";
    document.save(folder.file("b.xml"));
    document.getValue("APPS", "UI");
    EXPECT_FALSE(changes()) << "reads and saves leave it";
}

TEST(ConfigDocument, FailedRenameLeavesTargetAndNoTemporary) {
    TempFolder folder;
    // the target is a folder with a file in it, so the final rename fails after the temporary was written
    folder.write("conf/a.xml/inside.txt", "keep");
    ConfigDocument document;
    // Parse() fills the tree without load(), and such a document may be saved, as
    // SaveIntoMissingFolderFails shows with its second save. The refusal here therefore comes from
    // the rename and not from the guard against empty documents.
    document.Parse("<APPS/>");
    EXPECT_FALSE(document.save(folder.file("conf/a.xml")));
    EXPECT_EQ(folder.read("conf/a.xml/inside.txt"), "keep");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.file("conf"))) {
        ++entries;
    }
    // The one entry is the folder a.xml itself; a temporary left beside it would make the count 2.
    EXPECT_EQ(entries, 1);
}

TEST(ConfigDocument, SaveIntoMissingFolderFails) {
    TempFolder folder;
    ConfigDocument document;
    document.Parse("<APPS/>");
    EXPECT_FALSE(document.save(folder.file("nofolder/a.xml")));
    EXPECT_TRUE(document.save(folder.file("a.xml")));
    // only the saved file is there: the temporary one was renamed over it
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Gauges write into the layout from the frame thread while the UI reloads or clears it; the document's lock
// keeps either side from walking a tree the other is freeing (the sanitizer build catches a missing lock).
TEST(ConfigDocument, LayoutEditsAndReloadsFromTwoThreads) {
    TempFolder folder;
    folder.write("l.xml", "<HSI><posx>1</posx></HSI><ADI><posx>2</posx></ADI>");
    // This has to come before the thread starts: ASSERT_TRUE returns on failure, and destroying a
    // std::thread that is still joinable terminates the program.
    ASSERT_TRUE(layoutDocument.load(folder.file("l.xml")));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            setLayoutValue("HSI", "posx", std::to_string(i));
            setLayoutAttribute("ADI", "offset", "x", "3");
            getLayoutFloat("HSI", "posx");
        }
        done = true;
    });
    // Each pass builds a new tree and frees it again, so the writer's calls can meet a loaded
    // document as well as an empty one.
    while (!done) {
        layoutDocument.load(folder.file("l.xml"));
        layoutDocument.clear();
    }
    writer.join();
    // Needed for the refused save below. If the writer finishes before the loop first looks at
    // done, the loop body never runs and the edited document is still loaded; a save would then
    // replace posx 1 with 1999.
    layoutDocument.clear();
    EXPECT_FALSE(layoutDocument.save(folder.file("l.xml")));
    EXPECT_EQ(folder.read("l.xml"), "<HSI><posx>1</posx></HSI><ADI><posx>2</posx></ADI>");
}

} // namespace
