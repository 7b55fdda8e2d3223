// The off-time periods of a log for the "OFFTIME:" lines of a Cabrillo header: the three
// longest breaks of the log proposed as periods, the typed periods checked, and the lines
// built from them. The dialog that shows the periods works on this model.
#pragma once
#include <cstdint>
#include <string>

class CRefBreakTimes {
public:
    enum Field { START_TIME = 0, START_DATE = 1, END_TIME = 2, END_DATE = 3 };
    static constexpr int PERIOD_COUNT = 3;
    // What an unused field holds: the form of what to type there.
    static constexpr const char* kTimeHint = "HH:MM";
    static constexpr const char* kDateHint = "YYYY-MM-DD";

    CRefBreakTimes();

    // Finds the three longest breaks of the open log and fills the periods; returns the
    // "Total OFF time" text the dialog shows before it opens.
    std::string Scan();

    std::string& Text(int period, int field) { return m_fields[period][field]; }
    const std::string& Text(int period, int field) const { return m_fields[period][field]; }
    int64_t TotalSeconds() const { return m_total; }

    // The OK button: 0 when the periods are valid (the OFF-time text is then built);
    // otherwise the string id of the message (57713 invalid time, 57714 invalid date, 1
    // for a period with dates but without a time) and the period and field to focus.
    int Accept(int& period, int& field);
    // The message of a code from Accept.
    static std::string Message(int code);

    const std::string& OffTimeText() const { return m_offTimeText; }

    int minBreakSeconds = 3600;

private:
    std::string m_fields[PERIOD_COUNT][4];
    std::string m_offTimeText;
    int64_t m_total = 0;
};
