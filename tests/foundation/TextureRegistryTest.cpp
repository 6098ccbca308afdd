/*
 * Loads small generated pictures into the process-wide TextureRegistry and tells them apart by
 * their width. The rules under test are that the first registration of a key wins, that a picture
 * below gauges/CustomTextures replaces the shipped one, and that get never fails but inserts an
 * empty texture for an unknown key. The later tests load from a named pipe, which holds a load in
 * the middle of its decoding while other threads look up, load, remove or clear. As the registry
 * is static, it is cleared before and after each test.
 */
#include "foundation/TextureRegistry.h"

#include "RenderBench.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TextureRegistryTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;

    void SetUp() override {
        // Textures need a graphics context, so without a display the test stops here.
        ASSERT_TRUE(ensureDisplay());
        // Keys left by another test would make load return true without reading the new picture.
        TextureRegistry::clear();
    }
    void TearDown() override { TextureRegistry::clear(); }

    // A picture of width x width pixels, so that a test tells the files apart by size.
    void picture(const std::string& relative, unsigned width) {
        fs::create_directories(fs::path(folder.file(relative)).parent_path());
        sf::Image image;
        image.create(width, width, sf::Color::Red);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails later on the
        // missing picture.
        ASSERT_TRUE(image.saveToFile(folder.file(relative)));
    }

    // Gives 0 for an unknown key, but get then also registers that key with an empty texture. Call
    // it only after the checks with contains.
    unsigned loadedWidth(const std::string& key) { return TextureRegistry::get(key).getSize().x; }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : messages.boxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(TextureRegistryTest, LoadedOncePerKeyAndFirstRegistrationWins) {
    picture("gauges/engine.png", 2);
    picture("gauges/other.png", 3);
    ASSERT_TRUE(TextureRegistry::load("ENGINE", "gauges/engine.png", true, true, true));
    const sf::Texture* first = &TextureRegistry::get("ENGINE");

    // With its file gone, the key can load successfully below only because it is already
    // registered.
    fs::remove(folder.file("gauges/engine.png"));
    // Returns true although nothing is read: the key keeps its 2 pixel picture and not the 3 pixel
    // one.
    EXPECT_TRUE(TextureRegistry::load("ENGINE", "gauges/other.png", false, false, false));
    EXPECT_TRUE(TextureRegistry::load("ENGINE", "gauges/engine.png", false, false, false));
    EXPECT_EQ(loadedWidth("ENGINE"), 2u);
    // Smoothing was switched off by the first load, and the false flags of the repeated loads do
    // not switch it back on.
    EXPECT_FALSE(TextureRegistry::get("ENGINE").isSmooth());

    // references handed out stay valid while other keys come and go
    ASSERT_TRUE(TextureRegistry::load("OTHER", "gauges/other.png", true, true, true));
    TextureRegistry::remove("OTHER");
    // Callers may keep the address of a texture, so adding and removing other keys must not move
    // it.
    EXPECT_EQ(&TextureRegistry::get("ENGINE"), first);
    EXPECT_EQ(&getTexture("ENGINE"), first);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(TextureRegistryTest, CustomTexturesReplaceShippedPicturesBelowGauges) {
    struct Case {
        const char* path;
        const char* customFile; // below gauges/CustomTextures, or "" for none
        unsigned expectedWidth;
    };
    // shipped pictures are 2 wide, overrides 5 wide
    const Case cases[] = {
        {"gauges/ehsi.png", "ehsi.png", 5},
        {"gauges\\cp60\\hsi.png", "cp60/hsi.png", 5},
        {"gauges/adi.png", "", 2},
        // "gauges" inside another folder's path is not the shipped gauges folder
        {"images/line_gauges.png", "line_gauges.png", 2},
        {"images/gauges/line.png", "gauges/line.png", 2},
    };
    int key = 0;
    for (const Case& c : cases) {
        std::string shipped = c.path;
        // Only the file on disk gets forward slashes; load receives the path with its backslashes
        // and has to cope with them.
        std::replace(shipped.begin(), shipped.end(), '\\', '/');
        picture(shipped, 2);
        if (*c.customFile != '\0') {
            picture(std::string("gauges/CustomTextures/") + c.customFile, 5);
        }
        // Each case needs a fresh key, since a registered one would not be loaded again.
        const std::string name = "KEY_" + std::to_string(key++);
        EXPECT_TRUE(TextureRegistry::load(name, c.path, true, true, true)) << c.path;
        // For example "gauges\cp60\hsi.png" is looked for as gauges/CustomTextures/cp60/hsi.png
        // first, and the width 5 shows that this one was taken.
        EXPECT_EQ(loadedWidth(name), c.expectedWidth) << c.path;
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(TextureRegistryTest, BrokenOverrideIsReportedNotReplacedByTheShippedPicture) {
    picture("gauges/ehsi.png", 2);
    folder.write("gauges/CustomTextures/ehsi.png", "not a picture");
    // The shipped picture is readable, so false here means that it was not used as a substitute.
    EXPECT_FALSE(TextureRegistry::load("EHSI", "gauges/ehsi.png", true, true, true));
    EXPECT_FALSE(TextureRegistry::contains("EHSI"));
    // The message names the path that was asked for, not that of the override.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unable to load gauges/ehsi.png"});
    EXPECT_NE(folder.read("logs/client_log.txt").find(": Unable to load gauges/ehsi.png\n"),
              std::string::npos);
}

TEST_F(TextureRegistryTest, MissingFileLeavesKeyAbsentAndGetHandsOutAnEmptyTexture) {
    EXPECT_FALSE(TextureRegistry::load("ADI_BALL", "gauges/none.png", true, true, true));
    EXPECT_FALSE(TextureRegistry::contains("ADI_BALL"));
    EXPECT_FALSE(TextureRegistry::loadAbsolute("RWR", folder.file("none.png"), true, true));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Unable to load gauges/none.png",
                                                    "Unable to global load " + folder.file("none.png")}));

    // This look-up registers the key with an empty texture, which decides the outcome of the load
    // below.
    EXPECT_EQ(TextureRegistry::get("ADI_BALL").getSize(), sf::Vector2u(0, 0));
    picture("gauges/none.png", 2);
    // The file exists by now, yet the key is taken, so load returns true and leaves the empty
    // texture in place. To load the picture after a look-up, the key has to be removed first.
    EXPECT_TRUE(TextureRegistry::load("ADI_BALL", "gauges/none.png", true, true, true));
    EXPECT_EQ(loadedWidth("ADI_BALL"), 0u);
}

TEST_F(TextureRegistryTest, FlagsAreFixedAtLoad) {
    picture("gauges/strip.png", 4);
    picture("gauges/CustomTextures/user.png", 3);
    ASSERT_TRUE(TextureRegistry::load("STRIP", "gauges/strip.png", false, false, false));
    // The flags work in reverse: passing false leaves smoothing and repeating switched on.
    EXPECT_TRUE(TextureRegistry::get("STRIP").isSmooth());
    EXPECT_TRUE(TextureRegistry::get("STRIP").isRepeated());

    // an absolute path is used as given, without the override, and never repeats
    ASSERT_TRUE(TextureRegistry::loadAbsolute("RWR", folder.file("gauges/strip.png"), false, false));
    EXPECT_EQ(loadedWidth("RWR"), 4u);
    EXPECT_TRUE(TextureRegistry::get("RWR").isSmooth());
    EXPECT_FALSE(TextureRegistry::get("RWR").isRepeated());
}

TEST_F(TextureRegistryTest, RemoveAndClearForgetKeysSoTheyLoadAgain) {
    // Removing an unknown key is allowed and does nothing.
    TextureRegistry::remove("ABSENT");
    picture("gauges/map.png", 2);
    ASSERT_TRUE(TextureRegistry::load("TACMAP_MAP", "gauges/map.png", true, true, true));
    // Only the file changes here; the registered texture is still 2 wide. The width 3 further down
    // shows that the file was read again after the removal.
    picture("gauges/map.png", 3);
    TextureRegistry::remove("TACMAP_MAP");
    EXPECT_FALSE(TextureRegistry::contains("TACMAP_MAP"));
    ASSERT_TRUE(TextureRegistry::load("TACMAP_MAP", "gauges/map.png", true, true, true));
    EXPECT_EQ(loadedWidth("TACMAP_MAP"), 3u);

    TextureRegistry::clear();
    EXPECT_FALSE(TextureRegistry::contains("TACMAP_MAP"));
}

TEST_F(TextureRegistryTest, BackgroundReloadWhileAnotherThreadLooksUp) {
    picture("gauges/map.png", 2);
    ASSERT_TRUE(TextureRegistry::load("CP60_HSI", "gauges/map.png", true, true, true));
    const sf::Texture* held = &TextureRegistry::get("CP60_HSI");
    // Removes and reloads one key 200 times while the test's own thread looks up others, so that
    // insertions and removals overlap with look-ups.
    std::thread reloader([] {
        for (int i = 0; i < 200; ++i) {
            TextureRegistry::remove("TACMAP_MAP");
            TextureRegistry::load("TACMAP_MAP", "gauges/map.png", true, true, true);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Cycles through 50 unknown keys. The first look-up of each one inserts it, so the
        // registry also grows from this thread.
        TextureRegistry::get("KEY_" + std::to_string(i % 50));
        ASSERT_EQ(&TextureRegistry::get("CP60_HSI"), held);
    }
    reloader.join();
    // The reloader's last step is a load, so the key has to be present with its picture.
    EXPECT_EQ(loadedWidth("TACMAP_MAP"), 2u);
    EXPECT_TRUE(messages.boxes().empty());
}

// A load of key whose picture is a named pipe, so that its decoding waits until release writes the bytes
// of a picture width pixels wide into it.
class BlockedLoad {
public:
    // Name goes into the file names, so that several of these can exist in one folder, and a key
    // may be shared between them. The pipe lies below images, where no override applies. When the
    // constructor is done, the load has opened the pipe and is waiting for bytes.
    BlockedLoad(TempProgramFolder& folder, const std::string& key, const std::string& name, unsigned width) {
        const std::string source = "images/" + name + "-bytes.png";
        sf::Image image;
        image.create(width, width, sf::Color::Red);
        fs::create_directories(fs::path(folder.file(source)).parent_path());
        EXPECT_TRUE(image.saveToFile(folder.file(source)));
        // A real picture is saved to an ordinary file first, just to obtain the bytes that release
        // later feeds into the pipe.
        bytes_ = folder.read(source);
        const std::string pipe = "images/" + name + ".png";
        EXPECT_EQ(::mkfifo(folder.file(pipe).c_str(), 0600), 0);
        // Runs on a thread of its own, as the load blocks on the pipe. The strings are captured by
        // value because the thread outlives this constructor.
        result_ = std::async(std::launch::async,
                             [key, pipe] { return TextureRegistry::load(key, pipe, true, true, true); });
        // A writer can open the pipe only once the loader has opened it to decode.
        const std::string fifo = folder.file(pipe);
        EXPECT_TRUE(waitFor([&] {
            // Opening a pipe for writing without blocking fails with ENXIO until a reader has it
            // open, so that error means try again. Another error ends the wait and is caught by
            // the check below.
            writer_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            return writer_ >= 0 || errno != ENXIO;
        }));
        EXPECT_GE(writer_, 0);
    }
    // If release was not called, closing the writer gives the loader an end of file. The future's
    // own destructor then waits for the load to finish, which would hang with the pipe still open.
    ~BlockedLoad() {
        if (writer_ >= 0) {
            ::close(writer_);
        }
    }
    // True while the load still waits for its picture.
    bool waiting() { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; }
    // Lets the decoding finish; the load's result.
    bool release() {
        // The picture has to go in with one call, since there is no retry for the rest. The close
        // that follows tells the loader that no more bytes will come.
        EXPECT_EQ(::write(writer_, bytes_.data(), bytes_.size()), static_cast<ssize_t>(bytes_.size()));
        ::close(writer_);
        // Keeps the destructor from closing the descriptor a second time.
        writer_ = -1;
        // A future gives its result only once, so release may be called just once per object.
        return result_.get();
    }

private:
    std::string bytes_;
    // -1 while no writer is open.
    int writer_ = -1;
    std::future<bool> result_;
};

TEST_F(TextureRegistryTest, LookUpsAndOtherLoadsGoOnWhileAPictureDecodes) {
    picture("gauges/first.png", 3);
    // This picture would be 4 wide; the rival load of the same key below is 3 wide, so the final
    // width tells which one was stored.
    BlockedLoad slow(folder, "TACMAP_MAP", "slow", 4);

    std::future<unsigned> lookUp =
        std::async(std::launch::async, [] { return TextureRegistry::get("OTHER").getSize().x; });
    // The same key loaded meanwhile from another picture: the first insertion wins.
    std::future<bool> other = std::async(std::launch::async, [] {
        return TextureRegistry::load("TACMAP_MAP", "gauges/first.png", true, true, true);
    });
    // The time limit turns a registry that stays locked during decoding into a failed check. The
    // answers are only stored here and checked after release, so that blocked threads can finish
    // first.
    const bool lookUpWentOn = lookUp.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const bool otherWentOn = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;

    // True although this picture is not stored: another load has registered the key by then.
    EXPECT_TRUE(slow.release());
    EXPECT_TRUE(lookUpWentOn);
    EXPECT_TRUE(otherWentOn);
    EXPECT_EQ(lookUp.get(), 0u);
    EXPECT_TRUE(other.get());
    // 3 and not 4: the key belongs to the load that inserted first, not to the one that started
    // first.
    EXPECT_EQ(loadedWidth("TACMAP_MAP"), 3u);
    EXPECT_TRUE(messages.boxes().empty());
}

// A remove or clear while a picture decodes drops that picture; a look-up meanwhile does not keep it out.
TEST_F(TextureRegistryTest, RemoveOrClearDuringADecodeWinsOverThatLoad) {
    // An action to run while the load is waiting, and the width expected once the load has
    // finished. The name also serves as the name of the pipe, so it must differ from case to case.
    struct Case {
        const char* name;
        void (*meanwhile)();
        unsigned expectedWidth; // 0: the key is absent
    };
    const Case cases[] = {
        {"remove", [] { TextureRegistry::remove("TACMAP_MAP"); }, 0},
        {"clear", [] { TextureRegistry::clear(); }, 0},
        // the frame thread looking the key up: it draws nothing meanwhile, and the picture is stored
        {"get", [] { EXPECT_EQ(TextureRegistry::get("TACMAP_MAP").getSize().x, 0u); }, 5},
    };
    for (const Case& c : cases) {
        TextureRegistry::clear();
        BlockedLoad slow(folder, "TACMAP_MAP", c.name, 5);
        c.meanwhile();
        // The action must return while the picture is still undecoded, without waiting for the
        // load.
        EXPECT_TRUE(slow.waiting()) << c.name;
        // Load reports success even when its picture is dropped, so callers cannot learn from the
        // result whether the key is present.
        EXPECT_TRUE(slow.release()) << c.name;
        EXPECT_EQ(TextureRegistry::contains("TACMAP_MAP"), c.expectedWidth != 0) << c.name;
        if (c.expectedWidth != 0) {
            EXPECT_EQ(loadedWidth("TACMAP_MAP"), c.expectedWidth) << c.name;
        }
    }
    // the tactical map's two quick presses, the first press's picture ready first: the second one stays
    {
        TextureRegistry::clear();
        BlockedLoad first(folder, "TACMAP_MAP", "colour", 5);
        // Cancels only the load already running; the one started next for the same key is not
        // affected.
        TextureRegistry::remove("TACMAP_MAP");
        BlockedLoad second(folder, "TACMAP_MAP", "white", 3);
        EXPECT_TRUE(first.release());
        // The first picture is complete but belongs to a load from before the removal, so it is
        // not stored and the key stays free for the second.
        EXPECT_FALSE(TextureRegistry::contains("TACMAP_MAP"));
        EXPECT_TRUE(second.release());
        // The second load began after the removal, so its 3 pixel picture is the one kept.
        EXPECT_EQ(loadedWidth("TACMAP_MAP"), 3u);
    }
    // nothing of those loads lingers: a look-up inserts the key again
    TextureRegistry::clear();
    EXPECT_EQ(TextureRegistry::get("TACMAP_MAP").getSize().x, 0u);
    // With no load under way, get registers the empty texture again. A leftover mark from the
    // loads above would have kept the key absent.
    EXPECT_TRUE(TextureRegistry::contains("TACMAP_MAP"));
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
