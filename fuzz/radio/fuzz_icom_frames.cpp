// Feeds arbitrary bytes to the Icom CI-V drivers as what their radio sent: the frame loop,
// the header test and the reply parsers of the older driver (five and four frequency
// bytes) and of the newer one, with CI-V transceive off and on.
#include "platform/post_queue.h"
#include "radio/drivers/icom/icom_models.h"

#include <cstddef>
#include <cstdint>

namespace {
// A driver never opened: what it writes goes nowhere, what it reads is what the test puts
// into its receive buffer.
template <class T> class CFedCivDriver : public T {
public:
    void Feed(const uint8_t* data, int length, int transceive)
    {
        this->SetCivTransceive(transceive);
        this->m_rxBuffer.Append(data, length);
        this->Poll();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFedCivDriver<CRadioIc706> older;
    static CFedCivDriver<CRadioIc735> fourBytes;
    static CFedCivDriver<CRadioIc7610> newer;
    const int length = static_cast<int>(size > 4096 ? 4096 : size);
    const int transceive = length > 0 ? data[0] & 1 : 0;
    older.Feed(data, length, transceive);
    fourBytes.Feed(data, length, transceive);
    newer.Feed(data, length, transceive);
    platform::takePostedMessages();
    return 0;
}
