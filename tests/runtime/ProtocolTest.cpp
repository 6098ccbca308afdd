// The data server on loopback against the simulator double, seen through a client of the tests' own that
// decodes the wire strictly: every message kind must carry what the double publishes, for every kind of
// client, and "QUIT" must reach every connection when the server stops.

#include "ProtocolTestClient.h"
#include "RenderBench.h"
#include "Sanitizers.h"
#include "SimDoubleProcess.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "Cockpit.h"
#include "Mission.h"
#include "Prefix.h"

#include "foundation/ConfigDocument.h"
#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "runtime/KIVO_server.h"
#include "simlink/FalconInstall.h"
#include "simlink/SimFlightData.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace protocoltest;

// Returns the bytes by value, so a message built in one chain on a temporary PacketWriter outlives
// that writer.
std::vector<std::uint8_t> bytesOf(const PacketWriter& writer) {
    return writer.bytes();
}

// The client's decoders are what lets the server tests fail: they must refuse a message that is a byte
// short or long, or out of range, and take the exact one.
TEST(ProtocolTestClient, DecodersTakeExactMessagesOnly) {
    // Thirteen bytes: the kind 1, then three 32-bit words with the highest byte first, so 0, 0, 0,
    // 1 reads as 0x1 and 0x80, 0, 0, 0 as 0x80000000. A decoder that swapped the byte order would
    // fail on both words.
    const std::vector<std::uint8_t> light = {1, 0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0};
    LightFlightData lamps;
    ASSERT_TRUE(decodeLightFlightData(light, lamps));
    EXPECT_EQ(lamps.lightBits, 0x1u);
    EXPECT_EQ(lamps.lightBits2, 0x80000000u);
    EXPECT_EQ(lamps.lightBits3, 0u);
    std::vector<std::uint8_t> shortLight(light.begin(), light.end() - 1);
    std::vector<std::uint8_t> longLight = light;
    longLight.push_back(0);
    EXPECT_FALSE(decodeLightFlightData(shortLight, lamps));
    EXPECT_FALSE(decodeLightFlightData(longLight, lamps));

    std::string status;
    // A status is the kind 4 and a text. "QUI" and "QUITS" are well-formed texts but not words the
    // decoder knows, so near misses are refused as well as damaged packets.
    EXPECT_TRUE(decodeStatus(bytesOf(PacketWriter().u8(4).text("QUIT")), status));
    EXPECT_EQ(status, "QUIT");
    EXPECT_FALSE(decodeStatus(bytesOf(PacketWriter().u8(4).text("QUI")), status));
    EXPECT_FALSE(decodeStatus(bytesOf(PacketWriter().u8(4).text("QUITS")), status));
    // A refused message must not write its text to the output, so the last accepted status is
    // still there after two refusals.
    EXPECT_EQ(status, "QUIT");

    // Builds a kind 6 message: the texture size, eight fixed rectangles that fit, and the ninth as
    // given. The ninth alone therefore decides whether a message is accepted, and it also shows
    // that the decoder reads on to the last rectangle.
    const auto info = [](std::int32_t size, TextureRect last) {
        PacketWriter w;
        w.u8(6).i32(size);
        for (int i = 0; i < 8; ++i) {
            w.i32(0).i32(0).i32(10).i32(10);
        }
        return bytesOf(w.i32(last.left).i32(last.top).i32(last.width).i32(last.height));
    };
    protocoltest::TextureInfo texture;
    // 54 + 10 = 64 ends exactly on the edge of a 64 pixel texture and is allowed. With left at 55
    // the sum is 65, one pixel outside. A negative origin and a texture size of 0 are refused too.
    EXPECT_TRUE(decodeTextureInfo(info(64, {54, 0, 10, 64}), texture));
    EXPECT_EQ(texture.rects[8], (TextureRect{54, 0, 10, 64}));
    EXPECT_FALSE(decodeTextureInfo(info(64, {55, 0, 10, 64}), texture));
    EXPECT_FALSE(decodeTextureInfo(info(64, {0, -1, 10, 10}), texture));
    EXPECT_FALSE(decodeTextureInfo(info(0, {0, 0, 0, 0}), texture));

    // A 16 by 16 picture at four bytes a pixel, 1024 bytes. The bytes count up in sevens modulo
    // 256, so neighbours differ and a shifted or shortened result can't pass for the right one.
    std::vector<std::uint8_t> raw(4 * 16 * 16);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<std::uint8_t>(i * 7);
    }
    // LZ4_compressBound gives the largest size the packed data can reach, so the compression can't
    // run out of room. The extra byte in front holds the kind, 3, and the LZ4 block starts right
    // after it.
    std::vector<std::uint8_t> block(1 + LZ4_compressBound(int(raw.size())));
    block[0] = 3;
    const int packed = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                            reinterpret_cast<char*>(block.data() + 1), int(raw.size()),
                                            int(block.size() - 1));
    // Cuts off the unused reserve, since the decoder is given the whole vector and has to see only
    // the kind and the packed bytes.
    block.resize(1 + packed);
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(decodeTexture(block, raw.size(), pixels));
    EXPECT_EQ(pixels, raw);
    // The caller states the size it expects, and the unpacked data must match it exactly: 1028 and
    // 1020 are both refused for a block that holds 1024 bytes.
    EXPECT_FALSE(decodeTexture(block, raw.size() + 4, pixels));
    EXPECT_FALSE(decodeTexture(block, raw.size() - 4, pixels));

    // a train packet of the wrong shape for its place is refused and leaves the data as it was
    MissionData mission;
    mission.alowAgl = 7;
    // The number passed along is the packet's place in the train, which decides its shape. Place
    // 59 takes one 32-bit integer, the alowAgl value, so two floats are refused there and the
    // integer 500 is stored.
    EXPECT_FALSE(decodeMissionTrainPacket(bytesOf(PacketWriter().f32(1).f32(2)), 59, mission));
    EXPECT_TRUE(decodeMissionTrainPacket(bytesOf(PacketWriter().i32(500)), 59, mission));
    EXPECT_EQ(mission.alowAgl, 500);
    // Place 44 takes a threat, three floats and a name. The name here has ten characters and is
    // refused; the server test below sees a longer name arrive cut to nine.
    EXPECT_FALSE(decodeMissionTrainPacket(bytesOf(PacketWriter().f32(0).f32(0).f32(0).text("TEN CHARS!")), 44,
                                          mission));
}

// A port nobody listens on right now.
std::uint16_t freePort() {
    // Returns 0 when a step fails, which startServer checks for. The probe only binds and never
    // listens or connects, so closing it gives the port back for the server to bind.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    // The address is zeroed, so the port asked for is 0 and the kernel picks an unused one.
    // getsockname then overwrites the address with the port that was picked; without that call it
    // would still read 0.
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (probe >= 0) {
        ::close(probe);
    }
    return port;
}

// A flight that stands still in the 3D cockpit with a distinct value in every field the server sends.
const char* const steadyFlight = R"(at 0
cockpit 1
ejecting 0
aircraft 6
north 1000.5
east -2000.25
altitude 5000
vnorth 300
veast 400
climb 1200
alpha 4.5
beta -1.25
pitch 10
roll -20
yaw 45
mach 0.85
kias 350
tas 420
gload 1.5
nozzle 30
fuelinternal 6000
fuelexternal 1500
fuelflow 9000
rpm 92
ftit 700
speedbrake 0.5
epufuel 80
oilpressure 40
chaff 12.7
flare -3.9
ilshorizontal 0.25
ilsvertical -0.5
coursedeviation 2.5
desiredcourse 123
beacondistance 42.5
beaconbearing 720
heading 270
desiredheading 180
deviationlimit 10
halfdeviationlimit 5
trimpitch 0.1
trimroll -0.2
trimyaw 0.3
fuelfwd 3000
fuelaft 2900
fueltotal 7500
lightbits 0x1
lightbits2 0x80000000
lightbits3 0
hsibits 0x10001
tacanchannel 77
rwrcount 3
rwrsymbol.0 101
rwrsymbol.39 -7
rwrbearing.1 45.5
rwractivity.2 1
rwrlaunch.3 1
rwrselected.4 1
rwrlethality.5 0.75
rwrnew.39 1
nozzle2 31
rpm2 93
ftit2 701
oilpressure2 41
fuelflow2 9001
baroaltitude 5012
cabinaltitude 8000
hydpressurea 3000
hydpressureb 2990
time 43200
surface.0 1.5
surface.1 -2.5
surface.2 3.5
navmode 2
tacaninfo 0x1
altcal 2992
altbits 0x2
powerbits 0x55
blinkbits 0x3
cmdsmode 4
rwrinfo "RWR TEXT 12"
)";

// Two seconds in the 3D cockpit, two seconds outside, over and over.
const char* const inAndOut = R"(at 0
cockpit 1
aircraft 6
lightbits 0x4
at 2
cockpit 0
at 4
cockpit 0
)";

// Each line is a case for the cartridge reader: a full steerpoint, one of zeros, one with two
// values, a line point behind leading commas, a threat with an overlong name and one without a
// name. "Alow MSL" and "Bingo_Fuel" are given, but the third ICP value, alowAgl, is left out to
// bring up its default.
const char* const pilotCartridge = "[STPT]\n"
                                   "target_0=100.5,200.25,-3000,2\n"
                                   "target_1=0,0,0,0\n"
                                   "target_2=1.5,2.5\n"
                                   "lineSTPT_0=10,20\n"
                                   "lineSTPT_5=,,30,40\n"
                                   "ppt_0=1000,2000,99,15000, SAM SITE LONGNAME\n"
                                   "ppt_1=1,2,3,4\n"
                                   "[ICP]\n"
                                   "Alow MSL=12000\n"
                                   "Bingo_Fuel=2500.5\n";

// A tab-separated table under "Steerpoints:" with a header row. The third row has an overlong time
// and a negative altitude. The row after the blank line must not be read, because the blank line
// ends the table.
const char* const briefing = "Mission briefing\n"
                             "Steerpoints:\n"
                             "\t#\tAction\tTime\t4\t5\t6\t7\t8\tAlt\n"
                             "\t1\tTakeoff\t08:00:00\t4\t5\t6\t7\t8\t450.5\n"
                             "\t2\tNav\t08:10:30\t4\t5\t6\t7\t8\t1200\n"
                             "\t3\tTarget\t12:34:56789\t4\t5\t6\t7\t8\t-15\n"
                             "\n"
                             "\t4\tNot\t09:00:00\t4\t5\t6\t7\t8\t99\n";

// Runs the double with a prefix and the data server against it.
class ProtocolServer : public ::testing::Test {
protected:
    // The server, the Falcon folder and the two documents are shared by the whole process, so each
    // test has to put them back for the next. The server stops first, so that it isn't running
    // while its settings are cleared. gtest also runs this after a failed assertion in the test,
    // when the server may not have been started.
    void TearDown() override {
        server.stop();
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
        layoutDocument.clear();
    }

    // Starts the double with the flight and waits until it offers its window and areas, then gives the
    // pilot a data cartridge and a briefing.
    void startDouble(const std::string& flight) {
        prefix.write("flight.txt", flight);
        simulator = std::make_unique<SimDoubleProcess>(
            std::vector<std::string>{"--prefix", prefix.path(), "--key-log", prefix.file("keys.log"),
                                     "--rate", "1", "--scenario", prefix.file("flight.txt")});
        // A failed ASSERT leaves only this function, not the test that called it. That is why the
        // tests wrap startDouble and startServer in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(simulator->started());
        ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
        ASSERT_TRUE(waitFor([] { return platform::SharedMemory().openReadOnly(simTextureName); }, 10s));
        // Has to come before the cartridge and the briefing are written, since their paths are
        // built from falconFolder(). TearDown puts the earlier folder back.
        setFalconFolder(simdouble::installFolderOf(prefix.path()));
        std::string error;
        ASSERT_TRUE(simdouble::writeAddressesFile(folder.file("conf/addresses.xml"), error)) << error;
        // the layout asks for the mission, whose bullseye kind 5 carries
        folder.write("layouts/mission.xml", "<CP60><autodetectmission>true</autodetectmission></CP60>");
        ASSERT_TRUE(layoutDocument.load(folder.file("layouts/mission.xml")));
        writeBeside(falconFolder() + "/User/Config/" + simdouble::pilotCallsign + ".ini", pilotCartridge);
        writeBeside(falconFolder() + "/User/Briefings/Briefing.txt", briefing);
    }

    // Creates the missing parent folders first, as an ofstream can't. The stream is a temporary,
    // so the file is written out and closed by the end of the statement.
    static void writeBeside(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

    // Starts the server on a free port and waits until it listens.
    void startServer() {
        // Kept in the member because both sides need it: the server gets it through the
        // configuration written below, and the clients connect to it.
        port = freePort();
        ASSERT_NE(port, 0);
        folder.write("conf/KIVO64.xml", "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n"
                                        "<Server refreshRate=\"30\" port=\"" +
                                            std::to_string(port) +
                                            "\"><texturehook>false</texturehook>"
                                            "<keyserver>false</keyserver></Server>\n"
                                            "<Client refreshRate=\"60\" runserver=\"false\"/>\n</APPS>\n");
        // start() takes no arguments, so the configuration with the port has to be loaded before
        // it is called.
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        server.start();
        // The wait also ends when the server is no longer running, so a server that gives up fails
        // the test at once instead of after 20 seconds. The check after it tells the two outcomes
        // apart.
        ASSERT_TRUE(
            waitFor([&] { return server.getServerState() == ServerServing || !server.isRunning(); }, 20s));
        ASSERT_TRUE(server.isRunning()) << "the server gave up";
    }

    // Reports the client kind and the reason itself and also returns the result, so that a test
    // can stop with ASSERT_TRUE. The checks that run on threads call the client's own connect and
    // return the reason as text.
    bool connect(ProtocolTestClient& client, ClientKind kind) {
        const bool connected = client.connect(port, kind, 10s);
        EXPECT_TRUE(connected) << handshakeText(kind) << ": " << client.error();
        return connected;
    }

    // Members are set up in the order they are declared and torn down in reverse. The display is
    // therefore dealt with before a simulator process can start.
    const bool display = ensureDisplay();
    // Declared ahead of the simulator so that it is held until the double has been destroyed.
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    // Takes its path from prefix, so it has to be declared after it.
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    // Destroyed before the folders and the lock above it, so the double doesn't outlive the files
    // it was started with.
    std::unique_ptr<SimDoubleProcess> simulator;
    // Read while the fixture is constructed, before startDouble changes the folder; this is the
    // value TearDown restores.
    std::string previousFalconFolder = falconFolder();
    KIVO_server& server = KIVO_server::instance();
    std::uint16_t port = 0;
};

// What the double publishes in its two flight areas now.
struct Published {
    SimFlightData area1{};
    SimFlightData2 area2{};
};

// Copies both areas, so the result stays valid after the mappings close on return. The two copies
// are not taken at one instant, which is fine for steadyFlight because its values are set once at
// time 0 and then stay. Returns false and leaves the output alone if either area can't be opened.
bool readPublished(Published& out) {
    platform::SharedMemory one;
    platform::SharedMemory two;
    if (!one.openReadOnly(simFlightDataName, sizeof(SimFlightData)) ||
        !two.openReadOnly(simFlightData2Name, sizeof(SimFlightData2))) {
        return false;
    }
    std::memcpy(&out.area1, one.data(), sizeof out.area1);
    std::memcpy(&out.area2, two.data(), sizeof out.area2);
    return true;
}

// The full form against the areas it is built from; values passed on unchanged must arrive bit for bit.
void expectFlightData(const FlightData& got, const Published& published) {
    const SimFlightData& a = published.area1;
    const SimFlightData2& b = published.area2;
    EXPECT_EQ(got.posNorth, a.x);
    EXPECT_EQ(got.posEast, a.y);
    EXPECT_EQ(got.posDown, a.z);
    EXPECT_EQ(got.ilsHorizontalBar, a.ilsHorizontalBar);
    EXPECT_EQ(got.ilsVerticalBar, a.ilsVerticalBar);
    EXPECT_EQ(got.aftFuel, a.aftFuel);
    EXPECT_EQ(got.alpha, a.alpha);
    EXPECT_EQ(got.beta, a.beta);
    // The bearing is folded into a single turn by fmod, so the scenario's 720 arrives as 0. The
    // other headings and courses are passed on as they are.
    EXPECT_EQ(got.bearingToBeacon, std::fmod(a.bearingToBeacon, 360.0f));
    EXPECT_EQ(got.courseDeviation, a.courseDeviation);
    EXPECT_EQ(got.currentHeading, a.currentHeading);
    EXPECT_EQ(got.desiredCourse, a.desiredCourse);
    EXPECT_EQ(got.desiredHeading, a.desiredHeading);
    EXPECT_EQ(got.deviationLimit, a.deviationLimit);
    EXPECT_EQ(got.distanceToBeacon, a.distanceToBeacon);
    // The from flag is bit 16 and the to flag bit 0 of the same word. The scenario's 0x10001 sets
    // both.
    EXPECT_EQ(got.hsiFromFlag, (a.hsiBits >> 16 & 1) != 0);
    EXPECT_EQ(got.ftit, a.ftit);
    EXPECT_EQ(got.fuelFlow, a.fuelFlow);
    EXPECT_EQ(got.internalFuel, a.internalFuel);
    EXPECT_EQ(got.externalFuel, a.externalFuel);
    EXPECT_EQ(got.fwdFuel, a.fwdFuel);
    EXPECT_EQ(got.halfDeviationLimit, a.halfDeviationLimit);
    EXPECT_EQ(got.kias, a.kias);
    EXPECT_EQ(got.gLoad, a.gs);
    EXPECT_EQ(got.mach, a.mach);
    EXPECT_EQ(got.nozzlePos, a.nozzlePos);
    EXPECT_EQ(got.oilPressure, a.oilPressure);
    EXPECT_EQ(got.epuFuel, a.epuFuel);
    // Pitch and roll are converted from radians to degrees, so they are compared with a tolerance
    // for float rounding. Yaw isn't converted and must match exactly.
    EXPECT_FLOAT_EQ(got.pitch, a.pitch * 57.29578f);
    EXPECT_FLOAT_EQ(got.roll, a.roll * 57.29578f);
    EXPECT_EQ(got.yaw, a.yaw);
    EXPECT_EQ(got.rpm, a.rpm);
    EXPECT_EQ(got.speedBrake, a.speedBrake);
    EXPECT_EQ(got.totalFuel, a.totalFuel);
    EXPECT_EQ(got.hsiToFlag, (a.hsiBits & 1) != 0);
    EXPECT_FLOAT_EQ(got.verticalSpeed, a.zDot * 60.0f);
    // The counts are floats in the area and integers on the wire, with the fraction cut off
    // towards zero: 12.7 becomes 12 and -3.9 becomes -3, not -4.
    EXPECT_EQ(got.chaffCount, static_cast<std::int32_t>(a.chaffCount));
    EXPECT_EQ(got.flareCount, static_cast<std::int32_t>(a.flareCount));
    EXPECT_EQ(got.lightBits, a.lightBits);
    EXPECT_EQ(got.lightBits2, a.lightBits2);
    EXPECT_EQ(got.lightBits3, a.lightBits3);
    EXPECT_EQ(got.hsiBits, a.hsiBits);
    EXPECT_EQ(got.rwrObjectCount, a.rwrObjectCount);
    // Goes over every slot, not just the first rwrObjectCount. The scenario gives a count of 3 but
    // fills slot 39, so a server that stopped at the count would fail here.
    for (int i = 0; i < rwrContactSlots; ++i) {
        SCOPED_TRACE("RWR slot " + std::to_string(i));
        EXPECT_EQ(got.rwrSymbol[i], a.rwrSymbol[i]);
        EXPECT_EQ(got.rwrBearing[i], a.rwrBearing[i]);
        EXPECT_EQ(got.rwrMissileActivity[i], a.rwrMissileActivity[i]);
        EXPECT_EQ(got.rwrMissileLaunch[i], a.rwrMissileLaunch[i]);
        EXPECT_EQ(got.rwrSelected[i], a.rwrSelected[i]);
        EXPECT_EQ(got.rwrLethality[i], a.rwrLethality[i]);
        EXPECT_EQ(got.rwrNewDetection[i], a.rwrNewDetection[i]);
    }
    // The area holds this altitude with the opposite sign, so the server has to negate it.
    EXPECT_EQ(got.baroAltitude, -b.aauz);
    EXPECT_EQ(got.navMode, b.navMode);
    EXPECT_EQ(got.altCalReading, b.altCalReading);
    EXPECT_EQ(got.altimeterInHg, (b.altBits & 1) != 0);
    EXPECT_EQ(got.altimeterPneu, (b.altBits & 2) != 0);
    EXPECT_EQ(got.cabinAltitude, b.cabinAltitude);
    EXPECT_EQ(got.hydPressureA, b.hydPressureA);
    EXPECT_EQ(got.hydPressureB, b.hydPressureB);
    EXPECT_EQ(got.currentTime, b.currentTime);
    EXPECT_EQ(got.cmdsMode, b.cmdsMode);
    // The text may fill its whole array with no terminating zero, so the length is bounded by the
    // array size instead of being left to strlen.
    EXPECT_EQ(got.rwrInfo, std::string(b.rwrInfo, strnlen(b.rwrInfo, sizeof b.rwrInfo)));
    EXPECT_EQ(got.trimPitch, a.trimPitch);
    EXPECT_EQ(got.trimRoll, a.trimRoll);
    EXPECT_EQ(got.trimYaw, a.trimYaw);
    EXPECT_EQ(got.powerBits, b.powerBits);
    EXPECT_EQ(got.blinkBits, b.blinkBits);
    EXPECT_EQ(got.nozzlePos2, b.nozzlePos2);
    EXPECT_EQ(got.rpm2, b.rpm2);
    EXPECT_EQ(got.ftit2, b.ftit2);
    EXPECT_EQ(got.oilPressure2, b.oilPressure2);
    EXPECT_EQ(got.fuelFlow2, b.fuelFlow2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.surfacePositions[i], b.surfacePositions[i]) << "surface " << i;
    }
    // The ground speed is the length of the horizontal velocity times a factor: 300 north and 400
    // east give 500, and 500 * 0.5924 = 296.2. The climb rate plays no part in it.
    EXPECT_FLOAT_EQ(got.groundSpeed, std::sqrt(a.xDot * a.xDot + a.yDot * a.yDot) * 0.5924f);
    EXPECT_FLOAT_EQ(got.trueAirspeed, a.vt * 0.5924f);
    EXPECT_EQ(got.tacanChannel, a.tacanChannel);
    EXPECT_EQ(got.tacanAirToAir, (b.tacanInfo & 2) != 0);
    EXPECT_EQ(got.tacanBandX, (b.tacanInfo & 1) != 0);
}

TEST_F(ProtocolServer, FullFlightClientGetsTheDoublesFlightDataAndTheMissionTrain) {
    ASSERT_NO_FATAL_FAILURE(startDouble(steadyFlight));
    ASSERT_NO_FATAL_FAILURE(startServer());
    ProtocolTestClient client;
    ASSERT_TRUE(connect(client, ClientKind::FlightData));

    // the mission comes before or right after the first flight data
    Message first;
    Message second;
    ASSERT_TRUE(client.receiveMessage(first, 10s)) << client.error();
    ASSERT_TRUE(client.receiveMessage(second, 10s)) << client.error();
    ASSERT_TRUE((first.kind == 5 && second.kind == 1) || (first.kind == 1 && second.kind == 5))
        << "kinds " << first.kind << ", " << second.kind;
    // The two messages can come in either order, so they are told apart by kind. The check above
    // has made sure there is one of each.
    const Message& flight = first.kind == 1 ? first : second;
    const Message& mission = first.kind == 5 ? first : second;

    // The areas are read after the message has arrived. An exact comparison still works because
    // the flight stands still; with a moving scenario the values could have changed in between.
    Published published;
    ASSERT_TRUE(readPublished(published));
    expectFlightData(flight.flight, published);
    // the scenario's own values where the server converts
    EXPECT_EQ(flight.flight.bearingToBeacon, 0.0f) << "720 folds to 0";
    // These are checked against the scenario's numbers, not the areas, so an error made in the
    // same way in the server and in expectFlightData would still show.
    EXPECT_NEAR(flight.flight.pitch, 10.0f, 1e-3);
    EXPECT_NEAR(flight.flight.groundSpeed, 296.2f, 1e-2);
    EXPECT_EQ(flight.flight.chaffCount, 12);
    EXPECT_EQ(flight.flight.flareCount, -3);
    EXPECT_TRUE(flight.flight.hsiFromFlag && flight.flight.hsiToFlag);
    EXPECT_TRUE(flight.flight.altimeterPneu);
    EXPECT_FALSE(flight.flight.altimeterInHg);
    EXPECT_TRUE(flight.flight.tacanBandX);
    EXPECT_FALSE(flight.flight.tacanAirToAir);
    EXPECT_EQ(flight.flight.rwrInfo, "RWR TEXT 12");
    // The fixed part of the message takes 1404 bytes and the text "RWR TEXT 12" adds its 11
    // characters. A field added, dropped or changed in width shows up here.
    EXPECT_EQ(flight.payloadBytes, 1404u + 11u);
    // the DED shows no steerpoint page, and none was found since the start
    EXPECT_EQ(flight.flight.currentSteerpoint, -1);

    const MissionData& m = mission.mission;
    EXPECT_EQ(m.theater, simdouble::theaterName);
    EXPECT_EQ(m.bullseyeX, simdouble::campaignBullseyeX);
    EXPECT_EQ(m.bullseyeY, simdouble::campaignBullseyeY);
    struct SteerpointCase {
        int slot;
        Steerpoint expected;
    };
    // The first two numbers of a cartridge line arrive swapped and the altitude with its sign
    // turned: 100.5, 200.25, -3000 becomes a = 200.25, b = 100.5, altitude 3000. A line of zeros
    // gets slot -1. A line with only two numbers keeps its slot with zeros for the rest, and so
    // does a slot the file doesn't mention, such as 3 or 23.
    for (const SteerpointCase& c :
         {SteerpointCase{0, {200.25f, 100.5f, 3000, 2, 0}}, SteerpointCase{1, {0, 0, 0, 0, -1}},
          SteerpointCase{2, {2.5f, 1.5f, 0, 0, 2}}, SteerpointCase{3, {0, 0, 0, 0, 3}},
          SteerpointCase{23, {0, 0, 0, 0, 23}}}) {
        const Steerpoint& s = m.steerpoints[c.slot];
        EXPECT_EQ(s.a, c.expected.a) << "steerpoint " << c.slot;
        EXPECT_EQ(s.b, c.expected.b) << "steerpoint " << c.slot;
        EXPECT_FLOAT_EQ(s.altitude, c.expected.altitude) << "steerpoint " << c.slot;
        EXPECT_EQ(s.action, c.expected.action) << "steerpoint " << c.slot;
        EXPECT_EQ(s.slot, c.expected.slot) << "steerpoint " << c.slot;
    }
    EXPECT_EQ(m.linePoints[0].a, 20.0f);
    EXPECT_EQ(m.linePoints[0].b, 10.0f);
    EXPECT_EQ(m.linePoints[5].a, 40.0f) << "a run of commas is one separator";
    EXPECT_EQ(m.linePoints[5].b, 30.0f);
    EXPECT_EQ(m.linePoints[19].a, 0.0f);
    // Threats are swapped in the same way. Of 1000,2000,99,15000 the fourth number becomes c, and
    // the 99 isn't seen in the result.
    EXPECT_EQ(m.threats[0].a, 2000.0f);
    EXPECT_EQ(m.threats[0].b, 1000.0f);
    EXPECT_EQ(m.threats[0].c, 15000.0f);
    // The blank after the comma is dropped and the name cut to nine characters, which here leaves
    // the space after "SITE" at the end.
    EXPECT_EQ(m.threats[0].name, "SAM SITE ");
    EXPECT_EQ(m.threats[1].c, 4.0f);
    EXPECT_EQ(m.threats[1].name, "");
    EXPECT_EQ(m.threats[14].a, 0.0f);
    // A threat missing from the file has a single space for a name, while one that is listed
    // without a name, such as ppt_1, has an empty one.
    EXPECT_EQ(m.threats[14].name, " ");
    EXPECT_EQ(m.alowAgl, 500) << "missing";
    EXPECT_EQ(m.alowMsl, 12000);
    EXPECT_EQ(m.bingo, 2500.5f);
    EXPECT_EQ(m.briefing[0].value, 450.5f);
    EXPECT_EQ(m.briefing[0].time, "08:00:00");
    EXPECT_EQ(m.briefing[1].value, 1200.0f);
    EXPECT_EQ(m.briefing[2].value, -15.0f);
    // The file says 12:34:56789; only the first eight characters are kept.
    EXPECT_EQ(m.briefing[2].time, "12:34:56");
    // Row 3 belongs to the defaults too: the briefing has a fourth line, but it stands after the
    // blank line that ends the table. An unused row is marked by -999 and "---", so it can't be
    // taken for an altitude of 0.
    for (int row = 3; row < 24; ++row) {
        EXPECT_EQ(m.briefing[row].value, -999.0f) << "row " << row;
        EXPECT_EQ(m.briefing[row].time, "---") << "row " << row;
    }

    // later cycles go on with flight data only
    for (int i = 0; i < 5; ++i) {
        Message next;
        ASSERT_TRUE(client.receiveMessage(next, 10s)) << client.error();
        EXPECT_EQ(next.kind, 1);
    }
}

TEST_F(ProtocolServer, LightClientGetsTheLampWordsEveryCycle) {
    ASSERT_NO_FATAL_FAILURE(startDouble(steadyFlight));
    ASSERT_NO_FATAL_FAILURE(startServer());
    ProtocolTestClient client;
    ASSERT_TRUE(connect(client, ClientKind::LightFlightData));
    std::vector<std::uint8_t> raw;
    // Compares the raw bytes with a literal, so the wire format is checked without relying on the
    // client's own decoder.
    ASSERT_TRUE(client.receivePacket(raw, 10s)) << client.error();
    EXPECT_EQ(raw, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0}));
    // The lamps don't change in this flight, so ten more messages show that the words are sent
    // again each time and not only on a change.
    for (int i = 0; i < 10; ++i) {
        Message m;
        ASSERT_TRUE(client.receiveMessage(m, 10s)) << client.error();
        ASSERT_EQ(m.kind, 1);
        EXPECT_EQ(m.light.lightBits, 0x1u);
        EXPECT_EQ(m.light.lightBits2, 0x80000000u);
        EXPECT_EQ(m.light.lightBits3, 0u);
    }
}

// The double's texture in a rectangle as it stands now, rows top to bottom.
std::vector<std::uint8_t> doublePixels(const TextureRect& r) {
    const int side = simdouble::defaultTextureSize;
    platform::SharedMemory area;
    if (!area.openReadOnly(simTextureName, simTextureHeaderBytes + std::size_t(side) * side * 4)) {
        return {};
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(r.width) * r.height * 4);
    for (int row = r.top; row < r.top + r.height; ++row) {
        // Rows of the texture are side pixels long, so a rectangle narrower than the texture isn't
        // contiguous and has to be copied row by row, starting left pixels into each row.
        const unsigned char* from =
            area.data() + simTextureHeaderBytes + (std::size_t(row) * side + r.left) * 4;
        pixels.insert(pixels.end(), from, from + std::size_t(r.width) * 4);
    }
    return pixels;
}

// Counts pixels, not bytes: one that is wrong in several channels counts once. Pictures of
// different sizes count as different in every pixel of the larger one, so they never pass as a
// near match.
std::size_t differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size()) / 4;
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        count += std::memcmp(&a[i], &b[i], 4) != 0 ? 1 : 0;
    }
    return count;
}

// Runs each check on its own thread, as clients read side by side; a client left unread would be dropped.
std::vector<std::string> runSideBySide(const std::vector<std::function<std::string()>>& checks) {
    // Sized before any thread starts, so the vector never moves and each thread writes only its
    // own element. No lock is needed, and the joins make the results visible to the caller.
    std::vector<std::string> results(checks.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest can be captured by reference, as every thread is joined before this
        // function returns.
        threads.emplace_back([&, i] { results[i] = checks[i](); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return results;
}

// One texture client's first messages: kind 6 (after at most one early picture) with the double's layout,
// at once a picture, and pictures that equal the double's texture in the kind's rectangle.
std::string checkTextureClient(std::uint16_t port, ClientKind kind) {
    // Returns an empty text on success and the reason otherwise, so the checks can run on threads
    // while the test's own thread reports the failures.
    ProtocolTestClient client;
    if (!client.connect(port, kind, 10s)) {
        return client.error();
    }
    Message m;
    if (!client.receiveMessage(m, 10s)) {
        return "first message: " + client.error();
    }
    if (m.kind == 3 && !client.receiveMessage(m, 10s)) {
        return "second message: " + client.error();
    }
    if (m.kind != 6) {
        return "kind " + std::to_string(m.kind) + " where the texture information belongs";
    }
    const auto layout = simdouble::displayRects(simdouble::defaultTextureSize);
    if (m.info.textureSize != simdouble::defaultTextureSize) {
        return "texture size " + std::to_string(m.info.textureSize);
    }
    for (int i = 0; i < simdouble::displayCount; ++i) {
        const TextureRect want{layout[i].left, layout[i].top, layout[i].width, layout[i].height};
        if (!(m.info.rects[i] == want)) {
            return "rectangle " + std::to_string(i) + " is " + std::to_string(m.info.rects[i].left) + "," +
                   std::to_string(m.info.rects[i].top) + " " + std::to_string(m.info.rects[i].width) + "x" +
                   std::to_string(m.info.rects[i].height);
        }
    }
    // A negative crop means the kind is sent the whole texture. Otherwise it is the index of its
    // rectangle in the layout just received, which has already been compared with the double's.
    const int crop = cropRectangle(kind);
    const TextureRect area =
        crop < 0 ? TextureRect{0, 0, m.info.textureSize, m.info.textureSize} : m.info.rects[crop];
    // The largest value a size_t can hold, so the first comparison always replaces it.
    std::size_t fewest = std::size_t(-1);
    // the double repaints while a picture travels, so one of a few pictures must match exactly
    for (int picture = 0; picture < 15 && fewest != 0; ++picture) {
        if (!client.receiveMessage(m, 10s)) {
            return "picture " + std::to_string(picture) + ": " + client.error();
        }
        if (m.kind != 3) {
            return "kind " + std::to_string(m.kind) + " where a picture belongs";
        }
        if (m.width != area.width || m.height != area.height) {
            return "picture of " + std::to_string(m.width) + "x" + std::to_string(m.height);
        }
        // Turned down before the comparison, so that an empty texture on both sides can't count as
        // a match.
        if (std::all_of(m.pixels.begin(), m.pixels.end(), [&](std::uint8_t v) { return v == m.pixels[0]; })) {
            return "a picture of one colour, which cannot show the display";
        }
        fewest = std::min(fewest, differingPixels(m.pixels, doublePixels(area)));
    }
    // Built with the address sanitizer, this reader decodes a whole texture far slower than the server
    // sends it, so what it reads falls behind the double's repaints: there the best picture may show the
    // moving marks a step behind, but a wrong rectangle, a shear or another display differs far more.
    const std::size_t allowed =
        underAddressSanitizer && crop < 0 ? std::size_t(area.width) * std::size_t(area.height) / 100 : 0;
    return fewest <= allowed ? ""
                             : "no picture equals the double's texture; the best differs in " +
                                   std::to_string(fewest) + " pixels";
}

TEST_F(ProtocolServer, TextureClientsGetTheDoublesLayoutAndPixels) {
    ASSERT_NO_FATAL_FAILURE(startDouble(steadyFlight));
    ASSERT_NO_FATAL_FAILURE(startServer());
    std::vector<ClientKind> kinds;
    std::vector<std::function<std::string()>> checks;
    for (ClientKind kind : allClientKinds) {
        if (isTextureKind(kind)) {
            kinds.push_back(kind);
            // The kind is captured by value, since the loop variable is gone by the time the check
            // runs. Kinds and checks are filled together, so a result's index finds its kind
            // again.
            checks.push_back([this, kind] { return checkTextureClient(port, kind); });
        }
    }
    const std::vector<std::string> failures = runSideBySide(checks);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(failures[i], "") << handshakeText(kinds[i]);
    }
}

TEST_F(ProtocolServer, LeavingTheCockpitSendsUiAndComingBackSendsMissionAndLayoutAgain) {
    ASSERT_NO_FATAL_FAILURE(startDouble(inAndOut));
    ASSERT_NO_FATAL_FAILURE(startServer());
    std::atomic<bool> othersDone{false};
    // Reads past messages of other kinds and other statuses until the wanted one comes. It gives
    // up when a status message fails to arrive within the client's time limit.
    const auto untilStatus = [](ProtocolTestClient& client, const std::string& status) {
        Message m;
        while (client.receiveUntil(4, m, 15s)) {
            if (m.status == status) {
                return true;
            }
        }
        return false;
    };
    const auto full = [&]() -> std::string {
        ProtocolTestClient client;
        Message m;
        if (!client.connect(port, ClientKind::FlightData, 10s) || !untilStatus(client, "UI")) {
            return "no UI: " + client.error();
        }
        // The mission may follow only after "UI" has been seen, so this is the one sent on coming
        // back, not the one from the first connection.
        if (!client.receiveUntil(5, m, 15s)) {
            return "no mission after the cockpit came back: " + client.error();
        }
        if (m.mission.alowAgl != 500 || m.mission.briefing[0].time != "08:00:00") {
            return "the mission train does not carry the pilot's files";
        }
        // Here the order is fixed, unlike after connecting: the very next message after the
        // mission has to be flight data.
        if (!client.receiveMessage(m, 10s) || m.kind != 1) {
            return "no flight data after the mission: " + client.error();
        }
        return "";
    };
    const auto texture = [&]() -> std::string {
        ProtocolTestClient client;
        Message m;
        if (!client.connect(port, ClientKind::RightMFD, 10s) || !untilStatus(client, "UI")) {
            return "no UI: " + client.error();
        }
        if (!client.receiveUntil(6, m, 15s)) {
            return "no texture information after the cockpit came back: " + client.error();
        }
        // The picture has to follow the texture information directly and be as wide as rectangle
        // 4, the right MFD's, in the layout just received.
        if (!client.receiveMessage(m, 10s) || m.kind != 3 || m.width != client.textureInfo().rects[4].width) {
            return "no picture of the right MFD after the texture information: " + client.error();
        }
        return "";
    };
    const auto light = [&]() -> std::string {
        ProtocolTestClient client;
        if (!client.connect(port, ClientKind::LightFlightData, 10s)) {
            return client.error();
        }
        int received = 0;
        // This client expects the lamp words the whole time, in the cockpit and outside, without a
        // status message in between. It has no end of its own and runs until the other two are
        // finished.
        while (!othersDone) {
            Message m;
            if (!client.receiveMessage(m, 10s)) {
                return "after " + std::to_string(received) + " messages: " + client.error();
            }
            if (m.kind != 1 || m.light.lightBits != 0x4) {
                return "kind " + std::to_string(m.kind) + " in and out of the cockpit";
            }
            ++received;
        }
        return "";
    };
    std::vector<std::string> results(3);
    // Kept out of runSideBySide, which returns only when all its checks have ended: this one ends
    // only after othersDone is set, which happens after that call, so the two would wait for each
    // other.
    std::thread lightThread([&] { results[2] = light(); });
    const std::vector<std::string> others = runSideBySide({full, texture});
    // Has to be set before the join, or the light client would go on reading and the join would
    // not return.
    othersDone = true;
    lightThread.join();
    EXPECT_EQ(others[0], "") << "FLIGHTDATA";
    EXPECT_EQ(others[1], "") << "RightMFD";
    EXPECT_EQ(results[2], "") << "LIGHTFLIGHTDATA";
}

TEST_F(ProtocolServer, StopSendsQuitOnEveryConnectionAndClosesIt) {
    ASSERT_NO_FATAL_FAILURE(startDouble(steadyFlight));
    ASSERT_NO_FATAL_FAILURE(startServer());
    const std::vector<ClientKind> kinds = {ClientKind::FlightData, ClientKind::LightFlightData,
                                           ClientKind::Texture, ClientKind::HUD};
    std::vector<std::unique_ptr<ProtocolTestClient>> clients;
    for (ClientKind kind : kinds) {
        clients.push_back(std::make_unique<ProtocolTestClient>());
        ASSERT_TRUE(connect(*clients.back(), kind));
    }
    std::atomic<int> serving{0};
    std::vector<std::function<std::string()>> checks;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        checks.push_back([&, i]() -> std::string {
            ProtocolTestClient& client = *clients[i];
            Message m;
            // Waits for the first message that shows real service: the texture information for
            // texture kinds, kind 1 for the flight data kinds. Only then does the client count as
            // served.
            if (!client.receiveUntil(isTextureKind(kinds[i]) ? 6 : 1, m, 10s)) {
                return "not served: " + client.error();
            }
            ++serving;
            // Other status messages may come first, so it reads on until the text is "QUIT".
            do {
                if (!client.receiveUntil(4, m, 20s)) {
                    return "no QUIT: " + client.error();
                }
            } while (m.status != "QUIT");
            return client.waitForClose(10s) ? "" : "not closed after QUIT";
        });
    }
    // Stops the server from a thread of its own because the test's thread is busy running the
    // readers. It waits until all four clients are served. If one never is, it doesn't stop the
    // server, the readers run into their time limits and TearDown does the stopping.
    std::thread stopper([&] {
        if (waitFor([&] { return serving == int(kinds.size()); }, 20s)) {
            server.stop();
        }
    });
    const std::vector<std::string> results = runSideBySide(checks);
    stopper.join();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(results[i], "") << handshakeText(kinds[i]);
    }
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.getServerState(), ServerStopped);
}

TEST_F(ProtocolServer, BrokenHandshakesAreClosedWithoutHoldingUpOthers) {
    ASSERT_NO_FATAL_FAILURE(startDouble(steadyFlight));
    ASSERT_NO_FATAL_FAILURE(startServer());
    // Connects and sends nothing, and stays open through all the cases below. If the server waited
    // for its handshake before taking others, the later clients would hang.
    ProtocolTestClient silent;
    ASSERT_TRUE(silent.connectRaw(port, 10s)) << silent.error();

    struct Case {
        const char* what;
        std::vector<std::uint8_t> wire;
    };
    // Puts the 32-bit length of the payload in front of it, as on the wire. The gigabyte case goes
    // without this helper because its length field has to be wrong.
    const auto packet = [](const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> wire = PacketWriter().u32(std::uint32_t(payload.size())).bytes();
        wire.insert(wire.end(), payload.begin(), payload.end());
        return wire;
    };
    // The third case is a five byte packet whose text claims 100 characters. The last one
    // announces 1073741824 bytes and sends only a name, so the server has to close on the length
    // itself and not wait for the rest.
    const Case cases[] = {
        {"an unknown name", packet(PacketWriter().text("SOMETHING").bytes())},
        {"a name in the wrong case", packet(PacketWriter().text("flightdata").bytes())},
        {"a text longer than its packet", packet(PacketWriter().u32(100).u8('F').bytes())},
        {"an empty packet", packet({})},
        {"a gigabyte length field", PacketWriter().u32(1u << 30).text("FLIGHTDATA").bytes()},
    };
    for (const Case& c : cases) {
        ProtocolTestClient client;
        ASSERT_TRUE(client.connectRaw(port, 10s)) << client.error();
        ASSERT_TRUE(client.sendRaw(c.wire)) << client.error();
        EXPECT_TRUE(client.waitForClose(10s)) << c.what;
    }

    // A proper client that comes after all the broken ones must still be let in and sent flight
    // data, while the silent connection is still held open on this side.
    ProtocolTestClient good;
    ASSERT_TRUE(connect(good, ClientKind::FlightData));
    Message m;
    EXPECT_TRUE(good.receiveUntil(1, m, 10s)) << good.error();
    // the silent one is given up on by itself
    EXPECT_TRUE(silent.waitForClose(30s));
}

} // namespace
