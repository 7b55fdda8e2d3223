// The link to HamCAP, the outside propagation program. HamCAP is a Windows automation
// server and has no Linux build, so the link can never be created here: HAMCAP_isReady is
// always 0, showing a station does nothing and no forecast reaches the QSY wizard. What is
// real is the link's settings (section HamCap), which the Options menu sets, and the rules
// by which a band and a solar report would be handed to the program.
// UI thread only.
#pragma once

struct tagSolarData;

// Tries to create the automation object; 0 when it cannot be made (always, here).
int HAMCAP_create();
// When a log opens: tries to create the link and reads the four settings.
void HAMCAP_init();
// When a log closes: drops the link.
void HAMCAP_release();
// 1 when the program can be used: never in locator contests, and here never at all.
int HAMCAP_isReady();
// Shows a station's path in the program; nothing without the link.
void HAMCAP_showStation(const char* callsign, int band, int wait);
// The program's band 0..7 for the bands 80 m to 10 m; -1 for any other band.
int HAMCAP_bandIndex(int band);
// The report whose indexes go to the program: by passing kind (0 none, 1 the later of
// WWV and WCY with `priority` deciding equal times (0 WWV, 1 WCY), 2 WWV, 3 WCY); null
// when there is none or its sunspot number or K index is 0.
const tagSolarData* HAMCAP_chooseSolarReport(const tagSolarData* wwv, const tagSolarData* wcy, int passing,
                                             int priority);

// The settings; each setter stores the value and writes its key at once.
// Tab: 0 Parameters, 1 Charts, 2 Map, 3 Settings, 4 Antennas.
int HAMCAP_getTab();
void HAMCAP_setTab(int tab);
int HAMCAP_getInBackground();
void HAMCAP_setInBackground(int flag);
// 0 none, 1 all (the later of WWV and WCY), 2 WWV only, 3 WCY only; 2 also makes WWV the
// preferred report, 3 WCY.
int HAMCAP_getIndexPassing();
void HAMCAP_setIndexPassing(int kind);
// With "all": 0 WWV, 1 WCY preferred when both carry the same time.
int HAMCAP_getIndexPriority();
void HAMCAP_setIndexPriority(int priority);
