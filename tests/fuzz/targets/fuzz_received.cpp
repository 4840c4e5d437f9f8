// Any bytes as what an input delivers: the first byte chooses the length of the events the
// rest is cut into, the second the message cap. The assembly, the kinds, the identity
// decoder and the capture run on them; the messages are judged by the MIDI tables written
// here, and the same stream cut differently must give the same messages.
#include "FuzzSupport.h"

#include "midi/Listener.h"
#include "midi/Received.h"
#include "midi/SyxFile.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

std::vector<ReceivedMessage> assemble(std::string_view stream, std::size_t piece, std::size_t cap)
{
    Assembly state;
    std::vector<ReceivedMessage> out;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const MidiEvent e{std::string(stream.substr(at, piece)), std::int64_t(at)};
        for (ReceivedMessage& m : AssembleReceived(state, std::span(&e, 1), cap))
            out.push_back(std::move(m));
    }
    if (auto last = FinishAssembly(state))
        out.push_back(std::move(*last));
    return out;
}

void checkMessage(const ReceivedMessage& m, std::string_view plain, std::size_t cap)
{
    FUZZ_CHECK(!m.bytes.empty());
    for (char c : m.bytes)
        FUZZ_CHECK(uint8_t(c) < 0xF8);   // real-time bytes never inside
    const uint8_t status = At(m.bytes, 0);
    FUZZ_CHECK(status >= 0x80 && status != 0xF7);
    if (status != 0xF0) {
        FUZZ_CHECK(m.complete && m.bytes.size() == MessageLength(status));
        for (std::size_t i = 1; i < m.bytes.size(); ++i)
            FUZZ_CHECK(At(m.bytes, i) < 0x80);
        return;
    }
    FUZZ_CHECK(m.bytes.size() <= cap);
    const bool ends = m.bytes.size() >= 2 && At(m.bytes, m.bytes.size() - 1) == 0xF7;
    for (std::size_t i = 1; i + (ends ? 1 : 0) < m.bytes.size(); ++i)
        FUZZ_CHECK(At(m.bytes, i) < 0x80);
    FUZZ_CHECK(m.complete == (ends && !m.overCap));
    FUZZ_CHECK(!m.overCap || m.bytes.size() == cap);
    // A SysEx is the next bytes of the input without its real-time bytes.
    if (!m.overCap)
        FUZZ_CHECK(plain.find(m.bytes) != std::string_view::npos);
    FUZZ_CHECK(IsCompleteSysEx(m.bytes) == m.complete);
}

// The identity reply of the decoded fields, built from the message layout.
std::string identityBytes(const IdentityReply& r)
{
    std::string b = {char(0xF0), char(0x7E), char(r.deviceId), char(0x06), char(0x02)};
    b += r.manufacturer;
    for (int v : {r.family, r.member}) {
        b.push_back(char(v & 0x7F));
        b.push_back(char(v >> 7));
    }
    for (uint8_t v : r.version)
        b.push_back(char(v));
    b.push_back(char(0xF7));
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view input = AsBytes(data, size);
    const std::size_t piece = 1 + At(input, 0);
    const std::size_t cap = At(input, 1) < 0x80 ? 2 + At(input, 1) : kReceivedMessageCap;
    const std::string_view stream = input.substr(2);
    std::string plain;
    for (char c : stream)
        if (uint8_t(c) < 0xF8)
            plain += c;

    const std::vector<ReceivedMessage> messages = assemble(stream, piece, cap);
    const std::vector<ReceivedMessage> whole = assemble(stream, stream.size() + 1, cap);
    FUZZ_CHECK(messages.size() == whole.size());
    Capture capture(0);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const ReceivedMessage& m = messages[i];
        FUZZ_CHECK(m.bytes == whole[i].bytes && m.complete == whole[i].complete);
        checkMessage(m, plain, cap);

        const ReceivedKind kind = ClassifyReceived(m.bytes);
        FUZZ_CHECK((kind == ReceivedKind::ShortMessage) == (At(m.bytes, 0) != 0xF0));
        FUZZ_CHECK(!ReceivedKindName(kind).empty() && !DescribeReceived(m.bytes).empty());
        if (const auto reply = DecodeIdentityReply(m.bytes)) {
            FUZZ_CHECK(kind == ReceivedKind::IdentityReply);
            FUZZ_CHECK(identityBytes(*reply) == m.bytes);
            FUZZ_CHECK(!DescribeIdentity(*reply).empty());
        }
        const bool added = capture.add(m);
        FUZZ_CHECK(added == (At(m.bytes, 0) == 0xF0));
    }
    // What a capture saves is whole messages, each as it arrived.
    const SyxContent saved = SplitSyx(capture.syxBytes());
    FUZZ_CHECK(saved.report.strayBytes == 0 && saved.report.unterminated == 0 && saved.report.incomplete == 0);
    std::size_t complete = 0;
    for (const Capture::Entry& e : capture.entries())
        complete += e.complete ? 1 : 0;
    FUZZ_CHECK(saved.messages.size() == complete);
    capture.document();
    return 0;
}
