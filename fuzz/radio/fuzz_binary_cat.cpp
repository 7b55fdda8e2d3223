// Feeds arbitrary bytes to the older Yaesus' and the Ten-Tecs' answer parsers as what their
// radio sent, in chunks with a poll pass after each, so that the two-phase models see
// their records and flags split across passes.
#include "platform/post_queue.h"
#include "radio/drivers/tentec/radio_tentec.h"
#include "radio/drivers/yaesu_binary/radio_yaesu.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
// A driver never opened: what it writes goes nowhere, what it reads is what the test puts
// into its receive buffer.
template <class T> class CFed : public T {
public:
    void Feed(const uint8_t* data, int length)
    {
        this->m_rxBuffer.Append(data, length);
        this->Poll();
    }
};

struct Fed {
    virtual ~Fed() = default;
    virtual void Feed(const uint8_t* data, int length) = 0;
};
template <class T> struct FedAs : Fed {
    CFed<T> driver;
    FedAs() { driver.Poll(); } // the first pass asks, and empties the buffer
    void Feed(const uint8_t* data, int length) override { driver.Feed(data, length); }
};

std::vector<std::unique_ptr<Fed>> makeDrivers()
{
    std::vector<std::unique_ptr<Fed>> all;
    all.emplace_back(new FedAs<CRadioFt100>);
    all.emplace_back(new FedAs<CRadioFt757GxII>);
    all.emplace_back(new FedAs<CRadioFt817>);
    all.emplace_back(new FedAs<CRadioFt847>);
    all.emplace_back(new FedAs<CRadioFt900>);
    all.emplace_back(new FedAs<CRadioFt920>);
    all.emplace_back(new FedAs<CRadioFt990>);
    all.emplace_back(new FedAs<CRadioFt1000>);
    all.emplace_back(new FedAs<CRadioFt1000mp>);
    all.emplace_back(new FedAs<CRadioTentecOrion>);
    all.emplace_back(new FedAs<CRadioTentecJupiter>);
    all.emplace_back(new FedAs<CRadioTentecOmni7>);
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Fresh drivers for every input: the Orion's line queue drains in real time, which a
    // fuzzer's pace would outrun.
    std::vector<std::unique_ptr<Fed>> drivers = makeDrivers();
    if (size == 0)
        return 0;
    const int length = static_cast<int>(size > 4096 ? 4096 : size);
    const int chunk = 1 + data[0] % 40;
    for (auto& d : drivers)
        for (int at = 1; at < length; at += chunk)
            d->Feed(data + at, at + chunk <= length ? chunk : length - at);
    platform::takePostedMessages();
    return 0;
}
