// The radio tests' fixture: the ports fixture's own data root and line recorder, port
// table lines and radio models written as the interface setup would, and the port failure
// dialog answered by a script.
#pragma once
#include "../ports/ports_fixture.h"
#include "ports/com_port_error_dlg.h"
#include "radio/radio_manager.h"

#include <deque>

namespace qxtest {

class RadioTest : public PortsTest {
protected:
    void SetUp() override
    {
        PortsTest::SetUp();
        m_previousHandler = CComPortErrorDlg::SetHandler([this](const CComPortErrorDlg& d) {
            dialogTexts.push_back(d.FormatMessage());
            if (dialogAnswers.empty())
                return int(CComPortErrorDlg::RESULT_DISABLE_SESSION);
            const int answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        RADIO_closeAll();
        CComPortErrorDlg::SetHandler(m_previousHandler);
        PortsTest::TearDown();
    }
    void setPort(int port, int kind)
    {
        const std::string line = std::to_string(kind) + " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", ("COM" + std::to_string(port)).c_str(), line.c_str());
    }
    void setModel(int radio, int model)
    {
        QxApp().WriteSettingStringByName("Interfaces", ("RADIO" + std::to_string(radio + 1)).c_str(),
                                         std::to_string(model).c_str());
    }
    std::string setting(const char* section, const char* key, const char* fallback = "")
    {
        std::string text;
        QxApp().GetSettingStringByName(section, key, fallback, text);
        return text;
    }
    // The frequency messages posted since the last call: (message, wParam, lParam).
    std::vector<platform::PostedMessage> frequencyMessages()
    {
        std::vector<platform::PostedMessage> found;
        for (const auto& m : platform::takePostedMessages())
            if (m.message == 0x8011 || m.message == 0x8012)
                found.push_back(m);
        return found;
    }

    std::deque<int> dialogAnswers;
    std::vector<std::string> dialogTexts;

private:
    CComPortErrorDlg::Handler m_previousHandler;
};

} // namespace qxtest
