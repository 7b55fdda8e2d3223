// A fake Icom radio on a CI-V bus, on the far end of a pseudo-terminal pair: it echoes every
// frame it receives (as the one-wire bus does), answers the frames addressed to it as the
// radio would (OK, or NG when told to refuse; the frequency reply in four or five bytes; the
// mode reply with or without its filter byte; the newer radios' 25/26, 21, 07 D2 and 0F),
// sends unsolicited 00/01 frames addressed to 00 when asked, and can stay silent. It keeps
// every frame it received. Hex helpers write frames as "FE FE 94 E0 03 FD".
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

class PtyPair;
class TempDir;

// "FE FE 94 E0 03 FD" -> the bytes, and back.
std::string civBytes(const std::string& hex);
std::string civHex(const std::string& bytes);
// The frames (FD-ended) of a byte stream, as hex.
std::vector<std::string> civFrames(const std::string& bytes);

class CivBus {
public:
    CivBus(const std::string& farEnd, uint8_t address);
    // On a pseudo-terminal pair of its own; the program opens Device().
    CivBus(const TempDir& dir, uint8_t address);
    ~CivBus();
    CivBus(const CivBus&) = delete;
    CivBus& operator=(const CivBus&) = delete;
    bool ok() const { return m_fd >= 0; }
    const std::string& Device() const { return m_device; }

    void SetEcho(bool on) { m_echo = on; }
    void SetSilent(bool on) { m_silent = on; }
    void SetRefuse(bool on) { m_refuse = on; }
    // The radio's state, as the replies show it.
    void SetFrequency(int vfo, uint64_t hz);
    uint64_t Frequency(int vfo);
    void SetMode(uint8_t modeByte);
    uint8_t Mode();
    void SetFrequencyBytes(int count) { m_frequencyBytes = count; }
    void SetModeReplyLength(int length) { m_modeReplyLength = length; }
    void SetRit(int hz, bool on);
    void SetSplit(bool on) { m_split = on; }
    void SetSelectedBand(int band) { m_band = band; }
    // CI-V transceive: the radio tells everyone of a change by itself.
    void SendFrequency(uint64_t hz);
    void SendMode(uint8_t modeByte);
    // Every frame received, as hex, oldest first.
    std::vector<std::string> Frames();

private:
    void Run();
    std::string Reply(const std::string& frame);
    std::string Frame(std::initializer_list<uint8_t> body, uint64_t hz = 0, int bcdBytes = 0) const;
    void Write(const std::string& bytes);

    std::unique_ptr<PtyPair> m_pair;
    std::string m_device;
    int m_fd = -1;
    const uint8_t m_address;
    std::atomic<bool> m_stop{false}, m_echo{true}, m_silent{false}, m_refuse{false};
    std::atomic<int> m_frequencyBytes{5}, m_modeReplyLength{8};
    std::atomic<bool> m_split{false};
    std::atomic<int> m_band{0};
    std::mutex m_lock;
    uint64_t m_hz[2] = {14025000, 14030000};
    int m_vfo = 0;
    uint8_t m_mode = 0x03;
    int m_rit = 0;
    bool m_ritOn = false;
    std::vector<std::string> m_frames;
    std::mutex m_writeLock;
    std::thread m_thread;
};

} // namespace qxtest
