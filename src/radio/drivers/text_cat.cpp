/*
 * Reads fixed-width decimal fields, cuts one ";"-ended answer out of a receive buffer, and spaces
 * outgoing texts in time. Send writes at once when nothing is queued and the gap has passed;
 * otherwise the text waits until Drain or Flush finds its gap over. Both measure from m_lastSent,
 * which Write renews after each text, so order and spacing hold across direct and queued sends.
 */
#include "radio/drivers/text_cat.h"

#include <cstring>
#include <thread>

bool TEXTCAT_readDigits(const char* text, int count, uint64_t* value)
{
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    *value = v;
    return true;
}

bool TEXTCAT_readSigned(const char* text, int count, int* value)
{
    if (count <= 0)
        return false;
    int sign = 1, start = 0;
    if (text[0] == '+' || text[0] == '-') {
        sign = text[0] == '-' ? -1 : 1;
        start = 1;
    }
    uint64_t magnitude = 0;
    if (start >= count || !TEXTCAT_readDigits(text + start, count - start, &magnitude))
        return false;
    *value = sign * int(magnitude);
    return true;
}

bool TEXTCAT_takeAnswer(CBuffer& buffer, std::string* answer)
{
    char look[1023];
    const int n = buffer.Peek(look, int(sizeof look));
    const void* end = n > 0 ? std::memchr(look, ';', size_t(n)) : nullptr;
    if (!end)
        return false;
    const int length = int(static_cast<const char*>(end) - look) + 1;
    answer->assign(look, size_t(length));
    char scrap[1023];
    buffer.Read(scrap, length);
    return true;
}

void CPacedSender::Send(const std::string& text, std::chrono::milliseconds gap)
{
    if (text.empty())
        return;
    // A gap left by Pause goes to this text alone: 250 ms pending and a gap of 0 give 250, and the
    // next Send starts from 0 again.
    gap = std::max(gap, m_pendingGap);
    m_pendingGap = std::chrono::milliseconds(0);
    if (m_queue.empty() && (!m_sentAny || Clock::now() - m_lastSent >= gap)) {
        Write(text);
        return;
    }
    m_queue.push_back({text, gap});
}

void CPacedSender::Drain()
{
    // Write moves m_lastSent, so a following item is timed against the one just written, not
    // against the start of the pass.
    while (!m_queue.empty() && Clock::now() - m_lastSent >= m_queue.front().gap) {
        const std::string text = std::move(m_queue.front().text);
        m_queue.pop_front();
        Write(text);
    }
}

void CPacedSender::Flush()
{
    while (!m_queue.empty()) {
        const auto due = m_lastSent + m_queue.front().gap;
        if (Clock::now() < due)
            std::this_thread::sleep_until(due);
        Drain();
    }
}

void CPacedSender::Write(const std::string& text)
{
    m_writer(text.data(), int(text.size()));
    m_lastSent = Clock::now();
    m_sentAny = true;
}
