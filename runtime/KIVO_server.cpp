/*
 * Reads a running simulator's shared memory and streams flight data, mission data and cockpit
 * textures to network clients. An accept thread waits for the simulator, opens the port, reads
 * each handshake and files the connection in the flight or the texture list. One worker thread per
 * list then builds a frame each cycle and hands it to its clients, which share the bytes and keep
 * their own queue of what is unsent. Each list has its own mutex and no code holds both.
 * Atomic-style flags carry the state between threads. Stopping says goodbye first, then joins the
 * threads, then closes the shared areas.
 */
#include "runtime/KIVO_server.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "platform/IniFile.h"
#include "platform/SimulatorWindow.h"
#include "platform/Socket.h"
#include "runtime/DataCartridge.h"
#include "runtime/KeyServer.h"
#include "runtime/WineBridge.h"
#include "simlink/CampaignInfo.h"
#include "simlink/FalconInstall.h"
#include "simlink/MissionDetection.h"
#include "simlink/SharedMemoryExtractor.h"
#include "simlink/SimFlightData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

// Taken when the configured port is absent, not a number or outside 1 to 65535.
constexpr std::uint32_t defaultPort = 53000;
// How often the accept thread looks at running while nothing arrives.
constexpr auto acceptWait = std::chrono::milliseconds(100);
// The simulator's profile reader and file paths are bounded like this.
constexpr std::size_t steerpointValueLength = 49;
// Also bounds the three ICP values, not just the ppt entries.
constexpr std::size_t pptValueLength = 79;
// The limit itself is excluded: a path of 259 characters is read, one of 260 is not.
constexpr std::size_t maxProfilePath = 260;

// A client that takes no byte for this long is given up on; a slow one that reads skips frames instead.
constexpr auto stallLimit = std::chrono::seconds(5);
// Longest stop waits for slow clients to take the rest of their frame and "QUIT"; a client that has
// taken nothing for quitStall is not waited for.
constexpr auto quitLimit = std::chrono::seconds(2);
constexpr auto quitStall = std::chrono::milliseconds(500);
// Longest wait for sockets without holding their list's lock.
constexpr auto unlockedWait = std::chrono::milliseconds(20);

const char* const fightDataDisconnected = "Fight data socket disconnected";
const char* const textureDisconnected = "Texture data client disconnected";

// Each byte is widened to 32 unsigned bits before its shift, so a first byte of 0x80 or more never
// lands in the sign bit of an int. Bytes 00 00 01 2C give 300.
std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Tokens the way strtok cuts them at commas: runs of commas are one separator, no empty tokens.
std::vector<std::string> commaTokens(const std::string& value) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < value.size()) {
        // For ",1,,2," the first search skips to "1" and the next one jumps both commas to "2";
        // the last finds nothing and ends the loop. Positions in the result therefore count only
        // tokens that hold text.
        const std::size_t start = value.find_first_not_of(',', at);
        if (start == std::string::npos) {
            break;
        }
        // A last token has no comma after it, so find returns npos, the largest size_t, and min
        // turns that into the end of the string.
        const std::size_t end = std::min(value.find(',', start), value.size());
        tokens.push_back(value.substr(start, end - start));
        at = end;
    }
    return tokens;
}

// A missing token and one that is not a number both come out as 0, so callers cannot tell them
// apart here.
float tokenFloat(const std::vector<std::string>& tokens, std::size_t index) {
    return index < tokens.size() ? static_cast<float>(std::atof(tokens[index].c_str())) : 0.0f;
}

std::int32_t tokenInt(const std::vector<std::string>& tokens, std::size_t index) {
    return index < tokens.size() ? std::atoi(tokens[index].c_str()) : 0;
}

// Unlike commaTokens this keeps empty fields, because the briefing is read by column number: "a",
// tab, tab, "b" gives three fields with an empty middle one. An empty line gives one empty field.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return fields;
        }
        // After a trailing tab this equals the line's length, where find returns npos and substr
        // still yields an empty string, so the last column is kept.
        start = end + 1;
    }
}

// The pilot file's values; reads nothing from a path the simulator's reader could not open either.
class ProfileValues {
public:
    explicit ProfileValues(const std::string& path)
        : file(path), usable(!path.empty() && path.size() < maxProfilePath) {}
    // An unusable path answers like a file without the key, with an empty string, so each caller
    // needs just one check for its default. Longer values are cut at the limit rather than
    // refused.
    std::string get(const char* section, const std::string& key, std::size_t limit) const {
        return usable ? platform::readProfileString(file, section, key, "").substr(0, limit) : std::string();
    }

private:
    std::string file;
    bool usable;
};

// Overwrites every cartridge field of the train, so a missing file or key leaves defined defaults.
// The first two numbers of an entry are stored swapped: "100,200,-3000,2" becomes a = 200, b =
// 100, altitude = 3000, action = 2.
void readCartridge(const std::string& path, MissionTrain& train) {
    const ProfileValues values(path);
    for (int i = 0; i < trainSteerpoints; ++i) {
        SteerpointItem& item = train.steerpoints[i];
        const std::string value = values.get("STPT", "target_" + std::to_string(i), steerpointValueLength);
        // The slot starts as the entry's own index, and an absent entry keeps it along with its
        // zeros.
        item = SteerpointItem{0, 0, 0, 0, i};
        if (value.empty()) {
            continue;
        }
        const auto tokens = commaTokens(value);
        item.a = tokenFloat(tokens, 1);
        item.b = tokenFloat(tokens, 0);
        // The sign is turned here. A file value of 0 becomes -0.0, which still compares equal to 0
        // in the test below.
        item.altitude = -tokenFloat(tokens, 2);
        item.action = tokenInt(tokens, 3);
        // An entry that is present but zero in all three coordinates gets slot -1, which sets it
        // apart from an absent one; its action is kept.
        if (item.a == 0 && item.b == 0 && item.altitude == 0) {
            item.slot = -1;
        }
    }
    for (int i = 0; i < trainLinePoints; ++i) {
        const auto tokens =
            commaTokens(values.get("STPT", "lineSTPT_" + std::to_string(i), steerpointValueLength));
        // No check for an absent value is needed: an empty string gives no tokens, and both
        // coordinates fall back to 0.
        train.linePoints[i] = LinePointItem{tokenFloat(tokens, 1), tokenFloat(tokens, 0)};
    }
    for (int i = 0; i < trainPpts; ++i) {
        const std::string value = values.get("STPT", "ppt_" + std::to_string(i), pptValueLength);
        if (value.empty()) {
            // An absent entry is named with one space, while a present entry without a name gets
            // an empty string.
            train.ppts[i] = PptItem{0, 0, 0, " "};
            continue;
        }
        const auto tokens = commaTokens(value);
        std::string name;
        // The name is the fifth token. Leading blanks are skipped before the cut to
        // maxPptNameBytes, so they do not use up its room; a token of blanks alone gives an empty
        // name.
        if (tokens.size() > 4) {
            const std::size_t first = tokens[4].find_first_not_of(" \t\r\n\v\f");
            name = first == std::string::npos ? std::string() : tokens[4].substr(first, maxPptNameBytes);
        }
        // The third token is passed over: the third number stored comes from index 3.
        train.ppts[i] = PptItem{tokenFloat(tokens, 1), tokenFloat(tokens, 0), tokenFloat(tokens, 3), name};
    }
    const std::string agl = values.get("ICP", "Alow AGL", pptValueLength);
    const std::string msl = values.get("ICP", "Alow MSL", pptValueLength);
    const std::string bingo = values.get("ICP", "Bingo_Fuel", pptValueLength);
    // These defaults stand in only for an absent or empty value. Text that is present but not
    // numeric is read as 0, not as 500 or 14000.
    train.alowAgl = agl.empty() ? 500 : std::atoi(agl.c_str());
    train.alowMsl = msl.empty() ? 14000 : std::atoi(msl.c_str());
    train.bingo = bingo.empty() ? 0.0f : static_cast<float>(std::atof(bingo.c_str()));
}

// Scans line by line and copies rows only while inside the steerpoint table. It stops once the
// fixed number of rows is full, and a file that cannot be opened simply leaves every row to the
// filler at the end.
void readBriefing(const std::string& path, MissionTrain& train) {
    std::size_t rows = 0;
    std::ifstream file(path);
    std::string line;
    bool inTable = false;
    while (rows < train.briefing.size() && file && std::getline(file, line)) {
        // A carriage return left by getline would keep both the title comparison and the
        // blank-line test from ever matching.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == "Steerpoints:") {
            inTable = true;
            continue;
        }
        if (!inTable) {
            continue;
        }
        // A blank line closes the table but not the scan, so a later "Steerpoints:" title would go
        // on filling rows where the first table stopped.
        if (line.empty()) {
            inTable = false;
            continue;
        }
        const auto fields = tabFields(line);
        // The column heading carries "#" in its second field and must not take up a row.
        if (fields.size() > 1 && fields[1] == "#") {
            continue;
        }
        BriefingRowItem& row = train.briefing[rows++];
        // Value and time come from the tenth and fourth columns. A shorter line still uses a row,
        // with 0 or an empty time for what it lacks.
        row.value = fields.size() > 9 ? static_cast<float>(std::atof(fields[9].c_str())) : 0.0f;
        row.time = fields.size() > 3 ? fields[3].substr(0, maxBriefingTimeBytes) : std::string();
    }
    // The array has a fixed size and is sent whole, so unused rows are filled rather than left
    // out.
    for (; rows < train.briefing.size(); ++rows) {
        train.briefing[rows] = BriefingRowItem{briefingFillerValue, "---"};
    }
}

std::uint32_t addressOf(sf::TcpSocket& socket) {
    return socket.getRemoteAddress().toInteger();
}

// Distinct addresses of the connections that count as machines.
int machinesOf(const std::list<std::unique_ptr<KIVOSocket>>& clients, bool withLight) {
    // The set folds several connections from one address into one machine: three clients on two
    // addresses count as 2.
    std::set<std::uint32_t> addresses;
    for (const auto& client : clients) {
        if (client->kind == fullClientKind || (withLight && client->kind == lightClientKind)) {
            addresses.insert(addressOf(*client));
        }
    }
    return static_cast<int>(addresses.size());
}

WireFrame statusFrame(const char* text) {
    sf::Packet packet;
    buildStatusMessage(packet, text);
    WireFrame frame;
    frame.set(packet);
    return frame;
}

// Built once, on first use, and then shared by every client that is sent it. Nothing may write to
// it afterwards. C++ guarantees that a local static is initialised once even if two threads arrive
// together.
const WireFrame& uiFrame() {
    static const WireFrame frame = statusFrame(statusUi);
    return frame;
}

// May be needed first by the stopping thread or by the accept thread, which the one-time
// initialisation of a local static allows.
const WireFrame& quitFrame() {
    static const WireFrame frame = statusFrame(statusQuit);
    return frame;
}

// False when the client is to be dropped: its connection broke, or it has taken nothing for too long.
bool keeps(const KIVOSocket& client, bool delivered) {
    return delivered && client.stalledFor(Clock::now()) < stallLimit;
}

} // namespace

// ---- HandshakeReader

std::size_t HandshakeReader::wanted() const {
    // Tells the caller how many bytes it may read now, so that nothing beyond the handshake is
    // taken from the socket. It asks for the 4 length bytes first; once they say 10, it asks for
    // 10 more. Zero means the reader has reached a verdict.
    if (status != Status::incomplete) {
        return 0;
    }
    if (bytes.size() < 4) {
        return 4 - bytes.size();
    }
    return 4 + bigEndian32(bytes.data()) - bytes.size();
}

// Collects a message that may arrive in any number of pieces and judges it when complete. Once
// accepted or rejected the verdict stands, and further calls only repeat it.
HandshakeReader::Status HandshakeReader::feed(const unsigned char* data, std::size_t size) {
    if (status != Status::incomplete) {
        return status;
    }
    // More bytes than wanted() allowed is refused outright, because there is no place to keep what
    // follows the handshake.
    if (size > wanted()) {
        return status = Status::rejected;
    }
    bytes.insert(bytes.end(), data, data + size);
    if (bytes.size() < 4) {
        return status;
    }
    // The length is judged as soon as its 4 bytes are in, before any of the body is awaited. That
    // bounds the buffer and keeps 4 + length from overflowing in wanted().
    const std::uint32_t length = bigEndian32(bytes.data());
    // a text's own count plus the longest name the server knows
    if (length < 4 || length > 4 + maxHandshakeBytes) {
        return status = Status::rejected;
    }
    if (bytes.size() < 4 + length) {
        return status;
    }
    sf::Packet packet;
    packet.append(bytes.data() + 4, length);
    // The decoder gets the body without the length prefix, and the verdict is stored and returned
    // in one step.
    return status = decodeHandshake(packet, result) ? Status::accepted : Status::rejected;
}

// ---- MissionTrain

MissionTrain readMissionTrain(const std::string& dtcPath, const std::string& briefingPath) {
    // Neither reader reports failure; where a file is missing the train holds the defaults, so
    // callers always get something complete to send.
    MissionTrain train;
    readCartridge(dtcPath, train);
    readBriefing(briefingPath, train);
    return train;
}

// ---- WireFrame

std::vector<char>& WireFrame::unshared() {
    // A client holding the bytes may be sending them on another thread; they stay as they are for it.
    if (!bytes || bytes.use_count() > 1) {
        // The frame moves on to a fresh, empty buffer, while the old one lives on until its last
        // client lets go.
        bytes = std::make_shared<std::vector<char>>();
    }
    // the last client's release of these bytes comes before they are written again
    std::atomic_thread_fence(std::memory_order_acquire);
    return *bytes;
}

// Clearing a buffer no client holds keeps its capacity, so steady frames of similar size need no
// new allocation.
void WireFrame::set(const sf::Packet& packet) {
    unshared().clear();
    append(packet);
}

void WireFrame::append(const sf::Packet& packet) {
    // If a client already holds the bytes, this returns an empty buffer and the earlier messages
    // are gone from the frame. A frame of several messages must therefore be fully appended before
    // it is first handed out.
    std::vector<char>& wire = unshared();
    const std::size_t size = packet.getDataSize();
    const std::size_t at = wire.size();
    wire.resize(at + 4 + size);
    for (int i = 0; i < 4; ++i) {
        // Writes the length prefix with the highest byte first: a size of 300 goes out as 00 00 01
        // 2C.
        wire[at + i] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
    }
    // An empty packet may have no data pointer, and memcpy must not be given a null one even for
    // zero bytes. Its length prefix alone is still written.
    if (size > 0) {
        std::memcpy(wire.data() + at + 4, packet.getData(), size);
    }
}

void WireFrame::clear() {
    if (bytes && bytes.use_count() == 1) {
        // With no other holder the storage is kept for reuse; otherwise only this frame's
        // reference is given up and the clients' copy stays untouched.
        bytes->clear();
    } else {
        bytes.reset();
    }
}

// ---- KIVOSocket

bool KIVOSocket::sendOwed() {
    // Sends queued messages oldest first, as far as the connection takes them. True means the
    // connection still works, not that the queue is empty. A failure is remembered, so every later
    // call returns false without touching the socket.
    if (broken) {
        return false;
    }
    while (!owed.empty()) {
        Owed& head = owed.front();
        const long sent = platform::sendWithoutWaiting(handle(), head.bytes->data() + head.sent,
                                                       head.bytes->size() - head.sent);
        if (sent < 0) {
            broken = true;
            return false;
        }
        // Zero is taken as no room at present, not as an error, and leaves lastProgress alone so
        // that the stall time keeps growing.
        if (sent == 0) {
            break;
        }
        lastProgress = Clock::now();
        head.sent += static_cast<std::size_t>(sent);
        // A partly taken message shows there is no more room; its position is kept and the next
        // call continues from there.
        if (head.sent < head.bytes->size()) {
            break;
        }
        // what went out is let go at once, so a drained client holds no buffer
        owed.pop_front();
    }
    return true;
}

// Callers must have an empty queue, otherwise these bytes would land in the middle of an earlier
// message.
bool KIVOSocket::start(const WireFrame& frame, PostedSort sort) {
    const long sent = platform::sendWithoutWaiting(handle(), frame.data(), frame.size());
    if (sent < 0) {
        broken = true;
        return false;
    }
    if (static_cast<std::size_t>(sent) < frame.size()) {
        // Set even when no byte went out. The stall time is measured from the moment something is
        // first owed, not from progress made long ago.
        lastProgress = Clock::now();
        owed.push_back(Owed{frame.shared(), static_cast<std::size_t>(sent), sort});
    }
    return true;
}

bool KIVOSocket::offer(const WireFrame& frame) {
    if (!sendOwed()) {
        return false;
    }
    // A client that still owes bytes skips this frame and is reported as fine, which lets slow
    // readers see fewer frames instead of growing a queue. An empty frame, or a client that has
    // had its last message, also counts as success.
    return lastPosted || frame.empty() || !owed.empty() || start(frame, PostedSort::single);
}

// For messages that must not be skipped: where offer() passes a busy client over, this queues.
// False means the connection broke or the queue would grow beyond its limit, and the client is
// then to be dropped.
bool KIVOSocket::post(const WireFrame& frame, PostedSort sort) {
    if (!sendOwed()) {
        return false;
    }
    if (lastPosted || frame.empty()) {
        return true;
    }
    if (owed.empty()) {
        return start(frame, sort);
    }
    if (sort != PostedSort::single) {
        for (Owed& waiting : owed) {
            // A newer message of the same sort takes the place of one still waiting, keeping its
            // position in the queue. One that has begun to go out cannot be swapped, since the
            // client already has its length and part of its body.
            if (waiting.sort == sort && waiting.sent == 0) {
                waiting.bytes = frame.shared();
                return true;
            }
        }
    }
    // The rest of the message now going out is not counted. With 900 bytes left of the head, 200
    // waiting behind it and 50 new, 250 is compared with the limit, so one large texture frame
    // cannot by itself cause a drop.
    if (owedBytes() - (owed.front().bytes->size() - owed.front().sent) + frame.size() > maxQueuedBytes) {
        tooFarBehind = true;
        return false;
    }
    owed.push_back(Owed{frame.shared(), 0, sort});
    return true;
}

bool KIVOSocket::postLast(const WireFrame& frame) {
    // Must come before lastPosted is set, because post() ignores everything once that flag is up.
    // Afterwards neither offer() nor post() adds anything, so no frame can follow the goodbye.
    const bool posted = post(frame);
    lastPosted = true;
    return posted;
}

// Alternates between sending and waiting for room until the queue is empty or the limit is over.
// The deadline is fixed at the start, so a client taking a few bytes at a time cannot extend it.
bool KIVOSocket::finish(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (sendOwed() && !owed.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        std::vector<platform::SocketWait> writable{{handle(), true}};
        if (left.count() <= 0 || !platform::waitForSockets(writable, left)) {
            return false;
        }
    }
    // The loop also ends when the connection breaks; bytes still owed then make the result false.
    return owed.empty();
}

std::size_t KIVOSocket::owedBytes() const {
    std::size_t total = 0;
    for (const Owed& message : owed) {
        total += message.bytes->size() - message.sent;
    }
    return total;
}

KIVOSocket::Clock::duration KIVOSocket::stalledFor(Clock::time_point now) const {
    // With nothing owed a client cannot be stalled, however long ago it was last sent anything.
    return owed.empty() ? Clock::duration::zero() : now - lastProgress;
}

// ---- KIVO_server

// A connection still sending its handshake, read by the accept thread as its bytes arrive.
struct KIVO_server::Pending {
    explicit Pending(platform::SocketHandle handle) : socket(std::make_unique<KIVOSocket>()) {
        // Non-blocking mode is what lets receive() return when no bytes are there, so that one
        // thread can serve all waiting connections.
        socket->adopt(handle);
        socket->setBlocking(false);
    }

    platform::SocketHandle handle() const { return socket->handle(); }

    FirstMessage receive() {
        // Room for the largest handshake the reader accepts: length prefix, the text's own count,
        // and the longest name.
        unsigned char buffer[4 + 4 + maxHandshakeBytes];
        // Reads until the reader wants nothing more. A connection that closes or fails before then
        // is a failure, while one with no bytes at hand is left for a later call, its progress
        // kept in the reader.
        while (reader.wanted() > 0) {
            std::size_t received = 0;
            const sf::Socket::Status status =
                socket->receive(buffer, std::min(reader.wanted(), sizeof buffer), received);
            if (status == sf::Socket::NotReady) {
                return FirstMessage::incomplete;
            }
            if (status != sf::Socket::Done ||
                reader.feed(buffer, received) == HandshakeReader::Status::rejected) {
                return FirstMessage::failed;
            }
        }
        return FirstMessage::complete;
    }

    std::unique_ptr<KIVOSocket> socket;
    HandshakeReader reader;
};

KIVO_server& KIVO_server::instance() {
    static KIVO_server server;
    return server;
}

KIVO_server::~KIVO_server() {
    // The threads must be joined before their std::thread members are destroyed, as destroying a
    // joinable one ends the program.
    stop();
}

int KIVO_server::flightClientCount() const {
    std::lock_guard<std::mutex> lock(flightClientsMutex);
    return static_cast<int>(flightClients.size());
}

int KIVO_server::textureClientCount() const {
    std::lock_guard<std::mutex> lock(textureClientsMutex);
    return static_cast<int>(textureClients.size());
}

void KIVO_server::readSettings() {
    // The element pointers below point into the shared document, so its lock is held for the whole
    // function.
    auto held = configDocument.lock();
    const tinyxml2::XMLElement* apps = configDocument.FirstChildElement("APPS");
    const tinyxml2::XMLElement* server = apps ? firstChildElement(apps, "Server") : nullptr;
    const tinyxml2::XMLElement* client = apps ? firstChildElement(apps, "Client") : nullptr;
    keyServer = getChildText(server, "keyserver") == "true";
    textureHook = getChildText(server, "texturehook") == "true";
    const char* portText = server ? server->Attribute("port") : nullptr;
    const int portValue = portText ? std::atoi(portText) : 0;
    // A port of 70000 fails the range test and becomes the default, rather than being cut down to
    // 16 bits later.
    port = portValue > 0 && portValue <= 65535 ? static_cast<std::uint32_t>(portValue) : defaultPort;
    const char* rateText = server ? server->Attribute("refreshRate") : nullptr;
    const double rate = rateText ? std::atof(rateText) : 0.0;
    // The rate in cycles per second becomes a period in seconds: 50 gives 0.02. Zero, negative and
    // non-finite rates fall back to 30 cycles per second.
    period = std::isfinite(rate) && rate > 0 ? static_cast<float>(1.0 / rate) : 1.0f / 30.0f;
    runServer = client != nullptr && client->Attribute("runserver") != nullptr &&
                std::string(client->Attribute("runserver")) == "true";
}

void KIVO_server::start() {
    if (running) {
        return;
    }
    // The accept thread can end by itself, for instance when the port cannot be opened. It is then
    // still joinable, and assigning a new thread over it would end the program.
    if (acceptThread.joinable()) {
        joinAndClean();
    }
    startRoleLog(LogServer, "KIVO server");
    readSettings();
    {
        std::lock_guard<std::mutex> lock(flightClientsMutex);
        flightClients.clear();
        flightMachines = 0;
    }
    {
        std::lock_guard<std::mutex> lock(textureClientsMutex);
        textureClients.clear();
        textureMachines = 0;
        for (auto& region : regions) {
            region.reset();
        }
    }
    // State 2 stands for running but not in the cockpit. It holds until the flight thread's first
    // poll, so that the texture thread does not take a leftover 0 as its signal to end.
    extractionState = 2;
    serverState = ServerStopped;
    quitting = false;
    // Must be set before the accept thread exists, since every loop in that thread tests it.
    running = true;
    dedState = DedScrapeState{};
    textureSize = 0;
    rects = RttRects{};
    // Raised so that the first cockpit cycle sends mission data and texture layout.
    dtcPending = true;
    textureInfoPending = true;
    useWineBridge(this, true);
    acceptThread = std::thread(&KIVO_server::acceptLoop, this);
}

// Does nothing if the server was never started. It still cleans up when the accept thread ended by
// itself and only its remains are left.
void KIVO_server::stop() {
    if (!running && !acceptThread.joinable()) {
        return;
    }
    if (running) {
        // Comes before running is cleared, because the worker loops disconnect and discard their
        // clients as soon as they see it false, and the goodbye would reach nobody.
        sendQuit();
    }
    running = false;
    joinAndClean();
}

void KIVO_server::joinAndClean() {
    // The accept thread starts the others, so it is joined first.
    if (acceptThread.joinable()) {
        acceptThread.join();
    }
    if (textureThread.joinable()) {
        textureThread.join();
    }
    if (flightThread.joinable()) {
        flightThread.join();
    }
    if (keyServerStarted) {
        stopKeyServer();
        keyServerStarted = false;
    }
    {
        // The workers empty their lists as they end, yet clients can remain: a connection may be
        // filed after that, and the texture list has no worker at all when extraction is off.
        std::lock_guard<std::mutex> lock(flightClientsMutex);
        for (auto& client : flightClients) {
            client->disconnect();
        }
        flightClients.clear();
        flightMachines = 0;
    }
    {
        std::lock_guard<std::mutex> lock(textureClientsMutex);
        for (auto& client : textureClients) {
            client->disconnect();
        }
        textureClients.clear();
        textureMachines = 0;
        for (auto& region : regions) {
            region.reset();
        }
    }
    // Closed only after the joins above, as the workers read through these mappings until their
    // last cycle.
    areas.close();
    useWineBridge(this, false);
    serverState = ServerStopped;
}

// ---- accept thread

void KIVO_server::acceptLoop() {
    // Runs the server's life in order: wait for the simulator or the local client, open the port,
    // start the workers, then accept until stopped. The workers start only once the port is open,
    // so a failure there leaves no worker behind.
    writeLog(LogServer, "Start accepting connections.");
    if (keyServer) {
        keyServerStarted = startKeyServer();
    }
    // The export setting is looked up only when the texture hook is off.
    textureExtraction = textureHook || checkExportRttTextures(true);
    serverState = ServerWaitingForSimulator;
    const bool ready = runServer ? waitForLocalClient() : waitForSimulator() == 1;
    if (!ready) {
        running = false;
        return;
    }
    serverState = ServerServing;
    writeLog(LogServer, "Connected to Falcon");
    if (!listenOnPort()) {
        running = false;
        // nothing is served, so the state says so
        serverState = ServerStopped;
        showMessage("Could not listen on port " + std::to_string(port), 16);
        return;
    }
    flightThread = std::thread(&KIVO_server::flightDataLoop, this);
    if (textureExtraction) {
        textureThread = std::thread(&KIVO_server::textureLoop, this);
    }
    // Stays here until running turns false; the listener is closed afterwards by the same thread
    // that used it.
    acceptConnections();
    closeListener();
    writeLog(LogServer, "Stop accepting connections.");
}

bool KIVO_server::openAreas() {
    return areas.openMissing(textureExtraction, textureHook);
}

// Returns 1 once both the window and the memory areas are there, 3 when stopped first. The window
// alone is not enough, as the areas may appear later.
int KIVO_server::waitForSimulator() {
    const auto step = std::chrono::microseconds(1000000 / 60);
    while (running) {
        const Clock::time_point began = Clock::now();
        simulatorWindow = platform::findSimulatorWindow();
        if (simulatorWindow != 0 && openAreas()) {
            return 1;
        }
        // Timed from the start of the round, so the time spent searching counts towards the step
        // of about 16.7 ms.
        std::this_thread::sleep_until(began + step);
    }
    return 3;
}

bool KIVO_server::waitForLocalClient() {
    // The client maps first; the server's own mappings of the same areas follow.
    while (running) {
        if (SharedMemoryExtractor::instance().openState() == 1 && openAreas()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Opens the port for the accept loop, trying twice before giving up; the caller reports the final
// failure.
bool KIVO_server::listenOnPort() {
    {
        // The port is read again because the wait for the simulator can be long and the setting
        // may have changed meanwhile. An absent or invalid value keeps the port read at start.
        auto held = configDocument.lock();
        const tinyxml2::XMLElement* apps = configDocument.FirstChildElement("APPS");
        const tinyxml2::XMLElement* server = apps ? firstChildElement(apps, "Server") : nullptr;
        const char* portText = server ? server->Attribute("port") : nullptr;
        const int value = portText ? std::atoi(portText) : 0;
        if (value > 0 && value <= 65535) {
            port = static_cast<std::uint32_t>(value);
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (listener.listenReusable(static_cast<unsigned short>(port)) == sf::Socket::Done) {
            // The accept loop takes every waiting connection at once, and must find out when none is left.
            listener.setBlocking(false);
            return true;
        }
        if (attempt == 0) {
            writeLog(LogServer,
                     "Error listening on port " + std::to_string(port) + ", trying to reset socket.");
        }
    }
    closeListener();
    return false;
}

void KIVO_server::closeListener() {
    listener.close();
}

void KIVO_server::acceptConnections() {
    // Handshakes are read as their bytes arrive, so a silent peer never holds up the others or stop.
    PendingConnections<Pending> pending(
        handshakeLimits, [](platform::SocketHandle handle) { return std::make_unique<Pending>(handle); });
    while (running) {
        // Returns the connections whose handshake is complete, waiting at most acceptWait, which
        // also bounds how long a stop goes unnoticed here.
        for (auto& connection : pending.wait(listener.handle(), acceptWait)) {
            // Only the handshake needed non-blocking reads. Later sends go through
            // sendWithoutWaiting and do not wait in either mode.
            connection->socket->setBlocking(true);
            dispatch(std::move(connection->socket), connection->reader.handshake());
        }
        waitingHandshakes = static_cast<int>(pending.size());
    }
    pending.clear();
    waitingHandshakes = 0;
}

// Takes ownership of the connection and files it under the right list's lock. The kind is set
// first, because a worker may use the client as soon as the lock is released.
void KIVO_server::dispatch(std::unique_ptr<KIVOSocket> socket, const Handshake& handshake) {
    socket->kind = handshake.kind;
    if (handshake.texture) {
        std::lock_guard<std::mutex> lock(textureClientsMutex);
        if (handshake.kind == fullClientKind) {
            writeLog(LogServer, "New TEXTURE client connected");
        } else {
            // One region serves all clients of the same display, so its crop is built once per
            // cycle however many there are.
            if (!regions[handshake.kind]) {
                regions[handshake.kind] = std::make_unique<TextureRegion>();
            }
            writeLog(LogServer, "New MICRO client connected");
        }
        textureClients.push_back(std::move(socket));
        recountTexture();
        // sendQuit raises quitting before it walks the lists. Either it finds this client in the
        // list or this test sees the flag, so no late arrival misses the goodbye. If both happen,
        // the second postLast adds nothing.
        if (quitting) {
            textureClients.back()->postLast(quitFrame());
        }
    } else {
        std::lock_guard<std::mutex> lock(flightClientsMutex);
        writeLog(LogServer, handshake.kind == lightClientKind ? "TINY FLIGHT DATA client connected"
                                                              : "New FLIGHT DATA client connected");
        flightClients.push_back(std::move(socket));
        recountFlight();
        if (quitting) {
            flightClients.back()->postLast(quitFrame());
        }
    }
    // Raised after the client is in its list. If a worker is sending at this moment, the client
    // may get the data twice but cannot miss it. Clients already connected receive it again too.
    dtcPending = true;
    textureInfoPending = true;
}

// ---- flight-data thread

void KIVO_server::flightDataLoop() {
    // Each cycle finds the simulator's state, publishes it for the texture thread, sends mission
    // data if due, then the flight frame. The packet and frame it builds belong to this thread
    // alone, so only the client list needs the lock.
    writeLog(LogServer, "Flight data extraction start.");
    Clock::time_point cycle = Clock::now();
    while (running) {
        bool haveClients = false;
        {
            std::lock_guard<std::mutex> lock(flightClientsMutex);
            haveClients = !flightClients.empty();
        }
        const int state = runServer ? pollLocalClient(haveClients) : poll();
        extractionState = state;
        // Only poll() returns 0, when the simulator's window is gone. The texture loop sees the
        // same value and ends as well.
        if (state == 0) {
            break;
        }
        // Under a stream of connections the train would otherwise take the place of every message.
        if (state == 1 && dtcPending) {
            sendDtcHeader();
        }
        // Outside the cockpit the mission may change, so the next entry sends it afresh even to
        // clients that already have it.
        if (state == 2) {
            dtcPending = true;
        }
        sendFlightData();
        pace(cycle, {flightClients, flightClientsMutex});
    }
    {
        std::lock_guard<std::mutex> lock(flightClientsMutex);
        for (auto& client : flightClients) {
            client->disconnect();
        }
        flightClients.clear();
        recountFlight();
    }
    writeLog(LogServer, "Flight data extraction stop.");
}

// Returns 0 without a window, 1 in the 3D cockpit with a flight-data frame built, and 2 otherwise
// with a status frame. A missing area or an ejection counts as 2, so clients are told the cockpit
// is not in use instead of getting stale values.
int KIVO_server::poll() {
    simulatorWindow = platform::findSimulatorWindow();
    if (simulatorWindow == 0) {
        return 0;
    }
    const SimIntellivibeData* view = areas.intellivibeView();
    const SimFlightData* area1 = areas.flightData1View();
    const SimFlightData2* area2 = areas.flightData2View();
    if (view != nullptr && view->in3dCockpit != 0 && view->ejecting == 0 && area1 != nullptr &&
        area2 != nullptr) {
        // dedState is passed from one message to the next, so it must outlive the cycle.
        buildFlightDataMessage(flightPacket, *area1, *area2, dedState);
        flightFrame.set(flightPacket);
        return 1;
    }
    buildStatusMessage(flightPacket, statusUi);
    flightFrame.set(flightPacket);
    return 2;
}

int KIVO_server::pollLocalClient(bool build) {
    const SimFlightData* area1 = areas.flightData1View();
    const SimFlightData2* area2 = areas.flightData2View();
    if (flightData.dataValid && area1 != nullptr && area2 != nullptr) {
        // Without clients the message is not built, but the state is still returned, as the
        // texture thread depends on it.
        if (build) {
            buildFlightDataMessage(flightPacket, *area1, *area2, dedState);
            flightFrame.set(flightPacket);
        }
        return 1;
    }
    buildStatusMessage(flightPacket, statusUi);
    flightFrame.set(flightPacket);
    return 2;
}

void KIVO_server::sendFlightData() {
    std::lock_guard<std::mutex> lock(flightClientsMutex);
    sf::Packet lights;
    WireFrame lightsFrame;
    // On failure the frame stays empty, and offer() then only sends what a light client still
    // owes. The frame may be local because a client that took part of it keeps the shared bytes
    // alive.
    if (buildLightsMessage(lights, areas.flightData1View())) {
        lightsFrame.set(lights);
    }
    // The loop header has no increment: drop() already moves the iterator to the next client, and
    // stepping again would skip one.
    for (auto at = flightClients.begin(); at != flightClients.end() && running;) {
        KIVOSocket& client = **at;
        // a light client gets nothing this cycle when the lamp words cannot be read
        if (!keeps(client, client.offer(client.kind == lightClientKind ? lightsFrame : flightFrame))) {
            drop(flightClients, at, fightDataDisconnected);
        } else {
            ++at;
        }
    }
}

void KIVO_server::sendDtcHeader() {
    CampaignInfo mission;
    MissionHeader header;
    header.theater = getCurrentTheater();
    // Without a detected mission the header keeps its initial bullseye. Detection runs before the
    // lock is taken, so it does not hold up connections being filed.
    if (detectMission(mission, simulatorWindow.load() != 0)) {
        header.bullseyeX = mission.bullseyeX;
        header.bullseyeY = mission.bullseyeY;
    }
    sf::Packet packet;
    buildMissionHeader(packet, header);
    std::lock_guard<std::mutex> lock(flightClientsMutex);
    sendDtc(packet);
}

// The caller holds the flight list's lock. Only full clients receive mission data.
void KIVO_server::sendDtc(const sf::Packet& header) {
    bool anyFull = false;
    for (const auto& client : flightClients) {
        anyFull = anyFull || client->kind == fullClientKind;
    }
    // With nobody to receive it the request is dropped; dispatch() raises it again for the next
    // connection.
    if (!anyFull) {
        dtcPending = false;
        return;
    }
    // The files are the same for every client in this cycle, so the train is built once.
    const MissionTrain train = readMissionTrain(pilotDtcPath(), briefingPath());
    // The header and the train go out as one message, so that nothing comes between them.
    WireFrame frame;
    sf::Packet packet;
    frame.append(header);
    // The order of the parts is the order in which they go out. Each carries its own length prefix
    // inside the one frame, so a client reads them as separate messages.
    for (const SteerpointItem& item : train.steerpoints) {
        buildSteerpointItem(packet, item);
        frame.append(packet);
    }
    for (const LinePointItem& item : train.linePoints) {
        buildLinePointItem(packet, item);
        frame.append(packet);
    }
    for (const PptItem& item : train.ppts) {
        buildPptItem(packet, item);
        frame.append(packet);
    }
    buildIntegerItem(packet, train.alowAgl);
    frame.append(packet);
    buildIntegerItem(packet, train.alowMsl);
    frame.append(packet);
    buildFloatItem(packet, train.bingo);
    frame.append(packet);
    for (const BriefingRowItem& item : train.briefing) {
        buildBriefingRowItem(packet, item);
        frame.append(packet);
    }
    for (auto at = flightClients.begin(); at != flightClients.end();) {
        KIVOSocket& client = **at;
        if (client.kind != fullClientKind) {
            ++at;
            continue;
        }
        // The train is owed whole, so a client still taking a frame gets it right after.
        if (!keeps(client, client.post(frame, PostedSort::missionData))) {
            drop(flightClients, at, fightDataDisconnected);
            continue;
        }
        writeLog(LogServer, "SendDTC and briefing to client: " + client.getRemoteAddress().toString());
        ++at;
    }
    // Cleared while the lock is still held. A client filed afterwards raises the flag again and is
    // not lost.
    dtcPending = false;
}

// ---- texture thread

void KIVO_server::textureLoop() {
    // Does no texture work while nobody is connected. Otherwise each cycle sends the layout if
    // due, then builds the whole texture and the crops and hands them out under one lock.
    writeLog(LogServer, "Texture data extraction start.");
    Clock::time_point cycle = Clock::now();
    while (running) {
        bool haveClients = false;
        {
            std::lock_guard<std::mutex> lock(textureClientsMutex);
            haveClients = !textureClients.empty();
        }
        if (haveClients) {
            // Read once per cycle, so that building and sending agree even if the flight thread
            // changes it in between.
            const int state = extractionState;
            if (state == 0) {
                break;
            }
            // The frame follows in the same cycle, so that clients connecting all the time cannot starve
            // the others of frames.
            if (state == 1 && textureInfoPending) {
                sendTextureInfo();
            }
            {
                std::lock_guard<std::mutex> lock(textureClientsMutex);
                if (state == 1) {
                    // The argument is evaluated first: the mapping is checked and the whole frame
                    // built before the crops are taken from the same area.
                    updateRegions(buildTextureMessage());
                } else {
                    // The aircraft may differ at the next cockpit entry, so the layout is
                    // announced again before its first frame.
                    textureInfoPending = true;
                    buildStatusMessage(texturePacket, statusUi);
                    textureFrame.set(texturePacket);
                }
                sendTextures(state == 1);
            }
        }
        pace(cycle, {textureClients, textureClientsMutex});
    }
    {
        std::lock_guard<std::mutex> lock(textureClientsMutex);
        for (auto& client : textureClients) {
            client->disconnect();
        }
        textureClients.clear();
        recountTexture();
    }
    writeLog(LogServer, "Texture data extraction stop.");
}

void KIVO_server::sendTextureInfo() {
    writeLog(LogServer, "Sending texture infos to all clients...");
    loadTextureRects();
    TextureInfo info;
    info.size = textureSize;
    // A rectangle beyond the texture would make a client refuse the whole layout, so each is clipped.
    for (int i = 0; i < rttDisplayCount; ++i) {
        const sf::IntRect rect = clipRttRect(rects[i], textureSize);
        // Four numbers per display, one after the other: display 2 fills indexes 8 to 11.
        info.rects[4 * i] = rect.left;
        info.rects[4 * i + 1] = rect.top;
        info.rects[4 * i + 2] = rect.width;
        info.rects[4 * i + 3] = rect.height;
    }
    // Cleared before the list is walked. A client filed after the walk raises it again, whereas
    // clearing it at the end could erase that request.
    textureInfoPending = false;
    std::lock_guard<std::mutex> lock(textureClientsMutex);
    buildTextureInfoMessage(texturePacket, info);
    textureFrame.set(texturePacket);
    // The crops take up the new rectangles in the same step as the clients are told of them, so
    // layout and later frames agree.
    setupRegions();
    // Never skipped: the frames after it have its size, so each client has it before them.
    for (auto at = textureClients.begin(); at != textureClients.end();) {
        if (!keeps(**at, (*at)->post(textureFrame, PostedSort::layout))) {
            drop(textureClients, at, textureDisconnected);
        } else {
            ++at;
        }
    }
    writeLog(LogServer, "done sending texture infos.");
}

bool KIVO_server::loadTextureRects() {
    const SimFlightData2* view = areas.flightData2View();
    // If the second data area is not mapped, the lookup is made for aircraft number 0.
    const std::int16_t aircraft = view != nullptr ? view->vehicleAcd : std::int16_t{0};
    if (!getCockpitRttRects(aircraft, rects, textureSize)) {
        writeLog(LogGeneral,
                 "Unable to get cockpit texture coordinates for ACD = " + std::to_string(aircraft));
        return false;
    }
    return true;
}

void KIVO_server::setupRegions() {
    // Crops are clipped to the texture, so a rectangle reaching beyond it never reads outside the frame.
    for (std::size_t kind = 0; kind < regions.size(); ++kind) {
        // Displays nobody has asked for have no region. The kind is the index of the region, and a
        // table leads from it to the display's rectangle.
        if (regions[kind]) {
            regions[kind]->rect =
                clipRttRect(rects[static_cast<int>(handshakeDisplayRects[kind])], textureSize);
        }
    }
}

// The result says whether a current area is mapped, not whether a frame was built. The frame is
// emptied first, so a failed build sends nothing rather than the previous picture.
bool KIVO_server::buildTextureMessage() {
    textureFrame.clear();
    // The simulator replaces its area when the cockpit texture changes, passing through moments without
    // one: mapping is retried every cycle until it is there. A new area may bring a new size, so the
    // layout is read and announced again before the next frame.
    const platform::SharedMemory& mapping = areas.textureMapping();
    if (!mapping.isOpen() || !mapping.isCurrent()) {
        if (areas.reopenTexture(textureHook)) {
            textureInfoPending = true;
        }
        // Also returned right after a successful reopening: the first frame waits for the next
        // cycle, when the layout goes out ahead of it.
        return false;
    }
    const std::size_t mapped = mapping.size();
    const std::size_t pixelOffset = static_cast<std::size_t>(areas.pixelOffset());
    // The comparison must come before the subtraction. Both are unsigned, so an area of 50 bytes
    // with an offset of 60 would otherwise give an enormous length.
    if (mapped > pixelOffset && wholeBuilder.buildWhole(texturePacket, mapping.data() + pixelOffset,
                                                        mapped - pixelOffset, textureSize)) {
        textureFrame.set(texturePacket);
    }
    return true;
}

// Builds one crop per display that has a client at present. A region whose clients have left is
// skipped at no cost, and it is rebuilt here before any new client is sent its frame.
void KIVO_server::updateRegions(bool mapped) {
    std::array<bool, handshakeDisplays.size()> used{};
    for (const auto& client : textureClients) {
        if (client->kind >= 0 && client->kind < static_cast<int>(used.size())) {
            used[client->kind] = true;
        }
    }
    const platform::SharedMemory& mapping = areas.textureMapping();
    const std::size_t mappedBytes = mapping.size();
    const std::size_t pixelOffset = static_cast<std::size_t>(areas.pixelOffset());
    sf::Packet packet;
    for (std::size_t kind = 0; kind < regions.size(); ++kind) {
        TextureRegion* region = regions[kind].get();
        if (region == nullptr || !used[kind]) {
            continue;
        }
        const bool built = mapped && mappedBytes > pixelOffset &&
                           region->builder.buildCrop(packet, mapping.data() + pixelOffset,
                                                     mappedBytes - pixelOffset, textureSize, region->rect);
        if (built) {
            region->frame.set(packet);
        } else {
            // Emptied so that clients of this display get nothing this cycle instead of an old
            // picture.
            region->frame.clear();
        }
    }
}

void KIVO_server::sendTextures(bool inCockpit) {
    for (auto at = textureClients.begin(); at != textureClients.end() && running;) {
        KIVOSocket& client = **at;
        const WireFrame* frame = &textureFrame;
        if (client.kind != fullClientKind) {
            const TextureRegion* region = regions[client.kind].get();
            // A display client gets its crop in the cockpit and the status message outside it. A
            // full client needs no such choice, because textureFrame already holds the one or the
            // other.
            frame = region == nullptr ? nullptr : inCockpit ? &region->frame : &uiFrame();
        }
        // A 3D cycle whose frame could not be built sends nothing: "UI" would tell the client the
        // cockpit is gone. The client is still held to the stall rule.
        const bool delivered = frame == nullptr ? client.sendOwed() : client.offer(*frame);
        if (!keeps(client, delivered)) {
            drop(textureClients, at, textureDisconnected);
        } else {
            ++at;
        }
    }
}

// ---- shared

void KIVO_server::sendQuit() {
    // Must be raised before the lists are walked; dispatch() relies on it for clients that arrive
    // meanwhile.
    quitting = true;
    // Everyone is told first and then all share one wait, so that stop takes one deadline however many
    // clients are slow, and a client that takes nothing no longer holds up the others.
    const std::initializer_list<ClientList> lists = {{flightClients, flightClientsMutex},
                                                     {textureClients, textureClientsMutex}};
    for (const ClientList& list : lists) {
        std::lock_guard<std::mutex> lock(list.mutex);
        for (auto& client : list.clients) {
            client->postLast(quitFrame());
        }
    }
    // A client that has taken nothing for half a second is left out of the wait, while one still
    // reading may use the full two seconds.
    sendOwedUntil(lists, Clock::now() + quitLimit, quitStall);
}

// The caller holds the lock of the list passed in. On return the iterator stands on the next
// client, or at the end.
void KIVO_server::drop(Clients& clients, Clients::iterator& at, const char* line) {
    if ((*at)->overrun()) {
        writeLog(LogServer, "Client too far behind, dropped: " + (*at)->getRemoteAddress().toString());
    }
    (*at)->disconnect();
    at = clients.erase(at);
    // The list's address tells which of the two it is, and so which machine count to refresh.
    if (&clients == &flightClients) {
        recountFlight();
    } else {
        recountTexture();
    }
    writeLog(LogServer, line);
}

void KIVO_server::recountFlight() {
    // Light clients count as machines here but not for textures. Both recounts read their list and
    // need its lock held.
    flightMachines = machinesOf(flightClients, true);
}

void KIVO_server::recountTexture() {
    textureMachines = machinesOf(textureClients, false);
}

// Uses the rest of the cycle to send what slow clients still owe, then sleeps until it is over. At
// 50 cycles per second, 12 ms of work leaves 8 ms for this. It takes the list's lock itself, so it
// must be called without it.
void KIVO_server::pace(Clock::time_point& cycle, const ClientList& list) {
    const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(period));
    const Clock::time_point next = cycle + length;
    // The largest duration means no client is left out for stalling here; dropping is decided by
    // keeps() when the next frame is offered.
    sendOwedUntil({list}, next, Clock::duration::max());
    std::this_thread::sleep_until(next);
    // Set to the present, not to the planned time, so a late cycle is not made up for by a burst
    // of short ones.
    cycle = Clock::now();
}

void KIVO_server::sendOwedUntil(std::initializer_list<ClientList> lists, Clock::time_point until,
                                Clock::duration giveUpAfter) {
    std::vector<platform::SocketWait> owing;
    while (true) {
        // Collected anew each round, as clients may have finished, left or joined while no lock
        // was held.
        owing.clear();
        const Clock::time_point now = Clock::now();
        for (const ClientList& list : lists) {
            std::lock_guard<std::mutex> lock(list.mutex);
            for (const auto& client : list.clients) {
                if (client->owes() && client->stalledFor(now) < giveUpAfter) {
                    owing.push_back(platform::SocketWait{client->handle(), true});
                }
            }
        }
        // Rounded down to whole milliseconds, so less than one left counts as none and the loop
        // does not spin through the remainder.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (owing.empty() || left.count() <= 0) {
            return;
        }
        // Waited for without a lock: a descriptor its owner closes meanwhile costs at most one slice.
        platform::waitForSockets(owing, std::min(left, unlockedWait));
        for (const ClientList& list : lists) {
            std::lock_guard<std::mutex> lock(list.mutex);
            for (auto& client : list.clients) {
                if (client->owes()) {
                    // The result can be ignored: a broken connection is remembered by the socket,
                    // and the next offer or post reports it to the loop that drops clients.
                    client->sendOwed();
                }
            }
        }
    }
}
