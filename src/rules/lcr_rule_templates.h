// The log-check report templates the rule sets build in their constructors, through the
// LCR_ operations: the HF sponsors' reports written here, and the templates other rule-set
// families keep as constant data beside their rules, turned into the same objects.
#pragma once

struct LcrTemplate;
struct AsiaLcrTemplate;
struct VhfLcrTemplate;
struct CeEuLcrTemplate;
struct WestEuLcrTemplate;

void LCR_addTemplate(const LcrTemplate& t);
void LCR_addTemplate(const AsiaLcrTemplate& t);
void LCR_addTemplate(const VhfLcrTemplate& t);
void LCR_addTemplate(const CeEuLcrTemplate& t);
void LCR_addTemplate(const WestEuLcrTemplate& t);

void LCR_buildCqwwTemplate(bool rtty);
void LCR_buildCqmTemplate();
void LCR_buildWpxTemplate();
void LCR_buildIaruHfTemplate();
void LCR_buildWaeTemplate();
void LCR_buildArrlDxTemplate();
void LCR_buildArrl10Template();
void LCR_buildArrl160Template();
void LCR_buildSweepstakesTemplate();
void LCR_buildNaqpTemplate();
void LCR_buildNaSprintTemplate();
