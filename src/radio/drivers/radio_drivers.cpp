/*
 * Expands the model list into the cases of one switch, each allocating its row's driver class and
 * setting the model it reports.
 */
#include "radio/drivers/radio_drivers.h"

#include "ports/radio_model_ids.h"
#include "radio/drivers/driver_classes.h"

#include <new>

namespace {
template <class Driver>
CRadioGeneric* makeReporting(int reportedModel)
{
    // A failed allocation gives null, which the caller cannot tell from an unknown model number.
    Driver* driver = new (std::nothrow) Driver;
    if (driver)
        driver->SetModel(reportedModel);
    return driver;
}
} // namespace

CRadioGeneric* RADIO_makeDriver(int modelId)
{
    switch (modelId) {
#define QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place) \
    case number:                                            \
        return makeReporting<Class>(ID);
// Such a row's driver is given `as` as its model, not the row's own ID.
#define QX_RADIO_MODEL_AS(ID, number, name, flags, traits, Class, place, as) \
    case number:                                                   \
        return makeReporting<Class>(as);
#include "ports/radio_models.h"
    default:
        return nullptr;
    }
}
