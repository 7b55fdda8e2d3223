#include "radio/drivers/icom/icom_models.h"

#include <new>

CRadioIc275::CRadioIc275()
{
    m_model = 1275;
    m_civAddress = 0x10;
    m_modeReplyLength = 7;
}

CRadioIc475::CRadioIc475()
{
    m_model = 1475;
    m_civAddress = 0x14;
    m_modeReplyLength = 7;
}

CRadioIc703::CRadioIc703()
{
    m_model = 1703;
    m_civAddress = 0x68;
}

CRadioIc705::CRadioIc705()
{
    m_model = 1705;
    m_civAddress = 0xA4;
    m_transceiveMenuItem = 0x0131;
}

CRadioIc706::CRadioIc706()
{
    m_model = 1706;
    m_civAddress = 0x48;
}

CRadioIc706MkII::CRadioIc706MkII()
{
    m_model = 17061;
    m_civAddress = 0x4E;
}

CRadioIc706MkIIG::CRadioIc706MkIIG()
{
    m_model = 17062;
    m_civAddress = 0x58;
}

CRadioIc718::CRadioIc718()
{
    m_model = 1718;
    m_civAddress = 0x5E;
}

CRadioIc725::CRadioIc725()
{
    m_model = 1725;
    m_civAddress = 0x28;
}

CRadioIc728::CRadioIc728()
{
    m_model = 1728;
    m_civAddress = 0x38;
}

CRadioIc729::CRadioIc729()
{
    m_model = 1729;
    m_civAddress = 0x3A;
}

CRadioIc735::CRadioIc735()
{
    m_model = 1735;
    m_civAddress = 0x04;
    m_frequencyBytes = 4;
    m_modeReplyLength = 7;
}

CRadioIc736::CRadioIc736()
{
    m_model = 1736;
    m_civAddress = 0x40;
}

CRadioIc737::CRadioIc737()
{
    m_model = 1737;
    m_civAddress = 0x3C;
}

CRadioIc738::CRadioIc738()
{
    m_model = 1738;
    m_civAddress = 0x44;
}

CRadioIc746::CRadioIc746()
{
    m_model = 1746;
    m_civAddress = 0x56;
}

CRadioIc746Pro::CRadioIc746Pro()
{
    m_model = 17761;
    m_civAddress = 0x66;
}

CRadioIc751::CRadioIc751()
{
    m_model = 1751;
    m_civAddress = 0x1C;
    m_modeReplyLength = -1;
}

CRadioIc756::CRadioIc756()
{
    m_model = 1756;
    m_civAddress = 0x50;
    m_cwFilter = 0x02;
}

CRadioIc756Pro::CRadioIc756Pro()
{
    m_model = 17561;
    m_civAddress = 0x5C;
    m_mainSubCommands = true;
}

CRadioIc756ProII::CRadioIc756ProII()
{
    m_model = 17562;
    m_civAddress = 0x64;
    m_mainSubCommands = true;
}

CRadioIc756ProIII::CRadioIc756ProIII()
{
    m_model = 17563;
    m_civAddress = 0x6E;
    m_mainSubCommands = true;
}

CRadioIc761::CRadioIc761()
{
    m_model = 1761;
    m_civAddress = 0x1E;
    m_modeReplyLength = -1;
}

CRadioIc765::CRadioIc765()
{
    m_model = 1765;
    m_civAddress = 0x2C;
    m_cwFilter = 0x02;
}

CRadioIc775::CRadioIc775()
{
    m_model = 1775;
    m_civAddress = 0x46;
    m_cwFilter = 0x02;
}

CRadioIc781::CRadioIc781()
{
    m_model = 1781;
    m_civAddress = 0x26;
    m_modeReplyLength = -1;
}

CRadioIc910::CRadioIc910()
{
    m_model = 1910;
    m_civAddress = 0x60;
}

CRadioIc1275::CRadioIc1275()
{
    m_model = 11275;
    m_civAddress = 0x18;
    m_modeReplyLength = 7;
}

CRadioIc7000::CRadioIc7000()
{
    m_model = 17000;
    m_civAddress = 0x70;
}

CRadioIc7100::CRadioIc7100()
{
    m_model = 17100;
    m_civAddress = 0x88;
}

CRadioIc7200::CRadioIc7200()
{
    m_model = 17200;
    m_civAddress = 0x76;
}

CRadioIc7300::CRadioIc7300()
{
    m_model = 17300;
    m_civAddress = 0x94;
    m_transceiveMenuItem = 0x0071;
}

CRadioIc7300MkII::CRadioIc7300MkII()
{
    m_model = 17301;
    m_civAddress = 0xB6;
    m_transceiveMenuItem = 0x0089;
}

CRadioIc7410::CRadioIc7410()
{
    m_model = 17410;
    m_civAddress = 0x80;
}

CRadioIc7600::CRadioIc7600()
{
    m_model = 17600;
    m_civAddress = 0x7A;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0097;
}

CRadioIc7610::CRadioIc7610()
{
    m_model = 17610;
    m_civAddress = 0x98;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0112;
}

CRadioIc7700::CRadioIc7700()
{
    m_model = 17700;
    m_civAddress = 0x74;
    m_transceiveMenuItem = 0x0095;
}

CRadioIc7760::CRadioIc7760()
{
    m_model = 17760;
    m_civAddress = 0xB2;
    m_transceiveMenuItem = 0x0150;
}

CRadioIc7800::CRadioIc7800()
{
    m_model = 17800;
    m_civAddress = 0x6A;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0101;
}

CRadioIc7850::CRadioIc7850()
{
    m_model = 17850;
    m_civAddress = 0x8E;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0155;
}

CRadioIc9100::CRadioIc9100()
{
    m_model = 19100;
    m_civAddress = 0x7C;
    m_mainSubCommands = true;
    m_transceiveMenuItem = 0x0058;
}

CRadioIc9700::CRadioIc9700()
{
    m_model = 19700;
    m_civAddress = 0xA2;
    m_transceiveMenuItem = 0x0127;
}

CRadioGeneric* RADIO_makeIcomDriver(int modelId)
{
    switch (modelId) {
    case 1275:
        return new (std::nothrow) CRadioIc275;
    case 1475:
        return new (std::nothrow) CRadioIc475;
    case 1703:
        return new (std::nothrow) CRadioIc703;
    case 1705:
        return new (std::nothrow) CRadioIc705;
    case 1706:
        return new (std::nothrow) CRadioIc706;
    case 17061:
        return new (std::nothrow) CRadioIc706MkII;
    case 17062:
        return new (std::nothrow) CRadioIc706MkIIG;
    case 1718:
        return new (std::nothrow) CRadioIc718;
    case 1725:
        return new (std::nothrow) CRadioIc725;
    case 1728:
        return new (std::nothrow) CRadioIc728;
    case 1729:
        return new (std::nothrow) CRadioIc729;
    case 1735:
        return new (std::nothrow) CRadioIc735;
    case 1736:
        return new (std::nothrow) CRadioIc736;
    case 1737:
        return new (std::nothrow) CRadioIc737;
    case 1738:
        return new (std::nothrow) CRadioIc738;
    case 1746:
        return new (std::nothrow) CRadioIc746;
    case 17761:
        return new (std::nothrow) CRadioIc746Pro;
    case 1751:
        return new (std::nothrow) CRadioIc751;
    case 1756:
        return new (std::nothrow) CRadioIc756;
    case 17561:
        return new (std::nothrow) CRadioIc756Pro;
    case 17562:
        return new (std::nothrow) CRadioIc756ProII;
    case 17563:
        return new (std::nothrow) CRadioIc756ProIII;
    case 1761:
        return new (std::nothrow) CRadioIc761;
    case 1765:
        return new (std::nothrow) CRadioIc765;
    case 1775:
        return new (std::nothrow) CRadioIc775;
    case 1781:
        return new (std::nothrow) CRadioIc781;
    case 1910:
    case 1970: // the IC-970 is driven as the IC-910
        return new (std::nothrow) CRadioIc910;
    case 11275:
        return new (std::nothrow) CRadioIc1275;
    case 17000:
        return new (std::nothrow) CRadioIc7000;
    case 17100:
        return new (std::nothrow) CRadioIc7100;
    case 17200:
        return new (std::nothrow) CRadioIc7200;
    case 17300:
        return new (std::nothrow) CRadioIc7300;
    case 17301:
        return new (std::nothrow) CRadioIc7300MkII;
    case 17410:
        return new (std::nothrow) CRadioIc7410;
    case 17600:
        return new (std::nothrow) CRadioIc7600;
    case 17610:
        return new (std::nothrow) CRadioIc7610;
    case 17700:
        return new (std::nothrow) CRadioIc7700;
    case 17760:
        return new (std::nothrow) CRadioIc7760;
    case 17800:
        return new (std::nothrow) CRadioIc7800;
    case 17850:
        return new (std::nothrow) CRadioIc7850;
    case 19100:
        return new (std::nothrow) CRadioIc9100;
    case 19700:
        return new (std::nothrow) CRadioIc9700;
    case CRadioCivDriver::kModelIcomGeneric:
        return new (std::nothrow) CRadioIcomGeneric;
    default:
        return nullptr;
    }
}
