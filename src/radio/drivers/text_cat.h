// What the text CAT families (Kenwood-style, Flex "ZZ", the newer Yaesus) share: reading
// the fixed-width number fields of their answers, taking one ";"-ended answer from the
// receive buffer, and a paced sender for rigs that need a gap between commands. The gap is
// kept by a queue drained from the driver's 10 ms poll, so the UI thread never sleeps.
#pragma once
#include "ports/byte_buffer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// The unsigned decimal number of `count` digits at `text`; false when any is not a digit.
bool TEXTCAT_readDigits(const char* text, int count, uint64_t* value);
// A signed decimal field of `count` characters ("+0100", "-0050", "00100"); false when it
// is not one.
bool TEXTCAT_readSigned(const char* text, int count, int* value);
// Looks at up to 1,023 buffered bytes; when they hold a ";" the bytes up to and including
// the first one are taken out into `answer` and true is returned, else the buffer is left.
bool TEXTCAT_takeAnswer(CBuffer& buffer, std::string* answer);

class CPacedSender {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const char* bytes, int length)>;

    explicit CPacedSender(Writer writer) : m_writer(std::move(writer)) {}
    // `text` leaves at least `gap` after the text sent before it, and after everything
    // queued before it.
    void Send(const std::string& text, std::chrono::milliseconds gap);
    // The next text sent waits at least `gap` after the one before.
    void Pause(std::chrono::milliseconds gap) { m_pendingGap = std::max(m_pendingGap, gap); }
    // Sends what is due; called on every poll pass.
    void Drain();
    // Sends everything left, waiting out the gaps (at close, when nothing polls any more).
    void Flush();
    bool Idle() const { return m_queue.empty(); }

private:
    struct Item {
        std::string text;
        std::chrono::milliseconds gap;
    };
    void Write(const std::string& text);

    Writer m_writer;
    std::deque<Item> m_queue;
    std::chrono::milliseconds m_pendingGap{0};
    Clock::time_point m_lastSent{};
    bool m_sentAny = false;
};
