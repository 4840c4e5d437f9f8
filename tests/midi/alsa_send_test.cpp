// The real AlsaMidiDriver, stream thread and queue against a stand-in sequencer: a table of
// the library's functions that records every event and answers as the kernel does.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "midi/backends/AlsaMidiDriver.h"
#include "support/ByteList.h"
#include "support/HeldClock.h"

using namespace kelvora;

namespace {

using FakeClock = test::HeldClock;

// One write that fakeOutputDirect accepted; writes it refused with goneError or -EAGAIN leave no
// record here.
struct RecordedEvent {
    int64_t at;            // the clock when the driver wrote it
    int type;
    std::string bytes;     // the SysEx data of a SysEx event
    // dest is copied whole from the written event, while source keeps only the port number of the
    // sending port.
    snd_seq_addr_t dest;
    int source;
};

// A port the fake sequencer lists; fakeNextClient and fakeNextPort walk this list, so a client
// exists only through its ports.
struct FakePort {
    int client;
    int port;
    std::string clientName;
    std::string name;
    // In SetUp the Midi Through port has only kWritable and appears in outputNames but not in
    // inputNames, while UM-ONE has both sets and appears in both lists.
    unsigned int caps;
    unsigned int type;
};

// The sequencer as the kernel and libasound show it.
struct FakeSequencer {
    // Guards the vectors, queues and counters that the driver's threads and the test body both
    // touch; the fake functions and the tests lock it around their reads and changes.
    std::mutex m;
    FakeClock* clock = nullptr;
    std::vector<FakePort> ports;
    std::vector<RecordedEvent> events;
    std::vector<std::pair<snd_seq_addr_t, snd_seq_addr_t>> connections;   // from, to
    // Also carries MIDI events queued by arrive(); fakeEventInput hands them out front first, in
    // the order they were pushed.
    std::deque<snd_seq_event_t> announcements;   // what the client reads: announcements and MIDI
    std::deque<std::string> payloads;            // the data of the SysEx events read
    int inputOverflows = 0;                      // reads answering -ENOSPC first
    // fakeOpen stores the mode it was given here; -1 means open was never called.
    int openMode = -1;
    // The pool is full (-EAGAIN) for poolFullTries attempts at the event numbered poolFullAt.
    std::size_t poolFullAt = std::numeric_limits<std::size_t>::max();
    int poolFullTries = 0;
    // Number of -EAGAIN answers already given; once it reaches poolFullTries the event at
    // poolFullAt is recorded. Example: poolFullAt 10 and poolFullTries 5 refuse the eleventh event
    // five times, then let it through.
    int agains = 0;
    // After goneAfter events the destination port is gone: every write answers goneError.
    std::size_t goneAfter = std::numeric_limits<std::size_t>::max();
    // The tests use -ENOENT and -EPERM here; alsaFailure maps both to PortGone.
    int goneError = -ENOENT;
    // Counts the writes refused with goneError.
    int refused = 0;

    // Takes the lock so the clock's callback set in SetUp can read the count while a driver thread
    // is writing.
    std::size_t eventCount()
    {
        std::lock_guard lock(m);
        return events.size();
    }
};

// The sequencer every free function below acts on; SetUp points it at the fixture's seq and
// TearDown clears it, so the fake functions must only run between those two.
FakeSequencer* fake = nullptr;
// fakeOpen hands out this handle; each fake function here ignores its snd_seq_t* argument.
snd_seq_t* const kHandle = reinterpret_cast<snd_seq_t*>(0x5E9);
// The client id fakeClientId reports; the routes recorded below and the announcement test use it
// to mark the driver's own ports.
constexpr int kOurClient = 128;

// fakeClientInfoSize, fakePortInfoSize and fakeSubscribeSize report the sizes of these records, so
// the opaque info objects passed to the library calls are read and written as these structs
// through C, P and S.
struct ClientRecord {
    int client;
    char name[64];
};
struct PortRecord {
    snd_seq_addr_t addr;
    unsigned int caps;
    unsigned int type;
    char name[64];
};
struct SubscribeRecord {
    snd_seq_addr_t sender;
    snd_seq_addr_t dest;
};

// C, P and S recast the opaque pointers as the records above; they hold only for objects sized by
// the matching sizeof functions.
ClientRecord* C(snd_seq_client_info_t* p) { return reinterpret_cast<ClientRecord*>(p); }
const ClientRecord* C(const snd_seq_client_info_t* p) { return reinterpret_cast<const ClientRecord*>(p); }
PortRecord* P(snd_seq_port_info_t* p) { return reinterpret_cast<PortRecord*>(p); }
const PortRecord* P(const snd_seq_port_info_t* p) { return reinterpret_cast<const PortRecord*>(p); }
SubscribeRecord* S(snd_seq_port_subscribe_t* p) { return reinterpret_cast<SubscribeRecord*>(p); }

int fakeErrorHandler(snd_lib_error_handler_t) { return 0; }
// Every open succeeds and keeps the requested mode, so a test can check that the driver asked for
// nonblocking access.
int fakeOpen(snd_seq_t** seq, const char*, int, int mode)
{
    fake->openMode = mode;
    *seq = kHandle;
    return 0;
}
int fakeClose(snd_seq_t*) { return 0; }
int fakeSetName(snd_seq_t*, const char*) { return 0; }
int fakeClientId(snd_seq_t*) { return kOurClient; }
size_t fakeClientInfoSize() { return sizeof(ClientRecord); }
size_t fakePortInfoSize() { return sizeof(PortRecord); }
size_t fakeSubscribeSize() { return sizeof(SubscribeRecord); }
void fakeClientSetClient(snd_seq_client_info_t* i, int c) { C(i)->client = c; }
int fakeClientGetClient(const snd_seq_client_info_t* i) { return C(i)->client; }
const char* fakeClientGetName(snd_seq_client_info_t* i) { return C(i)->name; }
// Walks clients in ascending id: picks the smallest client of any port above the id stored in i
// and copies that client's name. Ports of one client share an id, so a client with several ports
// is still reported once. Example: from 14, with ports of 14 and 20 listed, the next is 20; from
// 20 it answers -ENOENT, which ends the walk.
int fakeNextClient(snd_seq_t*, snd_seq_client_info_t* i)
{
    const FakePort* next = nullptr;
    for (const auto& p : fake->ports)
        if (p.client > C(i)->client && (!next || p.client < next->client))
            next = &p;
    if (!next)
        return -ENOENT;
    C(i)->client = next->client;
    std::snprintf(C(i)->name, sizeof C(i)->name, "%s", next->clientName.c_str());
    return 0;
}
void fakePortSetClient(snd_seq_port_info_t* i, int c) { P(i)->addr.client = static_cast<unsigned char>(c); }
void fakePortSetPort(snd_seq_port_info_t* i, int p) { P(i)->addr.port = static_cast<unsigned char>(p); }
// The same ascending walk over the ports of the client in i, also filling capability, type and
// name from the matching FakePort.
int fakeNextPort(snd_seq_t*, snd_seq_port_info_t* i)
{
    // Port -1 was stored as 255: the first port of the client is next.
    const int after = P(i)->addr.port == 255 ? -1 : P(i)->addr.port;
    const FakePort* next = nullptr;
    for (const auto& p : fake->ports)
        if (p.client == P(i)->addr.client && p.port > after && (!next || p.port < next->port))
            next = &p;
    if (!next)
        return -ENOENT;
    P(i)->addr.port = static_cast<unsigned char>(next->port);
    P(i)->caps = next->caps;
    P(i)->type = next->type;
    std::snprintf(P(i)->name, sizeof P(i)->name, "%s", next->name.c_str());
    return 0;
}
unsigned int fakePortCaps(const snd_seq_port_info_t* i) { return P(i)->caps; }
unsigned int fakePortType(const snd_seq_port_info_t* i) { return P(i)->type; }
const snd_seq_addr_t* fakePortAddr(const snd_seq_port_info_t* i) { return &P(i)->addr; }
const char* fakePortName(const snd_seq_port_info_t* i) { return P(i)->name; }
// Succeeds only for a listed port and fills in just its address; caps, type and name keep what
// they held.
int fakeAnyPortInfo(snd_seq_t*, int c, int p, snd_seq_port_info_t* i)
{
    for (const auto& fp : fake->ports)
        if (fp.client == c && fp.port == p) {
            P(i)->addr = {static_cast<unsigned char>(c), static_cast<unsigned char>(p)};
            return 0;
        }
    return -ENOENT;
}
// The next port number fakeCreatePort hands out; SetUp resets it to 0 so each test's own ports are
// numbered from 0.
int nextOwnPort = 0;
int fakeCreatePort(snd_seq_t*, const char*, unsigned int, unsigned int) { return nextOwnPort++; }
int fakeDeletePort(snd_seq_t*, int) { return 0; }
// Records a route from our port to the target port; fakeDisconnectTo does not remove it.
int fakeConnectTo(snd_seq_t*, int mine, int c, int p)
{
    std::lock_guard lock(fake->m);
    fake->connections.push_back({{kOurClient, static_cast<unsigned char>(mine)}, {static_cast<unsigned char>(c), static_cast<unsigned char>(p)}});
    return 0;
}
// Answers -ENOENT once the event count has reached goneAfter, the same point at which
// fakeOutputDirect starts refusing; otherwise 0. It leaves connections untouched.
int fakeDisconnectTo(snd_seq_t*, int, int, int) { return fake->goneAfter < fake->events.size() + 1 ? -ENOENT : 0; }
// Records a route from the outside port to our port; fakeDisconnectFrom removes it again.
int fakeConnectFrom(snd_seq_t*, int mine, int c, int p)
{
    std::lock_guard lock(fake->m);
    fake->connections.push_back({{static_cast<unsigned char>(c), static_cast<unsigned char>(p)}, {kOurClient, static_cast<unsigned char>(mine)}});
    return 0;
}
// Removes the first route equal byte for byte to the requested one. snd_seq_addr_t is a client
// byte and a port byte, so memcmp over the pair compares both ends fully. -ENOENT if no route
// matches.
int fakeDisconnectFrom(snd_seq_t*, int mine, int c, int p)
{
    std::lock_guard lock(fake->m);
    const std::pair<snd_seq_addr_t, snd_seq_addr_t> route{{static_cast<unsigned char>(c), static_cast<unsigned char>(p)},
                                                          {kOurClient, static_cast<unsigned char>(mine)}};
    for (auto it = fake->connections.begin(); it != fake->connections.end(); ++it)
        if (std::memcmp(&*it, &route, sizeof route) == 0) {
            fake->connections.erase(it);
            return 0;
        }
    return -ENOENT;
}
void fakeSubSender(snd_seq_port_subscribe_t* s, const snd_seq_addr_t* a) { S(s)->sender = *a; }
void fakeSubDest(snd_seq_port_subscribe_t* s, const snd_seq_addr_t* a) { S(s)->dest = *a; }
void fakeSubFlag(snd_seq_port_subscribe_t*, int) {}
// Always reports that no subscription exists yet.
int fakeGetSubscription(snd_seq_t*, snd_seq_port_subscribe_t*) { return -ENOENT; }
// Serves both subscribe and unsubscribe; neither changes connections.
int fakeSubscribe(snd_seq_t*, snd_seq_port_subscribe_t*) { return 0; }

// Checks in order: a gone port refuses every write, then the event numbered poolFullAt is refused
// with -EAGAIN until poolFullTries are spent, then the event is recorded with the clock's current
// time. The number is events.size(), and refused writes don't grow it, so a retried piece keeps
// its number. SysEx data is copied out of the event's external pointer.
int fakeOutputDirect(snd_seq_t*, snd_seq_event_t* ev)
{
    std::lock_guard lock(fake->m);
    const std::size_t n = fake->events.size();
    if (n >= fake->goneAfter) {
        ++fake->refused;
        return fake->goneError;
    }
    if (n == fake->poolFullAt && fake->agains < fake->poolFullTries) {
        ++fake->agains;
        return -EAGAIN;
    }
    RecordedEvent r{fake->clock->nowMicros(), ev->type, {}, ev->dest, ev->source.port};
    if (ev->type == SND_SEQ_EVENT_SYSEX)
        r.bytes.assign(static_cast<const char*>(ev->data.ext.ptr), ev->data.ext.len);
    fake->events.push_back(std::move(r));
    return 0;
}

// Returns one queued event per call through a static, so each pointer it hands out is valid only
// until the next call. Pending overflows are answered first with -ENOSPC; an empty queue answers
// -EAGAIN, as a nonblocking read does.
int fakeEventInput(snd_seq_t*, snd_seq_event_t** ev)
{
    static snd_seq_event_t current;
    std::lock_guard lock(fake->m);
    if (fake->inputOverflows > 0) {
        --fake->inputOverflows;
        return -ENOSPC;
    }
    if (fake->announcements.empty())
        return -EAGAIN;
    current = fake->announcements.front();
    fake->announcements.pop_front();
    *ev = &current;
    return 1;
}

// No descriptors: the reader thread's poll() only waits its time.
int fakePollCount(snd_seq_t*, short) { return 0; }
int fakePollDescriptors(snd_seq_t*, pollfd*, unsigned int, short) { return 0; }

// Fills the driver's function table with the functions above; unsubscribing reuses fakeSubscribe,
// and the four subscription flag setters share the no-op fakeSubFlag.
AlsaLibrary fakeLibrary()
{
    AlsaLibrary a;
    a.snd_lib_error_set_handler = fakeErrorHandler;
    a.snd_seq_open = fakeOpen;
    a.snd_seq_close = fakeClose;
    a.snd_seq_set_client_name = fakeSetName;
    a.snd_seq_client_id = fakeClientId;
    a.snd_seq_client_info_sizeof = fakeClientInfoSize;
    a.snd_seq_port_info_sizeof = fakePortInfoSize;
    a.snd_seq_port_subscribe_sizeof = fakeSubscribeSize;
    a.snd_seq_client_info_set_client = fakeClientSetClient;
    a.snd_seq_client_info_get_client = fakeClientGetClient;
    a.snd_seq_client_info_get_name = fakeClientGetName;
    a.snd_seq_query_next_client = fakeNextClient;
    a.snd_seq_port_info_set_client = fakePortSetClient;
    a.snd_seq_port_info_set_port = fakePortSetPort;
    a.snd_seq_query_next_port = fakeNextPort;
    a.snd_seq_port_info_get_capability = fakePortCaps;
    a.snd_seq_port_info_get_type = fakePortType;
    a.snd_seq_port_info_get_addr = fakePortAddr;
    a.snd_seq_port_info_get_name = fakePortName;
    a.snd_seq_get_any_port_info = fakeAnyPortInfo;
    a.snd_seq_create_simple_port = fakeCreatePort;
    a.snd_seq_delete_simple_port = fakeDeletePort;
    a.snd_seq_connect_to = fakeConnectTo;
    a.snd_seq_disconnect_to = fakeDisconnectTo;
    a.snd_seq_port_subscribe_set_sender = fakeSubSender;
    a.snd_seq_port_subscribe_set_dest = fakeSubDest;
    a.snd_seq_port_subscribe_set_exclusive = fakeSubFlag;
    a.snd_seq_port_subscribe_set_time_update = fakeSubFlag;
    a.snd_seq_port_subscribe_set_time_real = fakeSubFlag;
    a.snd_seq_port_subscribe_set_queue = fakeSubFlag;
    a.snd_seq_get_port_subscription = fakeGetSubscription;
    a.snd_seq_subscribe_port = fakeSubscribe;
    a.snd_seq_unsubscribe_port = fakeSubscribe;
    a.snd_seq_event_output_direct = fakeOutputDirect;
    a.snd_seq_connect_from = fakeConnectFrom;
    a.snd_seq_event_input = fakeEventInput;
    a.snd_seq_disconnect_from = fakeDisconnectFrom;
    a.snd_seq_poll_descriptors_count = fakePollCount;
    a.snd_seq_poll_descriptors = fakePollDescriptors;
    return a;
}

constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kHardware = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE;

// SysEx data of n bytes from test::sysexBytes; tests compare a second call with the same arguments
// against what arrived, so equal arguments must yield equal bytes.
std::string dump(std::size_t n, int seed)
{
    return test::sysexBytes(n, 31, seed);
}

// An event as the system announce port sends it, with data.addr naming the client and port that
// changed.
snd_seq_event_t announcement(int type, int client, int port)
{
    snd_seq_event_t ev{};
    ev.type = static_cast<snd_seq_event_type_t>(type);
    ev.source = {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
    ev.data.addr = {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
    return ev;
}

class AlsaSendPath : public ::testing::Test {
protected:
    // seq, fake and nextOwnPort are set before the driver is built, because the library calls it
    // makes reach seq only through fake. openOutput(1) picks the second listed name, so every test
    // starts with UM-ONE at 20:0 as the output.
    void SetUp() override
    {
        seq.clock = &clock;
        // Lets the clock see how many events have been written so far.
        clock.sent = [this] { return seq.eventCount(); };
        seq.ports = {{14, 0, "Midi Through", "Midi Through Port-0", kWritable, SND_SEQ_PORT_TYPE_MIDI_GENERIC},
                     {20, 0, "UM-ONE", "UM-ONE MIDI 1", kWritable | kReadable, kHardware}};
        fake = &seq;
        nextOwnPort = 0;
        driver = std::make_unique<AlsaMidiDriver>("KelvoraTest", &library, &clock);
        ASSERT_EQ(driver->outputNames(), (std::vector<std::string>{"Midi Through:Midi Through Port-0", "UM-ONE:UM-ONE MIDI 1"}));
        ASSERT_EQ(driver->openOutput(1), MidiOk);
    }
    // The clock is released before the driver is reset, and fake is cleared last because every
    // library call reaches seq through it.
    void TearDown() override
    {
        clock.release();
        driver.reset();
        fake = nullptr;
    }
    // The SysEx bytes that arrived, joined.
    std::string arrived()
    {
        std::lock_guard lock(seq.m);
        std::string all;
        for (const auto& e : seq.events)
            all += e.bytes;
        return all;
    }

    // clock and seq are declared before driver, so on destruction the driver goes first while they
    // still exist.
    FakeClock clock;
    FakeSequencer seq;
    AlsaLibrary library = fakeLibrary();
    std::unique_ptr<AlsaMidiDriver> driver;
};

} // namespace

// 60000 bytes split as 234 pieces of 256 (59904 bytes) and one of 96; the note sent after them is
// due at 60000 × 320 = 19,200,000 us.
TEST_F(AlsaSendPath, LongDumpArrivesInOrderPacedAtTheWireRate)
{
    EXPECT_EQ(seq.openMode, SND_SEQ_NONBLOCK);
    // Subscribed to the system announcements and to the chosen port.
    ASSERT_EQ(seq.connections.size(), 2u);
    EXPECT_EQ(seq.connections[0].first.client, SND_SEQ_CLIENT_SYSTEM);
    EXPECT_EQ(seq.connections[0].first.port, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    EXPECT_EQ(seq.connections[1].second.client, 20);

    const std::string arr = dump(60000, 1);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_EQ(driver->sendShort(0x00403C90 & 0xFFFFFF), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    const TransferReport report = driver->takeTransferReport();
    EXPECT_EQ(report.error, 0);
    EXPECT_EQ(report.failure, StreamFailure::None);

    std::lock_guard lock(seq.m);
    ASSERT_EQ(seq.events.size(), 235u + 1u);   // 234 pieces of 256 bytes, one of 96, the note
    std::string joined;
    int64_t bytesBefore = 0;
    for (std::size_t i = 0; i + 1 < seq.events.size(); ++i) {
        const RecordedEvent& e = seq.events[i];
        EXPECT_EQ(e.type, SND_SEQ_EVENT_SYSEX);
        EXPECT_EQ(e.bytes.size(), i < 234 ? 256u : 96u) << i;
        // Addressed to the chosen port, not to the subscribers.
        EXPECT_EQ(e.dest.client, 20);
        EXPECT_EQ(e.dest.port, 0);
        // 3125 bytes per second: 320 us per byte after the first event.
        EXPECT_EQ(e.at, bytesBefore * 320) << i;
        bytesBefore += static_cast<int64_t>(e.bytes.size());
        joined += e.bytes;
    }
    EXPECT_EQ(joined, arr);   // no byte lost, none repeated
    EXPECT_EQ(seq.events.back().type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(seq.events.back().at, 60000 * 320);
}

// With the clock held after 40 events, the cancel comes mid-dump: it ends the open message and
// drops the queued 500-byte dump, and the lone F7 is stamped 40 × 256 × 320 = 3,276,800 us.
TEST_F(AlsaSendPath, CancelEndsTheDumpWithALoneF7)
{
    clock.holdAfter = 40;
    const std::string arr = dump(60000, 2);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_EQ(driver->sendLong(dump(500, 3)), MidiOk);
    ASSERT_TRUE(clock.waitHeld());
    const CancelReport cancelled = driver->cancelTransfer();
    EXPECT_TRUE(cancelled.endedMessage);
    EXPECT_EQ(cancelled.droppedMessages, 1u);
    clock.release();
    ASSERT_TRUE(driver->waitIdle(10000));

    std::lock_guard lock(seq.m);
    ASSERT_EQ(seq.events.size(), 41u);
    std::string first;
    for (std::size_t i = 0; i < 40; ++i)
        first += seq.events[i].bytes;
    EXPECT_EQ(first, arr.substr(0, 40 * 256));
    EXPECT_EQ(seq.events[40].type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ(seq.events[40].bytes, "\xF7");
    EXPECT_EQ(seq.events[40].at, 40 * 256 * 320);
}

// 9588 bytes are 37 pieces of 256 plus one of 116, 38 events in all. The piece at index 10 is
// refused five times, and its 10,000 us delay carries over to every later piece.
TEST_F(AlsaSendPath, FullPoolDelaysAndNeverDrops)
{
    seq.poolFullAt = 10;
    seq.poolFullTries = 5;
    const std::string arr = dump(9588, 4);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    EXPECT_EQ(driver->takeTransferReport().error, 0);
    EXPECT_EQ(seq.agains, 5);
    EXPECT_EQ(arrived(), arr);
    std::lock_guard lock(seq.m);
    ASSERT_EQ(seq.events.size(), 38u);
    EXPECT_EQ(seq.events[9].at, 9 * 256 * 320);
    // Five retries 2 ms apart, then the wire rate again from there.
    EXPECT_EQ(seq.events[10].at, 10 * 256 * 320 + 5 * 2000);
    EXPECT_EQ(seq.events[11].at, 11 * 256 * 320 + 5 * 2000);
}

// goneAfter = events.size() + 5 lets exactly five pieces through. Each run ends with events
// cleared and one 10-byte event written, so the second run starts counting from one event.
TEST_F(AlsaSendPath, VanishedPortEndsTheTransferWithAReason)
{
    for (int error : {-ENOENT, -EPERM}) {
        SCOPED_TRACE(error);
        seq.goneAfter = seq.events.size() + 5;
        seq.goneError = error;
        seq.refused = 0;
        const std::string arr = dump(20000, 5);
        ASSERT_EQ(driver->sendLong(arr), MidiOk);
        ASSERT_TRUE(driver->waitIdle(10000));
        EXPECT_EQ(driver->pendingBytes(), 0u);
        EXPECT_EQ(seq.refused, 2);   // the sixth piece, then its F7
        const TransferReport report = driver->takeTransferReport();
        EXPECT_NE(report.error, 0);
        EXPECT_EQ(report.failure, StreamFailure::PortGone);
        EXPECT_EQ(driver->takeStreamError(), 0);   // the report took it
        EXPECT_FALSE(driver->outputAlive());
        EXPECT_EQ(driver->sendLong(dump(10, 6)), MidiError);
        EXPECT_EQ(driver->closeOutput(), MidiOk);   // nothing to wait for
        // The port came back: opened again, it works.
        seq.goneAfter = std::numeric_limits<std::size_t>::max();
        seq.events.clear();
        ASSERT_EQ(driver->openOutput(1), MidiOk);
        EXPECT_TRUE(driver->outputAlive());
        ASSERT_EQ(driver->sendLong(dump(10, 6)), MidiOk);
        ASSERT_TRUE(driver->waitIdle(10000));
        EXPECT_EQ(arrived(), dump(10, 6));
    }
}

// Of the first three announcements the one from kOurClient doesn't count, so the generation grows
// by 2; the output's client leaving adds 1 more and makes sending fail.
TEST_F(AlsaSendPath, AnnouncementsCountPortChangesAndTheOutputLeaving)
{
    const std::uint64_t before = driver->portsGeneration();
    {
        std::lock_guard lock(seq.m);
        seq.announcements.push_back(announcement(SND_SEQ_EVENT_PORT_START, 24, 0));
        seq.announcements.push_back(announcement(SND_SEQ_EVENT_PORT_START, kOurClient, 3));   // our own
        seq.announcements.push_back(announcement(SND_SEQ_EVENT_PORT_EXIT, 14, 0));
    }
    EXPECT_EQ(driver->portsGeneration(), before + 2);
    EXPECT_TRUE(driver->outputAlive());
    {
        std::lock_guard lock(seq.m);
        seq.announcements.push_back(announcement(SND_SEQ_EVENT_CLIENT_EXIT, 20, 0));
    }
    EXPECT_FALSE(driver->outputAlive());
    EXPECT_EQ(driver->portsGeneration(), before + 3);
    EXPECT_EQ(driver->sendShort(0x403C90), MidiError);
}

TEST(AlsaFailure, PortGoneOrRefused)
{
    EXPECT_EQ(alsaFailure(0), StreamFailure::None);
    EXPECT_EQ(alsaFailure(-ENOENT), StreamFailure::PortGone);
    EXPECT_EQ(alsaFailure(-EPERM), StreamFailure::PortGone);
    EXPECT_EQ(alsaFailure(-ENOMEM), StreamFailure::SequencerRefused);
}

namespace {

// An event of the input port `from` delivered to our port `to`, as the kernel hands it over.
void arrive(FakeSequencer& seq, snd_seq_addr_t from, int to, const std::string& bytes)
{
    std::lock_guard lock(seq.m);
    snd_seq_event_t ev;
    // Bytes starting with F0, or with a data byte as continuation pieces do, go as SysEx pointing
    // into payloads; pushing at the back of a deque leaves earlier strings in place, so pointers
    // held by earlier queued events stay valid. Other messages are encoded by encodeAlsaEvent.
    if (byteAt(bytes, 0) == 0xF0 || byteAt(bytes, 0) < 0x80) {
        seq.payloads.push_back(bytes);
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_sysex(&ev, static_cast<unsigned int>(bytes.size()), seq.payloads.back().data());
    } else {
        ASSERT_TRUE(encodeAlsaEvent(bytes, ev));
    }
    ev.source = from;
    ev.dest = {kOurClient, static_cast<unsigned char>(to)};
    // Shares the queue with announcements, so the reader thread sees MIDI and announcements in the
    // order they were pushed.
    seq.announcements.push_back(ev);
}

// Waits up to 10000 × 1 ms for the reader thread to empty the queue and use up the pending
// overflows; false if it never does.
bool inputDrained(FakeSequencer& seq)
{
    for (int i = 0; i < 10000; ++i) {
        {
            std::lock_guard lock(seq.m);
            if (seq.announcements.empty() && seq.inputOverflows == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST_F(AlsaSendPath, ListeningSubscribesToTheInputAndItsThreadQueuesWhatArrives)
{
    ASSERT_EQ(driver->inputNames(), (std::vector<std::string>{"UM-ONE:UM-ONE MIDI 1"}));
    ASSERT_EQ(driver->openInput(0), MidiOk);
    const std::size_t before = seq.connections.size();
    EXPECT_EQ(driver->setListening(true), MidiOk);
    int ours = -1;
    {
        std::lock_guard lock(seq.m);
        ASSERT_EQ(seq.connections.size(), before + 1);
        const auto& route = seq.connections.back();
        EXPECT_EQ(route.first.client, 20);
        EXPECT_EQ(route.first.port, 0);
        EXPECT_EQ(route.second.client, kOurClient);
        // The driver's own input port, used as the destination of the events arrive() queues.
        ours = route.second.port;
    }
    const std::uint64_t generation = driver->portsGeneration();
    const snd_seq_addr_t um{20, 0};
    const std::string sent = dump(600, 4);
    arrive(seq, um, ours, sent.substr(0, 256));
    arrive(seq, um, ours, test::bytes({0xF8}));
    {
        std::lock_guard lock(seq.m);
        seq.announcements.push_back(announcement(SND_SEQ_EVENT_PORT_START, 24, 0));   // read by the thread too
    }
    arrive(seq, um, ours, sent.substr(256, 256));
    arrive(seq, um, ours, sent.substr(512));
    arrive(seq, um, ours, test::bytes({0x92, 0x3C, 0x40}));
    ASSERT_TRUE(inputDrained(seq));
    const ReceivedEvents got = driver->takeReceived();
    std::vector<std::string> bytes;
    for (const MidiEvent& e : got.events)
        bytes.push_back(e.bytes);
    // Order is kept, including the SysEx pieces split around the single F8 byte.
    EXPECT_EQ(bytes, (std::vector<std::string>{sent.substr(0, 256), test::bytes({0xF8}), sent.substr(256, 256),
                                               sent.substr(512), test::bytes({0x92, 0x3C, 0x40})}));
    EXPECT_EQ(got.lost, 0u);
    // The PORT_START mixed into the input stream counts once.
    EXPECT_EQ(driver->portsGeneration(), generation + 1);

    // Events the kernel dropped are counted.
    {
        std::lock_guard lock(seq.m);
        // Two -ENOSPC reads are counted as two lost events.
        seq.inputOverflows = 2;
    }
    ASSERT_TRUE(inputDrained(seq));
    EXPECT_EQ(driver->takeReceived().lost, 2u);

    // Stopping removes the subscription; sending goes on as before.
    EXPECT_EQ(driver->setListening(false), MidiOk);
    {
        std::lock_guard lock(seq.m);
        EXPECT_EQ(seq.connections.size(), before);
    }
    ASSERT_EQ(driver->sendLong(sent), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    EXPECT_EQ(arrived(), sent);
}

TEST_F(AlsaSendPath, TheWishToListenOutlivesTheInput)
{
    // Refused for lack of an input, yet the wish is kept: the openInput below subscribes at once.
    EXPECT_EQ(driver->setListening(true), MidiNotOpen);   // no input yet
    ASSERT_EQ(driver->inputNames().size(), 1u);
    const std::size_t before = seq.connections.size();
    ASSERT_EQ(driver->openInput(0), MidiOk);              // listens at once
    EXPECT_EQ(seq.connections.size(), before + 1);
    ASSERT_EQ(driver->thruConnect(), MidiOk);
    // Closing removes the input subscription, and a later openInput restores it without another
    // setListening call.
    ASSERT_EQ(driver->closeInput(), MidiOk);              // the reader stops, the subscription goes
    EXPECT_EQ(seq.connections.size(), before);
    ASSERT_EQ(driver->openInput(0), MidiOk);
    EXPECT_EQ(seq.connections.size(), before + 1);
}
