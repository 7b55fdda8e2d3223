// The Icom models: each is one of the two CI-V drivers with the model's constants (default
// CI-V address and, where the radio differs from the driver's defaults, four frequency
// bytes, the accepted mode-reply length, a filter byte after CW and main/sub band
// commands), and for eleven models the menu item that switches CI-V transceive. Which
// class drives which model is the models' list (ports/radio_models.h): "IC-970" is the
// IC-910 class; "IC-Generic" is CRadioIcomGeneric itself with the address of the settings.
#pragma once
#include "radio/drivers/icom/radio_icom.h"
#include "radio/drivers/icom/radio_new_icom.h"

class CRadioIc275 : public CRadioIcomGeneric {
public:
    CRadioIc275();
};

class CRadioIc475 : public CRadioIcomGeneric {
public:
    CRadioIc475();
};

class CRadioIc703 : public CRadioIcomGeneric {
public:
    CRadioIc703();
};

class CRadioIc705 : public CRadioIcomGeneric {
public:
    CRadioIc705();
};

class CRadioIc706 : public CRadioIcomGeneric {
public:
    CRadioIc706();
};

class CRadioIc706MkII : public CRadioIcomGeneric {
public:
    CRadioIc706MkII();
};

class CRadioIc706MkIIG : public CRadioIcomGeneric {
public:
    CRadioIc706MkIIG();
};

class CRadioIc718 : public CRadioIcomGeneric {
public:
    CRadioIc718();
};

class CRadioIc725 : public CRadioIcomGeneric {
public:
    CRadioIc725();
};

class CRadioIc728 : public CRadioIcomGeneric {
public:
    CRadioIc728();
};

class CRadioIc729 : public CRadioIcomGeneric {
public:
    CRadioIc729();
};

class CRadioIc735 : public CRadioIcomGeneric {
public:
    CRadioIc735();
};

class CRadioIc736 : public CRadioIcomGeneric {
public:
    CRadioIc736();
};

class CRadioIc737 : public CRadioIcomGeneric {
public:
    CRadioIc737();
};

class CRadioIc738 : public CRadioIcomGeneric {
public:
    CRadioIc738();
};

class CRadioIc746 : public CRadioIcomGeneric {
public:
    CRadioIc746();
};

class CRadioIc746Pro : public CRadioIcomGeneric {
public:
    CRadioIc746Pro();
};

class CRadioIc751 : public CRadioIcomGeneric {
public:
    CRadioIc751();
};

class CRadioIc756 : public CRadioIcomGeneric {
public:
    CRadioIc756();
};

class CRadioIc756Pro : public CRadioIcomGeneric {
public:
    CRadioIc756Pro();
};

class CRadioIc756ProII : public CRadioIcomGeneric {
public:
    CRadioIc756ProII();
};

class CRadioIc756ProIII : public CRadioIcomGeneric {
public:
    CRadioIc756ProIII();
};

class CRadioIc761 : public CRadioIcomGeneric {
public:
    CRadioIc761();
};

class CRadioIc765 : public CRadioIcomGeneric {
public:
    CRadioIc765();
};

class CRadioIc775 : public CRadioIcomGeneric {
public:
    CRadioIc775();
};

class CRadioIc781 : public CRadioIcomGeneric {
public:
    CRadioIc781();
};

class CRadioIc910 : public CRadioIcomGeneric {
public:
    CRadioIc910();
};

class CRadioIc1275 : public CRadioIcomGeneric {
public:
    CRadioIc1275();
};

class CRadioIc7000 : public CRadioIcomGeneric {
public:
    CRadioIc7000();
};

class CRadioIc7100 : public CRadioIcomGeneric {
public:
    CRadioIc7100();
};

class CRadioIc7200 : public CRadioIcomGeneric {
public:
    CRadioIc7200();
};

class CRadioIc7300 : public CRadioIcomGeneric {
public:
    CRadioIc7300();
};

class CRadioIc7300MkII : public CRadioIcomGeneric {
public:
    CRadioIc7300MkII();
};

class CRadioIc7410 : public CRadioIcomGeneric {
public:
    CRadioIc7410();
};

class CRadioIc7600 : public CRadioNewIcomGeneric {
public:
    CRadioIc7600();
};

class CRadioIc7610 : public CRadioNewIcomGeneric {
public:
    CRadioIc7610();
};

class CRadioIc7700 : public CRadioIcomGeneric {
public:
    CRadioIc7700();
};

class CRadioIc7760 : public CRadioIcomGeneric {
public:
    CRadioIc7760();
};

class CRadioIc7800 : public CRadioNewIcomGeneric {
public:
    CRadioIc7800();
};

class CRadioIc7850 : public CRadioNewIcomGeneric {
public:
    CRadioIc7850();
};

class CRadioIc9100 : public CRadioIcomGeneric {
public:
    CRadioIc9100();
};

class CRadioIc9700 : public CRadioNewIcomGeneric {
public:
    CRadioIc9700();
};
