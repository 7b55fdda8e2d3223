/*
 * Each constructor overwrites fields its CI-V base class has already set up, so a model holds only
 * data and no behaviour of its own. The shared driver code reads these fields whenever it builds
 * or checks a frame. A field that is not assigned here keeps the base class's value.
 */
#include "radio/drivers/icom/icom_models.h"

CRadioIc275::CRadioIc275()
{
    m_civAddress = 0x10;
    // Seven bytes are the four header bytes, the command, one data byte and FD, which leaves room
    // for the mode byte alone.
    m_modeReplyLength = 7;
}

CRadioIc475::CRadioIc475()
{
    m_civAddress = 0x14;
    m_modeReplyLength = 7;
}

CRadioIc703::CRadioIc703()
{
    m_civAddress = 0x68;
}

CRadioIc705::CRadioIc705()
{
    m_civAddress = 0xA4;
    // The item number is written in hex because its two bytes are sent as they stand: 0x0131 goes
    // out as 01 31, whereas decimal 131 would go out as 00 83.
    m_transceiveMenuItem = 0x0131;
}

CRadioIc706::CRadioIc706()
{
    m_civAddress = 0x48;
}

CRadioIc706MkII::CRadioIc706MkII()
{
    m_civAddress = 0x4E;
}

CRadioIc706MkIIG::CRadioIc706MkIIG()
{
    m_civAddress = 0x58;
}

CRadioIc718::CRadioIc718()
{
    m_civAddress = 0x5E;
}

CRadioIc725::CRadioIc725()
{
    m_civAddress = 0x28;
}

CRadioIc728::CRadioIc728()
{
    m_civAddress = 0x38;
}

CRadioIc729::CRadioIc729()
{
    m_civAddress = 0x3A;
}

CRadioIc735::CRadioIc735()
{
    m_civAddress = 0x04;
    // Four BCD bytes hold eight digits, so the highest frequency that can be sent is 99,999,999
    // Hz.
    m_frequencyBytes = 4;
    m_modeReplyLength = 7;
}

CRadioIc736::CRadioIc736()
{
    m_civAddress = 0x40;
}

CRadioIc737::CRadioIc737()
{
    m_civAddress = 0x3C;
}

CRadioIc738::CRadioIc738()
{
    m_civAddress = 0x44;
}

CRadioIc746::CRadioIc746()
{
    m_civAddress = 0x56;
}

CRadioIc746Pro::CRadioIc746Pro()
{
    m_civAddress = 0x66;
}

CRadioIc751::CRadioIc751()
{
    m_civAddress = 0x1C;
    m_modeReplyLength = -1;
}

CRadioIc756::CRadioIc756()
{
    m_civAddress = 0x50;
    // SetMode adds this byte for mode index 0 only, so CW is set with 06 03 02, or 06 07 02 when
    // reversed.
    m_cwFilter = 0x02;
}

CRadioIc756Pro::CRadioIc756Pro()
{
    m_civAddress = 0x5C;
    // Makes the driver select with 07 D0 and 07 D1 instead of 07 00 and 07 01, and start split
    // with 07 B1 instead of 07 A0.
    m_mainSubCommands = true;
}

CRadioIc756ProII::CRadioIc756ProII()
{
    m_civAddress = 0x64;
    m_mainSubCommands = true;
}

CRadioIc756ProIII::CRadioIc756ProIII()
{
    m_civAddress = 0x6E;
    m_mainSubCommands = true;
}

CRadioIc761::CRadioIc761()
{
    m_civAddress = 0x1E;
    m_modeReplyLength = -1;
}

CRadioIc765::CRadioIc765()
{
    m_civAddress = 0x2C;
    m_cwFilter = 0x02;
}

CRadioIc775::CRadioIc775()
{
    m_civAddress = 0x46;
    m_cwFilter = 0x02;
}

CRadioIc781::CRadioIc781()
{
    m_civAddress = 0x26;
    m_modeReplyLength = -1;
}

CRadioIc910::CRadioIc910()
{
    m_civAddress = 0x60;
}

CRadioIc1275::CRadioIc1275()
{
    m_civAddress = 0x18;
    m_modeReplyLength = 7;
}

CRadioIc7000::CRadioIc7000()
{
    m_civAddress = 0x70;
}

CRadioIc7100::CRadioIc7100()
{
    m_civAddress = 0x88;
}

CRadioIc7200::CRadioIc7200()
{
    m_civAddress = 0x76;
}

CRadioIc7300::CRadioIc7300()
{
    m_civAddress = 0x94;
    m_transceiveMenuItem = 0x0071;
}

CRadioIc7300MkII::CRadioIc7300MkII()
{
    m_civAddress = 0xB6;
    m_transceiveMenuItem = 0x0089;
}

CRadioIc7410::CRadioIc7410()
{
    m_civAddress = 0x80;
}

CRadioIc7600::CRadioIc7600()
{
    m_civAddress = 0x7A;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0097;
}

CRadioIc7610::CRadioIc7610()
{
    m_civAddress = 0x98;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0112;
}

CRadioIc7700::CRadioIc7700()
{
    m_civAddress = 0x74;
    m_transceiveMenuItem = 0x0095;
}

CRadioIc7760::CRadioIc7760()
{
    m_civAddress = 0xB2;
    m_transceiveMenuItem = 0x0150;
}

CRadioIc7800::CRadioIc7800()
{
    m_civAddress = 0x6A;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0101;
}

CRadioIc7850::CRadioIc7850()
{
    m_civAddress = 0x8E;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0155;
}

CRadioIc9100::CRadioIc9100()
{
    m_civAddress = 0x7C;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0058;
}

CRadioIc9700::CRadioIc9700()
{
    m_civAddress = 0xA2;
    // Unlike the other four models built on CRadioNewIcomGeneric, this one does not set
    // m_mainSubCommands, so the inherited value decides which select bytes are sent.
    m_transceiveMenuItem = 0x0127;
}
