// Tools > Check log > "Callsigns syntax...": every QSO whose callsign a syntax rule
// matches, in the callsign syntax report; again after each Refresh, so a callsign
// corrected in the meantime drops out.
#pragma once
class QWidget;

void OnToolsCheckLogCallsignsSyntax(QWidget* parent);
