/*
 * Turns a numeric model id into a newly allocated driver, handed back through the common base
 * class pointer; the caller owns the object. Null has two meanings, an id outside this list or an
 * allocation that failed, because the nothrow form of new returns null instead of throwing.
 */
#include "radio/drivers/text_cat_drivers.h"

#include "radio/drivers/flex/radio_flex6000.h"
#include "radio/drivers/kenwood/radio_kenwood.h"
#include "radio/drivers/yaesu/radio_new_yaesu.h"

#include <new>

CRadioGeneric* RADIO_makeTextCatDriver(int modelId)
{
    switch (modelId) {
    case 1:
        return new (std::nothrow) CRadioKenwood;
    case 5000:
        return new (std::nothrow) CRadioElecraftK2;
    case 5001:
        return new (std::nothrow) CRadioElecraftK3;
    case 5002:
        return new (std::nothrow) CRadioElecraftK4;
    case 4000:
        return new (std::nothrow) CRadioFlexSdr1000;
    case 4001:
        return new (std::nothrow) CRadioFlex6000;
    case 2200:
        return new (std::nothrow) CRadioFt2000;
    case 2450:
        return new (std::nothrow) CRadioFt450;
    case 20891:
        return new (std::nothrow) CRadioFt891;
    case 2950:
        return new (std::nothrow) CRadioFt950;
    case 2991:
        return new (std::nothrow) CRadioFt991;
    // Both ids build the same class, so the type of the driver does not show which of the two was
    // asked for.
    case 210:
    case 2101:
        return new (std::nothrow) CRadioFtdx101;
    case 2120:
        return new (std::nothrow) CRadioFtdx1200;
    case 2300:
        return new (std::nothrow) CRadioFtdx3000;
    case 2500:
        return new (std::nothrow) CRadioFtdx5000;
    case 2900:
        return new (std::nothrow) CRadioFtdx9000;
    case 2001:
        return new (std::nothrow) CRadioFtx1;
    default:
        return nullptr;
    }
}
