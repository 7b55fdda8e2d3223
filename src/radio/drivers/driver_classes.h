// Every driver class a row of ports/radio_models.h names: the maker and the tests that read
// the rows include this one header. A new family's header is added here.
#pragma once
#include "radio/drivers/flex/radio_flex6000.h"
#include "radio/drivers/icom/icom_models.h"
#include "radio/drivers/kenwood/radio_kenwood.h"
#include "radio/drivers/none/radio_none.h"
#include "radio/drivers/rigctld/radio_omnirig.h"
#include "radio/drivers/tentec/radio_tentec.h"
#include "radio/drivers/yaesu/radio_new_yaesu.h"
#include "radio/drivers/yaesu_binary/radio_yaesu.h"
