/*
 * Exchanges bytes with the keyer over the RTS and DTR outputs and the CTS and DSR inputs. Each
 * waited step sets both outputs, then polls until as many inputs are off as the state calls for;
 * which one is off carries the reply bit. Nothing here locks, so one exchange must finish before
 * another thread starts one on the same port.
 */
#include "keying/multikeyer/multikeyer_link.h"

#include "ports/serial_line_driver.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int kMkAnswerCtsOff = 1, kMkAnswerDsrOff = 2;
constexpr int kMkBitsPerByte = 8;

struct MkLineState {
    bool rts, dtr;
    int inputsOff;
};
// RTS, DTR, and how many of CTS and DSR must be off in reply; where one is expected, either will
// do.
constexpr MkLineState kMkStates[4] = {{true, true, 0}, {true, false, 1}, {false, true, 1}, {false, false, 2}};

int mkAnswerOf(int inputs)
{
    return (inputs & CSerialLineDriver::INPUT_DSR ? 0 : kMkAnswerDsrOff) |
           (inputs & CSerialLineDriver::INPUT_CTS ? 0 : kMkAnswerCtsOff);
}

int mkInputsOffOf(int answer) { return (answer & kMkAnswerCtsOff ? 1 : 0) + (answer & kMkAnswerDsrOff ? 1 : 0); }

} // namespace

int MULTIKEYER_lineStep(int fd, int state, bool wait)
{
    const MkLineState& s = kMkStates[state & 3];
    CSerialLineDriver& lines = SERIAL_lineDriver();
    lines.SetLine(fd, CSerialLineDriver::LINE_RTS, s.rts);
    lines.SetLine(fd, CSerialLineDriver::LINE_DTR, s.dtr);
    if (!wait)
        return 0;
    // The keyer answers within microseconds on a good link: poll without sleeping.
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(MULTIKEYER_STEP_LIMIT_MS);
    for (;;) {
        // The clock is read before the lines: when this thread was held back past the limit,
        // the answer that came meanwhile is still read once before the keyer counts as silent.
        const bool late = std::chrono::steady_clock::now() - start > limit;
        const int inputs = lines.GetInputs(fd);
        // A failed read counts as no answer yet and is tried again until the limit.
        if (inputs >= 0) {
            const int answer = mkAnswerOf(inputs);
            if (mkInputsOffOf(answer) == s.inputsOff)
                return answer;
        }
        if (late)
            break;
    }
    std::fputs(MULTIKEYER_SILENT_TEXT, stdout);
    std::fflush(stdout);
    return -1;
}

// 0xC2 goes out as 1 1 0 0 0 0 1 0, while the reply is gathered in the same order: 0 1 1 1 0 1 0 1
// gives 117. The first silent step gives up, so a dead keyer costs one step limit per byte.
int MULTIKEYER_clockByte(int fd, uint8_t byte)
{
    if (MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_IDLE, true) < 0)
        return -1;
    int answer = 0;
    for (int i = 0; i < kMkBitsPerByte; ++i) {
        // Two equal bits in a row would otherwise leave the lines unchanged.
        if (i > 0 && MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_BETWEEN, true) < 0)
            return -1;
        const bool one = byte & (0x80 >> i);
        const int got = MULTIKEYER_lineStep(fd, one ? MULTIKEYER_LINE_BIT1 : MULTIKEYER_LINE_BIT0, true);
        if (got < 0)
            return -1;
        answer = answer << 1 | (got & kMkAnswerCtsOff ? 1 : 0);
    }
    // Not waited for: the next byte or probe begins with a waited idle step.
    MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_IDLE, false);
    return answer;
}

// Silence counts as not busy, so the send thread can still end its message.
int MULTIKEYER_probeBusy(int fd)
{
    if (MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_IDLE, true) < 0)
        return 0;
    const int got = MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_BIT1, true);
    return got > 0 && (got & kMkAnswerCtsOff) ? 1 : 0;
}

// Silence counts as not ready; CTS still on at the second bit means ready.
int MULTIKEYER_probeReady(int fd)
{
    for (int state : {MULTIKEYER_LINE_IDLE, MULTIKEYER_LINE_BIT1, MULTIKEYER_LINE_BETWEEN})
        if (MULTIKEYER_lineStep(fd, state, true) < 0)
            return 0;
    const int got = MULTIKEYER_lineStep(fd, MULTIKEYER_LINE_BIT1, true);
    return got >= 0 && !(got & kMkAnswerCtsOff) ? 1 : 0;
}
